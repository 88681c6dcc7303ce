"""The command's printed report: the chance table, the risk profile table, the choices."""

import math
from fractions import Fraction

from tools.odds.candidates import choices
from tools.odds.estimator import RUNS


def report_lines(settings, candidates, options):
    """Lines for the candidates of ``settings`` (whose own base unit is not used)."""
    target = settings.initial_balance + settings.goal
    floor = settings.initial_balance - settings.max_loss
    yield (
        f"Initial balance {settings.initial_balance}, goal {settings.goal} (stops at {target} or more), "
        f"max loss {settings.max_loss} (no stake that could end below {floor})."
    )
    if options.estimate:
        yield f"Each estimate from {RUNS} simulated sessions of the strategy module, with its 95% interval."
    yield ""
    yield from _table([_chance_header(options)] + [_chance_row(c, options) for c in candidates])
    if options.exact:
        yield ""
        yield from _profile_section(candidates, options)
    yield ""
    yield from _choices(candidates, settings, options)
    yield from (
        f"Base unit {c.base_unit} is not eligible: {c.ineligible}; the host scores it 0."
        for c in candidates
        if c.ineligible
    )
    if options.exact:
        yield from (f"No risk profile for base unit {c.base_unit}: {c.failure}." for c in candidates if c.failure)
        yield from _precision(candidates)
        yield f"Solving took {sum(c.seconds for c in candidates):.3f} s."


def _chance_header(options):
    return (
        ["base unit"]
        + (["estimate", "95% interval"] if options.estimate else [])
        + (["chance to reach the goal"] if options.exact else [])
    )


def _chance_row(candidate, options):
    row = [str(candidate.base_unit)]
    if options.estimate:
        interval = "{:.2f}% to {:.2f}%".format(*candidate.interval) if candidate.interval else "not eligible"
        row += [f"{candidate.estimate:.2f}%", interval]
    if options.exact:
        row.append(percent(candidate.profile.goal) if candidate.profile else "-")
    return row


PROFILE_HEADER = [
    "base unit",
    "stops below",
    "final balance",
    "profit",
    "staked",
    "spins",
    "time at a table",
    "losing end: mean",
    "worst",
]


def _profile_section(candidates, options):
    rows = [_profile_row(c) for c in candidates if c.profile]
    if rows:
        yield (f"Risk profile, expected values per session (time: {options.seconds_per_spin:g} s a spin, spins only):")
        yield from _table([PROFILE_HEADER] + rows)


def _profile_row(candidate):
    found = candidate.profile
    losing = money(found.losing_mean) if found.losing_mean is not None else "-"
    return [
        str(candidate.base_unit),
        percent(found.below),
        money(found.final_balance),
        money(found.profit),
        money(found.staked),
        f"{float(found.spins):.1f}",
        duration(found.seconds),
        losing,
        money(found.worst),
    ]


def _choices(candidates, settings, options):
    chosen = choices(candidates)
    if "host" in chosen:
        yield (
            f"Quillan_Optimal_Base_Unit, on its estimates, would choose {chosen['host'].base_unit} "
            f"({chosen['host'].estimate:.2f}%)."
        )
    if not options.exact:
        return
    missing = [c.base_unit for c in candidates if not c.ineligible and c.profile is None]
    if missing:
        yield f"The exact choices are unknown: base unit {missing[0]} has no risk profile."
        return
    best = chosen["chance"]
    yield (
        f"Highest chance, the host's rule on exact values: {best.base_unit} "
        f"({percent(best.profile.goal) if best.profile else percent(0) + ', not eligible'})."
    )
    if "loss" in chosen:
        least = chosen["loss"].profile
        yield (
            f"Loses least on average: {chosen['loss'].base_unit} (expected profit {money(least.profit)} "
            f"per session, chance {percent(least.goal)})."
        )
    played = [c for c in candidates if c.profile]
    yield from (
        f"Base unit {c.base_unit} never plays: its first stake, {18 * c.base_unit}, could not be lost "
        f"within the loss limit {settings.max_loss}."
        for c in played
        if c.profile.spins == 0
    )
    if played and all(c.profile.profit < 0 for c in played if c.profile.spins > 0):
        yield (
            "Every candidate that plays loses money on average: on a single-zero wheel each spin returns "
            "36 for 37 staked, and no stake progression changes that."
        )


def _precision(candidates):
    exact = [str(c.base_unit) for c in candidates if c.profile and c.profile.outcome.bound is None]
    bounded = [c for c in candidates if c.profile and c.profile.outcome.bound is not None]
    if exact:
        yield f"Exact (fractions) for base unit {', '.join(exact)}."
    for c in bounded:
        bound = c.profile.outcome.bound
        state = "proved" if bound.certified else "NOT certified: a probability fell below the smallest double"
        yield (
            f"Base unit {c.base_unit}: {c.profile.outcome.states} states in doubles; every probability, "
            f"spin count and stake within a share {rounded_up(bound.relative)} of its value, "
            f"the final balance and profit within {rounded_up(bound.final_balance)} ({state})."
        )


def rounded_up(bound):
    """A positive Fraction with two significant digits, never below it."""
    if bound <= 0:
        return "0"
    exponent = math.floor(math.log10(bound))
    mantissa = math.ceil(bound / Fraction(10) ** (exponent - 1))
    if mantissa >= 100:
        mantissa, exponent = math.ceil(Fraction(mantissa, 10)), exponent + 1
    return f"{mantissa // 10}.{mantissa % 10}e{exponent:+03d}"


def percent(probability):
    return f"{float(probability) * 100:.4f}%"


def money(amount):
    return f"{float(amount):.2f}"


def duration(seconds):
    minutes = round(float(seconds) / 60)
    return f"{minutes // 60} h {minutes % 60:02d} min"


def _table(rows):
    widths = [max(len(row[column]) for row in rows) for column in range(len(rows[0]))]
    for row in rows:
        yield "  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()
