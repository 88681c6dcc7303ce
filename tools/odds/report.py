"""The command's printed report: one row per candidate base unit, then the two choices."""

from fractions import Fraction

from tools.odds.candidates import first_best
from tools.odds.estimator import RUNS


def report_lines(settings, candidates, with_exact):
    """Lines for the candidates of ``settings`` (whose own base unit is not used)."""
    yield (f"Initial balance {settings.initial_balance}, goal {settings.goal}, max loss {settings.max_loss}; "
           f"each estimate from {RUNS} simulated sessions.")
    yield ""
    yield from _table([_header(with_exact)] + [_row(candidate, with_exact) for candidate in candidates])
    yield ""
    base_units = [candidate.base_unit for candidate in candidates]
    base_unit, estimate = first_best(base_units, [candidate.estimate for candidate in candidates])
    yield f"Quillan_Optimal_Base_Unit would choose {base_unit} ({estimate:.2f}%)."
    if with_exact:
        yield _exact_choice(base_units, candidates)
        yield from (f"No exact value for base unit {c.base_unit}: {c.exact_failure}."
                    for c in candidates if c.exact_failure)
        yield f"Exact values took {sum(c.exact_seconds for c in candidates):.3f} s."


def _header(with_exact):
    return ["base unit", "estimate", "95% interval"] + (["exact"] if with_exact else [])


def _row(candidate, with_exact):
    interval = "{:.2f}% to {:.2f}%".format(*candidate.interval) if candidate.eligible else "not eligible"
    row = [str(candidate.base_unit), f"{candidate.estimate:.2f}%", interval]
    if with_exact:
        row.append(_percent(candidate.exact) if candidate.exact is not None else "-")
    return row


def _percent(probability):
    return f"{probability * 100:.4f}%"


def _table(rows):
    widths = [max(len(row[column]) for row in rows) for column in range(len(rows[0]))]
    for row in rows:
        yield "  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()


def _exact_choice(base_units, candidates):
    missing = [c.base_unit for c in candidates if c.eligible and c.exact is None]
    if missing:
        return f"The exact values choose: unknown, base unit {missing[0]} has no exact value."
    scores = [c.exact if c.eligible else Fraction(0) for c in candidates]
    base_unit, probability = first_best(base_units, scores)
    return f"The exact values choose {base_unit} ({_percent(probability)})."
