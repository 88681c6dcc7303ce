"""Estimate, interval and risk profile of every candidate base unit."""

import time
from typing import NamedTuple

from tools.ending import never_ends
from tools.odds.candidates import ineligibility
from tools.odds.ceiling import NoCeiling, ceiling
from tools.odds.estimator import RUNS
from tools.odds.profile import profile
from tools.odds.session import played, plays, start
from tools.odds.solving import DEFAULT_MEMORY_LIMIT, Refused, solve
from tools.odds.wilson import wilson_interval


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
    """The :class:`tools.odds.profile.Profile`; None when not eligible, not asked for or not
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
