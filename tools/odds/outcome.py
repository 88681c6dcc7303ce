"""What a solver of the session's chain hands back: where the probability ends and what a
session costs on the way, from the start onwards."""

from typing import NamedTuple


class Outcome(NamedTuple):
    ends: tuple
    """(final balance, probability) of every balance a session can stop at, ascending."""
    goal: object
    """Probability of stopping at or above the target."""
    below: object
    """Probability of stopping below it."""
    final_balance: object
    """Expected final balance."""
    spins: object
    """Expected number of spins."""
    staked: object
    """Expected amount staked over a session."""
    states: int
    bound: object
    """None when every figure is exact (fractions); else the :class:`ErrorBound` of the doubles."""


class ErrorBound(NamedTuple):
    relative: object
    """A Fraction: every probability, the expected spins and the expected amount staked are
    within this share of the computed value of their exact values."""
    final_balance: object
    """A Fraction: the largest distance of the expected final balance from its exact value."""
    certified: bool
    """False when a product fell below the smallest normal double, where the proof does not hold."""
