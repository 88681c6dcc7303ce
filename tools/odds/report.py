"""The command's printed report: for one setting what a player reads first, then the tables,
the choices and, on request, how the figures were computed; for a sweep its grids, per base
unit the chance, the expected profit per session and the expected loss per hour, loss limits
down and goals across; for many sessions the total of independent sessions, and play from a
bankroll beside what the normal approximation makes of it."""

from fractions import Fraction

from tools.odds.analysis import RUNS, choices
from tools.odds.ceiling import BOLD, CAPPED, EDGE, FOUND, exact_decimal
from tools.odds.display import counted, duration, money, percent, plain, rounded_up, table
from tools.odds.ladder import ladder
from tools.odds.session import multiplier, played
from tools.odds.sweep import best_base_unit, frontier
from tools.table import unmade


def header_lines(settings, rules, seconds_per_game, estimates=True):
    target = settings.initial_balance + settings.goal
    floor = settings.initial_balance - settings.max_loss
    yield (
        f"Initial balance {plain(settings.initial_balance)}, goal {plain(settings.goal)} (stops at "
        f"{plain(target)} or more), loss limit {plain(settings.max_loss)} (no bet whose loss would take "
        f"the balance below {plain(floor)})."
    )
    yield from rules_lines(rules, estimates)
    yield (
        f"Times count {seconds_per_game:g} s a game at the table, one bet a game; a live session also "
        f"watches games while its count is zero, so it lasts longer."
    )


def rules_lines(rules, estimates):
    """The money rules, then whether the plug-in's estimate is run: ``estimates`` is True, or
    why it is not."""
    if rules.table_limit is not None:
        yield (
            f"Live rules: each stake rounded to the cent as it is placed; table limit {plain(rules.table_limit)} "
            f'a number (a session it stops ends "Tied").'
        )
    elif rules.live:
        yield "Live rules: each stake rounded to the cent as it is placed; no table limit."
    else:
        yield "The simulator's rules: stakes unrounded, no table limit (--table-limit L and --live give the live ones)."
    if estimates is True:
        yield "The plug-in's own estimate plays the simulator's rules: it ignores any table limit."
    else:
        yield f"The plug-in's own estimate is not run ({estimates}): every chance shown is exact."


def report_lines(settings, candidates, options, rules, details=False):
    """Lines for the candidates of ``settings`` (whose own base unit is not used)."""
    yield from header_lines(settings, rules, options.seconds_per_game, options.estimate or "--no-estimate")
    yield ""
    for candidate in candidates:
        yield from _summary(candidate, settings, rules)
        if candidate.estimate_failure:
            yield f"Base unit {plain(candidate.base_unit)} is left out of the estimates: {candidate.estimate_failure}."
        unmade_here = unmade(candidate.base_unit, rules.chips)
        if unmade_here:
            yield f"  Not at this table: {unmade_here}; no rule here chooses it."
        if candidate.plays:
            yield from _ladder_lines(settings._replace(base_unit=candidate.base_unit), rules)
        yield from _ceiling_lines(candidate, settings)
    sections = [list(_chance_section(candidates, options))]
    if options.exact:
        sections += [list(_profile_section(candidates, rules)), list(_outcome_section(candidates, rules))]
    sections.append(list(_ceiling_section(candidates)))
    taken = [c for c in candidates if not unmade(c.base_unit, rules.chips)]
    sections.append([*_choices(taken, options), *_money_lines(candidates)])
    if details and options.exact:
        sections.append(list(_details(candidates)))
    for section in filter(None, sections):
        yield ""
        yield from section


def _chance_section(candidates, options):
    if options.estimate:
        yield f"Each estimate from {RUNS} simulated sessions of the plug-in, with its 95% interval."
    yield from table([_chance_header(options)] + [_chance_row(c, options) for c in candidates])


