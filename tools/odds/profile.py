"""The risk profile of one candidate: what a user needs beside the chance to reach the goal."""

from fractions import Fraction
from typing import NamedTuple

DEFAULT_SECONDS_PER_SPIN = 50
"""A game at a live table: betting time, the spin and the settlement."""


class Profile(NamedTuple):
    goal: object
    """Chance of reaching the goal."""
    below: object
    """Chance of stopping below it."""
    final_balance: object
    profit: object
    """Expected final balance less the initial balance."""
    staked: object
    spins: object
    seconds: object
    """Expected time at a live table for the spins alone."""
    losing_mean: object
    """Mean final balance of the sessions that stop below the goal; None when none does."""
    worst: object
    """Lowest final balance a session can stop at."""
    ends: tuple
    """(final balance, probability), ascending."""
    outcome: object
    """The solver's :class:`tools.odds.outcome.Outcome`: its states and error bound."""


def profile(outcome, settings, seconds_per_spin=DEFAULT_SECONDS_PER_SPIN):
    target = settings.initial_balance + settings.goal
    losing = [(balance, chance) for balance, chance in outcome.ends if balance < target]
    losing_chance = sum((Fraction(chance) for _, chance in losing), Fraction(0))
    losing_mean = None
    if losing_chance:
        losing_mean = (
            sum((Fraction(balance) * Fraction(chance) for balance, chance in losing), Fraction(0)) / losing_chance
        )
    return Profile(
        goal=outcome.goal,
        below=outcome.below,
        final_balance=outcome.final_balance,
        profit=Fraction(outcome.final_balance) - Fraction(settings.initial_balance),
        staked=outcome.staked,
        spins=outcome.spins,
        seconds=Fraction(outcome.spins) * Fraction(seconds_per_spin),
        losing_mean=losing_mean,
        worst=outcome.ends[0][0],
        ends=outcome.ends,
        outcome=outcome,
    )
