"""A grid of money settings for each base unit: every goal with every loss limit, solved on
all cores, the settings no other beats on both the chance and the loss per hour, and the base
unit of the highest chance at each.

Cells are solved in doubles, largest first so that no large one is left for last, on the
command's workers where that pays, in this process where the whole grid is quicker than
starting them. A small chain, which a single setting also solves in fractions, gets them only
where the doubles leave something in doubt: a printed digit within the error bound of its
figure, or two settings whose order, for the frontier, lies within their bounds; the machine
formats, which print every digit, get them for every small chain."""

import math
from typing import NamedTuple

from tools.odds.analysis import analyse
from tools.odds.display import money, percent
from tools.odds.solving import FRACTION_STATES, SECONDS_PER_STATE, chain_bound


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


CELL_SECONDS = 3e-4
"""What one setting costs beside its states: the profile, the fractions of its figures."""
FRACTION_SECONDS_PER_STATE = 1e-4
"""What one state costs the fractions (a chain of 900 states takes about 0.09 s)."""
IN_PROCESS_SECONDS = 0.25
"""A grid expected to take less than this is solved here: starting workers costs about that."""
BATCH_SECONDS = 0.02
"""Settings sent to a worker together until their expected time reaches this."""
SAMPLED_CELLS = 200
"""Settings whose size is measured to estimate a large grid's time (its refusal, its progress)."""


def settings_of(money, base_units, goals, max_losses):
    """Every setting of the grid, base unit by base unit, loss limits down and goals across."""
    return [money._replace(base_unit=b, goal=g, max_loss=m) for b in base_units for m in max_losses for g in goals]


def expected_seconds(settings):
    """About how long the doubles take for ``settings`` on one core, by its bound on states."""
    bound = chain_bound(settings)
    return CELL_SECONDS + SECONDS_PER_STATE * (bound.settled if bound else 0)


def grid_seconds(cells, workers):
    """About how long the grid of ``cells`` takes on ``workers`` cores, from a sample of its
    settings' sizes when it is large."""
    step = max(1, len(cells) // SAMPLED_CELLS)
    sample = cells[::step]
    return sum(map(expected_seconds, sample)) * len(cells) / len(sample) / max(1, workers)


def sweep(money, base_units, goals, max_losses, options, progress=None, workers=None, every_digit=False):
    """One Grid per base unit. ``progress()`` is called after each setting solved;
    ``workers``: a :class:`tools.odds.workers.Workers` to solve on; ``every_digit``: every
    figure is printed in full (CSV, JSON), so small chains all get their fractions."""
    cells = settings_of(money, base_units, goals, max_losses)
    costs = {i: expected_seconds(s) for i, s in enumerate(cells)}
    doubles = options._replace(estimate=False, fractions=every_digit)
    solved = _solve(cells, costs, doubles, workers, progress)
    doubted = _in_doubt(cells, solved)
    if doubted:
        costs = {i: FRACTION_SECONDS_PER_STATE * solved[i].profile.outcome.states for i in doubted}
        solved.update(_solve(cells, costs, options._replace(estimate=False), workers, None))
    by_key = {(s.base_unit, s.goal, s.max_loss): solved[i] for i, s in enumerate(cells)}
    return [
        Grid(b, goals, max_losses, {(g, m): Cell(g, m, by_key[b, g, m]) for m in max_losses for g in goals})
        for b in base_units
    ]


def _solve(cells, costs, options, workers, progress):
    """index -> Candidate for the cells whose expected seconds ``costs`` holds, largest first."""
    order = sorted(costs, key=costs.get, reverse=True)
    solved = {}
    if workers is None or sum(costs.values()) < IN_PROCESS_SECONDS:
        for i in order:
            solved[i] = analyse(cells[i], None, options)
            if progress:
                progress()
        return solved
    batches = list(_batches(order, costs))
    for number, batch in enumerate(batches):
        workers.submit(number, _solve_batch, [cells[i] for i in batch], options)
    while workers.pending():
        for number, found in workers.finished(timeout=None):
            solved.update(zip(batches[number], found))
            for _ in batches[number] if progress else ():
                progress()
    return solved


def _batches(order, costs):
    """Runs of ``order`` sent to a worker together, each of about BATCH_SECONDS or one cell."""
    batch, seconds = [], 0.0
    for i in order:
        batch.append(i)
        seconds += costs[i]
        if seconds >= BATCH_SECONDS:
            yield batch
            batch, seconds = [], 0.0
    if batch:
        yield batch


def _solve_batch(settings, options):
    return [analyse(s, None, options) for s in settings]


def _in_doubt(cells, solved):
    """The cells solved in doubles that a single setting would have in fractions, where the
    doubles leave a printed figure or the frontier's order in doubt."""
    small = {
        i: c.profile
        for i, c in solved.items()
        if c.profile and c.profile.outcome.bound is not None and c.profile.outcome.states <= FRACTION_STATES
    }
    doubted = {i for i, found in small.items() if not _printed_alike(found)}
    for figure in (_chance, _loss_per_hour):
        doubted |= _overlapping(solved, figure) & small.keys()
    return sorted(doubted)


def _chance(found):
    bound = found.outcome.bound
    if bound is None:
        return found.goal, 0
    return found.goal, found.goal * bound.relative + bound.unsettled


def _loss_per_hour(found):
    if not found.plays:
        return None
    return found.loss_per_hour, found.loss_per_hour_bound or 0


def _printed_alike(found):
    """Whether each figure a grid prints reads the same at both ends of its error bound."""
    chance, chance_bound = _chance(found)
    profit_bound = found.outcome.bound.final_balance
    figures = [(percent, chance, chance_bound), (money, found.profit, profit_bound)]
    if found.plays:
        figures.append((money, found.loss_per_hour, found.loss_per_hour_bound))
    return all(shown(value - bound) == shown(value + bound) for shown, value, bound in figures if math.isfinite(value))


def _overlapping(solved, figure):
    """The cells whose ``figure`` (value, bound) lies within the bounds of another's, equal
    ones included: every cell of a run of spans that overlap."""
    spans = []
    for i, c in solved.items():
        measured = figure(c.profile) if c.profile else None
        if measured is not None:
            value, bound = measured
            spans.append((value - bound, value + bound, i))
    spans.sort()
    overlapping, run, reach = set(), [], -math.inf
    for low, high, i in spans:
        if low > reach:
            if len(run) > 1:
                overlapping.update(run)
            run = []
        run.append(i)
        reach = max(reach, high)
    if len(run) > 1:
        overlapping.update(run)
    return overlapping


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


def best_base_unit(grids, goal, max_loss):
    """The base unit of the highest exact chance at a setting, the earlier on a tie; None when
    none that bets has its figures."""
    scored = [
        (grid.cell(goal, max_loss).candidate.profile.goal, -index, grid.base_unit)
        for index, grid in enumerate(grids)
        if grid.cell(goal, max_loss).candidate.profile and grid.cell(goal, max_loss).candidate.profile.plays
    ]
    return max(scored)[2] if scored else None
