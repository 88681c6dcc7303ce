"""The command's pictures, written as SVG or PNG by the suffix: for candidates the chance of
each beside its ceiling, chance against expected profit, the distribution of the final balance
of each and of the total of many sessions, and a bankroll's path; for a grid heat maps of the
chance, the ceiling, the gap, the loss per hour, the table limit's share and the best base unit.
Chances are drawn on their whole range, 0 to 100%."""

import math
import textwrap

import matplotlib
import numpy as np
from matplotlib.figure import Figure

from tools.files import replaced
from tools.odds.analysis import choices
from tools.odds.display import plain
from tools.odds.sweep import best_base_unit, frontier
from tools.options import PICTURE_FORMATS

PANEL_WIDTH, PANEL_HEIGHT = 6.4, 4.2
CHOICE_STYLES = {
    "host": dict(marker="*", s=260, facecolor="none", edgecolor="tab:orange", linewidth=1.6),
    "chance": dict(marker="o", s=230, facecolor="none", edgecolor="tab:green", linewidth=1.6),
    "loss": dict(marker="D", s=170, facecolor="none", edgecolor="tab:purple", linewidth=1.6),
}
CHOICE_LABELS = {
    "host": "the plug-in's own choice, from its estimates",
    "chance": "highest exact chance",
    "loss": "best expected profit",
}


def write_plot(path, settings, candidates, repeated=(), details=False):
    """Writes the picture of the candidates to ``path`` whole or not at all; ``repeated``
    holds, candidate by candidate, the figures of many sessions if they were asked for;
    ``details`` draws the end balances on a log scale, where the rarest ends show."""
    totals = [(c, r) for c, r in zip(candidates, repeated) if r.total]
    _write(path, _figure(settings, candidates, totals, details))


def write_grid_plot(path, settings, grids, table_limit=None):
    """Writes the heat maps of the grids to ``path`` whole or not at all."""
    _write(path, _grid_figure(settings, grids, table_limit))


def _write(path, figure):
    suffix = path.suffix.lower()
    # A fixed salt and no date keep the file the same from run to run.
    with replaced(path) as file, matplotlib.rc_context({"svg.hashsalt": "odds"}):
        figure.savefig(file, format=PICTURE_FORMATS[suffix], metadata={"Date": None} if suffix == ".svg" else None)


