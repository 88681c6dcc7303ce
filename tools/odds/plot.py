"""An SVG chart of the estimates, their intervals and the exact values by base unit."""

import matplotlib
from matplotlib.figure import Figure


def write_plot(path, settings, candidates):
    """Candidates are placed evenly in their given order, labelled by base unit."""
    figure = Figure(figsize=(max(4.0, 1.2 * len(candidates)), 4.0), layout="tight")
    axes = figure.subplots()
    _draw_estimates(axes, [(i, c) for i, c in enumerate(candidates) if c.eligible])
    _draw_points(axes, [(i, c.estimate) for i, c in enumerate(candidates) if not c.eligible],
                 "s", "tab:gray", "not eligible, scored 0")
    _draw_points(axes, [(i, float(c.exact * 100)) for i, c in enumerate(candidates) if c.exact is not None],
                 "x", "tab:red", "exact")
    axes.set_xticks(range(len(candidates)), [str(c.base_unit) for c in candidates])
    axes.set_xlabel("base unit")
    axes.set_ylabel("sessions reaching the goal (%)")
    axes.set_title(f"initial balance {settings.initial_balance}, goal {settings.goal}, "
                   f"max loss {settings.max_loss}")
    axes.legend()
    # A fixed salt and no date keep the file the same from run to run.
    with matplotlib.rc_context({"svg.hashsalt": "odds"}):
        figure.savefig(path, format="svg", metadata={"Date": None})


def _draw_estimates(axes, placed):
    if not placed:
        return
    positions = [i for i, _ in placed]
    estimates = [c.estimate for _, c in placed]
    below = [c.estimate - c.interval[0] for _, c in placed]
    above = [c.interval[1] - c.estimate for _, c in placed]
    axes.errorbar(positions, estimates, yerr=[below, above], fmt="o", capsize=4,
                  label="estimate with 95% interval")


def _draw_points(axes, points, marker, colour, label):
    if points:
        axes.plot(*zip(*points), marker, color=colour, markersize=8, label=label)