def _summary(candidate, settings, rules):
    name = f"Base unit {plain(candidate.base_unit)}"
    if candidate.ineligible:
        yield f"{name} is not eligible: {candidate.ineligible}; the plug-in scores it 0."
        return
    if not candidate.plays:
        rungs = ladder(settings._replace(base_unit=candidate.base_unit), rules.table_limit, rules.live)
        reason = (
            f"{plain(candidate.base_unit)} a number, passes the table limit {plain(rules.table_limit)}"
            if rungs.stopped_by_table
            else f"could not be lost within the loss limit {plain(settings.max_loss)}"
        )
        yield f"{name} never bets: its first stake, {_short(rungs.next_stake)}, {reason}."
        return
    found = candidate.profile
    if candidate.failure:
        yield f"{name} is left out of the exact figures: {candidate.failure}."
        return
    if not found:
        yield f"{name}: no exact figures (--no-exact)."
        return
    reach = round(float(found.goal) * 100)
    limited = round(float(found.tied) * 100)
    at_start = round(float(found.tied_at_start) * 100)
    lower = max(0, 100 - reach - limited - at_start)
    target = plain(settings.initial_balance + settings.goal)
    bound = _bound(found)
    words = f"{name}: out of 100 sessions, about {reach} {_verb(reach, 'reach')} {target}"
    if found.losing_mean is not None:
        words += f" and {lower} {_verb(lower, 'stop')} lower, at {_short(found.losing_mean)} on average ({_short(found.worst)} at worst)"
    tied = []
    if found.tied_at_start:
        start = plain(played(settings).initial_balance)
        tied.append(f"{at_start} {_verb(at_start, 'stop')} on the loss limit exactly at the start, {start}")
    if found.tied:
        tied.append(
            f"{limited} {'is' if limited == 1 else 'are'} stopped by the table limit, at {_short(found.tied_mean)} on average"
        )
    if tied:
        words += f'; {" and ".join(tied)}: the plug-in names these "Tied"'
    yield words + "."
    bets = float(found.spins)
    loss = _gain_or_loss(found.profit, bound)
    yield (
        f"  On average a session {loss} and lasts {counted(round(bets), 'bet')}, {duration(found.seconds)}."
        if bets >= 1
        else f"  On average a session {loss} and lasts {bets:.2f} bets."
    )


def _verb(number, verb):
    """1 reaches, 2 reach."""
    return verb + ("es" if verb.endswith("h") else "s") if number == 1 else verb


def _short(amount):
    """An amount for a sentence: to the cent without a trailing .00, or to two significant
    digits when it is below a tenth."""
    if 0 < abs(amount) < 0.1:
        return money(amount)
    return plain(round(float(amount), 2))


def _gain_or_loss(profit, bound):
    if profit < 0:
        return f"loses {money(-profit, bound)}"
    if profit > 0:
        return f"gains {money(profit, bound)}"
    return "breaks even"


def _bound(found):
    bound = found.outcome.bound
    return None if bound is None else bound.final_balance


def _ladder_lines(settings, rules):
    rungs = ladder(settings, rules.table_limit, rules.live)
    if not rungs.stakes:
        return
    count = len(rungs.stakes)
    yield (
        f"  Stake after 0, 1, 2 … losses in a row: {', '.join(_short(s) for s in rungs.stakes)} "
        f"(18 × {', '.join(map(str, rungs.multipliers))} × the base unit); running loss "
        f"{', '.join(_short(loss) for loss in rungs.losses)}."
    )
    reason = (
        _table_limit_reason(settings.base_unit, rungs, rules.table_limit)
        if rungs.stopped_by_table
        else f"the loss limit {plain(settings.max_loss)} allows no further stake ({_short(rungs.next_stake)})"
    )
    if count == 1:
        yield f"  From the start a session can lose only its first bet: {reason}."
    else:
        yield f"  From the start a session can lose {count} bets in a row: {reason}."


def _table_limit_reason(base_unit, rungs, table_limit):
    """Why the table limit stops the run, and where it does so only by the float arithmetic of
    the multiplier times the base unit (3 × 0.1 is 0.30000000000000004, over 0.3)."""
    reason = f"the table limit {plain(table_limit)} a number stops it there"
    following = multiplier(len(rungs.stakes))
    if following * exact_decimal(base_unit) <= exact_decimal(table_limit):
        reason += (
            f", though only by float arithmetic: the next stake a number, {following} × {plain(base_unit)}, "
            f"comes to {following * base_unit!r} in the plug-in's doubles, not {plain(round(following * base_unit, 2))}"
        )
    return reason


def _ceiling_lines(candidate, settings):
    best = candidate.ceiling
    if candidate.no_ceiling:
        yield f"  No ceiling: {candidate.no_ceiling}."
        return
    if best is None or not best.first_bet:
        return
    target = plain(settings.initial_balance + settings.goal)
    plugin = (
        f"the plug-in reaches it {percent(candidate.profile.goal)}"
        if candidate.profile
        else "the plug-in's own exact chance is not computed"
    )
    yield f"  No way of betting half the wheel reaches {target} more often than {percent(best.chance)}; {plugin}."
    yield (
        f"  The best: {strategy_words(best, target)}; on average it stakes {money(best.staked)}, "
        f"loses {money(best.loss)} and lasts {float(best.bets):.1f} bets."
    )


