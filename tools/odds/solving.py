"""Which solver a session's chain gets, and the chains none is given.

The fast solver in doubles takes every chain whose amounts stay the session's own doubles,
cyclic ones included, within its limits on time (the states it settles) and memory (what it
holds at once); the fractions are used as well where a chain is small enough for them to
finish in about a second, and instead of the doubles only where the amounts are too large for
doubles and the chain small enough for them to finish in seconds. A chain whose bound passes
either limit is refused before any work, with the value of the limit that would let it through.

The solver in doubles gives the outcome of one session in double precision, with a proved
error bound.

The native solver (``quillan_tools.odds_chain``) spreads the probability from the start
along the moves of the chain, one level of the high-water mark after another, every state
after each state that can win into it; it computes with the simulator's own doubles for the
balances, so which states exist and where each move leads is exact, and only the
probabilities and the means it adds up are rounded.

Why the bound holds. Every computed figure is a sum of terms, each term a product of
the spin probabilities along a path of the chain and, for the means, of one amount of the
session (a stake or a final balance, exact doubles of the simulator). In double arithmetic
each multiplication and each addition returns its exact result times (1 + d) with
|d| <= u = 2^-53, as long as no product falls below the smallest normal double; the
constants 18/37 and 19/37 are themselves such a factor away from their exact values. The
solver counts, for every value it holds, the most factors any of its terms went through:
a product adds one (two for a spin's probability), an addition adds one to the larger count
of its two operands, and the first term of a sum none. A term that went through at most n
factors is its exact value times 1 + t with |t| <= gamma(n) = n u / (1 - n u) (the product
of n factors (1 + d)), so a figure with count n is within gamma(n) times the sum of the
magnitudes of its exact terms. For a probability, the expected spins and the amount staked
the terms are non-negative: the error is at most gamma(n) times the exact value, and the
exact value at most the computed one over 1 - gamma(n). The expected final balance is
within gamma(n) times the expected magnitude of the final balance, computed alongside. The
mean of the losing ends, taken exactly from the computed probabilities, weighs exact balances
with weights each off by at most twice the share; as both sets of weights add up to 1, it is
within the share times the spread of the losing balances. The solver flags any product that
fell below the smallest normal double; then the bound is reported as not certified.
"""

import math
from fractions import Fraction
from typing import NamedTuple

from tools.odds.display import duration
from tools.odds.exact import LOSS, NeverEnds, Outcome, Refused, exact_outcome, refuse_endless
from tools.odds.session import multiplier, played
from tools.odds.state_graph import TooManyStates
from tools.options import positive_int_at_most

__all__ = ["DEFAULT_MEMORY_LIMIT", "ChainBound", "NeverEnds", "Refused", "chain_bound", "solve", "state_limit"]


UNIT_ROUNDOFF = Fraction(1, 2**53)

DEFAULT_FAST_STATE_LIMIT = 1_000_000_000
"""States the solver settles over a whole run (each state after a win once, and once more
each time a cyclic level's iteration passes on its probability again): its time, about two
minutes at the default."""

LARGEST_STATE_LIMIT = 2**64 - 1
"""The most the solver counts to, of states or of bytes."""

SECONDS_PER_STATE = 1.2e-7
"""About the time the solver takes for a state settled (measured on chains of 10^8 states,
one core)."""

DEFAULT_MEMORY_LIMIT = 2000
"""Megabytes the solver may hold at once: the level being settled, the levels waiting above
and the ends found, each end and mark counted with what it costs until handed over."""


class NotSolved(Exception):
    """The fast solver does not apply to these settings (the reason is the message)."""


class TooMuchMemory(Exception):
    """The solver would hold more memory at once than it is allowed."""


class EndlessCycle(Exception):
    """A cyclic level whose probability leaves it too slowly to be settled within the states
    allowed: its sessions circle among a few balances (the reason is the message)."""


def gamma(rounds):
    """The largest relative error of a term that went through ``rounds`` roundings."""
    grown = rounds * UNIT_ROUNDOFF
    if grown >= 1:
        raise NotSolved("too many roundings for the error bound")
    return grown / (1 - grown)


