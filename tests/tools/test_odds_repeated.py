import math
from fractions import Fraction
from statistics import NormalDist

import numpy as np
import pytest

from tools.odds.analysis import by_cent
from tools.odds.exact import exact_outcome
from tools.odds.repeated import TooWide, _normal_ruin, bankroll_play, session_steps, total
from tools.odds.session import Settings

# A session that ends 0.50 down with chance 1/4 and 1.00 up with 3/4: every total of n such
# sessions is a binomial count, so each figure has a closed form.
COIN = session_steps([(Fraction("999.5"), Fraction(1, 4)), (1001, Fraction(3, 4))], 1000)


@pytest.fixture(scope="module")
def real_session():
    """A session of base unit 1 from 1000 with goal 100 and loss limit 500: its profit and the grid."""
    ends = by_cent(exact_outcome(Settings(1, 1000, 100, 500)).ends)
    steps = session_steps(ends, 1000)
    profits = np.array([float(balance) - 1000 for balance, _ in ends])
    chances = np.array([float(chance) for _, chance in ends])
    return steps, profits, chances / chances.sum()


def test_a_session_is_put_on_the_grid_of_its_common_step():
    assert (COIN.lowest, COIN.step) == (-1, 50)
    assert COIN.chance.tolist() == [0.25, 0, 0, 0.75]


@pytest.mark.parametrize("sessions", [1, 2, 7, 40])
def test_the_total_of_sessions_is_the_binomial_sum(sessions):
    summed = total(COIN, sessions)
    wins = np.arange(sessions + 1)
    binomial = np.array([math.comb(sessions, k) * 0.75**k * 0.25 ** (sessions - k) for k in wins])
    profit = wins * 100 - (sessions - wins) * 50  # cents
    assert summed.mean == pytest.approx(sessions * 0.625)
    assert summed.ahead == pytest.approx(binomial[profit > 0].sum(), abs=1e-12)
    cumulative = np.cumsum(binomial)
    for share, found in ((0.05, summed.low), (0.5, summed.median), (0.95, summed.high)):
        assert found == profit[np.searchsorted(cumulative, share - 1e-12)] / 100


def test_the_total_agrees_with_sessions_drawn_from_the_end_distribution(real_session):
    steps, profits, chances = real_session
    summed = total(steps, 10)
    drawn = np.random.default_rng(3).choice(profits, size=(200_000, 10), p=chances).sum(axis=1)
    spread = math.sqrt(summed.ahead * (1 - summed.ahead) / len(drawn))
    assert abs((drawn > 0).mean() - summed.ahead) < 5 * spread
    assert abs(drawn.mean() - summed.mean) < 5 * drawn.std() / math.sqrt(len(drawn))
    assert abs(np.median(drawn) - summed.median) <= 18  # one stake: the totals lie 18 apart


def test_play_from_a_bankroll_agrees_with_players_drawn_one_session_after_another(real_session):
    steps, profits, chances = real_session
    play = bankroll_play(steps, 20, 2000, 500)
    rng = np.random.default_rng(5)
    bankroll = np.full(200_000, 2000.0)
    ruined = np.zeros(len(bankroll), dtype=bool)
    played = 0
    for _ in range(20):
        playing = ~ruined
        played += playing.sum()
        bankroll[playing] += rng.choice(profits, size=playing.sum(), p=chances)
        ruined |= bankroll < 500
    for exact, drawn in ((play.ruined, ruined.mean()), (play.above, (bankroll > 2000).mean())):
        assert abs(exact - drawn) < 5 * math.sqrt(exact * (1 - exact) / len(bankroll))
    assert play.played == pytest.approx(played / len(bankroll), rel=0.01)
    assert play.ruined + play.end.chance.sum() == pytest.approx(1, abs=1e-12)


def test_a_bankroll_that_covers_every_loss_is_never_ruined():
    play = bankroll_play(COIN, 30, 100, 50)  # 30 sessions lose 15 at most
    assert play.ruined == 0
    assert play.played == 30


@pytest.mark.parametrize(
    "sessions, ruined, played",
    [
        (1, 0.25, 1),  # a first loss leaves 0, below the limit
        (2, 0.25, 1.75),  # after a win 1.5 covers the next loss
        (4, 0.25 + 0.75 * 0.25**3, 1 + 0.75 * 3),  # three losses after it: 1.5, 1, 0.5, 0
    ],
)
def test_a_bankroll_of_exactly_the_loss_limit_is_played_until_it_falls_below(sessions, ruined, played):
    play = bankroll_play(COIN, sessions, Fraction("0.5"), Fraction("0.5"))
    assert play.ruined == pytest.approx(ruined, abs=1e-12)
    assert play.played == pytest.approx(played, abs=1e-12)


def test_without_drift_the_normal_ruin_is_the_reflection_principle():
    deviation, sessions, room = 120.0, 50, 400.0
    expected = 2 * NormalDist().cdf(-room / (deviation * math.sqrt(sessions)))
    assert _normal_ruin(0.0, deviation, sessions, room) == pytest.approx(expected)
    # A strong downward drift, far in the tails, stays a probability.
    assert 0 <= _normal_ruin(-5000.0, 10.0, 1000, 1e6) <= 1


def test_totals_too_wide_to_hold_are_refused_with_the_reason(real_session):
    steps, _, _ = real_session
    with pytest.raises(TooWide, match="100,000 sessions' totals span"):
        total(steps._replace(chance=np.ones(1000)), 100_000)
