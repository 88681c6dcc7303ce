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
from tools.odds.state_graph import TooManyStates

UNIT_ROUNDOFF = Fraction(1, 2**53)

DEFAULT_FAST_STATE_LIMIT = 50_000_000
"""States after a win or a new high, over all levels; about a minute of solving."""


class NotSolved(Exception):
    """The fast solver does not apply to these settings (the reason is the message)."""


def gamma(rounds):
    """The largest relative error of a term that went through ``rounds`` roundings."""
    grown = rounds * UNIT_ROUNDOFF
    if grown >= 1:
        raise NotSolved("too many roundings for the error bound")
    return grown / (1 - grown)


def fast_outcome(settings, state_limit=DEFAULT_FAST_STATE_LIMIT):
    """The :class:`Outcome` of a session with ``settings`` in doubles, with its bound.

    Raises TooManyStates beyond ``state_limit`` states after a win, and NotSolved where the
    fast solver does not apply: amounts too large to stay the simulator's own doubles, cycles
    that rounding below a cent closes.
    """
    try:
        from quillan_tools import odds_chain
    except ImportError:
        raise NotSolved("the fast solver is not built (install the project again)") from None
    answer, refusal, reason = odds_chain.solve(*_as_doubles(settings), state_limit)
    if refusal == "states":
        raise TooManyStates(f"a session can reach more than {state_limit} states after a win")
    if refusal:
        raise NotSolved(reason)
    # The balance is an int exactly when the simulator only ever adds and subtracts ints to it.
    integers = isinstance(settings.base_unit, int) and isinstance(settings.initial_balance, int)
    ends = tuple((int(balance) if integers else balance, chance) for balance, chance, _ in answer["ends"])
    rounds = max(
        [answer[name][1] for name in ("goal", "below", "spins", "staked")] + [rounds for _, _, rounds in answer["ends"]]
    )
    relative = _widened(gamma(rounds))
    final_rounds = answer["final_balance"][1]
    magnitude = Fraction(answer["final_magnitude"][0]) * (1 + _widened(gamma(answer["final_magnitude"][1])))
    bound = ErrorBound(relative, gamma(final_rounds) * magnitude, not answer["underflowed"])
    return Outcome(
        ends=ends,
        goal=answer["goal"][0],
        below=answer["below"][0],
        final_balance=answer["final_balance"][0],
        spins=answer["spins"][0],
        staked=answer["staked"][0],
        states=answer["states"],
        bound=bound,
    )


def _widened(error):
    """From the error relative to the exact value to the error relative to the computed one:
    the exact value is at most the computed one over 1 - error."""
    return error / (1 - error)


def _as_doubles(settings):
    try:
        return [float(amount) for amount in settings]
    except OverflowError:
        raise NotSolved("an amount is too large for the fast solver") from None
