"""The command's printed report for one setting: what a player reads first, then the tables,
the choices and, on request, how the figures were computed."""

from fractions import Fraction

from tools.odds.amounts import duration, money, percent, plain, rounded_up, table
from tools.odds.candidates import choices
from tools.odds.estimator import RUNS
from tools.odds.ladder import ladder

EDGE = Fraction(1, 37)
"""What the wheel keeps of every amount staked, on average."""


def header_lines(settings, rules, seconds_per_game):
    target = settings.initial_balance + settings.goal
    floor = settings.initial_balance - settings.max_loss
    yield (
        f"Initial balance {plain(settings.initial_balance)}, goal {plain(settings.goal)} (stops at "
        f"{plain(target)} or more), loss limit {plain(settings.max_loss)} (no bet whose loss would take "
        f"the balance below {plain(floor)})."
    )
    yield from rules_lines(rules)
    yield (
        f"Times count {seconds_per_game:g} s a game at the table, one bet a game; a live session also "
        f"watches games while its count is zero, so it lasts longer."
    )


def rules_lines(rules):
    if rules.table_limit is not None:
        yield (
            f"Live rules: each stake rounded to the cent as it is placed; table limit {plain(rules.table_limit)} "
            f'a number (a session it stops ends "Tied").'
        )
    elif rules.live:
        yield "Live rules: each stake rounded to the cent as it is placed; no table limit."
    else:
        yield "The simulator's rules: stakes unrounded, no table limit (--table-limit L and --live give the live ones)."
    yield "The plug-in's own estimate plays the simulator's rules: it ignores any table limit."


def report_lines(settings, candidates, options, rules, details=False):
    """Lines for the candidates of ``settings`` (whose own base unit is not used)."""
    yield from header_lines(settings, rules, options.seconds_per_game)
    yield ""
    for candidate in candidates:
        yield from _summary(candidate, settings, rules)
        if candidate.plays:
            yield from _ladder_lines(settings._replace(base_unit=candidate.base_unit), rules)
    yield ""
    if options.estimate:
        yield f"Each estimate from {RUNS} simulated sessions of the plug-in, with its 95% interval."
    yield from table([_chance_header(options)] + [_chance_row(c, options) for c in candidates])
    if options.exact:
        yield ""
        yield from _profile_section(candidates, rules)
    yield ""
    yield from _choices(candidates, options)
    yield from _money_lines(candidates)
    yield from (
        f"Base unit {plain(c.base_unit)} is not eligible: {c.ineligible}; the plug-in scores it 0."
        for c in candidates
        if c.ineligible
    )
    yield from (
        f"Base unit {plain(c.base_unit)} is left out of the exact figures: {c.failure}."
        for c in candidates
        if c.failure
    )
    yield from (
        f"Base unit {plain(c.base_unit)} is left out of the estimates: {c.estimate_failure}."
        for c in candidates
        if c.estimate_failure
    )
    if details and options.exact:
        yield ""
        yield from _details(candidates)


def _summary(candidate, settings, rules):
    name = f"Base unit {plain(candidate.base_unit)}"
    if not candidate.plays and not candidate.ineligible:
        rungs = ladder(settings._replace(base_unit=candidate.base_unit), *rules)
        reason = (
            f"{plain(candidate.base_unit)} a number, passes the table limit {plain(rules.table_limit)}"
            if rungs.stopped_by_table
            else f"could not be lost within the loss limit {plain(settings.max_loss)}"
        )
        yield f"{name} never bets: its first stake, {_short(rungs.next_stake)}, {reason}."
        return
    found = candidate.profile
    if not found:
        return
    reach = round(float(found.goal) * 100)
    tied = round(float(found.tied) * 100)
    lower = max(0, 100 - reach - tied)
    target = plain(settings.initial_balance + settings.goal)
    bound = _bound(found)
    words = f"{name}: out of 100 sessions, about {reach} reach {target}"
    if found.losing_mean is not None:
        words += f" and {lower} stop lower, at {_short(found.losing_mean)} on average ({_short(found.worst)} at worst)"
    if found.tied:
        words += f"; {tied} are stopped by the table limit, at {_short(found.tied_mean)} on average"
    yield words + "."
    bets = float(found.spins)
    yield (
        f"  On average a session {_gain_or_loss(found.profit, bound)} and lasts {bets:.0f} bets, "
        f"{duration(found.seconds)}."
        if bets >= 1
        else f"  On average a session {_gain_or_loss(found.profit, bound)} and lasts {bets:.2f} bets."
    )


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
    rungs = ladder(settings, *rules)
    if not rungs.stakes:
        return
    count = len(rungs.stakes)
    yield (
        f"  Stake after 0, 1, 2 … losses in a row: {', '.join(_short(s) for s in rungs.stakes)} "
        f"(18 × {', '.join(map(str, rungs.multipliers))} × the base unit); running loss "
        f"{', '.join(_short(loss) for loss in rungs.losses)}."
    )
    reason = (
        f"the table limit {plain(rules.table_limit)} a number stops it there"
        if rungs.stopped_by_table
        else f"the loss limit {plain(settings.max_loss)} allows no further stake ({_short(rungs.next_stake)})"
    )
    yield f"  From the start a session can lose {count} bet{'s' if count != 1 else ''} in a row: {reason}."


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
        "balance when below the goal",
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
        elif abs(share - EDGE) * staked <= slack:
            edge_only.append(plain(c.base_unit))
        else:
            yield (
                f"{name} loses {percent(share)} of what it stakes on average, not the wheel's 2.7027%: each "
                f"payout is rounded to the cent, which at these stakes moves the loss."
            )
    if edge_only:
        units = f"Base unit {edge_only[0]} loses" if len(edge_only) == 1 else f"Base units {', '.join(edge_only)} lose"
        yield f"{units} {percent(EDGE)} of what is staked on average: the wheel's edge, 1 in 37."


def _details(candidates):
    yield "How the figures were computed:"
    for c in candidates:
        if not c.profile:
            continue
        outcome = c.profile.outcome
        bound = outcome.bound
        if bound is None:
            yield f"Base unit {plain(c.base_unit)}: {outcome.states} states, every figure an exact fraction."
        else:
            state = "proved" if bound.certified else "NOT certified: a probability fell below the smallest double"
            yield (
                f"Base unit {plain(c.base_unit)}: {outcome.states} states in doubles; every probability, bet "
                f"count and stake within a share {rounded_up(bound.relative)} of its value, the final "
                f"balance and profit within {rounded_up(bound.final_balance)} ({state})."
            )
        ends = ", ".join(f"{money(balance)}: {percent(chance)}" for balance, chance in c.profile.ends)
        yield f"  End balances, to the cent: {ends}."
    yield f"Solving took {sum(c.seconds for c in candidates):.3f} s."
