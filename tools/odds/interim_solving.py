"""Today's two solvers behind the one entry point the command calls: fractions for small
chains and those the doubles refuse, doubles with their proved bound for the rest."""

from tools.odds.exact import NeverEnds, exact_outcome
from tools.odds.fast import NotSolved, fast_outcome
from tools.odds.outcome import Outcome
from tools.odds.state_graph import DEFAULT_STATE_LIMIT, TooManyStates

FRACTION_STATES = 1500
"""Chains with at most this many states after a win are solved in fractions as well: about a
second at most, and every figure exact."""


class TiedOutcome(Outcome):
    """Today's solvers know no table limit: nothing is ever ended by it."""

    tied = 0
    tied_ends = ()


class Refused(Exception):
    """A chain the solvers will not solve; the message is one line for a user."""


def solve(settings, state_limit, progress=None):
    del progress
    return TiedOutcome(*_solve(settings, state_limit))


def _solve(settings, state_limit):
    try:
        outcome = fast_outcome(settings, state_limit)
    except NotSolved as refusal:
        try:
            return exact_outcome(settings, min(state_limit, DEFAULT_STATE_LIMIT))
        except (TooManyStates, NeverEnds) as too_many:
            raise Refused(f"{refusal}; in fractions {too_many}") from None
    except (NeverEnds, TooManyStates) as refusal:
        raise Refused(str(refusal)) from None
    if outcome.states <= FRACTION_STATES:
        return exact_outcome(settings)
    return outcome
