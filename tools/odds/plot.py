"""The command's picture: the chance of each candidate, chance against expected profit, and the
distribution of the final balance of each candidate, written as SVG or PNG by the suffix."""

import math
import os
import tempfile
import textwrap

import matplotlib
from matplotlib.figure import Figure

from tools.odds.candidates import first_best
from tools.odds.values import PICTURE_FORMATS

PANEL_WIDTH, PANEL_HEIGHT = 6.4, 4.2
CHOICE_STYLES = {
    "host": dict(marker="*", s=260, facecolor="none", edgecolor="tab:orange", linewidth=1.6),
    "chance": dict(marker="o", s=230, facecolor="none", edgecolor="tab:green", linewidth=1.6),
    "loss": dict(marker="D", s=170, facecolor="none", edgecolor="tab:purple", linewidth=1.6),
}
CHOICE_LABELS = {
    "host": "Quillan_Optimal_Base_Unit's choice (estimates)",
    "chance": "highest exact chance",
    "loss": "loses least on average",
}


def write_plot(path, settings, candidates, options):
    """Writes the picture to ``path`` whole or not at all."""
    figure = _figure(settings, candidates, options)
    descriptor, scratch = tempfile.mkstemp(dir=path.parent, prefix=f".{path.stem}-", suffix=path.suffix)
    try:
        with os.fdopen(descriptor, "wb") as file, matplotlib.rc_context({"svg.hashsalt": "odds"}):
            # A fixed salt and no date keep the file the same from run to run.
            figure.savefig(file, format=PICTURE_FORMATS[path.suffix.lower()],
                           metadata={"Date": None} if path.suffix.lower() == ".svg" else None)
        os.replace(scratch, path)
    except BaseException:
        os.unlink(scratch)
        raise


def chosen(candidates):
    """The base unit each rule chooses: the host's on its estimates, the highest exact
    chance, the least expected loss; a rule that cannot choose is left out."""
    base_units = [c.base_unit for c in candidates]
    choices = {}
    if all(c.estimate is not None for c in candidates):
        choices["host"] = first_best(base_units, [c.estimate for c in candidates])[0]
    if all(c.ineligible or c.profile for c in candidates):
        choices["chance"] = first_best(base_units, [c.profile.goal if c.profile else 0 for c in candidates])[0]
        played = [c for c in candidates if c.profile]
        if played:
            choices["loss"] = max(played, key=lambda c: c.profile.profit).base_unit
    return choices


def _figure(settings, candidates, options):
    profiled = [c for c in candidates if c.profile]
    rows = 1 + math.ceil(len(profiled) / 2)
    figure = Figure(figsize=(2 * PANEL_WIDTH, PANEL_HEIGHT * rows + 0.6), layout="constrained")
    grid = figure.add_gridspec(rows, 2)
    choices = chosen(candidates)
    _draw_chances(figure.add_subplot(grid[0, 0]), candidates, choices)
    if profiled:
        _draw_chance_and_profit(figure.add_subplot(grid[0, 1]), profiled, choices)
    for i, candidate in enumerate(profiled):
        _draw_distribution(figure.add_subplot(grid[1 + i // 2, i % 2]), candidate, settings)
    title = (f"Initial balance {settings.initial_balance}, goal {settings.goal}, max loss {settings.max_loss}: "
             f"chance and risk of {len(candidates)} candidate base unit{'s' if len(candidates) != 1 else ''}")
    figure.suptitle("\n".join(textwrap.wrap(title, 110)))
    return figure


def _draw_chances(axes, candidates, choices):
    positions = range(len(candidates))
    estimated = [(i, c) for i, c in enumerate(candidates) if c.interval]
    if estimated:
        axes.errorbar([i for i, _ in estimated], [c.estimate for _, c in estimated],
                      yerr=[[c.estimate - c.interval[0] for _, c in estimated],
                            [c.interval[1] - c.estimate for _, c in estimated]],
                      fmt="o", capsize=4, label="estimate with 95% interval")
    exact = [(i, float(c.profile.goal) * 100) for i, c in enumerate(candidates) if c.profile]
    if exact:
        axes.plot(*zip(*exact), "x", color="tab:red", markersize=9, label="exact chance")
    ineligible = [i for i, c in enumerate(candidates) if c.ineligible]
    if ineligible:
        axes.plot(ineligible, [0] * len(ineligible), "s", color="tab:gray", label="not eligible, scored 0")
    index = {c.base_unit: i for i, c in reversed(list(enumerate(candidates)))}
    for rule, base_unit in choices.items():
        candidate = candidates[index[base_unit]]
        height = float(candidate.profile.goal) * 100 if candidate.profile else candidate.estimate or 0
        axes.scatter([index[base_unit]], [height], label=CHOICE_LABELS[rule], zorder=3, **CHOICE_STYLES[rule])
    axes.set_xticks(list(positions), [str(c.base_unit) for c in candidates])
    axes.set_xlabel("base unit")
    axes.set_ylabel("sessions reaching the goal (%)")
    axes.set_title("Chance to reach the goal")
    axes.margins(x=0.1, y=0.15)
    _legend_below(axes)


def _draw_chance_and_profit(axes, profiled, choices):
    profits = [float(c.profile.profit) for c in profiled]
    chances = [float(c.profile.goal) * 100 for c in profiled]
    axes.scatter(profits, chances, color="tab:blue", label="candidate (labelled by base unit)", zorder=2)
    for candidate, profit, chance in zip(profiled, profits, chances):
        axes.annotate(str(candidate.base_unit), (profit, chance), textcoords="offset points", xytext=(7, 5))
    by_unit = {c.base_unit: (p, h) for c, p, h in zip(profiled, profits, chances)}
    for rule, base_unit in choices.items():
        if base_unit in by_unit:
            axes.scatter(*zip(by_unit[base_unit]), label=CHOICE_LABELS[rule], zorder=3, **CHOICE_STYLES[rule])
    axes.axvline(0, color="0.6", linewidth=0.8, linestyle=":")
    axes.set_xlabel("expected profit per session")
    axes.set_ylabel("chance to reach the goal (%)")
    axes.set_title("Chance against expected profit")
    axes.margins(0.15)
    _legend_below(axes)


def _draw_distribution(axes, candidate, settings):
    target = settings.initial_balance + settings.goal
    floor = settings.initial_balance - settings.max_loss
    for reached, colour, label in ((True, "tab:green", "at or above the goal"),
                                   (False, "tab:red", "below the goal")):
        ends = [(float(b), float(p)) for b, p in candidate.profile.ends if (b >= target) == reached and p > 0]
        if ends:
            balances, chances = zip(*ends)
            axes.vlines(balances, 0, chances, color=colour, linewidth=1.2, label=f"end {label}")
            axes.plot(balances, chances, ".", color=colour, markersize=3)
    axes.axvline(target, color="tab:green", linestyle="--", linewidth=1, label=f"goal {target}")
    axes.axvline(floor, color="black", linestyle="--", linewidth=1, label=f"loss floor {floor}")
    axes.set_yscale("log")
    axes.set_xlabel("final balance")
    axes.set_ylabel("probability")
    axes.set_title(f"Base unit {candidate.base_unit}: final balance "
                   f"(mean {float(candidate.profile.final_balance):.2f})")
    _legend_below(axes)


def _legend_below(axes):
    """Below the axes, where it never covers what they show."""
    axes.legend(loc="upper center", bbox_to_anchor=(0.5, -0.16), ncol=2, fontsize="small", frameon=False)
