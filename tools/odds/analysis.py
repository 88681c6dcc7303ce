"""Estimate, interval and risk profile of every candidate base unit: which are estimated, and
which one each rule picks.

The risk profile of a candidate is what a user needs beside the chance to reach the goal; the
interval of an estimate is the Wilson score interval for the share of successes among
independent trials."""

import time
from fractions import Fraction
from math import sqrt
from statistics import NormalDist
from typing import NamedTuple

from tools.ending import never_ends
from tools.odds.ceiling import NoCeiling, ceiling
from tools.odds.session import played, plays, start
from tools.odds.solving import DEFAULT_MEMORY_LIMIT, Refused, solve

RUNS = 10000
"""Sessions that one estimate, a ``Quillan_Percentage`` call, simulates."""


class Candidate(NamedTuple):
    base_unit: int | float
    ineligible: str | None
    """Why the host scores this base unit 0 unplayed; None when it is estimated."""
    estimate: float | None
    """Percent; 0.0 when not eligible, None when the estimates are left out."""
    interval: tuple | None
    """95% bounds of the estimate in percent."""
    plays: bool
    """Whether a session with it places a bet at all."""
    profile: object
    """The :class:`Profile`; None when not eligible, not asked for or not
    computable."""
    failure: str | None
    """Why an eligible candidate has no profile."""
    seconds: float
    """Time spent solving the chain."""
    ceiling: object = None
    """The :class:`tools.odds.ceiling.Ceiling`: the best any way of betting the same kind of
    bet can do; None when not eligible or not computed."""
    no_ceiling: str | None = None
    """Why an eligible candidate has no ceiling."""
    estimate_failure: str | None = None
    """Why an eligible candidate has no estimate though the estimates were asked for."""


class Options(NamedTuple):
    estimate: bool
    exact: bool
    state_limit: int
    seconds_per_game: float
    memory_limit: int = DEFAULT_MEMORY_LIMIT
    """Megabytes the exact solver may hold at once."""
    fractions: bool = True
    """Whether a small chain is solved in fractions too, every figure exact."""


def estimated(percent):
    """The estimate and its 95% interval, in percent."""
    return percent, tuple(100 * bound for bound in wilson_interval(round(percent * RUNS / 100), RUNS))


def analyse(settings, estimator, options, progress=None):
    """The Candidate of one setting, its base unit included."""
    reason = ineligibility(settings)
    if reason:
        return Candidate(settings.base_unit, reason, 0.0 if options.estimate else None, None, False, None, None, 0.0)
    # Neither the estimate nor the solver would come back from a session that does not end.
    endless = never_ends(*settings[:4], live=settings.live)
    if endless:
        return Candidate(
            settings.base_unit, None, None, None, True, None, f"its sessions would not end: {endless}", 0.0
        )
    estimate = interval = None
    if options.estimate:
        estimate, interval = estimated(estimator.percentage(*settings[:4]))
    best, no_best = _ceiling(settings, options.fractions)
    as_played = played(settings)  # the live rules round the money settings first, as the solver does
    playing = plays(start(as_played), as_played)
    if not options.exact:
        return Candidate(settings.base_unit, None, estimate, interval, playing, None, None, 0.0, best, no_best)
    began = time.perf_counter()
    try:
        found, failure = (
            profile(
                solve(settings, options.state_limit, progress, options.memory_limit, options.fractions),
                settings,
                options.seconds_per_game,
            ),
            None,
        )
    except Refused as refusal:
        found, failure = None, str(refusal)
    seconds = time.perf_counter() - began
    return Candidate(settings.base_unit, None, estimate, interval, playing, found, failure, seconds, best, no_best)


def _ceiling(settings, fractions):
    """The ceiling of ``settings`` and None, or None and why there is none."""
    try:
        return ceiling(settings, fractions), None
    except NoCeiling as refusal:
        return None, str(refusal)


def ineligibility(settings):
    """Why the host scores a base unit 0 unplayed (above the goal, the initial balance or the
    loss limit), or None when it is eligible."""
    base_unit = settings.base_unit
    for name, limit in (
        ("goal", settings.goal),
        ("initial balance", settings.initial_balance),
        ("loss limit", settings.max_loss),
    ):
        if not base_unit <= limit:
            return f"above the {name} {limit}"
    return None


def choices(candidates):
    """The candidate each rule chooses, by rule: "host", the highest estimate (the plug-in's
    own search); "chance", the highest exact chance; "loss", the highest expected profit. Only
    a candidate that places a bet is ever chosen; a rule that lacks a figure it needs, or
    finds no candidate that plays, is left out."""
    chosen = {}
    playing = [c for c in candidates if c.plays]
    if not playing:
        return chosen
    if all(c.estimate is not None for c in playing):
        chosen["host"] = _first_best_candidate(playing, [c.estimate for c in playing])
    if all(c.profile for c in playing):
        chosen["chance"] = _first_best_candidate(playing, [c.profile.goal for c in playing])
        chosen["loss"] = _first_best_candidate(playing, [c.profile.profit for c in playing])
    return chosen


def _first_best_candidate(candidates, scores):
    """Ties go to the earlier candidate, as in the plug-in's search."""
    return candidates[scores.index(max(scores))]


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


def wilson_interval(successes, trials, confidence=0.95):
    """The (low, high) bounds, as shares of 1, of the interval at ``confidence``."""
    z = NormalDist().inv_cdf((1 + confidence) / 2)
    share = successes / trials
    spread = z * z / trials
    centre = (share + spread / 2) / (1 + spread)
    half_width = z / (1 + spread) * sqrt(share * (1 - share) / trials + spread / (4 * trials))
    # Rounding can carry a bound a hair past 0 or 1.
    return max(0.0, centre - half_width), min(1.0, centre + half_width)
