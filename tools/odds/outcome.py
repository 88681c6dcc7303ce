"""What a solver of the session's chain hands back: where the probability ends and what a
session costs on the way, from the start onwards."""

from typing import NamedTuple


class Refused(Exception):
    """A chain no solver will take on; the message is one line for the user."""


class Outcome(NamedTuple):
    ends: tuple
    """(final balance, probability) of every balance a session can stop at, ascending."""
    goal: object
    """Probability of stopping at or above the target."""
    below: object
    """Probability of stopping below it, the sessions the table limit ended included."""
    final_balance: object
    """Expected final balance."""
    spins: object
    """Expected number of spins."""
    staked: object
    """Expected amount staked over a session."""
    states: int
    bound: object
    """None when every figure is exact (fractions); else the :class:`ErrorBound` of the doubles."""
    tied: object = 0
    """Probability that the table limit ended the session (the live outcome "Tied")."""
    tied_ends: tuple = ()
    """(final balance, probability) of the sessions the table limit ended, ascending: a
    part of ``ends``."""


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
