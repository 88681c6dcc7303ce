import pytest

from tests.tools.odds_agreement import play_sessions
from tools.odds.session import Settings
from tools.odds.solving import solve


@pytest.mark.parametrize(
    "settings",
    [
        Settings(1, 1000, 100, 500),
        Settings(2, 500, 20, 300),
        Settings(0.5, 250.0, 50.0, 200.0),
        Settings(0.1, 100.0, 20.0, 50.0),
        Settings(0.2, 1000, 100, 500),  # solved in doubles
    ],
)
def test_the_built_simulator_agrees_with_the_risk_profile(quillan, monkeypatch, settings):
    monkeypatch.setattr(quillan, "Percentages", quillan.Percentages)
    played = play_sessions(quillan, settings, runs=3000, seed=2026)
    outcome = solve(settings, 10**6)
    for name in ("goal", "final_balance", "spins"):
        sample = getattr(played, name)
        assert abs(sample.mean - float(getattr(outcome, name))) <= 5 * sample.standard_error, name