def strategy_words(best, target):
    """The strategy of a ceiling in plain words, its first bet included."""
    unit = best.grid.step / 18
    first = f"the first {plain(_money_value(best.first_bet * unit))} a number, {plain(_money_value(best.first_bet * best.grid.step))} in all"
    if best.strategy == BOLD:
        words = f"bold play, each bet all that reaches {target} or all the loss limit allows, whichever is less"
    elif best.strategy == CAPPED:
        words = (
            f"bold play capped by the table limit, each bet all that reaches {target} or all the loss limit "
            f"allows, but never more than {plain(_money_value(best.grid.limit * unit))} a number"
        )
    else:
        words = "a way of betting the program found (bold play, capped by the table limit, reaches the goal less often)"
    return f"{words} ({first})"


def _money_value(amount):
    """An exact amount as the int or the float it is written as."""
    return int(amount) if amount.denominator == 1 else float(amount)


def _ceiling_section(candidates):
    found = [c for c in candidates if c.ceiling is not None and c.ceiling.first_bet]
    if not found:
        return
    yield (
        "The best any way of betting can do with the plug-in's kind of bet (whole base units on each of the 18 "
        "numbers of one half, no bet whose loss would pass the floor, at most the table limit a number):"
    )
    rows = [["base unit", "ceiling", "plug-in", "gap", "best way of betting", "staked", "loss", "bets"]]
    for c in found:
        best = c.ceiling
        rows.append(
            [
                plain(c.base_unit),
                percent(best.chance),
                percent(c.profile.goal) if c.profile else "-",
                percent(best.chance - c.profile.goal) if c.profile else "-",
                SHORT_NAMES[best.strategy],
                money(best.staked),
                money(best.loss),
                f"{float(best.bets):.1f}",
            ]
        )
    yield from table(rows)


SHORT_NAMES = {BOLD: "bold play", CAPPED: "bold play, capped", FOUND: "found by the program"}


def _outcome_section(candidates, rules):
    # A session that never bets is named too: "Tied", at the start.
    profiled = [c for c in candidates if c.profile]
    if not profiled:
        return
    yield "The plug-in's own outcomes, as it names them at the end of a session:"
    header = ["base unit", '"Won"', '"Lost"', '"Tied"', "of it stopped by the table limit", "of it at the start"]
    rows = [header]
    for c in profiled:
        found = c.profile
        limited = percent(found.tied) if rules.table_limit is not None else "no limit"
        rows.append(
            [
                plain(c.base_unit),
                percent(found.goal),
                percent(found.lost),
                percent(found.named_tied),
                limited,
                percent(found.tied_at_start),
            ]
        )
    yield from table(rows)


def _chance_header(options):
    return (
        ["base unit"]
        + (["estimate", "95% interval"] if options.estimate else [])
        + (["chance to reach the goal"] if options.exact else [])
    )


def _chance_row(candidate, options):
    row = [plain(candidate.base_unit)]
    if options.estimate:
        if candidate.estimate_failure:
            row += ["-", "left out"]
        else:
            interval = "{:.2f}% to {:.2f}%".format(*candidate.interval) if candidate.interval else "not eligible"
            row += [f"{candidate.estimate:.2f}%", interval]
    if options.exact:
        row.append(percent(candidate.profile.goal) if candidate.profile else "-")
    return row


def _profile_section(candidates, rules):
    profiled = [c for c in candidates if c.profile]
    if not profiled:
        return
    tied = rules.table_limit is not None
    header = ["base unit", "stops below the goal"]
    header += ["stopped by the table limit", "balance then"] if tied else []
    header += [
        "final balance",
        "profit",
        "staked",
        "bets",
        "time at a table",
        'balance when "Lost"',
        "lowest end balance",
    ]
    yield "Expected figures per session (balances at the end; time for the bets alone):"
    yield from table([header] + [_profile_row(c, tied) for c in profiled])


def _profile_row(candidate, tied):
    found = candidate.profile
    bound = _bound(found)
    row = [plain(candidate.base_unit), percent(found.below)]
    if tied:
        row += [percent(found.tied), money(found.tied_mean) if found.tied_mean is not None else "-"]
    return row + [
        money(found.final_balance, bound),
        money(found.profit, bound),
        money(found.staked),
        f"{float(found.spins):.1f}",
        duration(found.seconds).removeprefix("about "),
        money(found.losing_mean) if found.losing_mean is not None else "-",
        money(found.worst),
    ]


