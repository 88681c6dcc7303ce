"""The command's pictures, written as SVG or PNG by the suffix: for candidates the chance of
each, chance against expected profit, the distribution of the final balance of each and of
the total of many sessions; for a grid heat maps of the chance and of the loss per hour."""

import math
import textwrap

import matplotlib
import numpy as np
from matplotlib.figure import Figure

from tools.files import replaced
from tools.odds.amounts import plain
from tools.odds.candidates import choices
from tools.odds.sweep import frontier
from tools.odds.values import PICTURE_FORMATS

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


def write_plot(path, settings, candidates, repeated=()):
    """Writes the picture of the candidates to ``path`` whole or not at all; ``repeated``
    holds, candidate by candidate, the figures of many sessions if they were asked for."""
    totals = [(c, r) for c, r in zip(candidates, repeated) if r.total]
    _write(path, _figure(settings, candidates, totals))


def write_grid_plot(path, settings, grids):
    """Writes the heat maps of the grids to ``path`` whole or not at all."""
    _write(path, _grid_figure(settings, grids))


def _write(path, figure):
    suffix = path.suffix.lower()
    # A fixed salt and no date keep the file the same from run to run.
    with replaced(path) as file, matplotlib.rc_context({"svg.hashsalt": "odds"}):
        figure.savefig(file, format=PICTURE_FORMATS[suffix], metadata={"Date": None} if suffix == ".svg" else None)


def _figure(settings, candidates, totals):
    profiled = [c for c in candidates if c.profile]
    # A candidate that never plays ends where it started: its picture would say nothing.
    playing = [c for c in profiled if c.profile.plays]
    panels = len(playing) + len(totals)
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
        _draw_distribution(figure.add_subplot(grid[1 + i // 2, i % 2]), candidate, settings)
    for i, (candidate, many) in enumerate(totals, len(playing)):
        _draw_total(figure.add_subplot(grid[1 + i // 2, i % 2]), candidate, many)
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
    axes.margins(x=0.1, y=0.15)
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
    axes.axvline(0, color="0.4", linewidth=0.8, linestyle=":", label="break-even")
    axes.set_xlabel("expected profit per session")
    axes.set_ylabel("chance to reach the goal (%)")
    axes.set_title("Chance against expected profit")
    axes.margins(0.15)
    _legend_below(axes)


def _draw_distribution(axes, candidate, settings):
    target = settings.initial_balance + settings.goal
    floor = settings.initial_balance - settings.max_loss
    shown = [float(p) for _, p in candidate.profile.ends if p > 0]
    for reached, colour, label in ((True, "tab:green", "at or above the goal"), (False, "tab:red", "below the goal")):
        ends = [(float(b), float(p)) for b, p in candidate.profile.ends if (b >= target) == reached and p > 0]
        if ends:
            balances, chances = zip(*ends)
            axes.vlines(balances, min(shown) / 4, chances, color=colour, linewidth=1.2, label=f"end {label}")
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
    axes.set_yscale("log")
    # On a log scale even the least likely end stands clear of the axis.
    axes.set_ylim(min(shown) / 4, max(shown) * 2)
    axes.set_xlabel("final balance")
    axes.set_ylabel("probability")
    axes.set_title(
        f"Final balance with base unit {plain(candidate.base_unit)}\n"
        f"goal reached {float(candidate.profile.goal):.2%}, mean {float(candidate.profile.final_balance):.2f}",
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
        f"{summed.sessions} sessions with base unit {plain(candidate.base_unit)}\n"
        f"ahead {summed.ahead:.2%}, expected total {summed.mean:.2f}"
        + (f"; from {plain(many.bankroll.bankroll)} ruined {many.bankroll.ruined:.2%}" if many.bankroll else ""),
        fontsize="medium",
    )
    _legend_below(axes)


def _grid_figure(settings, grids):
    figure = Figure(figsize=(2 * PANEL_WIDTH, PANEL_HEIGHT * len(grids) + 0.6), layout="constrained")
    for row, grid in enumerate(grids):
        best = frontier(grid)
        chance = _grid_values(grid, lambda p: float(p.goal) * 100)
        loss = _grid_values(grid, lambda p: float(p.loss_per_hour) if p.plays else np.nan)
        for column, (values, title, colours) in enumerate(
            ((chance, "chance to reach the goal (%)", "viridis"), (loss, "expected loss per hour", "magma_r"))
        ):
            axes = figure.add_subplot(len(grids), 2, 2 * row + column + 1)
            _draw_heat_map(axes, grid, values, colours, best)
            axes.set_title(f"Base unit {plain(grid.base_unit)}: {title}", fontsize="medium")
    figure.suptitle(
        f"Initial balance {plain(settings.initial_balance)}: every goal with every loss limit "
        f"(red circles: no other setting has a higher chance for as little loss per hour)"
    )
    return figure


def _grid_values(grid, figure):
    return np.array(
        [
            [
                figure(grid.cell(g, m).candidate.profile) if grid.cell(g, m).candidate.profile else np.nan
                for g in grid.goals
            ]
            for m in grid.max_losses
        ]
    )


def _draw_heat_map(axes, grid, values, colours, best):
    image = axes.imshow(values, origin="lower", aspect="auto", cmap=colours)
    axes.figure.colorbar(image, ax=axes)
    axes.set_xticks(range(len(grid.goals)), [plain(g) for g in grid.goals], rotation=45)
    axes.set_yticks(range(len(grid.max_losses)), [plain(m) for m in grid.max_losses])
    axes.set_xlabel("goal")
    axes.set_ylabel("loss limit")
    if best:
        columns = [grid.goals.index(g) for g, _ in best]
        rows = [grid.max_losses.index(m) for _, m in best]
        axes.scatter(columns, rows, s=90, facecolor="none", edgecolor="tab:red", linewidth=1.8)


def _legend_below(axes):
    """Below the axes, where it never covers what they show."""
    axes.legend(loc="upper center", bbox_to_anchor=(0.5, -0.16), ncol=2, fontsize="small", frameon=False)
