import csv
import io
import json
from fractions import Fraction
from types import SimpleNamespace

import pytest

from tools.odds import sweep as sweep_module
from tools.odds.analysis import Options, analyse
from tools.odds.command import main
from tools.odds.display import money as money_text
from tools.odds.display import percent
from tools.odds.session import Settings
from tools.odds.sweep import Cell, Grid, frontier, sweep
from tools.odds.workers import Workers

OPTIONS = Options(False, True, 1_000_000, 24)


def cell(goal, max_loss, chance, loss_per_hour, plays=True):
    found = SimpleNamespace(goal=Fraction(chance), loss_per_hour=Fraction(loss_per_hour), plays=plays)
    return Cell(goal, max_loss, SimpleNamespace(profile=found))


@pytest.mark.parametrize(
    "cells, best",
    [
        # The cheapest per hour is always on it; a dearer one only with a higher chance.
        ([(1, 1, "0.5", 10), (2, 1, "0.6", 20), (3, 1, "0.55", 30)], [(1, 1), (2, 1)]),
        # At the same loss the higher chance wins; an equal chance at a higher loss does not.
        ([(1, 1, "0.4", 10), (2, 1, "0.7", 10), (3, 1, "0.7", 15)], [(2, 1)]),
        # A setting that never bets has no loss per hour to weigh.
        ([(1, 1, "0.9", 0, False), (2, 1, "0.2", 5)], [(2, 1)]),
    ],
)
def test_the_frontier_holds_the_settings_no_other_beats(cells, best):
    made = [cell(*c) for c in cells]
    grid = Grid(1, sorted({c.goal for c in made}), [1], {(c.goal, c.max_loss): c for c in made})
    assert frontier(grid) == best


@pytest.mark.parametrize("on_workers", [False, True])
def test_the_pool_gives_each_setting_what_solving_it_alone_gives(monkeypatch, on_workers):
    money = Settings(None, 1000, None, None)
    progress = []
    if on_workers:
        monkeypatch.setattr(sweep_module, "IN_PROCESS_SECONDS", 0)
    with Workers(2) as workers:
        grids = sweep(money, [1, 2], [50, 100], [200, 500], OPTIONS, lambda: progress.append(1), workers)
    assert len(progress) == 8  # one step per setting solved
    assert [g.base_unit for g in grids] == [1, 2]
    for grid in grids:
        for (goal, max_loss), found in grid.cells.items():
            alone = analyse(Settings(grid.base_unit, 1000, goal, max_loss), None, OPTIONS)
            # The doubles stand where every figure reads as the fractions do.
            assert percent(found.candidate.profile.goal) == percent(alone.profile.goal)
            assert money_text(found.candidate.profile.profit) == money_text(alone.profile.profit)
            bound = found.candidate.profile.outcome.bound
            assert abs(found.candidate.profile.goal - alone.profile.goal) <= (bound.relative if bound else 0)


def test_small_chains_in_doubt_get_their_fractions():
    """Settings whose figures tie, within the doubles' bounds (here the same chance at two loss
    limits the first stakes cannot tell apart), are ordered for the frontier in fractions."""
    money = Settings(None, 1000, None, None)
    grids = sweep(money, [1], [50, 100], [110, 120], OPTIONS)
    chances = {key: cell.candidate.profile for key, cell in grids[0].cells.items()}
    assert chances[50, 110].goal == chances[50, 120].goal
    assert chances[50, 110].outcome.bound is None and chances[50, 120].outcome.bound is None


def run(capsys, *options):
    status = main(["--initial-balance", "1000", "--goal", "50:100:50", "--max-loss", "200", "500", *options])
    captured = capsys.readouterr()
    return status, captured.out


def test_a_sweep_prints_three_grids_per_base_unit(capsys):
    status, out = run(capsys, "--base-units", "1", "600")
    lines = out.splitlines()
    assert status == 0
    assert lines[0] == "Initial balance 1000; goals 50, 100; loss limits 200, 500."
    chance = lines.index("Chance to reach the goal; loss limit down, goal across:")
    assert [line.split() for line in lines[chance + 1 : chance + 4]] == [
        ["loss", "limit", "\\", "goal", "50", "100"],
        ["200", "72.8532%*", "53.8463%"],
        ["500", "82.7164%*", "71.7332%"],
    ]
    assert "Expected loss per hour at the table (at 24 s a game); loss limit down, goal across:" in lines
    assert lines.count("Base unit 600 (* marks the settings no other beats on both chance and loss per hour):") == 1
    assert "Goal 50, loss limit 200: above the goal 50." in lines


def test_a_sweep_as_csv_and_json_has_a_record_per_setting(capsys, tmp_path):
    status, out = run(capsys, "--base-units", "1", "--format", "csv")
    assert status == 0
    rows = list(csv.DictReader(io.StringIO(out)))
    assert [(r["goal"], r["max_loss"], r["frontier"]) for r in rows] == [
        ("50", "200", "True"),
        ("100", "200", "False"),
        ("50", "500", "True"),
        ("100", "500", "False"),
    ]
    assert float(rows[0]["chance_goal"]) == pytest.approx(0.728532, abs=1e-6)
    status, out = run(capsys, "--base-units", "1", "--format", "json", "--output", str(tmp_path / "grid.json"))
    assert (status, out) == (0, f"Figures written to {tmp_path / 'grid.json'}.\n")
    cells = json.loads((tmp_path / "grid.json").read_text())["cells"]
    assert len(cells) == 4 and cells[0]["expected_loss_per_hour"] > 0


def test_a_sweep_draws_its_heat_maps(capsys, tmp_path):
    status, out = run(capsys, "--base-units", "1", "2", "--plot", str(tmp_path / "grid.png"))
    assert status == 0
    assert out.splitlines()[-1] == f"Plot written to {tmp_path / 'grid.png'}."
    assert (tmp_path / "grid.png").read_bytes().startswith(b"\x89PNG")
