"""python -m demo: a whole session on the simulated table, and its check of the
table's ledger."""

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


def test_the_demo_plays_a_session_and_reports_where_its_records_are(tmp_path):
    env = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
    done = subprocess.run(
        [
            sys.executable,
            "-m",
            "demo",
            "--speed",
            "0",
            "--seed",
            "10",
            "--base-unit",
            "0.5",
            "--initial-balance",
            "500.25",
            "--output",
            str(tmp_path),
        ],
        cwd=ROOT,
        env=env,
        capture_output=True,
        text=True,
        timeout=120,
        check=False,
    )
    assert done.returncode == 0, done.stderr
    session_lines, report = done.stdout.split("\nSession report\n")
    assert session_lines.splitlines()[1:3] == ["Dealer:Anna", "count:5"]
    assert re.search(r"^  outcome +(Won|Lost|Tied)$", report, re.MULTILINE)
    assert re.search(r"^  ledger +[0-9.]+: agrees with the session's balance$", report, re.MULTILINE)
    (folder,) = tmp_path.iterdir()
    for name in ("sessions.csv", "balance_lists.jsonl", "report-1.eml", "live-stats-1.svg"):
        assert (folder / name).is_file()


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
