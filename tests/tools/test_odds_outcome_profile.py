from fractions import Fraction
from types import SimpleNamespace

import pytest

from tools.odds.analysis import profile
from tools.odds.session import Settings

SETTINGS = Settings(1, 100, 50, 100)


def outcome(ends, tied_ends=()):
    """What a solver hands back, with only the figures a profile reads."""
    return SimpleNamespace(
        ends=tuple(ends),
        tied_ends=tuple(tied_ends),
        tied=sum(p for _, p in tied_ends),
        goal=sum(p for b, p in ends if b >= 150),
        below=sum(p for b, p in ends if b < 150),
        final_balance=sum(b * p for b, p in ends),
        staked=Fraction(40),
        spins=Fraction(4),
    )


def test_sessions_the_table_limit_stopped_are_counted_apart_from_the_losing_ones():
    half, quarter = Fraction(1, 2), Fraction(1, 4)
    # 64 is reached both by the loss limit and by the table limit, 82 only by the table limit.
    found = profile(
        outcome([(64, quarter), (82, quarter), (154, half)], [(64, Fraction(1, 8)), (82, quarter)]), SETTINGS, 24
    )
    assert found.tied == Fraction(3, 8)
    assert found.tied_mean == (64 * Fraction(1, 8) + 82 * quarter) / Fraction(3, 8)
    assert found.losing_mean == 64
    assert found.seconds == 96 and found.loss_per_hour == -found.profit * 3600 / 96


@pytest.mark.parametrize(
    "ends, grouped",
    [
        # Float arithmetic puts a hair apart balances that are the same money.
        (
            [(64.2, 0.5), (300.33 + 66.33, 0.25), (366.66, 0.25)],
            [(Fraction("64.2"), 0.5), (Fraction("366.66"), 0.5)],
        ),
        ([(64, Fraction(1, 3)), (154, Fraction(2, 3))], [(64, Fraction(1, 3)), (154, Fraction(2, 3))]),
    ],
)
def test_end_balances_are_grouped_by_cent(ends, grouped):
    assert list(profile(outcome(ends), SETTINGS, 24).ends) == grouped
