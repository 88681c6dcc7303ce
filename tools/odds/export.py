"""The figures for other programs: one record per candidate or per grid cell, as CSV rows or
one JSON document (which also holds each end-balance distribution).

Amounts of money are rounded as the text shows them (to the cent, to two significant digits
below a tenth), chances and counts are full doubles; with ``details`` every figure is.
"""

import csv
import io
import json

from tools.odds.display import decimals

MONEY = {
    "mean_balance_table_limit",
    "expected_final_balance",
    "expected_profit",
    "expected_staked",
    "expected_loss_per_hour",
    "mean_balance_lost",
    "lowest_end_balance",
    "ceiling_expected_staked",
    "ceiling_expected_loss",
}


def shown(amount):
    """An amount of money as the text shows it."""
    return round(amount, decimals(amount))


def candidate_record(candidate, seconds_per_game, details=False):
    """Every figure of one candidate; floats where the solver has fractions, None where a
    figure does not apply."""
    record = _figures(candidate, seconds_per_game)
    if not details:
        record = {
            name: shown(value) if name in MONEY and value is not None else value for name, value in record.items()
        }
    return record


def _figures(candidate, seconds_per_game):
    found = candidate.profile
    record = {
        "base_unit": candidate.base_unit,
        "not_eligible": candidate.ineligible,
        "left_out": candidate.failure,
        "estimate_left_out": candidate.estimate_failure,
        "plays": candidate.plays,
        "estimate_percent": candidate.estimate,
        "estimate_low_percent": candidate.interval[0] if candidate.interval else None,
        "estimate_high_percent": candidate.interval[1] if candidate.interval else None,
        "seconds_per_game": seconds_per_game,
    }
    figures = {
        "chance_goal": "goal",
        "chance_below_goal": "below",
        "chance_won": "goal",
        "chance_lost": "lost",
        "chance_tied": "named_tied",
        "chance_table_limit": "tied",
        "chance_tied_at_start": "tied_at_start",
        "mean_balance_table_limit": "tied_mean",
        "expected_final_balance": "final_balance",
        "expected_profit": "profit",
        "expected_staked": "staked",
        "expected_bets": "spins",
        "expected_seconds": "seconds",
        "expected_loss_per_hour": "loss_per_hour",
        "mean_balance_lost": "losing_mean",
        "lowest_end_balance": "worst",
    }
    for name, field in figures.items():
        value = getattr(found, field) if found else None
        record[name] = None if value is None else float(value)
    bound = found.outcome.bound if found else None
    record["states"] = found.outcome.states if found else None
    record["final_balance_error_bound"] = float(bound.final_balance) if bound else (0.0 if found else None)
    record["probability_relative_error_bound"] = float(bound.relative) if bound else (0.0 if found else None)
    record.update(_ceiling_record(candidate))
    return record


def _ceiling_record(candidate):
    best = candidate.ceiling
    found = best is not None
    gap = float(best.chance) - float(candidate.profile.goal) if found and candidate.profile else None
    return {
        "ceiling_chance_goal": float(best.chance) if found else None,
        "ceiling_gap": gap,
        "ceiling_strategy": best.strategy if found else None,
        "ceiling_first_bet_units": best.first_bet if found else None,
        "ceiling_expected_staked": float(best.staked) if found else None,
        "ceiling_expected_loss": float(best.loss) if found else None,
        "ceiling_expected_bets": float(best.bets) if found else None,
        "ceiling_exact": best.exact if found else None,
        "no_ceiling": candidate.no_ceiling,
    }


def end_balances(candidate):
    found = candidate.profile
    return [[float(balance), float(chance)] for balance, chance in found.ends] if found else None


def total_record(total):
    return {
        "sessions": total.sessions,
        "sessions_expected_total": total.mean,
        "sessions_chance_ahead": total.ahead,
        "sessions_total_5_percent": total.low,
        "sessions_total_median": total.median,
        "sessions_total_95_percent": total.high,
    }


def bankroll_record(play):
    return {
        "bankroll": play.bankroll,
        "bankroll_chance_ruined": play.ruined,
        "bankroll_chance_ends_above": play.above,
        "bankroll_expected_sessions": play.played,
        "bankroll_normal_chance_ruined": play.normal_ruined,
        "bankroll_normal_chance_ends_above": play.normal_above,
    }


def as_csv(records):
    columns = list(dict.fromkeys(name for record in records for name in record))
    text = io.StringIO()
    writer = csv.DictWriter(text, columns, lineterminator="\n")
    writer.writeheader()
    writer.writerows(records)
    return text.getvalue()


def as_json(document):
    return json.dumps(document, indent=2) + "\n"
