"""The risk profile of one candidate: what a user needs beside the chance to reach the goal."""

from fractions import Fraction
from typing import NamedTuple


class Profile(NamedTuple):
    goal: object
    """Chance of reaching the goal."""
    below: object
    """Chance of stopping below it."""
    tied: object
    """Chance that the table limit ended the session (0 without one)."""
    tied_mean: object
    """Mean final balance of the sessions the table limit ended; None when none is."""
    final_balance: object
    profit: object
    """Expected final balance less the initial balance."""
    staked: object
    spins: object
    seconds: object
    """Expected time at a live table for the bets alone."""
    losing_mean: object
    """Mean final balance of the sessions that stop below the goal, those the table limit
    stopped left out; None when none does."""
    worst: object
    """Lowest final balance a session can stop at."""
    ends: tuple
    """(final balance to the cent, probability), ascending."""
    outcome: object
    """The solver's :class:`tools.odds.outcome.Outcome`: its states and error bound."""

    @property
    def plays(self):
        return self.spins > 0

    @property
    def loss_per_hour(self):
        """Expected loss per hour at the table; None when a session never bets."""
        if not self.seconds:
            return None
        return -Fraction(self.profit) * 3600 / Fraction(self.seconds)

    @property
    def loss_per_hour_bound(self):
        """How far the loss per hour may be from its exact value by the solver's error (to
        first order: the profit's own bound, and the share of the time); None when exact."""
        bound = self.outcome.bound
        if bound is None or not self.seconds:
            return None
        profit = abs(Fraction(self.profit))
        return (bound.final_balance + profit * 2 * bound.relative) * 3600 / Fraction(self.seconds)


def profile(outcome, settings, seconds_per_game):
    target = settings.initial_balance + settings.goal
    return Profile(
        goal=outcome.goal,
        below=outcome.below,
        tied=outcome.tied,
        tied_mean=_mean(outcome.tied_ends),
        final_balance=outcome.final_balance,
        profit=Fraction(outcome.final_balance) - Fraction(settings.initial_balance),
        staked=outcome.staked,
        spins=outcome.spins,
        seconds=Fraction(outcome.spins) * Fraction(seconds_per_game),
        losing_mean=_mean(_losing(outcome, target)),
        worst=outcome.ends[0][0],
        ends=by_cent(outcome.ends),
        outcome=outcome,
    )


def _losing(outcome, target):
    """The ends below the target without the share of them the table limit ended: a
    balance can be reached either way."""
    tied = dict(outcome.tied_ends)
    return [(balance, chance - tied.get(balance, 0)) for balance, chance in outcome.ends if balance < target]


def _mean(ends):
    chance = sum((Fraction(p) for _, p in ends), Fraction(0))
    if not chance:
        return None
    return sum((Fraction(balance) * Fraction(p) for balance, p in ends), Fraction(0)) / chance


def by_cent(ends):
    """The ends with their balances rounded to the cent and merged: float arithmetic puts a
    hair apart balances that are the same money."""
    merged = {}
    for balance, chance in ends:
        cent = round(Fraction(balance) * 100)
        merged[cent] = merged.get(cent, 0) + chance
    return tuple((Fraction(cent, 100), chance) for cent, chance in sorted(merged.items()))
