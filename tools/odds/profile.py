"""The risk profile of one candidate: what a user needs beside the chance to reach the goal."""

from fractions import Fraction
from typing import NamedTuple

from tools.odds.session import played


class Profile(NamedTuple):
    goal: object
    """Chance of reaching the goal."""
    below: object
    """Chance of stopping below it."""
    tied: object
    """Chance that the table limit ended the session (0 without one)."""
    tied_mean: object
    """Mean final balance of the sessions the table limit ended; None when none is."""
    tied_at_start: object
    """Chance that the loss floor ended the session with the balance exactly at the start,
    which the plug-in also names "Tied"."""
    final_balance: object
    profit: object
    """Expected final balance less the initial balance."""
    staked: object
    spins: object
    seconds: object
    """Expected time at a live table for the bets alone."""
    losing_mean: object
    """Mean final balance of the sessions the plug-in names "Lost" (below the goal, neither
    stopped by the table limit nor at the start); None when none is."""
    worst: object
    """Lowest final balance a session can stop at."""
    ends: tuple
    """(final balance to the cent, probability), ascending."""
    outcome: object
    """The solver's :class:`tools.odds.exact.Outcome`: its states and error bound."""

    @property
    def named_tied(self):
        """Chance of the plug-in's outcome "Tied": the table limit, or the floor at the start."""
        return self.tied + self.tied_at_start

    @property
    def lost(self):
        """Chance of the plug-in's outcome "Lost"."""
        return self.below - self.named_tied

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
        tied_at_start=_at_start(outcome, played(settings).initial_balance),
        final_balance=outcome.final_balance,
        profit=Fraction(outcome.final_balance) - Fraction(settings.initial_balance),
        staked=outcome.staked,
        spins=outcome.spins,
        seconds=Fraction(outcome.spins) * Fraction(seconds_per_game),
        losing_mean=_mean(_losing(outcome, target, played(settings).initial_balance)),
        worst=outcome.ends[0][0],
        ends=by_cent(outcome.ends),
        outcome=outcome,
    )


def _at_start(outcome, start):
    """The chance of ending exactly on the start below the goal, the table limit aside: the
    plug-in compares the balances as they are, so a hair off the start is not at it."""
    limited = dict(outcome.tied_ends)
    return sum(
        (Fraction(chance) - Fraction(limited.get(balance, 0)) for balance, chance in outcome.ends if balance == start),
        Fraction(0),
    )


def _losing(outcome, target, start):
    """The ends the plug-in names "Lost": below the target and off the start, without the
    share of them the table limit ended (a balance can be reached either way)."""
    tied = dict(outcome.tied_ends)
    return [
        (balance, chance - tied.get(balance, 0))
        for balance, chance in outcome.ends
        if balance < target and balance != start
    ]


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
