from xml.etree import ElementTree

import pytest

from tools.odds.command import main
from tools.odds.estimator import Estimator, quillan_estimator
from tools.odds.exact import exact_probability
from tools.odds.session import Settings

MONEY = ["--initial-balance", "100", "--goal", "50", "--max-loss", "100"]


class StubEstimator:
    """Stands in for the built module: fixed estimates, and a record of what was asked."""

    def __init__(self, percentages):
        self.percentages = percentages
        self.calls = []
        self.seeds = []

    def load(self):
        return Estimator(self.percentage, self.seeds.append)

    def percentage(self, *settings):
        self.calls.append(settings)
        return self.percentages[settings[0]]


@pytest.fixture
def stub():
    # 2 and 0.5 tie on the estimate; 60 is above the goal.
    return StubEstimator({1: 51.0, 2: 52.34, 0.5: 52.34})


def run(stub, capsys, *options):
    status = main([*MONEY, "--base-units", "1", "2", "60", "0.5", *options], load_estimator=stub.load)
    return status, capsys.readouterr().out.splitlines()


def test_reports_each_candidate_and_both_choices(stub, capsys, tmp_path):
    plot = tmp_path / "odds.svg"
    status, lines = run(stub, capsys, "--seed", "7", "--plot", str(plot))
    assert status == 0
    assert stub.seeds == [7]
    assert stub.calls == [(1, 100, 50, 100), (2, 100, 50, 100), (0.5, 100, 50, 100)]
    assert [type(call[0]) for call in stub.calls] == [int, int, float]
    assert [line.split() for line in lines[2:7]] == [
        ["base", "unit", "estimate", "95%", "interval", "exact"],
        ["1", "51.00%", "50.02%", "to", "51.98%", "51.5946%"],
        ["2", "52.34%", "51.36%", "to", "53.32%", "35.8202%"],
        ["60", "0.00%", "not", "eligible", "-"],
        ["0.5", "52.34%", "51.36%", "to", "53.32%", "53.8463%"],
    ]
    assert "Quillan_Optimal_Base_Unit would choose 2 (52.34%)." in lines
    assert "The exact values choose 0.5 (53.8463%)." in lines
    assert ElementTree.parse(plot).getroot().tag.endswith("svg")


def test_estimates_only(stub, capsys):
    status, lines = run(stub, capsys, "--no-exact")
    assert status == 0
    assert lines[2].split() == ["base", "unit", "estimate", "95%", "interval"]
    assert not any("exact" in line for line in lines)


def test_says_why_an_exact_value_is_missing(stub, capsys):
    status, lines = run(stub, capsys, "--state-limit", "5")
    assert status == 0
    assert "No exact value for base unit 1: a session can reach more than 5 states." in lines
    assert "The exact values choose: unknown, base unit 1 has no exact value." in lines


def test_without_the_module_it_stops_with_a_message(capsys):
    def missing():
        raise ImportError("No module named 'Quillan'")

    assert main([*MONEY, "--base-units", "1"], load_estimator=missing) == 2
    assert "Quillan" in capsys.readouterr().err


@pytest.mark.parametrize("settings", [
    Settings(1, 1000, 100, 500),
    Settings(0.5, 250.0, 50.0, 200.0),
    Settings(0.1, 1.0, 2.0, 3.6),   # 23.67% in floats, 35.82% in decimal money
])
def test_the_built_module_agrees_with_the_exact_value(settings, capsys):
    try:
        estimator = quillan_estimator()
    except ImportError:
        pytest.skip("the Quillan module is not built")
    estimator.seed(11)
    exact = float(exact_probability(settings))
    estimate = estimator.percentage(*settings) / 100
    assert abs(estimate - exact) <= 6 * (exact * (1 - exact) / 10000) ** 0.5
    assert capsys.readouterr().out == ""
