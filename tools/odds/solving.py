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


def solve(settings, state_limit, progress=None):
    """The :class:`Outcome` of the chain of ``settings``; raises Refused with one line for
    the user when it will not be solved. ``progress(states)`` hears now and then how many
    states have been settled."""
    refuse_endless(settings)
    bound = states_bound(settings)
    if bound is not None and bound > state_limit:
        raise Refused(f"a session could need up to {_cost(bound)}, over --state-limit {state_limit:,}")
    try:
        outcome = fast_outcome(settings, state_limit, progress)
    except NotSolved as refusal:
        return _in_fractions_alone(settings, refusal)
    except TooManyStates:
        raise Refused(f"a session needs more than --state-limit {state_limit:,} ({_cost(state_limit)})") from None
    except MemoryError:
        raise Refused(f"out of memory within --state-limit {state_limit:,}: lower it") from None
    if outcome.states <= FRACTION_STATES:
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


def states_bound(settings):
    """The most states the fast solver would hold at once for ``settings``, or None where
    no bound is known (a base unit of 0 or less).

    After a win the balance is rounded to cents, lies between the loss floor and the target
    and the index below the number K of indices that still play, so a level of one mark
    holds at most 2 K C + 1 states over C balances (on the grid of the first stake when every
    stake is a whole number of cents and the start is on the cent grid: wins and losses then
    only move the balance by multiples of it);
    a run of losses ends where its start decides (at most K (C + 1) ends, and as many ended
    by the table limit); the marks waiting above and the ends past the goal lie on the same
    grid.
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
    balances = math.floor((goal + max_loss) / grid) + 3
    largest_payout = 36 * multiplier(indices - 1) * base_unit + Fraction(1, 100)
    level = 2 * indices * balances + 1
    waiting = math.floor(goal / grid) + 2
    ends = 2 * indices * (balances + 1) + math.floor(largest_payout / grid) + 2
    return level + waiting + ends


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