def fast_outcome(settings, state_limit=DEFAULT_FAST_STATE_LIMIT, progress=None, memory_limit=None):
    """The :class:`Outcome` of a session with ``settings`` in doubles, with its bound.

    Raises TooManyStates when the solver would settle more than ``state_limit`` states,
    TooMuchMemory when it would hold more than ``memory_limit`` bytes at once (None: no
    limit), EndlessCycle when a cyclic level would not settle within the states allowed, and
    NotSolved where the fast solver does not apply: amounts too large to stay the session's
    own doubles.
    """
    try:
        from quillan_tools import odds_chain
    except ImportError:
        raise NotSolved("the fast solver is not built (install the project again)") from None
    settings = played(settings)
    limit = float("inf") if settings.table_limit is None else _as_double(settings.table_limit)
    amounts = [_as_double(amount) for amount in settings[:4]]
    if memory_limit is not None:
        memory_limit = min(memory_limit, LARGEST_STATE_LIMIT)  # more than the solver could ever hold
    answer, refusal, reason = odds_chain.solve(*amounts, state_limit, progress, limit, settings.live, memory_limit)
    if refusal == "states":
        raise TooManyStates(f"a session needs more than {state_limit} states")
    if refusal == "memory":
        raise TooMuchMemory(f"a session needs more than {memory_limit} bytes")
    if refusal == "cycles":
        raise EndlessCycle(reason)
    if refusal:
        raise NotSolved(reason)
    # The balance is an int exactly when the session only ever adds and subtracts ints to it.
    integers = isinstance(settings.base_unit, int) and isinstance(settings.initial_balance, int)
    ends, tied_ends = (
        tuple((int(balance) if integers else balance, chance) for balance, chance, _ in answer[name])
        for name in ("ends", "tied_ends")
    )
    counted = [answer[name] for name in ("goal", "below", "tied", "spins", "staked")]
    rounds = max([rounds for _, rounds in counted] + [rounds for _, _, rounds in answer["ends"] + answer["tied_ends"]])
    return Outcome(
        ends=ends,
        goal=answer["goal"][0],
        below=answer["below"][0],
        final_balance=answer["final_balance"][0],
        spins=answer["spins"][0],
        staked=answer["staked"][0],
        states=answer["states"],
        bound=_bound(answer, rounds, settings),
        tied=answer["tied"][0],
        tied_ends=tied_ends,
    )


def _bound(answer, rounds, settings):
    relative = _widened(gamma(rounds))
    magnitude = Fraction(answer["final_magnitude"][0]) * (1 + _widened(gamma(answer["final_magnitude"][1])))
    final_balance = gamma(answer["final_balance"][1]) * magnitude
    unsettled = Fraction(answer["unsettled"][0]) * (1 + _widened(gamma(answer["unsettled"][1])))
    if not unsettled:
        return ErrorBound(relative, final_balance, not answer["underflowed"])
    spins, stake, extreme = _what_unsettled_probability_may_carry(answer["indices"], settings)
    return ErrorBound(
        relative,
        final_balance + unsettled * extreme,
        not answer["underflowed"],
        unsettled,
        unsettled * spins,
        unsettled * spins * stake,
    )


def _what_unsettled_probability_may_carry(indices, settings):
    """Bounds on what probability left within a level still has ahead of it: the expected
    spins, the largest stake, the largest magnitude of a final balance.

    From any state, ``indices`` losses in a row end the session (each raises the index),
    so every ``indices`` spins it ends with a probability of at least (19/37)^indices and
    the expected spins are at most indices / (19/37)^indices.
    """
    spins = indices / LOSS**indices
    base_unit = Fraction(settings.base_unit)
    stake = 18 * multiplier(indices) * base_unit + Fraction(1, 100)
    payout = 36 * multiplier(indices) * base_unit + Fraction(1, 100)
    floor = Fraction(settings.initial_balance) - Fraction(settings.max_loss)
    target = Fraction(settings.initial_balance) + Fraction(settings.goal)
    return spins, stake, max(abs(floor - stake), abs(target + payout))


def _widened(error):
    """From the error relative to the exact value to the error relative to the computed one:
    the exact value is at most the computed one over 1 - error."""
    return error / (1 - error)


def _as_double(amount):
    try:
        return float(amount)
    except OverflowError:
        raise NotSolved("an amount is too large for the fast solver") from None


class ErrorBound(NamedTuple):
    relative: object
    """A Fraction: every probability, the expected spins and the expected amount staked are
    within this share of the computed value of their exact values."""
    final_balance: object
    """A Fraction: the largest distance of the expected final balance from its exact value."""
    certified: bool
    """False when a product fell below the smallest normal double, where the proof does not hold."""
    unsettled: object = 0
    """A Fraction: the probability a cyclic chain's iteration left undistributed when it
    stopped. Each probability may be off by this much beyond ``relative``, the expected
    spins by ``unsettled_spins``, the amount staked by ``unsettled_staked``; the final
    balance bound already holds it."""
    unsettled_spins: object = 0
    unsettled_staked: object = 0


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