def _choices(candidates, options):
    chosen = choices(candidates)
    if not any(c.plays for c in candidates):
        yield "No candidate places a bet with these settings: none is chosen."
        return
    if "host" in chosen:
        yield (
            f"The plug-in's own choice, from its estimates: {plain(chosen['host'].base_unit)} "
            f"({chosen['host'].estimate:.2f}%)."
        )
    if not options.exact:
        return
    missing = [c for c in candidates if c.plays and c.profile is None]
    if missing:
        yield f"The exact choices are unknown: base unit {plain(missing[0].base_unit)} has no exact figures."
        return
    best, least = chosen["chance"], chosen["loss"]
    yield f"Highest exact chance, the plug-in's rule on exact figures: {plain(best.base_unit)} ({percent(best.profile.goal)})."
    yield (
        f"Best expected profit: {plain(least.base_unit)} ({money(least.profile.profit, _bound(least.profile))} "
        f"a session, chance {percent(least.profile.goal)})."
    )


def _money_lines(candidates):
    """What each candidate that bets does with money on average, and why where the wheel's
    edge alone does not explain it; those that lose just the edge are named together."""
    edge_only = []
    for c in candidates:
        found = c.profile
        if not (found and found.plays):
            continue
        bound = _bound(found) or 0
        staked = Fraction(found.staked)
        share = -Fraction(found.profit) / staked
        # How far the loss may be from the edge's share of the stakes by the solver's error.
        slack = bound + (staked * found.outcome.bound.relative if found.outcome.bound else 0)
        name = f"Base unit {plain(c.base_unit)}"
        if abs(found.profit) <= bound:
            yield f"{name}: the expected profit is within its error bound of 0; its sign is not known."
        elif found.profit > 0:
            yield (
                f"{name} gains {money(found.profit, _bound(found))} a session on average: each payout is rounded "
                f"to the cent, and at stakes this small that rounding gives more than the wheel's edge "
                f"(1 in 37 of every stake) takes."
            )
        elif abs(share - EDGE) * staked <= slack or percent(share) == percent(EDGE):
            # Within the figure's error bound, or too small to show at the precision printed.
            edge_only.append(plain(c.base_unit))
        else:
            yield (
                f"{name} loses {percent(share)} of what it stakes on average, not the wheel's 2.7027%: each "
                f"payout is rounded to the cent, which at these stakes moves the loss."
            )
    if edge_only:
        units = f"Base unit {edge_only[0]} loses" if len(edge_only) == 1 else f"Base units {', '.join(edge_only)} lose"
        yield f"{units} {percent(EDGE)} of what is staked on average: the wheel's edge, 1 in 37."


def _ceiling_details(candidate):
    best = candidate.ceiling
    if best is None or not best.first_bet:
        return
    steps = f"  Ceiling: {best.grid.top:,} steps of {plain(_money_value(best.grid.step))} from the floor to the goal"
    if best.exact and not best.residual:
        yield f"{steps}, in fractions; proved optimal: no single bet from any balance beats the strategy's values."
    else:
        yield (
            f"{steps}, in doubles by policy iteration; no single bet from any balance beats the strategy's "
            f"values by more than {best.residual:.1e}."
        )


def _details(candidates):
    yield "How the figures were computed:"
    for c in candidates:
        if not c.profile:
            continue
        outcome = c.profile.outcome
        bound = outcome.bound
        if bound is None:
            yield f"Base unit {plain(c.base_unit)}: {outcome.states:,} states, every figure an exact fraction."
        else:
            state = "proved" if bound.certified else "NOT certified: a probability fell below the smallest double"
            yield (
                f"Base unit {plain(c.base_unit)}: {outcome.states:,} states in doubles; every probability, bet "
                f"count and stake within a share {rounded_up(bound.relative)} of its value, the final "
                f"balance and profit within {rounded_up(bound.final_balance)} ({state})."
            )
        ends = ", ".join(f"{money(balance)}: {percent(chance)}" for balance, chance in c.profile.ends)
        yield f"  End balances, to the cent: {ends}."
        yield from _ceiling_details(c)
    yield f"Solving took {sum(c.seconds for c in candidates):.3f} s."


FIGURES = (
    ("Chance to reach the goal", lambda c: percent(c.profile.goal)),
    ("Expected profit per session", lambda c: money(c.profile.profit, _bound(c.profile))),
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
