"""python -m demo: a whole session on the simulated table, its check of the
table's ledger, and its refusal of settings it cannot play."""

import csv
import ctypes
import json
import os
import pathlib
import pty
import re
import select
import signal
import subprocess
import sys
import time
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
        r"table: [0-9.]+ on the first half \(32 to 10\); \d+ came up: (paid [0-9.]+, a gain of [0-9.]+|lost); "
        r"balance [0-9.]+",
        table_lines[0],
    )
    assert re.search(
        r"^  outcome +(Won|Lost|Tied): the .+; the balance ended (at|[0-9,.]+ (above|below)) the start$",
        report,
        re.MULTILINE,
    )
    assert re.search(r"^  ledger +[0-9.]+: agrees with the session's balance$", report, re.MULTILINE)
    (folder,) = (tmp_path / "runs").glob("session-*")  # relative to the folder the user is in
    assert f"  graph          {folder}/live-stats-1.svg\n" in report
    for name in ("sessions.csv", "balance_lists.jsonl", "report-1.eml", "live-stats-1.svg"):
        assert (folder / name).is_file()
    graph = (folder / "live-stats-1.svg").read_text()
    assert "stopped because" in graph and "Live Stats: Corvane Mark" in graph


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


AT_THE_TABLE_LIMIT = ["--base-unit", "100", "--initial-balance", "100000", "--max-loss", "90000", "--goal", "50000"]


@pytest.mark.parametrize(
    "arguments, outcome",
    [
        (["--seed", "10"], "Won: the balance 1054 reached the goal of 1050; the balance ended 54 above the start"),
        (
            ["--seed", "3", "--base-unit", "0.5", "--initial-balance", "100", "--max-loss", "100"],
            "Lost: the next stake, 72, would take the balance 37 below the loss floor of 0; "
            "the balance ended 63 below the start",
        ),
        (
            ["--seed", "3", *AT_THE_TABLE_LIMIT],
            "Tied: the next stake per number, 800, is over the table's limit of 500 on one number; "
            "the balance ended 12,600 below the start",
        ),
        (
            ["--seed", "5", *AT_THE_TABLE_LIMIT],
            "Tied: the next stake per number, 800, is over the table's limit of 500 on one number; "
            "the balance ended at the start",
        ),
        (
            ["--seed", "1", "--table-limit", "2"],
            "Tied: the next stake per number, 3, is over the table's limit of 2 on one number; "
            "the balance ended 36 below the start",
        ),
    ],
)
def test_the_report_says_what_the_outcome_means_and_where_the_balance_ended(
    demo_session, tmp_path, capsys, arguments, outcome
):
    assert demo_session.main(["--speed", "0", "--no-graph", "--output", str(tmp_path), *arguments]) == 0
    assert f"\n  outcome        {outcome}\n" in capsys.readouterr().out


def test_every_run_adds_its_rows_to_the_record_beside_its_folder_and_several_sessions_are_summed_up(
    demo_session, tmp_path, capsys
):
    assert demo_session.main(["--speed", "0", "--no-graph", "--output", str(tmp_path), "--seed", "10"]) == 0
    argv = ["--speed", "0", "--no-graph", "--output", str(tmp_path), "--seed", "3", "--sessions", "3"]
    assert demo_session.main(argv) == 0
    out = capsys.readouterr().out
    with open(tmp_path / "sessions.csv", newline="") as f:
        rows = list(csv.DictReader(f))
    first, second = sorted(path.name for path in tmp_path.iterdir() if path.is_dir())
    assert [row["run_folder"] for row in rows] == [first, second, second, second]  # under one header
    assert all(re.fullmatch(r"\d{4}-\d\d-\d\d", row["date"]) for row in rows)
    summary = out.split("\nSummary of 3 sessions\n")[1]
    outcomes = [row["result"] for row in rows[1:]]
    counted = " / ".join(str(outcomes.count(o)) for o in ("Won", "Lost", "Tied"))
    assert re.search(rf"^  won/lost/tied +{counted}; expected [0-9.]+ / [0-9.]+ / [0-9.]+$", summary, re.MULTILINE)
    total = sum(Decimal(row["profit"]) for row in rows[1:])
    shown = re.search(
        r"^  total profit +([-+]?[0-9,]+); expected [-+][0-9.,]+, 90% of totals from ", summary, re.MULTILINE
    )
    assert Decimal(shown[1].replace(",", "")) == total
    assert re.search(r": (within|below|above) that range$", summary, re.MULTILINE)
    assert (tmp_path / second / "sessions-summary.png").stat().st_size > 0
    assert out.count("\nSession report\n") == 4


