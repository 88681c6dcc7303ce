"""Which solver a session's chain gets, and the chains none is given.

The fast solver in doubles takes every chain whose amounts stay the session's own doubles,
cyclic ones included, within its limits on time (the states it settles) and memory (what it
holds at once); the fractions are used as well where a chain is small enough for them to
finish in about a second, and instead of the doubles only where the amounts are too large for
doubles and the chain small enough for them to finish in seconds. A chain whose bound passes
either limit is refused before any work, with the value of the limit that would let it through.
"""

import math
from fractions import Fraction
from typing import NamedTuple

from tools.odds.display import duration
from tools.odds.exact import NeverEnds, exact_outcome, refuse_endless
from tools.odds.fast import (
    DEFAULT_MEMORY_LIMIT,
    LARGEST_STATE_LIMIT,
    SECONDS_PER_STATE,
    EndlessCycle,
    NotSolved,
    TooMuchMemory,
    fast_outcome,
)
from tools.odds.outcome import Refused
from tools.odds.session import multiplier, played
from tools.odds.state_graph import TooManyStates
from tools.options import positive_int_at_most

__all__ = ["DEFAULT_MEMORY_LIMIT", "ChainBound", "NeverEnds", "Refused", "chain_bound", "solve", "state_limit"]

FRACTION_STATES = 1500
"""Chains with at most this many states after a win are solved in fractions as well: about a
second at most, and every figure exact."""

FRACTION_FALLBACK_STATES = 200_000
"""The most states of a chain solved in fractions alone (amounts too large for doubles):
a few seconds."""

MEGABYTE = 10**6


state_limit = positive_int_at_most(LARGEST_STATE_LIMIT, "states the solver counts")
"""``--state-limit``: a whole number above 0 that the solver can count to."""


def solve(settings, state_limit, progress=None, memory_limit=DEFAULT_MEMORY_LIMIT, small_in_fractions=True):
    """The :class:`Outcome` of the chain of ``settings``; raises Refused with one line for
    the user when it will not be solved. ``state_limit`` bounds the states settled (the
    time), ``memory_limit`` the megabytes held at once. ``progress(states)`` hears now and
    then how many states have been settled. ``small_in_fractions=False``: a small chain keeps
    its doubles (the caller solves it again in fractions where it needs them)."""
    refuse_endless(settings)
    bound = chain_bound(settings)
    if bound is not None:
        _refuse_over_limits(bound, state_limit, memory_limit)
    try:
        outcome = fast_outcome(settings, state_limit, progress, memory_limit * MEGABYTE)
    except NotSolved as refusal:
        return _in_fractions_alone(settings, refusal)
    except TooManyStates:
        raise Refused(f"a session needs more than --state-limit {state_limit:,} states settled") from None
    except TooMuchMemory:
        raise Refused(f"a session needs more than --memory-limit {memory_limit:,} (MB) at once") from None
    except EndlessCycle as refusal:
        raise Refused(f"{refusal} (--state-limit {state_limit:,})") from None
    except MemoryError:
        raise Refused(f"out of memory within --memory-limit {memory_limit:,} (MB): lower it") from None
    if small_in_fractions and outcome.states <= FRACTION_STATES:
        return exact_outcome(settings)
    return outcome


def _refuse_over_limits(bound, state_limit, memory_limit):
    """One line naming each limit the bound passes and the value that lets the chain through."""
    needed_megabytes = math.ceil(bound.held / MEGABYTE)
    passed, lifts = [], []
    if bound.settled > state_limit:
        passed.append(
            f"settle up to {bound.settled:,} states ({duration(bound.settled * SECONDS_PER_STATE)}), "
            f"over --state-limit {state_limit:,}"
        )
        lifts.append(f"--state-limit {bound.settled:,}")
    if needed_megabytes > memory_limit:
        passed.append(f"hold up to {_megabytes(bound.held)} at once, over --memory-limit {memory_limit:,} (MB)")
        lifts.append(f"--memory-limit {needed_megabytes:,}")
    if passed:
        lift = " and ".join(lifts)
        raise Refused(
            f"a session could {' and '.join(passed)}: {lift} {'lets' if len(lifts) == 1 else 'let'} it through"
        )


def _in_fractions_alone(settings, refusal):
    try:
        return exact_outcome(settings, FRACTION_FALLBACK_STATES)
    except TooManyStates:
        raise Refused(f"{refusal}, and in fractions it needs more than {FRACTION_FALLBACK_STATES:,} states") from None


