"""The printed figures of many sessions: the total of independent sessions, and play from a
bankroll beside what the normal approximation makes of it."""

from tools.odds.display import money, percent, plain, table
from tools.odds.report import SHORT_NAMES


def total_lines(base_unit, total, best=None):
    """``best``: the ceiling whose way of betting played the sessions; None for the plug-in's."""
    who = "" if best is None else f" played the best way ({SHORT_NAMES[best.strategy]})"
    yield (
        f"Base unit {plain(base_unit)}, {total.sessions:,} sessions{who} each from the initial balance: expected total "
        f"{money(total.mean)}; ahead after all of them {percent(total.ahead)}; total profit 5% point "
        f"{money(total.low)}, median {money(total.median)}, 95% point {money(total.high)}."
    )


def bankroll_lines(base_unit, play, max_loss, best=None):
    """``best``: the ceiling whose way of betting played the sessions; None for the plug-in's."""
    who = "" if best is None else f" played the best way ({SHORT_NAMES[best.strategy]})"
    yield (
        f"Base unit {plain(base_unit)}, bankroll {plain(play.bankroll)}, at most {play.sessions:,} sessions{who} one after "
        f"another while it holds at least the loss limit {plain(max_loss)} (on average "
        f"{play.played:.1f} are played):"
    )
    yield from table(
        [
            ["", "exact", "normal approximation"],
            ["ruined (less than the loss limit left)", percent(play.ruined), percent(play.normal_ruined)],
            [f"ends above {plain(play.bankroll)}", percent(play.above), percent(play.normal_above)],
        ]
    )
