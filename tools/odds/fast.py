"""The outcome of one simulated session in double precision, with a proved error bound.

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
within the share times the spread of the losing balances. The solver flags any product that fell below the smallest normal double; then the bound is
reported as not certified.
"""

from fractions import Fraction

from tools.odds.outcome import ErrorBound, Outcome
from tools.odds.session import multiplier, played
from tools.odds.state_graph import TooManyStates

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

LOSS = Fraction(19, 37)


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
