"""The command's picture: the chance of each candidate, chance against expected profit, and the
distribution of the final balance of each candidate, written as SVG or PNG by the suffix."""

import math
import os
import tempfile
import textwrap

import matplotlib
from matplotlib.figure import Figure

from tools.odds.candidates import choices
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


def write_plot(path, settings, candidates):
    """Writes the picture to ``path`` whole or not at all."""
    figure = _figure(settings, candidates)
    descriptor, scratch = tempfile.mkstemp(dir=path.parent, prefix=f".{path.stem}-", suffix=path.suffix)
    try:
        with os.fdopen(descriptor, "wb") as file, matplotlib.rc_context({"svg.hashsalt": "odds"}):
            # A fixed salt and no date keep the file the same from run to run.
            figure.savefig(
                file,
                format=PICTURE_FORMATS[path.suffix.lower()],
                metadata={"Date": None} if path.suffix.lower() == ".svg" else None,
            )
        os.chmod(scratch, _mode_for(path))
        os.replace(scratch, path)
    except BaseException:
        os.unlink(scratch)
        raise


def _mode_for(path):
    """The permissions a file written in place would get: the old file's, or the default."""
    try:
        return os.stat(path).st_mode & 0o7777
    except FileNotFoundError:
        umask = os.umask(0)
        os.umask(umask)
        return 0o666 & ~umask


def _figure(settings, candidates):
    profiled = [c for c in candidates if c.profile]
    # A candidate that never plays ends where it started: its picture would say nothing.
    playing = [c for c in profiled if c.profile.spins > 0]
    rows = 1 + math.ceil(len(playing) / 2)
    columns = 2 if profiled else 1
    figure = Figure(figsize=(columns * PANEL_WIDTH, PANEL_HEIGHT * rows + 0.6), layout="constrained")
    grid = figure.add_gridspec(rows, columns)
    chosen = choices(candidates)
    _draw_chances(figure.add_subplot(grid[0, 0]), candidates, chosen)
    if profiled:
        _draw_chance_and_profit(figure.add_subplot(grid[0, 1]), profiled, chosen)
    for i, candidate in enumerate(playing):
        _draw_distribution(figure.add_subplot(grid[1 + i // 2, i % 2]), candidate, settings)
    title = (
        f"Initial balance {settings.initial_balance}, goal {settings.goal}, max loss {settings.max_loss}: "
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
    axes.set_xticks(list(positions), [str(c.base_unit) for c in candidates])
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
        labels.setdefault((profit, chance), []).append(str(candidate.base_unit))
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
    axes.axvline(0, color="0.6", linewidth=0.8, linestyle=":")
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
    axes.axvline(target, color="tab:green", linestyle="--", linewidth=1, label=f"goal {target}")
    axes.axvline(floor, color="black", linestyle="--", linewidth=1, label=f"loss floor {floor}")
    axes.set_yscale("log")
    # On a log scale even the least likely end stands clear of the axis.
    axes.set_ylim(min(shown) / 4, max(shown) * 2)
    axes.set_xlabel("final balance")
    axes.set_ylabel("probability")
    axes.set_title(
        f"Final balance with base unit {candidate.base_unit}\n"
        f"goal reached {float(candidate.profile.goal):.2%}, mean {float(candidate.profile.final_balance):.2f}",
        fontsize="medium",
    )
    _legend_below(axes)


def _legend_below(axes):
    """Below the axes, where it never covers what they show."""
    axes.legend(loc="upper center", bbox_to_anchor=(0.5, -0.16), ncol=2, fontsize="small", frameon=False)
