"""Estimate, interval and exact value of every candidate base unit."""

import time
from fractions import Fraction
from typing import NamedTuple

from tools.odds.candidates import eligible
from tools.odds.estimator import RUNS
from tools.odds.exact import NeverEnds, exact_probability
from tools.odds.state_graph import TooManyStates
from tools.odds.wilson import wilson_interval


class Candidate(NamedTuple):
    base_unit: int | float
    eligible: bool
    estimate: float
    """Percent, 0.0 for a base unit that is not eligible."""
    interval: tuple | None
    """95% bounds of the estimate in percent."""
    exact: Fraction | None
    """Probability of 0 to 1; None when not eligible, not asked for or not computable."""
    exact_failure: str | None
    exact_seconds: float


def analyse(settings, estimator, with_exact, state_limit):
    """The Candidate of one setting, its base unit included."""
    if not eligible(settings):
        return Candidate(settings.base_unit, False, 0.0, None, None, None, 0.0)
    estimate = estimator.percentage(*settings)
    interval = tuple(100 * bound for bound in wilson_interval(round(estimate * RUNS / 100), RUNS))
    if not with_exact:
        return Candidate(settings.base_unit, True, estimate, interval, None, None, 0.0)
    began = time.perf_counter()
    try:
        exact, failure = exact_probability(settings, state_limit), None
    except (NeverEnds, TooManyStates) as refusal:
        exact, failure = None, str(refusal)
    seconds = time.perf_counter() - began
    return Candidate(settings.base_unit, True, estimate, interval, exact, failure, seconds)
