import pytest

from tools.odds.analysis import wilson_interval


@pytest.mark.parametrize(
    "successes, trials, low, high",
    [
        # published examples of the score interval
        (81, 263, 0.2553, 0.3662),
        (15, 148, 0.0624, 0.1605),
        (0, 20, 0.0, 0.1611),
        (1, 29, 0.0061, 0.1718),
        (5, 10, 0.2366, 0.7634),
        (10000, 10000, 0.99962, 1.0),
    ],
)
def test_known_intervals(successes, trials, low, high):
    assert wilson_interval(successes, trials) == pytest.approx((low, high), abs=5e-5)


def test_other_confidence_levels_widen_and_narrow_it():
    low99, high99 = wilson_interval(5234, 10000, 0.99)
    low95, high95 = wilson_interval(5234, 10000)
    low90, high90 = wilson_interval(5234, 10000, 0.90)
    assert low99 < low95 < low90 < 0.5234 < high90 < high95 < high99
