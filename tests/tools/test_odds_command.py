import csv
import json
import os
import subprocess
import sys
from xml.etree import ElementTree

import pytest

from tools import options
from tools.odds import plot
from tools.odds.command import main
from tools.odds.estimates import Estimator, quillan_estimator
from tools.odds.exact import exact_probability
from tools.odds.session import Settings
from tools.stand_ins import HOST

MONEY = ["--initial-balance", "100", "--goal", "50", "--max-loss", "100"]
ROOT = HOST.parent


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
    header = lines.index(next(line for line in lines if line.startswith("base unit  estimate")))
    assert [line.split() for line in lines[header : header + 5]] == [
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
    assert "The plug-in's own choice, from its estimates: 2 (52.34%)." in lines
    assert "Highest exact chance, the plug-in's rule on exact figures: 0.5 (53.8463%)." in lines
    assert any(line.startswith("Best expected profit: ") for line in lines)
    assert "Base unit 60 is not eligible: above the goal 50; the plug-in scores it 0." in lines
    assert f"Plot written to {tmp_path / 'odds.svg'}." in lines
    assert ElementTree.parse(tmp_path / "odds.svg").getroot().tag.endswith("svg")


def test_opens_with_what_a_player_reads(stub, capsys):
    status, lines, _ = main_lines(capsys, "1000", "100", "500", "1")
    assert status == 0
    assert lines[:5] == [
        "Initial balance 1000, goal 100 (stops at 1100 or more), loss limit 500 (no bet whose loss would take "
        "the balance below 500).",
        "The simulator's rules: stakes unrounded, no table limit (--table-limit L and --live give the live ones).",
        "The plug-in's own estimate is not run (--no-estimate): every chance shown is exact.",
        "Times count 24 s a game at the table, one bet a game; a live session also watches games while its count "
        "is zero, so it lasts longer.",
        "",
    ]
    assert lines[5:9] == [
        "Base unit 1: out of 100 sessions, about 72 reach 1100 and 28 stop lower, at 661.44 on average (514 at worst).",
        "  On average a session loses 14.14 and lasts 11 bets, about 4 minutes.",
        "  Stake after 0, 1, 2 … losses in a row: 18, 36, 54, 90, 144 (18 × 1, 2, 3, 5, 8 × the base unit); "
        "running loss 18, 54, 108, 198, 342.",
        "  From the start a session can lose 5 bets in a row: the loss limit 500 allows no further stake (234).",
    ]
    assert "Base unit 1 loses 2.7027% of what is staked on average: the wheel's edge, 1 in 37." in lines
    assert not any("states" in line for line in lines)  # solver details only with --details


def main_lines(capsys, initial_balance, goal, max_loss, *base_units, options=("--no-estimate",)):
    arguments = ["--initial-balance", initial_balance, "--goal", goal, "--max-loss", max_loss]
    status = main([*arguments, "--base-units", *base_units, *options])
    captured = capsys.readouterr()
    return status, captured.out.splitlines(), captured.err


def test_a_gain_through_rounding_is_said_with_the_digits_it_needs(capsys):
    _, lines, _ = main_lines(capsys, "1.0", "0.05", "0.1", "0.0002", "0.001")
    assert "  On average a session gains 0.0063 and lasts 16 bets, about 6 minutes." in lines
    assert "  On average a session loses 0.000073 and lasts 4 bets, about 2 minutes." in lines
    assert (
        "Base unit 0.0002 gains 0.0063 a session on average: each payout is rounded to the cent, and at stakes "
        "this small that rounding gives more than the wheel's edge (1 in 37 of every stake) takes." in lines
    )
    assert (
        "Base unit 0.001 loses 0.0645% of what it stakes on average, not the wheel's 2.7027%: each payout is "
        "rounded to the cent, which at these stakes moves the loss." in lines
    )
    assert not any("Every candidate" in line for line in lines)


def test_details_show_how_each_figure_was_computed_and_every_end_by_cent(capsys):
    _, lines, _ = main_lines(capsys, "1000", "100", "500", "2", options=("--no-estimate", "--details"))
    assert "Base unit 2: 48 states, every figure an exact fraction." in lines
    ends = next(line for line in lines if line.startswith("  End balances, to the cent: "))
    assert ends.startswith("  End balances, to the cent: 604.00: 6.9536%, 640.00: 7.1943%")
    assert ends.endswith("1,180.00: 0.5720%.")


def test_each_candidate_is_seeded_whatever_the_others_are(stub, capsys):
    run(stub, capsys, "--seed", "7", "--no-exact")
    alone = StubEstimator(stub.percentages)
    run(alone, capsys, "--seed", "7", "--no-exact", base_units=("0.5",))
    assert stub.seeds[-1] == alone.seeds[0]
    assert len(set(stub.seeds)) == len(stub.seeds) == 3  # one per estimate (60 has none), all different


def test_estimates_only_and_exact_only(stub, capsys):
    status, lines, _ = run(stub, capsys, "--no-exact")
    assert status == 0
    assert any(line.split() == ["base", "unit", "estimate", "95%", "interval"] for line in lines)
    assert not any("chance to reach" in line or "Expected figures" in line for line in lines)
    status, lines, _ = run(stub, capsys, "--no-estimate")
    assert status == 0
    assert stub.calls == [(1, 100, 50, 100), (2, 100, 50, 100), (0.5, 100, 50, 100)]  # the first run's
    assert not any("the plug-in's own choice" in line for line in lines)


@pytest.mark.parametrize("options", [(), ("--no-exact",)])
def test_a_candidate_that_never_bets_is_named_and_never_chosen(stub, capsys, options):
    stub.percentages[6] = 99.0  # even a high estimate does not make it the choice
    status, lines, _ = run(stub, capsys, *options, base_units=("6", "1"))
    assert status == 0
    assert "Base unit 6 never bets: its first stake, 108, could not be lost within the loss limit 100." in lines
    assert "The plug-in's own choice, from its estimates: 1 (51.00%)." in lines
    if not options:
        assert any(line.startswith("Best expected profit: 1 ") for line in lines)


def test_when_no_candidate_bets_none_is_chosen(stub, capsys):
    status, lines, _ = run(stub, capsys, "--no-estimate", base_units=("6", "7"))
    assert status == 0
    assert "No candidate places a bet with these settings: none is chosen." in lines
    assert not any(line.startswith(("Highest", "Best", "Base unit 6 loses")) for line in lines)


def test_says_why_a_profile_is_missing(stub, capsys):
    status, lines, _ = run(
        stub, capsys, "--no-estimate", "--state-limit", "5000", "--chips", "0.01", base_units=("0.01", "1")
    )
    assert status == 0
    left_out = [line for line in lines if line.startswith("Base unit 0.01 is left out of the exact figures: ")]
    assert len(left_out) == 1 and "5000" in left_out[0].replace(",", "")
    assert "The exact choices are unknown: base unit 0.01 has no exact figures." in lines
    assert any(line.startswith("Base unit 1: out of 100 sessions") for line in lines)  # the other keeps its figures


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
        (
            ["--base-units", "1", "--seconds-per-spin", "0"],
            "argument --seconds-per-spin: '0' is not a number from 0.1 to 3600",
        ),
        (["--base-units", "1", "--state-limit", "0"], "argument --state-limit: '0' is not a whole number above 0"),
        (["--base-units", "1", "--no-exact", "--no-estimate"], "--no-exact and --no-estimate leave nothing to compute"),
        (["--base-units", "1", "--plot", "out.txt"], "argument --plot: 'out.txt' does not end in .svg or .png"),
        (
            ["--base-units", "1", "--plot", "missing/out.svg"],
            "argument --plot: the folder {tmp}/missing does not exist",
        ),
        (["--base-units", "1", "--plot", "folder.svg"], "argument --plot: {tmp}/folder.svg is a folder"),
        (["--base-units", "1", "--plot", "/proc/odds.svg"], "argument --plot: no file can be written in /proc: {proc}"),
        (["--base-units", "1", "--output", "folder.svg"], "argument --output: {tmp}/folder.svg is a folder"),
        (["--base-units", "1", "--max-loss", "150"], "--max-loss 150 is more than --initial-balance 100"),
        (
            ["--base-units", "1", "--goal", "1" + "0" * 20],
            "argument --goal: '100000000000000000000' is over the largest amount taken, 1,000,000,000,000",
        ),
        (
            ["--base-units", "1e-300", "1e400"],
            "argument --base-units: '1e400' is over the largest amount taken, 1,000,000,000,000",
        ),
        (
            ["--base-units", "0,5"],
            "argument --base-units: '0,5' is not an amount above 0; amounts take a decimal point and no comma, "
            "as in 0.5 or 1000",
        ),
        (
            ["--base-units", "1", "--goal", "50:500:0"],
            "argument --goal: in '50:500:0' the step '0' is not an amount above 0",
        ),
        (
            ["--base-units", "1", "--seconds-per-spin", "1e308"],
            "argument --seconds-per-spin: '1e308' is not a number from 0.1 to 3600",
        ),
        (
            ["--base-units", "1", "--seconds-per-spin", "1e-320"],
            "argument --seconds-per-spin: '1e-320' is not a number from 0.1 to 3600",
        ),
        (["--base-units", "1", "--goal", "50:10:10"], "argument --goal: '50:10:10' stops below where it starts"),
        (["--base-units", "1", "--goal", "10:50"], "argument --goal: '10:50' is neither an amount nor START:STOP:STEP"),
        (
            ["--base-units", "1", "--goal", "1:5000:1"],
            "argument --goal: '1:5000:1' gives 5000 values, more than the 1000 taken",
        ),
        (["--base-units", "1", "--max-loss", "10:200:10"], "--max-loss 110 is more than --initial-balance 100"),
        (["--base-units", "1", "--table-limit", "0"], "argument --table-limit: '0' is not an amount above 0"),
        (["--base-units", "1", "--sessions", "0"], "argument --sessions: '0' is not a whole number above 0"),
        (
            ["--base-units", "1", "--sessions", "100001"],
            "argument --sessions: '100001' is more than the 100,000 sessions taken",
        ),
        (["--base-units", "1", "--bankroll", "500"], "--bankroll needs --sessions N, the most sessions it plays"),
        (
            ["--base-units", "1", "--sessions", "5", "--bankroll", "50"],
            "--bankroll 50 does not cover one session's loss limit, 100",
        ),
        (
            ["--base-units", "1", "--sessions", "5", "--no-exact"],
            "several goals or loss limits, and --sessions, need the exact figures: leave out --no-exact",
        ),
        (
            ["--base-units", "1", "--goal", "10", "20", "--sessions", "5"],
            "--sessions takes one goal and one loss limit",
        ),
        (
            ["--base-units", "1", "--format", "xml"],
            "argument --format: invalid choice: 'xml' (choose from 'text', 'csv', 'json')",
        ),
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


def test_a_huge_int_is_refused_in_one_line(stub, capsys):
    with pytest.raises(SystemExit) as stopped:
        main([*MONEY[:2], "--goal", "1" + "0" * 400, *MONEY[4:], "--base-units", "1"], load_estimator=stub.load)
    assert stopped.value.code == 2
    assert "is over the largest amount taken" in capsys.readouterr().err


def test_every_candidate_is_checked_at_every_setting_before_any_work(stub, capsys, monkeypatch):
    asked = []

    def refusal(base_unit, initial_balance, goal, max_loss, option):
        assert option == "--base-units"
        asked.append((base_unit, goal, max_loss))
        return "a session with base unit 0.5 at goal 20 could never end" if (base_unit, goal) == (0.5, 20) else None

    monkeypatch.setattr(options, "base_unit_refusal", refusal)
    arguments = ["--initial-balance", "100", "--goal", "10", "20", "--max-loss", "50", "--base-units", "1", "0.5"]
    with pytest.raises(SystemExit) as stopped:
        main(arguments, load_estimator=stub.load)
    assert stopped.value.code == 2
    assert "a session with base unit 0.5 at goal 20 could never end" in capsys.readouterr().err
    assert asked == [(1, 10, 50), (0.5, 10, 50), (1, 20, 50), (0.5, 20, 50)]
    assert stub.calls == []


def test_a_base_unit_whose_session_never_ends_is_refused_by_the_option_that_gave_it(stub, capsys):
    with pytest.raises(SystemExit) as stopped:
        main([*MONEY, "--base-units", "1", "1e-14"], load_estimator=stub.load)
    assert stopped.value.code == 2
    assert capsys.readouterr().err.startswith("python -m tools.odds: --base-units 1e-14 is too small: ")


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


def test_many_sessions_and_a_bankroll_are_reported_beside_the_normal_approximation(capsys, tmp_path):
    options = ("--no-estimate", "--sessions", "20", "--bankroll", "2000", "--plot", str(tmp_path / "many.png"))
    status, lines, _ = main_lines(capsys, "1000", "100", "500", "1", options=options)
    assert status == 0
    total = next(line for line in lines if line.startswith("Base unit 1, 20 sessions each from the initial balance: "))
    assert "expected total -282.89;" in total
    start = lines.index(next(line for line in lines if line.startswith("Base unit 1, bankroll 2000, at most 20")))
    assert lines[start + 1].split() == ["exact", "normal", "approximation"]
    assert lines[start + 2].startswith("ruined (less than the loss limit left)")
    assert lines[start + 3].startswith("ends above 2000")
    assert (tmp_path / "many.png").exists()


def test_csv_and_json_hold_every_figure_of_every_candidate(capsys, tmp_path):
    options = ("--no-estimate", "--sessions", "5", "--format", "csv")
    status, lines, _ = main_lines(capsys, "1000", "100", "500", "1", "2", "600", options=options)
    assert status == 0
    rows = list(csv.DictReader(lines))
    assert [r["base_unit"] for r in rows] == ["1", "2", "600"]
    assert float(rows[0]["chance_goal"]) == pytest.approx(0.717332, abs=1e-6)
    assert float(rows[0]["sessions_expected_total"]) == pytest.approx(5 * -14.1443, abs=1e-3)
    assert rows[2]["not_eligible"] == "above the goal 100" and rows[2]["chance_goal"] == ""
    output = tmp_path / "odds.json"
    options = ("--no-estimate", "--format", "json", "--output", str(output))
    assert main_lines(capsys, "1000", "100", "500", "2", options=options)[:2] == (0, [f"Figures written to {output}."])
    found = json.loads(output.read_text())["candidates"][0]
    assert found["end_balances"][0] == [604.0, pytest.approx(0.069536, abs=1e-6)]
    assert sum(chance for _, chance in found["end_balances"]) == pytest.approx(1)


def test_a_table_limit_ends_some_sessions_tied(capsys):
    options = ("--no-estimate", "--table-limit", "5")
    status, lines, _ = main_lines(capsys, "1000", "100", "500", "1", options=options)
    assert status == 0
    assert lines[1].startswith("Live rules: each stake rounded to the cent as it is placed; table limit 5 a number")
    summary = lines[5]
    assert "are stopped by the table limit, at" in summary
    assert any("the table limit 5 a number stops it there" in line for line in lines)
    header = next(line for line in lines if line.startswith("base unit  stops below"))
    assert "stopped by the table limit" in header


def test_live_rules_without_a_limit_never_end_tied(capsys):
    status, lines, _ = main_lines(capsys, "1000", "100", "500", "1", options=("--no-estimate", "--live"))
    assert status == 0
    assert lines[1] == "Live rules: each stake rounded to the cent as it is placed; no table limit."
    assert not any("table limit, at" in line for line in lines)


def test_a_base_unit_over_the_table_limit_never_bets_and_is_never_chosen(capsys):
    status, lines, _ = main_lines(
        capsys, "1000", "100", "500", "10", "1", options=("--no-estimate", "--table-limit", "5")
    )
    assert status == 0
    assert "Base unit 10 never bets: its first stake, 180, 10 a number, passes the table limit 5." in lines
    assert "Highest exact chance, the plug-in's rule on exact figures: 1 (53.7643%)." in lines


def test_an_estimate_expected_to_pass_the_limit_is_left_out_with_its_reason(stub, capsys):
    slow = Estimator(stub.percentage, stub.seeds.append, spin_seconds=lambda settings: 0.01)
    status = main([*MONEY, "--base-units", "1", "2", "--seed", "3"], load_estimator=lambda: slow)
    lines = capsys.readouterr().out.splitlines()
    assert status == 0
    assert stub.calls == []  # 10000 sessions of 2 to 3 bets at 0.01 s a spin: over a minute each
    assert [line.split()[:3] for line in lines if line.startswith(("1  ", "2  "))][:2] == [
        ["1", "-", "left"],
        ["2", "-", "left"],
    ]
    assert (
        "Base unit 1 is left out of the estimates: its 10000 simulated sessions would take about 7 minutes "
        "(4 bets each on average), over --estimate-limit 60: --estimate-limit 409 runs it." in lines
    )
    assert not any("own choice" in line for line in lines)
    status = main([*MONEY, "--base-units", "1", "--estimate-limit", "409"], load_estimator=lambda: slow)
    assert status == 0 and stub.calls == [(1, 100, 50, 100)]
    # Under the live rules the exact bets are the live chain's, not those the estimate plays.
    status = main([*MONEY, "--base-units", "2", "--table-limit", "50"], load_estimator=lambda: slow)
    assert status == 0 and stub.calls[-1] == (2, 100, 50, 100)


def test_the_estimates_on_workers_are_those_of_one_core(capsys):
    try:
        alone = quillan_estimator()._replace(loader=None)
    except ImportError:
        pytest.skip("the Quillan module is not built")
    arguments = ["--initial-balance", "1000", "--goal", "100", "--max-loss", "500", "--seed", "5"]
    arguments += ["--base-units", "0.5", "1", "2.0", "5", "--format", "csv"]
    assert main(arguments) == 0
    on_workers = capsys.readouterr().out
    assert main(arguments, load_estimator=lambda: alone) == 0
    assert capsys.readouterr().out == on_workers


def test_a_grid_past_the_limit_is_refused_with_its_time(capsys):
    arguments = ["--initial-balance", "1000", "--goal", "50:100:50", "--max-loss", "200", "500", "--base-units", "1"]
    with pytest.raises(SystemExit) as stopped:
        main([*arguments, "--grid-limit", "3"])
    assert stopped.value.code == 2
    message = capsys.readouterr().err
    assert message.startswith(
        "python -m tools.odds: 2 goals by 2 loss limits by 1 base unit are 4 settings, over --grid-limit 3 "
        "(by their sizes under a second of solving on "
    )
    assert message.endswith(" cores): --grid-limit 4 takes them (--help lists the options)\n")
    assert main([*arguments, "--grid-limit", "4"]) == 0


def test_help_needs_neither_numpy_tqdm_matplotlib_nor_the_strategy():
    done = subprocess.run(
        [sys.executable, "-X", "importtime", "-m", "tools.odds", "--help"],
        cwd=ROOT,
        capture_output=True,
        text=True,
        timeout=60,
    )
    assert done.returncode == 0 and "--base-units" in done.stdout
    imported = {line.split("|")[-1].strip().split(".")[0] for line in done.stderr.splitlines()}
    assert not imported & {"numpy", "tqdm", "matplotlib", "Quillan", "Tavarin"}


def test_an_estimate_of_unknown_length_is_stopped_at_the_limit(capsys):
    try:
        quillan_estimator()
    except ImportError:
        pytest.skip("the Quillan module is not built")
    # 1e-9: the exact figures are refused (too many states), the estimate would run for ages.
    arguments = ["--initial-balance", "1000", "--goal", "100", "--max-loss", "500", "--base-units", "1e-9", "1"]
    assert main([*arguments, "--estimate-limit", "1", "--seed", "1"]) == 0
    lines = capsys.readouterr().out.splitlines()
    assert (
        "Base unit 1e-09 is left out of the estimates: it was still running after about 1 second, the "
        "--estimate-limit, and its length is not known without exact figures: a higher --estimate-limit lets it "
        "run longer." in lines
    )
    assert any(line.split()[:2] == ["1", "71.09%"] for line in lines)  # the other keeps its estimate
