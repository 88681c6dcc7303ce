"""What the pictures draw: whole chance axes, linear end balances unless asked, the bankroll's
path, units on every colour bar, rows in the printed order."""

from types import SimpleNamespace

import pytest

from tools.odds import plot
from tools.odds.analysis import Options, analyse
from tools.odds.session import Settings
from tools.odds.sweep import Cell, Grid

OPTIONS = Options(estimate=False, exact=True, state_limit=10**6, seconds_per_game=24)
SETTINGS = Settings(None, 1000, 100, 500)


def candidates(*base_units):
    return [analyse(SETTINGS._replace(base_unit=b), None, OPTIONS) for b in base_units]


@pytest.mark.parametrize("details, scale", [(False, "linear"), (True, "log")])
def test_chances_on_their_whole_range_and_end_balances_linear_unless_details(details, scale):
    figure = plot._figure(SETTINGS, candidates(1, 2), [], details)
    chances, against_profit, *ends = figure.axes
    assert chances.get_ylim() == (0, 100) and against_profit.get_ylim() == (0, 100)
    assert "ceiling: the best any way can do" in chances.get_legend_handles_labels()[1]
    assert [axes.get_yscale() for axes in ends] == [scale, scale]


def test_heat_maps_list_loss_limits_downwards_with_units_and_the_best_base_unit():
    goals, losses = [50, 100], [400, 500, 600]
    grids = []
    for base_unit in (1, 2):
        cells = {}
        for goal in goals:
            for loss in losses:
                settings = Settings(base_unit, 1000, goal, loss, table_limit=20, live=True)
                cells[goal, loss] = Cell(goal, loss, analyse(settings, None, OPTIONS))
        grids.append(Grid(base_unit, goals, losses, cells))
    figure = plot._grid_figure(SETTINGS, grids, 20)
    maps = [axes for axes in figure.axes if axes.get_label() != "<colorbar>"]
    bars = [axes for axes in figure.axes if axes.get_label() == "<colorbar>"]
    # Chance, ceiling, gap, loss per hour, table limit's share for each base unit; the best base unit.
    assert len(maps) == 2 * 5 + 1
    assert all(bar.get_ylabel() for bar in bars)
    assert [tick.get_text() for tick in maps[0].get_yticklabels()] == ["400", "500", "600"]
    assert maps[0].get_ylim()[0] > maps[0].get_ylim()[1]  # the first row on top
    assert maps[-1].get_title().startswith("Base unit with the highest chance")


def test_the_bankroll_path_is_drawn_and_ends_at_its_ruin():
    from matplotlib.figure import Figure

    from tools.odds.repeated import bankroll_play, session_steps

    (candidate,) = candidates(1)
    play = bankroll_play(session_steps(candidate.profile.ends, 1000), 20, 2000, 500)
    ruined = [point[0] for point in play.path]
    assert len(ruined) == 20 and ruined == sorted(ruined) and ruined[-1] == play.ruined
    # Once 5% are ruined there is no 5% point of the bankroll left to draw.
    assert all((point[1] is None) == (point[0] >= 0.05) for point in play.path)
    axes = Figure().add_subplot()
    plot._draw_bankroll(axes, candidate, SimpleNamespace(bankroll=play, figures={"sessions_strategy": "best"}))
    assert "played the best way" in axes.get_title()
    assert "median" in axes.get_legend_handles_labels()[1]