TOO_MANY_DIGITS = "9" * 400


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
        (["--initial-balance", "1e308", "--max-loss", "1e307"], "--initial-balance: '1e308' is over the largest"),
        (["--initial-balance", TOO_MANY_DIGITS], "--initial-balance: '99999"),
        (["--initial-balance", "999999999999", "--goal", "10"], "passes the largest balance taken"),
        (["--spins", "-3"], "--spins: '-3' is not a whole number above 0"),
        (["--spins", "0"], "--spins: '0' is not a whole number above 0"),
        (["--speed", "-1"], "--speed: '-1' is not a number of 0 or more"),
        (["--output", "a-file/runs"], "cannot make a folder there"),
        (["--output", "a-file"], "cannot make a folder there"),
        (["install", "--into", "x"], "'install' is a command of its own and comes first"),
        (["--seed", "1", "stray"], "unrecognized arguments: stray"),
        (["--table-limit", "0"], "--table-limit: '0' is not an amount above 0"),
        (
            ["--base-unit", "10", "--table-limit", "5"],
            "--base-unit 10 is over the table's limit of 5 on one number (--table-limit)",
        ),
        (["--sessions", "0"], "--sessions: '0' is not a whole number above 0"),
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
    "failure, status, message, outcome",
    [(KeyboardInterrupt, 130, "Interrupted: ", "Interrupted"), (OSError, 1, "ended with an error", "Error")],
)
@pytest.mark.parametrize(
    "where, written, kept",
    [
        ("setting up the table", [], []),
        ("in the session", [], ["balance_lists.jsonl", "sessions.csv"]),
        ("in the session", ["live-stats-1.svg"], ["balance_lists.jsonl", "live-stats-1.svg", "sessions.csv"]),
    ],
)
def test_a_session_that_does_not_finish_keeps_its_record_and_leaves_no_empty_folder(
    demo_session, quillan, monkeypatch, tmp_path, capsys, failure, status, message, outcome, where, written, kept
):
    def stopped(*arguments, **keywords):
        for name in written:
            (pathlib.Path(Tavarin.output_folder()) / name).write_text("")
        raise failure

    from demo import playing

    target = (playing, "configure_table") if where == "setting up the table" else (quillan, "Quillan_Strategy")
    monkeypatch.setattr(*target, stopped)
    assert demo_session.main(["--speed", "0", "--no-graph", "--output", str(tmp_path)]) == status
    (line,) = capsys.readouterr().err.strip().splitlines()
    assert message in line
    assert [path.name for path in sorted(tmp_path.glob("*/*"))] == kept
    if not kept:
        assert "nothing was kept" in line and not any(tmp_path.iterdir())
        return
    assert f"recorded as {outcome}, balance 1000, cut short after 0 bets settled, with 0 on the table; " in line
    assert f"; kept {', '.join(kept)} in " in line
    with open(tmp_path / "sessions.csv", newline="") as f:
        (row,) = list(csv.DictReader(f))
    assert (row["result"], row["balance"], row["stake_on_table"]) == (outcome, "1000", "0")


class Terminal:
    """The demo on a pseudo-terminal, as a user runs it: a graph window then
    stays open at the end until it is closed."""

    def __init__(self, arguments, cwd, display):
        env = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        env.update(PYTHONPATH=str(ROOT), QUILLAN_COMMAND="bash scripts/demo.sh", **display)
        self.master, secondary = pty.openpty()
        self.process = subprocess.Popen(
            [sys.executable, "-P", "-m", "demo", *arguments],
            cwd=cwd,
            env=env,
            stdin=secondary,
            stdout=secondary,
            stderr=secondary,
            # Ctrl-C as a terminal delivers it, even where the suite itself runs with it ignored
            # (started in the background of a script), which a child would inherit.
            preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL),
        )
        os.close(secondary)
        self.output = ""

    def read_until(self, text, seconds=60):
        """The output up to `text`, which must come within `seconds`."""
        end = time.monotonic() + seconds
        while text not in self.output:
            ready, _, _ = select.select([self.master], [], [], max(0, end - time.monotonic()))
            if not ready:
                raise AssertionError(f"{text!r} did not come; the output so far:\n{self.output}")
            self.output += os.read(self.master, 65536).decode().replace("\r\n", "\n")
        return self.output

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        os.close(self.master)


