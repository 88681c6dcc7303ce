"""The commands' option types (the demo, the analysis, the benchmark): each parses a value as
the host would pass it and refuses a bad one with one clear line before anything runs; the
money settings are checked together the same way, a setting a player cannot afford, or one
too large to be counted in exact cents, refused with one line saying why."""

import argparse
import math
import os
import pathlib
import tempfile
from decimal import Decimal

from tools import files
from tools.ending import never_ends

LARGEST_AMOUNT = 10**12
"""The largest balance, goal, loss limit or base unit taken. Every balance a
session reaches stays below 2**53 cents, so doubles count it to the cent."""

PICTURE_FORMATS = {".svg": "svg", ".png": "png"}
LARGEST_SWEEP = 1000
"""Values one range may give: enough for any grid worth reading."""

STANDARD_OUTPUT = "-"
"""--output's value for standard output: ``-``, or any name of it (``/dev/stdout``)."""


class Parser(argparse.ArgumentParser):
    """An argument parser whose refusal is one line naming the bad value
    (argparse would print its whole usage block first)."""

    def error(self, message):
        self.exit(2, f"{self.prog}: {message} (--help lists the options)\n")


def command(default):
    """The command as the user typed it, for usage lines: the scripts name
    themselves in QUILLAN_COMMAND; run directly, it is `default`."""
    return os.environ.get("QUILLAN_COMMAND", default)


def _checked(convert, accept, wanted):
    """An argparse type: `convert`, then refuse what `accept` does not take."""

    def parse(text):
        try:
            value = convert(text)
        except ValueError:
            value = None
        if value is None or not accept(value):
            raise argparse.ArgumentTypeError(f"{text!r} is not {wanted}")
        return value

    parse.__name__ = wanted  # argparse names the type in some of its messages
    return parse


non_negative_number = _checked(float, lambda v: math.isfinite(v) and v >= 0, "a number of 0 or more")
positive_int = _checked(int, lambda v: v > 0, "a whole number above 0")
non_negative_int = _checked(int, lambda v: v >= 0, "a whole number of 0 or more")


def number_within(low, high):
    """An argparse type: a number from `low` to `high`, both included."""
    return _checked(float, lambda v: low <= v <= high, f"a number from {low:g} to {high:g}")


def positive_int_at_most(largest, taken):
    """An argparse type: a whole number above 0 and at most ``largest``, the most ``taken``
    (as in "sessions taken") names."""

    def parse(text):
        value = positive_int(text)
        if value > largest:
            raise argparse.ArgumentTypeError(f"{text!r} is more than the {largest:,} {taken}")
        return value

    parse.__name__ = positive_int.__name__
    return parse


def user_path(text):
    """A path as the user wrote it, taken from the folder the command was run in
    (the scripts keep that folder), made absolute so that printed paths are."""
    return pathlib.Path(os.path.abspath(os.path.expanduser(text)))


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


amount.__name__ = "an amount above 0"  # argparse names the type in some of its messages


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


def _shown(text, longest=40):
    """The value as typed, cut short when it is very long."""
    return repr(text) if len(text) <= longest else repr(text[: longest - 3] + "...")


def amounts(text):
    """One amount, or the range START:STOP:STEP with STOP included when a step lands on it,
    as a list. The steps are taken in decimal, so 0.1:0.5:0.1 gives 0.1, 0.2, ... 0.5 exactly
    as typed, and each value is an amount as the host would pass it."""
    parts = text.split(":")
    if len(parts) == 1:
        return [amount(text)]
    if len(parts) != 3:
        raise argparse.ArgumentTypeError(f"{text!r} is neither an amount nor START:STOP:STEP")
    for role, part in zip(("start", "stop", "step"), parts):
        try:
            amount(part)
        except argparse.ArgumentTypeError as error:
            raise argparse.ArgumentTypeError(f"in {text!r} the {role} {error}") from None
    start, stop, step = (Decimal(part.strip()) for part in parts)
    if stop < start:
        raise argparse.ArgumentTypeError(f"{text!r} stops below where it starts")
    count = int((stop - start) / step) + 1
    if count > LARGEST_SWEEP:
        raise argparse.ArgumentTypeError(f"{text!r} gives {count} values, more than the {LARGEST_SWEEP} taken")
    return [amount(str(start + i * step)) for i in range(count)]


amounts.__name__ = "an amount or START:STOP:STEP"  # argparse names the type in some of its messages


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


def picture_path(text):
    """An SVG or PNG file the command can write: taken from the folder the command was run
    in and made absolute, a place a file can be written to, the format named by its suffix."""
    path = user_path(text)
    if path.suffix.lower() not in PICTURE_FORMATS:
        raise argparse.ArgumentTypeError(f"{text!r} does not end in .svg or .png")
    return _writable(path)


def output_path(text):
    """Where the command writes its figures: STANDARD_OUTPUT, or a place checked as the
    picture's is."""
    if text == STANDARD_OUTPUT or _is_standard_output(text):
        return STANDARD_OUTPUT
    return _writable(user_path(text))


def _is_standard_output(text):
    try:
        return os.path.samestat(os.stat(text), os.fstat(1))
    except OSError:
        return False


def _writable(path):
    """``path`` when a file can be written there: a FIFO or a device as it stands, or a new
    or regular file (a link's target) through a scratch file beside it."""
    found = files.kind(path)
    if found == "stream":
        return path
    if found not in ("file", "missing"):
        raise argparse.ArgumentTypeError(f"{path} is a {found}")
    folder = pathlib.Path(files.target(path)).parent
    if not folder.is_dir():
        raise argparse.ArgumentTypeError(f"the folder {folder} does not exist")
    # A file is written beside its place and moved there: that needs a new file in the
    # folder, which only trying shows (permissions, read-only or special file systems).
    try:
        with tempfile.NamedTemporaryFile(dir=folder, prefix=".odds-check-"):
            pass
    except OSError as error:
        raise argparse.ArgumentTypeError(f"no file can be written in {folder}: {error.strerror}") from None
    return path
