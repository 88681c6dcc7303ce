"""The printed grids of a sweep: per base unit, the chance, the expected profit per session
and the expected loss per hour, loss limits down and goals across."""

from tools.odds.amounts import money, percent, plain, table
from tools.odds.report import rules_lines
from tools.odds.sweep import frontier

FIGURES = (
    ("Chance to reach the goal", lambda p: percent(p.goal)),
    ("Expected profit per session", lambda p: money(p.profit, p.outcome.bound and p.outcome.bound.final_balance)),
    (
        "Expected loss per hour at the table",
        lambda p: money(p.loss_per_hour, p.loss_per_hour_bound) if p.plays else "no bet",
    ),
)


def grid_lines(settings, grids, rules, seconds_per_game, estimates_asked=False):
    """The grids; ``estimates_asked``: the options asked for the estimates, which a sweep does
    not run."""
    yield (
        f"Initial balance {plain(settings.initial_balance)}; goals {', '.join(map(plain, grids[0].goals))}; "
        f"loss limits {', '.join(map(plain, grids[0].max_losses))}."
    )
    if estimates_asked:
        yield from rules_lines(
            rules, "a sweep computes the exact figures only; give one goal and one loss limit for it"
        )
    else:
        yield from rules_lines(rules, "--no-estimate")
    for grid in grids:
        best = set(frontier(grid))
        yield ""
        yield f"Base unit {plain(grid.base_unit)} (* marks the settings no other beats on both chance and loss per hour):"
        for title, figure in FIGURES:
            yield f"{title}{f' (at {seconds_per_game:g} s a game)' if 'hour' in title else ''}; loss limit down, goal across:"
            rows = [["loss limit \\ goal", *map(plain, grid.goals)]]
            for max_loss in grid.max_losses:
                rows.append(
                    [
                        plain(max_loss),
                        *(_cell(grid.cell(g, max_loss), figure, (g, max_loss) in best) for g in grid.goals),
                    ]
                )
            yield from table(rows)
        yield from (
            f"Goal {plain(c.goal)}, loss limit {plain(c.max_loss)}: {c.candidate.ineligible or c.candidate.failure}."
            for c in grid.cells.values()
            if c.candidate.ineligible or c.candidate.failure
        )


def _cell(cell, figure, marked):
    found = cell.candidate.profile
    if cell.candidate.ineligible:
        return "not eligible"
    if not found:
        return "left out"
    return figure(found) + ("*" if marked else "")