def _megabytes(size):
    if size >= 10**9:
        return f"{size / 10**9:,.1f} GB"
    return f"{max(1, round(size / MEGABYTE))} MB"


class ChainBound(NamedTuple):
    settled: int
    """States the fast solver settles over the whole run, at most (its time), cycles aside."""
    held: int
    """Bytes it holds at once, at most, as it counts them."""


LEVEL_DISCOVERY_STATES = 500_000
"""The most states of one level counted for the bound: well within a second."""

STATE_BYTES = 208
"""What a state of the level being settled costs the solver (its arrays at twice their use,
as they grow, and the slots of its table), besides its moves."""

MOVE_BYTES = 8
"""What one recorded move costs, at twice its use."""

WAITING_BYTES = 232
"""What a mark (a level found, settled or waiting) and a distinct end cost, as the solver
counts them: until handed to the interpreter."""


def chain_bound(settings):
    """The :class:`ChainBound` of ``settings``, found within about a second, or None where
    none is known (a base unit of 0 or less, amounts too large for the fast solver).

    After a win the balance is rounded to cents, so the marks of the levels lie on the cent
    grid between the start and the target (on the grid of the first stake when every stake
    is a whole number of cents and the start is on the cent grid: wins and losses then only
    move the balance by multiples of it). A level's moves depend on its balances only
    through the loss floor, so the level with the highest mark has the most states: that
    many for each mark are settled, counted by walking that level alone, and one level of
    that size is held at a time. Should it have too many to count quickly, each of the C
    balances of a level's range at each of its K indices that still play is taken as
    reached, twice (with and without a step back). The ends lie on the runs of losses from
    those balances and indices, and past the goal on the grid; the levels waiting are marks
    on it. Each state records at most K + 2 moves.
    """
    settings = played(settings)
    base_unit, initial, goal, max_loss = (Fraction(amount) for amount in settings[:4])
    if base_unit <= 0:
        return None
    floor, target = initial - max_loss, initial + goal
    indices = 0
    while floor + 18 * multiplier(indices) * base_unit < target and _within_limit(indices, settings):
        indices += 1
    if indices == 0:
        return ChainBound(1, STATE_BYTES + 2 * MOVE_BYTES + 2 * WAITING_BYTES)
    grid = _grid(base_unit, initial, indices)
    marks = math.ceil(goal / grid)
    top_level = _top_level_states(settings, initial + (marks - 1) * grid)
    if top_level is None:
        return None
    balances = math.floor((goal + max_loss) / grid) + 3
    if top_level > LEVEL_DISCOVERY_STATES:
        top_level = 2 * indices * balances + 1
    largest_payout = 36 * multiplier(indices - 1) * base_unit + Fraction(1, 100)
    beyond_goal = math.floor(largest_payout / grid) + 2
    ends = 2 * indices * (balances + 1) + beyond_goal
    tied = ends if settings.table_limit is not None else 0
    level = top_level * (STATE_BYTES + (indices + 2) * MOVE_BYTES)
    return ChainBound(marks * top_level + beyond_goal, level + WAITING_BYTES * (marks + beyond_goal + ends + tied))


def _top_level_states(settings, mark):
    try:
        from quillan_tools import odds_chain
    except ImportError:
        return None
    limit = float("inf") if settings.table_limit is None else float(settings.table_limit)
    try:
        amounts = [float(amount) for amount in settings[:4]]
        return odds_chain.level_states(*amounts, round(float(mark), 2), LEVEL_DISCOVERY_STATES, limit, settings.live)
    except OverflowError:
        return None


def _grid(base_unit, initial, indices):
    """The step of the balances after a win: the first stake, where every stake is so near a
    whole number of cents that rounding after a win lands on its multiples; else a cent."""
    stake, start = 1800 * base_unit, 100 * initial
    whole = round(stake)
    drift = abs(stake - whole) * 36 * multiplier(indices)
    if whole >= 1 and drift < Fraction(1, 1000) and abs(start - round(start)) < Fraction(1, 10**6):
        return Fraction(whole, 100)
    return Fraction(1, 100)


def _within_limit(index, settings):
    limit = settings.table_limit
    return limit is None or multiplier(index) * Fraction(settings.base_unit) <= Fraction(limit)
