"""Which solver a session's chain gets, and the chains none is given.

The fast solver in doubles takes every chain whose amounts stay the session's own doubles,
cyclic ones included, within its state limit; the fractions are used as well where a chain
is small enough for them to finish in about a second, and instead of the doubles only where
the amounts are too large for doubles and the chain small enough for them to finish in
seconds. A chain whose bound on the states passes the limit is refused before any work.
"""

import math
from fractions import Fraction

from tools.odds.exact import NeverEnds, exact_outcome, refuse_endless
from tools.odds.fast import BYTES_PER_STATE, NotSolved, fast_outcome
from tools.odds.outcome import Refused
from tools.odds.session import multiplier, played
from tools.odds.state_graph import TooManyStates

__all__ = ["NeverEnds", "Refused", "solve", "states_bound"]

FRACTION_STATES = 1500
"""Chains with at most this many states after a win are solved in fractions as well: about a
second at most, and every figure exact."""

FRACTION_FALLBACK_STATES = 200_000
"""The most states of a chain solved in fractions alone (amounts too large for doubles):
a few seconds."""


def solve(settings, state_limit, progress=None, small_in_fractions=True):
    """The :class:`Outcome` of the chain of ``settings``; raises Refused with one line for
    the user when it will not be solved. ``progress(states)`` hears now and then how many
    states have been settled. ``small_in_fractions=False``: a small chain keeps its doubles
    (the caller solves it again in fractions where it needs them)."""
    refuse_endless(settings)
    bound = states_bound(settings)
    if bound is not None and bound > state_limit:
        raise Refused(f"a session could need up to {_cost(bound)}, over --state-limit {state_limit:,}")
    try:
        outcome = fast_outcome(settings, state_limit, progress)
    except NotSolved as refusal:
        return _in_fractions_alone(settings, refusal)
    except TooManyStates:
        raise Refused(f"a session needs more states than --state-limit {state_limit:,} allows") from None
    except MemoryError:
        raise Refused(f"out of memory within --state-limit {state_limit:,}: lower it") from None
    if small_in_fractions and outcome.states <= FRACTION_STATES:
        return exact_outcome(settings)
    return outcome


def _in_fractions_alone(settings, refusal):
    try:
        return exact_outcome(settings, FRACTION_FALLBACK_STATES)
    except TooManyStates:
        raise Refused(f"{refusal}, and in fractions it needs more than {FRACTION_FALLBACK_STATES:,} states") from None


def _cost(states):
    return f"{states:,} states (about {_megabytes(states * BYTES_PER_STATE)} of memory)"


def _megabytes(size):
    if size >= 10**9:
        return f"{size / 10**9:,.1f} GB"
    return f"{max(1, round(size / 10**6))} MB"


END_WEIGHT = 4
"""An end costs the fast solver about four states' memory, and counts so (as it does there)."""

LEVEL_DISCOVERY_STATES = 500_000
"""The most states of one level counted for the bound: well within a second."""


def states_bound(settings):
    """A bound, found within about a second, on what the fast solver would settle and hold
    for ``settings`` (see :data:`tools.odds.fast.DEFAULT_FAST_STATE_LIMIT`), or None where
    none is known (a base unit of 0 or less, amounts too large for the fast solver).

    After a win the balance is rounded to cents, so the marks of the levels lie on the cent
    grid between the start and the target (on the grid of the first stake when every stake
    is a whole number of cents and the start is on the cent grid: wins and losses then only
    move the balance by multiples of it). A level's moves depend on its balances only
    through the loss floor, so the level with the highest mark has the most states: that
    many for each mark, counted by walking that level alone. Should it have too many to
    count quickly, each of the C balances of a level's range at each of its K indices that
    still play is taken as reached, twice (with and without a step back). The ends lie on
    the runs of losses from those balances and indices, and past the goal on the grid; the
    levels waiting are marks on it.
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
        return 1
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
    return marks * top_level + marks + beyond_goal + END_WEIGHT * ends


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
