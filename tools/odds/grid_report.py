"""The printed grids of a sweep: per base unit, the chance, the expected profit per session
and the expected loss per hour, loss limits down and goals across."""

from tools.odds.display import money, percent, plain, table
from tools.odds.report import rules_lines
from tools.odds.sweep import frontier
from tools.table import unmade

FIGURES = (
    ("Chance to reach the goal", lambda c: percent(c.profile.goal)),
    ("Expected profit per session", lambda c: money(c.profile.profit, _profit_bound(c.profile))),
    (
        "Expected loss per hour at the table",
        lambda c: money(c.profile.loss_per_hour, c.profile.loss_per_hour_bound) if c.profile.plays else "no bet",
    ),
)
CEILING_FIGURES = (
    ("Ceiling: the best chance any way of betting this kind of bet has", lambda c: _ceiling(c, lambda b: b.chance)),
    ("Gap: the ceiling less the plug-in's chance", lambda c: _ceiling(c, lambda b: b.chance - c.profile.goal)),
)
LIMIT_FIGURES = (("Stopped by the table limit", lambda c: percent(c.profile.tied)),)
TIED_FIGURES = (
    ('The plug-in\'s "Tied" (the table limit, or the floor at the start)', lambda c: percent(c.profile.named_tied)),
)


def _profit_bound(found):
    return found.outcome.bound and found.outcome.bound.final_balance


def _ceiling(candidate, figure):
    return percent(figure(candidate.ceiling)) if candidate.ceiling is not None else "-"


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
        for title, figure in _figures(grid, rules):
            hour = f" (at {seconds_per_game:g} s a game)" if "hour" in title else ""
            yield f"{title}{hour}; loss limit down, goal across:"
            yield from table(_rows(grid, lambda cell, figure=figure, best=best: _marked(cell, figure, best)))
        yield from (
            f"Goal {plain(c.goal)}, loss limit {plain(c.max_loss)}: {c.candidate.ineligible or c.candidate.failure}."
            for c in grid.cells.values()
            if c.candidate.ineligible or c.candidate.failure
        )
    taken = [grid for grid in grids if not unmade(grid.base_unit, rules.chips)]
    if len(taken) > 1:
        yield ""
        yield (
            "Base unit with the highest chance to reach the goal, of those the table's chips make (the earlier "
            "on a tie); loss limit down, goal across:"
        )
        yield from table(_rows(taken[0], lambda cell: _best_base_unit(taken, cell.goal, cell.max_loss)))


def _figures(grid, rules):
    figures = FIGURES + CEILING_FIGURES
    if rules.table_limit is not None:
        figures += LIMIT_FIGURES
    if any(c.candidate.profile and c.candidate.profile.tied_at_start for c in grid.cells.values()):
        figures += TIED_FIGURES
    return figures


def _rows(grid, shown):
    """One row a loss limit, in the order given, one column a goal: as the heat maps."""
    rows = [["loss limit \\ goal", *map(plain, grid.goals)]]
    for max_loss in grid.max_losses:
        rows.append([plain(max_loss), *(shown(grid.cell(g, max_loss)) for g in grid.goals)])
    return rows


def best_base_unit(grids, goal, max_loss):
    """The base unit of the highest exact chance at a setting, the earlier on a tie; None when
    none that bets has its figures."""
    scored = [
        (grid.cell(goal, max_loss).candidate.profile.goal, -index, grid.base_unit)
        for index, grid in enumerate(grids)
        if grid.cell(goal, max_loss).candidate.profile and grid.cell(goal, max_loss).candidate.profile.plays
    ]
    return max(scored)[2] if scored else None


def _best_base_unit(grids, goal, max_loss):
    found = best_base_unit(grids, goal, max_loss)
    return "-" if found is None else plain(found)


def _marked(cell, figure, best):
    return _cell(cell, figure, (cell.goal, cell.max_loss) in best)


def _cell(cell, figure, marked):
    if cell.candidate.ineligible:
        return "not eligible"
    if not cell.candidate.profile:
        return "left out"
    return figure(cell.candidate) + ("*" if marked else "")
