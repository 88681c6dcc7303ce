import os
from xml.etree import ElementTree

import pytest

from tools.odds import plot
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
    return StubEstimator({1: 51.0, 2: 52.34, 0.5: 52.34, 0.05: 50.0})


def run(stub, capsys, *options, base_units=("1", "2", "60", "0.5")):
    status = main([*MONEY, "--base-units", *base_units, *options], load_estimator=stub.load)
    captured = capsys.readouterr()
    return status, captured.out.splitlines(), captured.err


def test_reports_each_candidate_its_profile_and_the_choices(stub, capsys, tmp_path):
    status, lines, errors = run(stub, capsys, "--seed", "7", "--plot", str(tmp_path / "odds.svg"))
    assert status == 0
    assert errors == ""  # no progress bar when not on a terminal
    assert stub.calls == [(1, 100, 50, 100), (2, 100, 50, 100), (0.5, 100, 50, 100)]
    assert [type(call[0]) for call in stub.calls] == [int, int, float]
    assert [line.split() for line in lines[3:8]] == [
        ["base", "unit", "estimate", "95%", "interval", "chance", "to", "reach", "the", "goal"],
        ["1", "51.00%", "50.02%", "to", "51.98%", "51.5946%"],
        ["2", "52.34%", "51.36%", "to", "53.32%", "35.8202%"],
        ["60", "0.00%", "not", "eligible", "-"],
        ["0.5", "52.34%", "51.36%", "to", "53.32%", "53.8463%"],
    ]
    header = lines.index(next(line for line in lines if line.startswith("base unit  stops below")))
    profile = {line.split()[0]: line.split() for line in lines[header + 1 : header + 4]}
    assert set(profile) == {"1", "2", "0.5"}
    assert profile["1"][1] == "48.4054%"  # stops below the goal
    assert "Quillan_Optimal_Base_Unit, on its estimates, would choose 2 (52.34%)." in lines
    assert "Highest chance, the host's rule on exact values: 0.5 (53.8463%)." in lines
    assert any(line.startswith("Loses least on average: ") for line in lines)
    assert "Base unit 60 is not eligible: above the goal 50; the host scores it 0." in lines
    assert f"Plot written to {tmp_path / 'odds.svg'}." in lines
    assert ElementTree.parse(tmp_path / "odds.svg").getroot().tag.endswith("svg")


def test_each_candidate_is_seeded_whatever_the_others_are(stub, capsys):
    run(stub, capsys, "--seed", "7", "--no-exact")
    alone = StubEstimator(stub.percentages)
    run(alone, capsys, "--seed", "7", "--no-exact", base_units=("0.5",))
    assert stub.seeds[-1] == alone.seeds[0]
    assert len(set(stub.seeds)) == len(stub.seeds) == 4  # one per candidate, all different


def test_estimates_only_and_exact_only(stub, capsys):
    status, lines, _ = run(stub, capsys, "--no-exact")
    assert status == 0
    assert lines[3].split() == ["base", "unit", "estimate", "95%", "interval"]
    assert not any("chance" in line or "Risk" in line for line in lines)
    status, lines, _ = run(stub, capsys, "--no-estimate")
    assert status == 0
    assert stub.calls == [(1, 100, 50, 100), (2, 100, 50, 100), (0.5, 100, 50, 100)]  # the first run's
    assert not any("Quillan_Optimal_Base_Unit" in line for line in lines)


def test_a_candidate_that_never_plays_is_named_and_not_the_one_that_loses_least(stub, capsys):
    status, lines, _ = run(stub, capsys, "--no-estimate", base_units=("6", "1"))
    assert status == 0
    assert "Base unit 6 never plays: its first stake, 108, could not be lost within the loss limit 100." in lines
    assert any(line.startswith("Loses least on average: 1 ") for line in lines)


def test_says_why_a_profile_is_missing(stub, capsys):
    status, lines, _ = run(stub, capsys, "--state-limit", "5", base_units=("0.05", "1"))
    assert status == 0
    assert any(line.startswith("No risk profile for base unit 0.05: a session could need up to ") for line in lines)
    assert "The exact choices are unknown: base unit 0.05 has no risk profile." in lines


@pytest.mark.parametrize("suffix, signature", [(".png", b"\x89PNG"), (".svg", b"<?xml")])
def test_writes_the_format_the_suffix_names_relative_to_the_current_folder(
    stub, capsys, tmp_path, monkeypatch, suffix, signature
):
    monkeypatch.chdir(tmp_path)
    status, lines, _ = run(stub, capsys, "--plot", f"odds{suffix}")
    assert status == 0
    assert lines[-1] == f"Plot written to {tmp_path / f'odds{suffix}'}."
    assert (tmp_path / f"odds{suffix}").read_bytes().startswith(signature)


