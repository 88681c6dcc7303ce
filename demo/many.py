"""Several sessions at one table summed up beside what the analysis expects of
as many sessions, each from the initial balance: the exact distribution of a
session's end on the demo table's rules (each stake rounded to the cent, the
table's limit on one number), and the sum of that many."""

from decimal import Decimal
from typing import NamedTuple

from demo.summary import readable

STATE_LIMIT = 5_000_000
"""The largest chain solved for the summary: a few seconds at most."""
BAND_POINTS = 60
"""Numbers of sessions at which the picture's 5-95% band is worked out."""


class Expected(NamedTuple):
    won: float
    lost: float
    tied: float
    """The chances of each outcome for one session."""
    totals: object
    """sessions -> the :class:`tools.odds.repeated.Total` of that many sessions."""


def expected(options, sessions):
    """What the analysis expects of `sessions` sessions with the demo's
    settings; a text saying why when it cannot tell."""
    from tools.odds.repeated import TooWide, session_steps, total
    from tools.odds.session import Settings, played
    from tools.odds.solving import Refused, solve

    settings = Settings(
        options.base_unit, options.initial_balance, options.goal, options.max_loss, options.table_limit, True
    )
    start = played(settings).initial_balance
    try:
        outcome = solve(settings, STATE_LIMIT)
        steps = session_steps(outcome.ends, start)
        counts = sorted({sessions, *(max(1, round(k * sessions / BAND_POINTS)) for k in range(1, BAND_POINTS + 1))})
        totals = {k: total(steps, k) for k in counts}
    except (Refused, TooWide) as refusal:
        return f"the analysis cannot work it out here: {refusal}"
    at_start = sum(float(p) for balance, p in outcome.ends if balance == start) - sum(
        float(p) for balance, p in outcome.tied_ends if balance == start
    )
    won, tied = float(outcome.goal), float(outcome.tied) + at_start
    return Expected(won, 1 - won - tied, tied, totals)


def counts(summaries):
    return {outcome: sum(s.outcome == outcome for s in summaries) for outcome in ("Won", "Lost", "Tied")}


def signed(amount):
    return ("+" if amount > 0 else "-" if amount < 0 else "") + readable(abs(amount))


def report(options, summaries, folder):
    """The summary's lines, and the picture written into `folder` (its path,
    or None when there is nothing to draw or it could not be written)."""
    played = len(summaries)
    profit = sum((s.profit for s in summaries), Decimal(0))
    seen = counts(summaries)
    lines = [
        (
            "sessions",
            f"{played}, each from {options.initial_balance} (goal +{options.goal}, loss limit {options.max_loss}, "
            f"base unit {options.base_unit}, table limit {options.table_limit})",
        ),
        ("won/lost/tied", " / ".join(str(seen[o]) for o in seen)),
        ("total profit", signed(profit)),
    ]
    figures = expected(options, played)
    picture = None
    if isinstance(figures, str):
        lines.append(("expected", figures))
    else:
        expect = figures.totals[played]
        lines[1] = (
            lines[1][0],
            f"{lines[1][1]}; expected {played * figures.won:.1f} / {played * figures.lost:.1f} / "
            f"{played * figures.tied:.1f}",
        )
        inside = expect.low <= profit <= expect.high
        where = "within" if inside else "below" if profit < expect.low else "above"
        lines[2] = (
            lines[2][0],
            f"{lines[2][1]}; expected {expect.mean:+,.2f}, 90% of totals from {expect.low:+,.2f} to "
            f"{expect.high:+,.2f} (5% and 95% points): {where} that range",
        )
        lines.append(("ahead", f"the chance to be ahead after {played} sessions is {100 * expect.ahead:.1f}%"))
        picture = draw(folder, summaries, figures, played)
        lines.append(("picture", picture or "not written (the plotting library failed)"))
    lines.append(("record", f"{folder}/sessions.csv, one row a session"))
    width = max(len(name) for name, _ in lines) + 2
    return "\n".join([f"Summary of {played} sessions"] + [f"  {name:<{width}}{value}" for name, value in lines])


def draw(folder, summaries, figures, played):
    """The running total against the expected one and its 5-95% band, and the
    distribution of the total of that many sessions with the played one marked."""
    try:
        import matplotlib

        matplotlib.use("Agg")
        from matplotlib import pyplot
    except ImportError:
        return None
    running, total = [0.0], 0.0
    for s in summaries:
        total += float(s.profit)
        running.append(total)
    ks = sorted(figures.totals)
    figure, (left, right) = pyplot.subplots(1, 2, figsize=(12, 4.5))
    left.fill_between(
        [0, *ks],
        [0, *(figures.totals[k].low for k in ks)],
        [0, *(figures.totals[k].high for k in ks)],
        color="#c6dbef",
        label="5% to 95% of totals (exact)",
    )
    left.plot([0, *ks], [0, *(figures.totals[k].mean for k in ks)], color="#08519c", linestyle="--", label="expected")
    left.plot(range(played + 1), running, color="#d94801", marker="o" if played <= 40 else None, label="played")
    left.axhline(0, color="#777777", linewidth=0.8)
    left.set(xlabel="sessions", ylabel="total profit", title="Total profit after each session")
    left.xaxis.get_major_locator().set_params(integer=True)
    left.legend(loc="best", fontsize=9)
    expect = figures.totals[played]
    amounts = expect.steps.cents() / 100
    right.plot(amounts, expect.steps.chance, color="#08519c", drawstyle="steps-mid")
    for value, label, colour in (
        (expect.low, "5%", "#6baed6"),
        (expect.high, "95%", "#6baed6"),
        (total, "played", "#d94801"),
    ):
        right.axvline(value, color=colour, linestyle="-" if label == "played" else ":", label=f"{label} {value:+,.2f}")
    right.set(xlabel=f"total profit of {played} sessions", ylabel="chance", title="Where the total can end (exact)")
    right.legend(loc="best", fontsize=9)
    figure.suptitle("Corvane Mark on the simulated table: every setting loses a 37th of what it stakes on average")
    figure.tight_layout()
    path = folder / "sessions-summary.png"
    try:
        figure.savefig(path, dpi=100)
    except OSError:
        return None
    finally:
        pyplot.close(figure)
    return path
