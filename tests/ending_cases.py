"""Money settings (base unit, initial balance, goal, loss limit) whose session
would or would not end, in every kind of number the host may pass. The
simulator, the live session and the plain rule in tools.ending are all held
against this one table, with the simulator's rules and with the live table's."""

import math
from decimal import Decimal
from fractions import Fraction

import pytest

NEVER_END = [
    # A loss moves the float balance, but a win pays round(36 * multiplier * 1e-14, 2) = 0
    # and rounds the balance back to 1000.0, until a run of about 48 losses.
    (1e-14, 1000.0, 100.0, 500.0),
    # The stakes are subnormal: a win rounds -9e-323 back to 0.
    (5e-324, 0.0, 100.0, 500.0),
    (1e-300, 1000.0, 100.0, 500.0),
    (1e-300, 1000, 100, 500),
    # Off the cent at the start: the first win rounds it to 1000.0, where it stays.
    (1e-14, 1000.001, 100.0, 500.0),
    # Exact arithmetic: every stake moves the balance, every win puts it back until a win
    # after about 38 losses pays a cent.
    (Fraction(1, 10**12), 1000, 100, 500),
    (Decimal("1e-12"), 1000, 100, 500),
    (Decimal("1e-12"), Decimal(1000), Decimal(100), Decimal(500)),
    (Decimal("1e-30"), Decimal(1000), 100, 500),
]

NEVER_END_SIMULATED = [
    # A start that can end reaches a balance that cannot: the first win rounds 1000.006 up to
    # a new high, 1000.01, from which the loss floor is 0.004 of stakes of 1.8e-13 away. Live,
    # the loss limit rounds to 0 and the session ends before its first bet.
    (1e-14, 1000.006, 1.0, 1e-9),
    (1.281642027276554e-12, 1000000.0050001, 100.0, 0.004),
]

NO_BOUNDS = [
    # Nothing stops the session but an overflow.
    (1, 1000.0, math.inf, math.inf),
    (1, Decimal(1000), Decimal("Infinity"), Decimal("Infinity")),
]

END = [
    # Units and cents: the first runs of losses reach the loss floor.
    (1, 1000, 100, 500),
    (0.5, 250.0, 50.0, 200.0),
    # Ints past 64 bits within the rule's first multipliers.
    (2**57, 2**62, 2**61, 2**62),
    # Sub-cent base units: payouts of a cent or more after a loss or two.
    (0.0025, 1000.0, 100.0, 500.0),
    (0.001, 1000.0, 100.0, 500.0),
    (0.0033, 1000.0, 100.0, 500.0),
    (1e-4, 1000.0, 100.0, 500.0),
    (Fraction(1, 10**4), 1000, 100, 500),
    (Decimal("0.0001"), Decimal(1000), Decimal(100), Decimal(500)),
    # Neither stake nor win of the first steps moves these balances, later ones do.
    (0.01, 2.0**53, 100.0, 500.0),
    (1e-6, 1e12, 100.0, 500.0),
    # Tiny stakes with a loss limit tinier still: a few losses stop the session.
    (1e-13, 1000.0, 1.0, 1e-11),
    (1e-12, 1000, 1, 1e-10),
    # A goal already reached: the session ends before its first bet.
    (1e-300, 1000.0, 0, 500),
    # Wins put the balance back, but the goal is a cent away: about 1.7 million spins on average.
    (4.5e-11, 1000.0, 0.01, 500.0),
    # A goal or a loss limit that no balance reaches, and the other one that stops the session.
    (1, 1000.0, math.inf, 500.0),
    (1, 1000.0, 100.0, math.inf),
    (1, 1000.0, math.nan, 500.0),
]


def rows(live):
    """(settings, ends) for pytest.mark.parametrize, with the live table's rules or the simulator's."""
    never = NEVER_END if live else NEVER_END + NEVER_END_SIMULATED
    ends = END + NEVER_END_SIMULATED if live else END
    return [pytest.param(settings, False, id=repr(settings)) for settings in never] + [
        pytest.param(settings, True, id=repr(settings)) for settings in ends
    ]
