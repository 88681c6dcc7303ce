"""python -m demo: a whole session on the simulated table, its check of the
table's ledger, and its refusal of settings it cannot play."""

import os
import pathlib
import re
import subprocess
import sys
from decimal import Decimal

import Live_Graph
import pytest
import Tavarin

ROOT = pathlib.Path(__file__).resolve().parents[2]


def run_demo(*arguments, cwd):
    """The demo as scripts/demo.sh runs it: from the user's folder, without a display."""
    env = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
    env.update(PYTHONPATH=str(ROOT), QUILLAN_COMMAND="bash scripts/demo.sh")
    return subprocess.run(
        [sys.executable, "-P", "-m", "demo", *arguments],
        cwd=cwd,
        env=env,
        capture_output=True,
        text=True,
        timeout=120,
        check=False,
    )


def test_the_demo_plays_a_session_explains_its_lines_and_reports_why_it_stopped(tmp_path):
    done = run_demo(
        *("--speed", "0", "--seed", "10", "--base-unit", "0.5", "--initial-balance", "500.25"),
        *("--output", "runs"),
        cwd=tmp_path,
    )
    assert done.returncode == 0, done.stderr
    session_lines, report = done.stdout.split("\nSession report\n")
    lines = session_lines.splitlines()
    assert 'and "count:N" before each decision:' in lines[1]
    assert lines[lines.index("Dealer:Anna") + 1] == "count:5"
    table_lines = [line for line in lines if line.startswith("table: ")]
    bets = int(re.search(r"^  bets settled +(\d+)$", report, re.MULTILINE)[1])
    assert len(table_lines) == bets > 0
    assert re.fullmatch(
        r"table: [0-9.]+ on the first half \(32 to 10\); \d+ came up: (won [0-9.]+|lost); "
        r"balance [0-9.]+",
        table_lines[0],
    )
    assert re.search(r"^  outcome +(Won|Lost|Tied)\n  stopped +because the ", report, re.MULTILINE)
    assert re.search(r"^  ledger +[0-9.]+: agrees with the session's balance$", report, re.MULTILINE)
    (folder,) = (tmp_path / "runs").iterdir()  # relative to the folder the user is in
    assert f"  graph          {folder}/live-stats-1.svg\n" in report
    for name in ("sessions.csv", "balance_lists.jsonl", "report-1.eml", "live-stats-1.svg"):
        assert (folder / name).is_file()
    assert "stopped because" in (folder / "live-stats-1.svg").read_text()


def test_help_names_the_command_typed_and_the_install_command(tmp_path):
    done = run_demo("--help", cwd=tmp_path)
    assert done.returncode == 0
    assert done.stdout.startswith("usage: bash scripts/demo.sh ")
    assert "bash scripts/demo.sh install" in done.stdout


@pytest.fixture
def demo_session(quillan, monkeypatch):
    from demo import session

    monkeypatch.setattr(quillan, "time", quillan.time)  # the demo installs its own clock
    yield session
    Tavarin.configure()
    Live_Graph.configure()


def test_a_ledger_that_disagrees_with_the_session_fails_the_demo(demo_session, monkeypatch, tmp_path, capsys):
    monkeypatch.setattr(Tavarin, "ledger", lambda: Decimal(7))
    assert demo_session.main(["--speed", "0", "--seed", "3", "--no-graph", "--output", str(tmp_path)]) == 1
    assert "DISAGREES: the table holds 7" in capsys.readouterr().out


@pytest.mark.parametrize(
    "arguments, complaint",
    [
        (["--base-unit", "-1"], "--base-unit: '-1' is not an amount above 0"),
        (["--base-unit", "nan"], "--base-unit: 'nan' is not an amount above 0"),
        (["--base-unit", "inf"], "--base-unit: 'inf' is not an amount above 0"),
        (["--base-unit", "0.05"], "--base-unit 0.05 cannot be made of the table's chips"),
        (["--base-unit", "600", "--initial-balance", "20000"], "over the table's limit of 500"),
        (["--base-unit", "100"], "the first stake, 18 x 100 = 1800, is more than --initial-balance 1000"),
        (["--base-unit", "20"], "the first stake, 18 x 20 = 360, is more than --max-loss 300"),
        (["--initial-balance", "10"], "the first stake, 18 x 1 = 18, is more than --initial-balance 10"),
        (["--initial-balance", "100"], "--max-loss 300 is more than --initial-balance 100"),
        (["--max-loss", "-5"], "--max-loss: '-5' is not an amount above 0"),
        (["--goal", "0"], "--goal: '0' is not an amount above 0"),
        (["--spins", "-3"], "--spins: '-3' is not a whole number above 0"),
        (["--spins", "0"], "--spins: '0' is not a whole number above 0"),
        (["--speed", "-1"], "--speed: '-1' is not a number of 0 or more"),
        (["--output", "a-file/runs"], "cannot make a folder there"),
        (["--output", "a-file"], "cannot make a folder there"),
    ],
)
def test_bad_settings_get_one_line_and_exit_2_with_nothing_created(
    demo_session, tmp_path, monkeypatch, capsys, arguments, complaint
):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "a-file").write_text("")
    with pytest.raises(SystemExit) as stop:
        demo_session.main(["--speed", "0", "--no-graph", "--output", "runs", *arguments])
    assert stop.value.code == 2
    (line,) = capsys.readouterr().err.splitlines()
    assert complaint in line
    assert sorted(path.name for path in tmp_path.iterdir()) == ["a-file"]


@pytest.mark.parametrize(
    "failure, status, message", [(KeyboardInterrupt, 130, "Interrupted: "), (OSError, 1, "ended with an error")]
)
@pytest.mark.parametrize(
    "written, kept", [([], "nothing was kept."), (["live-stats-1.svg"], "kept live-stats-1.svg in")]
)
def test_a_session_that_does_not_finish_says_what_it_kept_and_leaves_no_empty_folder(
    demo_session, quillan, monkeypatch, tmp_path, capsys, failure, status, message, written, kept
):
    def stopped(*arguments):
        for name in written:
            (pathlib.Path(Tavarin.output_folder()) / name).write_text("")
        raise failure

    monkeypatch.setattr(quillan, "Quillan_Strategy", stopped)
    assert demo_session.main(["--speed", "0", "--no-graph", "--output", str(tmp_path)]) == status
    (line,) = capsys.readouterr().err.strip().splitlines()
    assert message in line and kept in line
    assert [path.name for path in tmp_path.glob("*/*")] == written
    assert len(list(tmp_path.iterdir())) == len(written)