@pytest.fixture
def terminal(tmp_path):
    opened = []

    def open_terminal(*arguments, display=None):
        opened.append(Terminal(arguments, tmp_path, {"DISPLAY": display} if display else {}))
        return opened[-1]

    yield open_terminal
    for run in opened:
        run.close()


def the_graph(tmp_path):
    (svg,) = tmp_path.glob("runs/*/live-stats-1.svg")
    return svg.read_text()


def interrupt_off_the_main_thread(pid):
    """Ctrl-C as it may arrive: on the toolkit's own thread, which wakes nothing
    in the main thread; a loop that waits in Tk alone would not see it."""
    others = sorted(int(task) for task in os.listdir(f"/proc/{pid}/task") if int(task) != pid)
    if not others:  # a toolkit built without threads: the main thread is the only one to get it
        os.kill(pid, signal.SIGINT)
        return
    assert ctypes.CDLL(None, use_errno=True).tgkill(pid, others[0], signal.SIGINT) == 0


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="signals are sent to one thread of the process")
def test_the_report_comes_while_the_window_is_open_and_ctrl_c_closes_it_at_once(terminal, tmp_path, virtual_display):
    pytest.importorskip("tkinter")
    run = terminal("--speed", "0", "--seed", "10", "--output", "runs", display=virtual_display or os.environ["DISPLAY"])
    output = run.read_until("window stays open until you close it.\n")
    assert "\nSession report\n" in output and "  ledger         1054: agrees" in output
    assert run.process.poll() is None  # the window holds the demo, not its report
    assert "Won: stopped because the balance 1054 reached the goal" in the_graph(tmp_path)
    time.sleep(0.5)  # the window settles into its wait for events
    interrupt_off_the_main_thread(run.process.pid)
    run.read_until("The window is closed; the session had ended.", seconds=1)
    assert run.process.wait(timeout=10) == 0  # the session was over: nothing was cut short
    assert "Interrupted" not in run.output
    (row,) = csv.DictReader((tmp_path / "runs" / "sessions.csv").open(newline=""))
    assert row["result"] == "Won"


@pytest.mark.parametrize("sent, status", [(signal.SIGINT, 130), (signal.SIGTERM, 143)])
def test_a_session_interrupted_before_its_end_leaves_its_graph_saying_so(terminal, tmp_path, sent, status):
    run = terminal("--speed", "20", "--seed", "10", "--output", "runs")
    run.read_until("\ntable: ")
    os.kill(run.process.pid, sent)
    assert run.process.wait(timeout=10) == status
    run.read_until("live-stats-1.svg")
    graph = the_graph(tmp_path)
    assert re.search(r">Interrupted after \d+ bets? settled<", graph) and "session in progress" not in graph
    line = run.output.rsplit("Interrupted: ", 1)[1]
    (folder,) = (tmp_path / "runs").glob("session-*")
    with open(tmp_path / "runs" / "sessions.csv", newline="") as f:
        (row,) = list(csv.DictReader(f))  # the record across runs has it too
    assert row["result"] == "Interrupted" and row["run_folder"] == folder.name
    assert line.startswith(f"recorded as Interrupted, balance {row['balance']}, cut short after ")
    assert f"with {row['stake_on_table']} on the table" in line
    spins, balances = (json.loads(line)["values"] for line in (folder / "balance_lists.jsonl").read_text().splitlines())
    assert len(spins) == len(balances) and balances[-1] == Decimal(row["balance"]) + (
        0 if row["stake_on_table"] == "0" else Decimal(row["stake_on_table"])
    )
