"""Wilson score interval for the share of successes among independent trials."""

from math import sqrt
from statistics import NormalDist


def wilson_interval(successes, trials, confidence=0.95):
    """The (low, high) bounds, as shares of 1, of the interval at ``confidence``."""
    z = NormalDist().inv_cdf((1 + confidence) / 2)
    share = successes / trials
    spread = z * z / trials
    centre = (share + spread / 2) / (1 + spread)
    half_width = z / (1 + spread) * sqrt(share * (1 - share) / trials + spread / (4 * trials))
    # Rounding can carry a bound a hair past 0 or 1.
    return max(0.0, centre - half_width), min(1.0, centre + half_width)