def test_a_failed_plot_leaves_no_file(stub, capsys, tmp_path, monkeypatch):
    def fail(*_, **__):
        raise OSError(28, "No space left on device")

    monkeypatch.setattr(plot.Figure, "savefig", fail)
    status, _, errors = run(stub, capsys, "--plot", str(tmp_path / "odds.png"))
    assert status == 1
    assert errors == f"odds: the plot cannot be written to {tmp_path / 'odds.png'}: No space left on device.\n"
    assert os.listdir(tmp_path) == []


@pytest.mark.parametrize(
    "options, message",
    [
        (["--base-units", "0"], "argument --base-units: '0' is not an amount above 0"),
        (["--base-units", "1", "-1"], "argument --base-units: '-1' is not an amount above 0"),
        (["--base-units", "nan"], "argument --base-units: 'nan' is not an amount above 0"),
        (["--base-units", "inf"], "argument --base-units: 'inf' is not an amount above 0"),
        (["--base-units", "one"], "argument --base-units: 'one' is not an amount above 0"),
        (["--base-units", "1", "--goal", "0"], "argument --goal: '0' is not an amount above 0"),
        (["--base-units", "1", "--max-loss", "-5"], "argument --max-loss: '-5' is not an amount above 0"),
        (["--base-units", "1", "--seconds-per-spin", "0"], "argument --seconds-per-spin: '0' is not a number above 0"),
        (["--base-units", "1", "--state-limit", "0"], "argument --state-limit: '0' is not a whole number above 0"),
        (["--base-units", "1", "--no-exact", "--no-estimate"], "--no-exact and --no-estimate leave nothing to compute"),
        (["--base-units", "1", "--plot", "out.txt"], "argument --plot: 'out.txt' does not end in .svg or .png"),
        (
            ["--base-units", "1", "--plot", "missing/out.svg"],
            "argument --plot: the folder {tmp}/missing does not exist",
        ),
        (["--base-units", "1", "--plot", "folder.svg"], "argument --plot: {tmp}/folder.svg is a folder"),
        (["--base-units", "1", "--plot", "/proc/odds.svg"], "argument --plot: no file can be written in /proc: {proc}"),
    ],
)
def test_bad_settings_get_one_line_and_exit_2_with_nothing_created(
    stub, capsys, tmp_path, monkeypatch, options, message
):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "folder.svg").mkdir()
    arguments = ["--initial-balance", "100", "--goal", "50", "--max-loss", "100", *options]
    with pytest.raises(SystemExit) as stopped:
        main(arguments, load_estimator=stub.load)
    assert stopped.value.code == 2
    captured = capsys.readouterr()
    assert captured.out == ""
    proc = "No such file or directory"  # what creating a file in /proc answers
    assert (
        captured.err == f"python -m tools.odds: {message.format(tmp=tmp_path, proc=proc)} (--help lists the options)\n"
    )
    assert stub.calls == []
    assert sorted(os.listdir(tmp_path)) == ["folder.svg"]


def test_interrupted_it_says_so_in_one_line_and_writes_nothing(capsys, tmp_path):
    def interrupted(*_):
        raise KeyboardInterrupt

    status = main(
        [*MONEY, "--base-units", "1", "--plot", str(tmp_path / "odds.svg")],
        load_estimator=lambda: Estimator(interrupted, lambda _: None),
    )
    assert status == 130
    assert capsys.readouterr().err == "odds: interrupted; nothing was written.\n"
    assert os.listdir(tmp_path) == []


def test_without_the_module_it_stops_with_a_message(capsys):
    def missing():
        raise ImportError("No module named 'Quillan'")

    assert main([*MONEY, "--base-units", "1"], load_estimator=missing) == 2
    assert "Quillan" in capsys.readouterr().err


@pytest.mark.parametrize(
    "settings",
    [
        Settings(1, 1000, 100, 500),
        Settings(0.5, 250.0, 50.0, 200.0),
        Settings(0.1, 1.0, 2.0, 3.6),  # 23.67% in floats, 35.82% in decimal money
    ],
)
def test_the_built_module_agrees_with_the_exact_value(settings, capsys):
    try:
        estimator = quillan_estimator()
    except ImportError:
        pytest.skip("the Quillan module is not built")
    estimator.seed(11)
    exact = float(exact_probability(settings))
    estimate = estimator.percentage(*settings[:4]) / 100
    assert abs(estimate - exact) <= 6 * (exact * (1 - exact) / 10000) ** 0.5
    assert capsys.readouterr().out == ""
