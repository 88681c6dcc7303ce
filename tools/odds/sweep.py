"""A grid of money settings for each base unit: every goal with every loss limit, solved on
all cores, and the settings no other beats on both the chance and the loss per hour."""

import multiprocessing
import os
from concurrent.futures import ProcessPoolExecutor, as_completed
from typing import NamedTuple

from tools.odds.analysis import analyse


class Cell(NamedTuple):
    goal: int | float
    max_loss: int | float
    candidate: object
    """The :class:`tools.odds.analysis.Candidate` of the base unit at this goal and loss limit."""


class Grid(NamedTuple):
    base_unit: int | float
    goals: list
    max_losses: list
    cells: dict
    """(goal, max_loss) -> Cell."""

    def cell(self, goal, max_loss):
        return self.cells[goal, max_loss]


def sweep(money, base_units, goals, max_losses, options, progress=None):
    """One Grid per base unit; ``progress()`` is called after each setting solved."""
    tasks = [(b, g, m) for b in base_units for m in max_losses for g in goals]
    workers = max(1, min(len(tasks), _cores()))
    solved = {}
    # Fresh workers, not forks: a fork of a process with threads can deadlock, and it is
    # what other platforms do anyway.
    with ProcessPoolExecutor(max_workers=workers, mp_context=multiprocessing.get_context("spawn")) as pool:
        try:
            futures = {
                pool.submit(_solve_cell, money._replace(base_unit=b, goal=g, max_loss=m), options): (b, g, m)
                for b, g, m in tasks
            }
            for future in as_completed(futures):
                solved[futures[future]] = future.result()
                if progress:
                    progress()
        except BaseException:
            pool.shutdown(cancel_futures=True)
            raise
    return [
        Grid(b, goals, max_losses, {(g, m): Cell(g, m, solved[b, g, m]) for m in max_losses for g in goals})
        for b in base_units
    ]


def _cores():
    """The cores this process may run on (all of them where that cannot be asked)."""
    if hasattr(os, "sched_getaffinity"):
        return len(os.sched_getaffinity(0))
    return os.cpu_count() or 1


def _solve_cell(settings, options):
    return analyse(settings, None, options._replace(estimate=False))


def frontier(grid):
    """The (goal, max_loss) of each setting that no other setting beats: none loses less per
    hour with at least its chance, or as little with a higher one. Settings with the same
    chance and loss per hour as one kept are kept too. Settings that never bet or were not
    solved are left out."""
    scored = [
        (c.candidate.profile.loss_per_hour, -c.candidate.profile.goal, key)
        for key, c in grid.cells.items()
        if c.candidate.profile and c.candidate.profile.plays
    ]
    best = []
    kept = None
    # Cheapest first, and at the same loss the highest chance first.
    for loss, negated_chance, key in sorted(scored, key=lambda score: score[:2]):
        if kept is None or -negated_chance > -kept[1] or (loss, negated_chance) == kept:
            best.append(key)
            kept = (loss, negated_chance)
    return best
