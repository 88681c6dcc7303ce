"""The figures for other programs: one record per candidate or per grid cell, as CSV rows or
one JSON document (which also holds each end-balance distribution)."""

import csv
import io
import json


def candidate_record(candidate, seconds_per_game):
    """Every figure of one candidate; floats where the solver has fractions, None where a
    figure does not apply."""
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
        "chance_table_limit": "tied",
        "mean_balance_table_limit": "tied_mean",
        "expected_final_balance": "final_balance",
        "expected_profit": "profit",
        "expected_staked": "staked",
        "expected_bets": "spins",
        "expected_seconds": "seconds",
        "expected_loss_per_hour": "loss_per_hour",
        "mean_balance_below_goal": "losing_mean",
        "lowest_end_balance": "worst",
    }
    for name, field in figures.items():
        value = getattr(found, field) if found else None
        record[name] = None if value is None else float(value)
    bound = found.outcome.bound if found else None
    record["states"] = found.outcome.states if found else None
    record["final_balance_error_bound"] = float(bound.final_balance) if bound else (0.0 if found else None)
    record["probability_relative_error_bound"] = float(bound.relative) if bound else (0.0 if found else None)
    return record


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