def _figure(settings, candidates, totals, details):
    profiled = [c for c in candidates if c.profile]
    # A candidate that never plays ends where it started: its picture would say nothing.
    playing = [c for c in profiled if c.profile.plays]
    bankrolls = [(c, many) for c, many in totals if many.bankroll]
    panels = len(playing) + len(totals) + len(bankrolls)
    rows = 1 + math.ceil(panels / 2)
    columns = 2 if profiled else 1
    width, height = columns * PANEL_WIDTH, PANEL_HEIGHT * rows + 0.6
    figure = Figure(figsize=(width, height))
    # Margins in inches, as a constrained layout leaves them here (titles above, a legend
    # below each panel), at a fraction of its cost.
    grid = figure.add_gridspec(
        rows, columns, left=0.75 / width, right=0.98, top=1 - 0.85 / height, bottom=1.2 / height, hspace=0.6
    )
    chosen = choices(candidates)
    _draw_chances(figure.add_subplot(grid[0, 0]), candidates, chosen)
    if profiled:
        _draw_chance_and_profit(figure.add_subplot(grid[0, 1]), profiled, chosen)
    for i, candidate in enumerate(playing):
        _draw_distribution(figure.add_subplot(grid[1 + i // 2, i % 2]), candidate, settings, details)
    for i, (candidate, many) in enumerate(totals, len(playing)):
        _draw_total(figure.add_subplot(grid[1 + i // 2, i % 2]), candidate, many)
    for i, (candidate, many) in enumerate(bankrolls, len(playing) + len(totals)):
        _draw_bankroll(figure.add_subplot(grid[1 + i // 2, i % 2]), candidate, many)
    title = (
        f"Initial balance {plain(settings.initial_balance)}, goal {plain(settings.goal)}, "
        f"loss limit {plain(settings.max_loss)}: "
        f"chance and risk of {len(candidates)} candidate base unit{'s' if len(candidates) != 1 else ''}"
    )
    figure.suptitle("\n".join(textwrap.wrap(title, 55 * columns)))
    return figure


def _draw_chances(axes, candidates, chosen):
    positions = range(len(candidates))
    estimated = [(i, c) for i, c in enumerate(candidates) if c.interval]
    if estimated:
        axes.errorbar(
            [i for i, _ in estimated],
            [c.estimate for _, c in estimated],
            yerr=[
                [c.estimate - c.interval[0] for _, c in estimated],
                [c.interval[1] - c.estimate for _, c in estimated],
            ],
            fmt="o",
            capsize=4,
            label="estimate with 95% interval",
        )
    exact = [(i, float(c.profile.goal) * 100) for i, c in enumerate(candidates) if c.profile]
    if exact:
        axes.plot(*zip(*exact), "x", color="tab:red", markersize=9, label="exact chance")
    ceilings = [(i, float(c.ceiling.chance) * 100) for i, c in enumerate(candidates) if c.ceiling is not None]
    if ceilings:
        axes.plot(
            *zip(*ceilings),
            "_",
            color="black",
            markersize=22,
            markeredgewidth=2,
            label="ceiling: the best any way can do",
        )
    ineligible = [i for i, c in enumerate(candidates) if c.ineligible]
    if ineligible:
        axes.plot(ineligible, [0] * len(ineligible), "s", color="tab:gray", label="not eligible, scored 0")
    for rule, candidate in chosen.items():
        height = float(candidate.profile.goal) * 100 if candidate.profile else candidate.estimate or 0
        axes.scatter(
            [candidates.index(candidate)], [height], label=CHOICE_LABELS[rule], zorder=3, **CHOICE_STYLES[rule]
        )
    axes.set_xticks(list(positions), [plain(c.base_unit) for c in candidates])
    axes.set_xlabel("base unit")
    axes.set_ylabel("sessions reaching the goal (%)")
    axes.set_title("Chance to reach the goal")
    axes.margins(x=0.1)
    axes.set_ylim(0, 100)
    _legend_below(axes)


def _draw_chance_and_profit(axes, profiled, chosen):
    profits = [float(c.profile.profit) for c in profiled]
    chances = [float(c.profile.goal) * 100 for c in profiled]
    axes.scatter(profits, chances, color="tab:blue", label="candidate (labelled by base unit)", zorder=2)
    # Candidates with the same figures share one label rather than draw theirs over each other.
    labels = {}
    for candidate, profit, chance in zip(profiled, profits, chances):
        labels.setdefault((profit, chance), []).append(plain(candidate.base_unit))
    for point, names in labels.items():
        axes.annotate(", ".join(names), point, textcoords="offset points", xytext=(7, 5))
    for rule, candidate in chosen.items():
        if candidate.profile:
            axes.scatter(
                [float(candidate.profile.profit)],
                [float(candidate.profile.goal) * 100],
                label=CHOICE_LABELS[rule],
                zorder=3,
                **CHOICE_STYLES[rule],
            )
    best = [c for c in profiled if c.ceiling is not None and c.ceiling.first_bet]
    if best:
        axes.scatter(
            [-float(c.ceiling.loss) for c in best],
            [float(c.ceiling.chance) * 100 for c in best],
            marker="^",
            color="black",
            label="the best way of betting, each base unit",
            zorder=2,
        )
    axes.axvline(0, color="0.4", linewidth=0.8, linestyle=":", label="break-even")
    axes.set_xlabel("expected profit per session (money)")
    axes.set_ylabel("chance to reach the goal (%)")
    axes.set_title("Chance against expected profit")
    axes.margins(x=0.15)
    axes.set_ylim(0, 100)
    _legend_below(axes)


def _draw_distribution(axes, candidate, settings, details):
    target = settings.initial_balance + settings.goal
    floor = settings.initial_balance - settings.max_loss
    shown = [float(p) for _, p in candidate.profile.ends if p > 0]
    bottom = min(shown) / 4 if details else 0
    for reached, colour, label in ((True, "tab:green", "at or above the goal"), (False, "tab:red", "below the goal")):
        ends = [(float(b), float(p)) for b, p in candidate.profile.ends if (b >= target) == reached and p > 0]
        if ends:
            balances, chances = zip(*ends)
            axes.vlines(balances, bottom, chances, color=colour, linewidth=1.2, label=f"end {label}")
            axes.plot(balances, chances, ".", color=colour, markersize=3)
    axes.axvline(target, color="tab:green", linestyle="--", linewidth=1, label=f"goal {plain(target)}")
    axes.axvline(
        settings.initial_balance,
        color="0.4",
        linestyle=":",
        linewidth=1,
        label=f"break-even {plain(settings.initial_balance)}",
    )
    axes.axvline(floor, color="black", linestyle="--", linewidth=1, label=f"loss floor {plain(floor)}")
    if details:
        # On a log scale even the least likely end stands clear of the axis.
        axes.set_yscale("log")
        axes.set_ylim(bottom, max(shown) * 2)
        axes.set_ylabel("probability (log scale)")
    else:
        axes.set_ylim(0, max(shown) * 1.1)
        axes.set_ylabel("probability")
    axes.set_xlabel("final balance")
    best = candidate.ceiling
    ceiling = f"; the best way {float(best.chance):.2%}" if best is not None and best.first_bet else ""
    axes.set_title(
        f"Final balance with base unit {plain(candidate.base_unit)}\n"
        f"goal reached {float(candidate.profile.goal):.2%}{ceiling}, mean {float(candidate.profile.final_balance):.2f}",
        fontsize="medium",
    )
    _legend_below(axes)


def _draw_total(axes, candidate, many):
    summed = many.total
    chance = summed.steps.chance
    shown = chance > chance.max() * 1e-6
    amounts = summed.steps.cents()[shown] / 100
    axes.fill_between(amounts, chance[shown], step="mid", color="tab:blue", alpha=0.5, label="total profit")
    axes.axvline(0, color="0.4", linestyle=":", linewidth=1, label="break-even")
    for value, style, label in ((summed.low, "--", "5% and 95% points"), (summed.median, "-", "median")):
        axes.axvline(value, color="tab:red", linestyle=style, linewidth=1, label=label)
    axes.axvline(summed.high, color="tab:red", linestyle="--", linewidth=1)
    axes.set_xlabel(f"total profit of {summed.sessions} sessions")
    axes.set_ylabel("probability")
    axes.set_title(
        f"{summed.sessions} sessions{_played_by(many)} with base unit {plain(candidate.base_unit)}\n"
        f"ahead {summed.ahead:.2%}, expected total {summed.mean:.2f}"
        + (f"; from {plain(many.bankroll.bankroll)} ruined {many.bankroll.ruined:.2%}" if many.bankroll else ""),
        fontsize="medium",
    )
    _legend_below(axes)


def _draw_bankroll(axes, candidate, many):
    """The chance of ruin session by session, and the bands the bankroll keeps to."""
    play = many.bankroll
    sessions = np.arange(1, len(play.path) + 1)
    ruined, low, median, high = (
        np.array([np.nan if v is None else v for v in column], float) for column in zip(*play.path)
    )
    both = ~np.isnan(low)
    axes.fill_between(sessions, low, high, where=both, color="tab:blue", alpha=0.2, linewidth=0)
    axes.plot(sessions, high, "--", color="tab:blue", linewidth=1, label="bankroll: 95% of players hold at most")
    axes.plot(sessions, median, color="tab:blue", label="median")
    axes.plot(sessions, low, ":", color="tab:blue", linewidth=1.5, label="5% point (ends once 5% are ruined)")
    axes.axhline(float(play.bankroll), color="0.4", linestyle=":", linewidth=1, label="the bankroll at the start")
    axes.set_xlabel("sessions played")
    axes.set_ylabel("bankroll (money)")
    ruin = axes.twinx()
    ruin.plot(sessions, ruined * 100, color="tab:red", label="ruined so far (%)")
    ruin.set_ylim(0, 100)
    ruin.set_ylabel("ruined so far (%)", color="tab:red")
    axes.set_title(
        f"From a bankroll of {plain(play.bankroll)}{_played_by(many)} with base unit {plain(candidate.base_unit)}\n"
        f"ruined within {play.sessions} sessions {play.ruined:.2%}",
        fontsize="medium",
    )
    lines, labels = axes.get_legend_handles_labels()
    more, more_labels = ruin.get_legend_handles_labels()
    axes.legend(
        lines + more,
        labels + more_labels,
        loc="upper center",
        bbox_to_anchor=(0.5, -0.16),
        ncol=2,
        fontsize="small",
        frameon=False,
    )


def _played_by(many):
    """Whose sessions they are, when not the plug-in's."""
    return " played the best way" if many.figures.get("sessions_strategy") == "best" else ""


def _grid_figure(settings, grids, table_limit):
    maps = [
        ("chance to reach the goal", lambda c: float(c.profile.goal) * 100, "viridis", "%", (0, 100)),
        ("ceiling: the best any way can do", _ceiling_of, "viridis", "%", (0, 100)),
        ("gap: ceiling less the plug-in's chance", _gap_of, "cividis_r", "percentage points", None),
        (
            "expected loss per hour",
            lambda c: float(c.profile.loss_per_hour) if c.profile.plays else np.nan,
            "magma_r",
            "money per hour",
            None,
        ),
    ]
    if table_limit is not None:
        maps.append(("sessions the table limit stops", lambda c: float(c.profile.tied) * 100, "Oranges", "%", (0, 100)))
    rows = len(grids) + (len(grids) > 1)
    columns = len(maps)
    figure = Figure(figsize=(columns * PANEL_WIDTH * 0.75, PANEL_HEIGHT * rows + 0.6), layout="constrained")
    for row, grid in enumerate(grids):
        best = frontier(grid)
        for column, (title, figure_of, colours, unit, limits) in enumerate(maps):
            axes = figure.add_subplot(rows, columns, row * columns + column + 1)
            _draw_heat_map(axes, grid, _grid_values(grid, figure_of), colours, best, unit, limits)
            axes.set_title(f"Base unit {plain(grid.base_unit)}: {title}", fontsize="medium")
    if len(grids) > 1:
        _draw_best_base_unit(figure.add_subplot(rows, columns, (rows - 1) * columns + 1), grids)
    figure.suptitle(
        f"Initial balance {plain(settings.initial_balance)}: every goal with every loss limit "
        f"(red circles: no other setting has a higher chance for as little loss per hour)"
    )
    return figure


def _ceiling_of(candidate):
    return float(candidate.ceiling.chance) * 100 if candidate.ceiling is not None else np.nan


def _gap_of(candidate):
    return (float(candidate.ceiling.chance) - float(candidate.profile.goal)) * 100 if candidate.ceiling else np.nan


def _grid_values(grid, figure):
    return np.array(
        [
            [figure(grid.cell(g, m).candidate) if grid.cell(g, m).candidate.profile else np.nan for g in grid.goals]
            for m in grid.max_losses
        ]
    )


def _draw_heat_map(axes, grid, values, colours, best, unit, limits=None):
    # The first loss limit on top, as the printed grids list them.
    image = axes.imshow(values, origin="upper", aspect="auto", cmap=colours, **_limits(limits))
    axes.figure.colorbar(image, ax=axes, label=unit)
    _grid_axes(axes, grid)
    if best:
        columns = [grid.goals.index(g) for g, _ in best]
        rows = [grid.max_losses.index(m) for _, m in best]
        axes.scatter(columns, rows, s=90, facecolor="none", edgecolor="tab:red", linewidth=1.8)


def _limits(limits):
    return {} if limits is None else {"vmin": limits[0], "vmax": limits[1]}


def _grid_axes(axes, grid):
    axes.set_xticks(range(len(grid.goals)), [plain(g) for g in grid.goals], rotation=45)
    axes.set_yticks(range(len(grid.max_losses)), [plain(m) for m in grid.max_losses])
    axes.set_xlabel("goal")
    axes.set_ylabel("loss limit")


def _draw_best_base_unit(axes, grids):
    """Which base unit has the highest chance at each setting, one colour each."""
    units = [grid.base_unit for grid in grids]
    values = np.array(
        [
            [np.nan if (b := best_base_unit(grids, g, m)) is None else units.index(b) for g in grids[0].goals]
            for m in grids[0].max_losses
        ]
    )
    colours = matplotlib.colormaps["tab10"].resampled(len(units))
    image = axes.imshow(values, origin="upper", aspect="auto", cmap=colours, vmin=-0.5, vmax=len(units) - 0.5)
    bar = axes.figure.colorbar(image, ax=axes, label="base unit", ticks=range(len(units)))
    bar.ax.set_yticklabels([plain(unit) for unit in units])
    _grid_axes(axes, grids[0])
    axes.set_title("Base unit with the highest chance (the earlier on a tie)", fontsize="medium")


def _legend_below(axes):
    """Below the axes, where it never covers what they show."""
    axes.legend(loc="upper center", bbox_to_anchor=(0.5, -0.16), ncol=2, fontsize="small", frameon=False)
