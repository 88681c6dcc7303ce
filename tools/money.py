"""Money settings checked once for every command (the demo and the analysis):
a setting a player cannot afford, or one too large to be counted in exact
cents, is refused with one line saying why, before anything runs."""

import argparse
import math

from tools.ending import never_ends

LARGEST_AMOUNT = 10**12
"""The largest balance, goal, loss limit or base unit taken. Every balance a
session reaches stays below 2**53 cents, so doubles count it to the cent."""


def amount(text):
    """A money amount as the host passes it: an int when written as one, else a
    float. Refused when it is not a finite number above 0 or passes
    LARGEST_AMOUNT (a 400-digit int is refused here, before any arithmetic
    could overflow, and so is 1e999, which a float would take as infinite)."""
    value = _number(text)
    if value is None or (isinstance(value, float) and not _finite_as_written(value, text)) or value <= 0:
        raise argparse.ArgumentTypeError(f"{_shown(text)} is not an amount above 0{_decimal_point_hint(text)}")
    if value > LARGEST_AMOUNT:
        raise argparse.ArgumentTypeError(f"{_shown(text)} is over the largest amount taken, {LARGEST_AMOUNT:,}")
    return value


def _number(text):
    try:
        return int(text)
    except ValueError:
        pass
    try:
        return float(text)
    except ValueError:
        return None


def _finite_as_written(value, text):
    """Whether a float is a number: not NaN, and not infinity written as such (a number too
    large for a float, 1e999, is infinite too, and is refused as too large)."""
    return not math.isnan(value) and text.strip().lstrip("+-").lower() not in ("inf", "infinity")


def _decimal_point_hint(text):
    """For a comma, as in 0,5 or 1,000: how amounts are written."""
    if "," in text:
        return "; amounts take a decimal point and no comma, as in 0.5 or 1000"
    return ""


amount.__name__ = "an amount above 0"  # argparse names the type in some of its messages


def _shown(text, longest=40):
    """The value as typed, cut short when it is very long."""
    return repr(text) if len(text) <= longest else repr(text[: longest - 3] + "...")


def settings_refusal(initial_balance, goal, max_loss):
    """Why a session could not be played with these money settings, or None.

    Each amount has passed `amount`. The loss limit may not pass the balance:
    the session would stake money the player does not have, which a table
    refuses mid-bet; and the goal's balance must fit as the others do."""
    if max_loss > initial_balance:
        return f"--max-loss {max_loss} is more than --initial-balance {initial_balance}"
    if initial_balance + goal > LARGEST_AMOUNT:
        return (
            f"--initial-balance {initial_balance} with --goal {goal} passes the largest balance taken, "
            f"{LARGEST_AMOUNT:,}"
        )
    return None


def base_unit_refusal(base_unit, initial_balance, goal, max_loss, live=False, option="--base-unit"):
    """Why a session with this base unit could never end, in one line naming
    ``option``, the command's option that gave it, or None.

    Each amount has passed `amount`. ``live``: played at a live table, which
    takes stakes and keeps the balance in cents (the demo); otherwise as the
    simulator plays it (the estimates and the exact odds)."""
    reason = never_ends(base_unit, initial_balance, goal, max_loss, live=live)
    return None if reason is None else f"{option} {base_unit} is too small: {reason}"
