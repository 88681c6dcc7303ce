"""The plug-in's own outcomes, "Won", "Lost" and "Tied", as the analysis counts them, against
whole sessions of the built strategy on the stand-in table."""

import pytest

from tests.tools.test_odds_live import _play
from tools.odds.analysis import profile
from tools.odds.session import Settings
from tools.odds.solving import solve


@pytest.mark.parametrize(
    "settings",
    [
        # The floor stops a third of these sessions with the balance exactly at the start.
        Settings(2, 1000, 1000, 50, table_limit=500),
        # The table limit stops about half of these.
        Settings(1, 1000, 100, 500, table_limit=5),
    ],
)
def test_the_outcomes_agree_with_the_built_strategy(quillan, monkeypatch, tmp_path, settings):
    found = profile(solve(settings, 10**6), settings, 24)
    _, outcomes = _play(quillan, monkeypatch, tmp_path, settings, sessions=2000, seed=5)
    for name, share in (("Won", found.goal), ("Lost", found.lost), ("Tied", found.named_tied)):
        chance = float(share)
        error = max((chance * (1 - chance) / len(outcomes)) ** 0.5, 1 / len(outcomes))
        assert abs(outcomes.count(name) / len(outcomes) - chance) <= 4 * error, name


@pytest.mark.parametrize("live", [False, True])
def test_the_floor_at_the_start_is_tied_under_either_money_rules(live):
    settings = Settings(2, 1000, 1000, 50, live=live)
    found = profile(solve(settings, 10**6), settings, 24)
    assert found.tied == 0
    assert float(found.tied_at_start) == pytest.approx(0.312525, abs=1e-6)
    assert float(found.goal + found.lost + found.named_tied) == pytest.approx(1, abs=1e-12)
