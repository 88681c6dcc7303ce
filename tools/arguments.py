"""Command-line values as the host would pass them, and argparse types that
refuse a bad value with one clear line before anything runs."""

import argparse
import math
import os
import pathlib


def amount(text):
    """A money amount as the host passes it: an int when written as one, else a float."""
    try:
        return int(text)
    except ValueError:
        return float(text)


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


def _finite(value):
    return math.isfinite(value)


positive_amount = _checked(amount, lambda v: _finite(v) and v > 0, "an amount above 0")
non_negative_amount = _checked(amount, lambda v: _finite(v) and v >= 0, "an amount of 0 or more")
positive_number = _checked(float, lambda v: _finite(v) and v > 0, "a number above 0")
non_negative_number = _checked(float, lambda v: _finite(v) and v >= 0, "a number of 0 or more")
positive_int = _checked(int, lambda v: v > 0, "a whole number above 0")
non_negative_int = _checked(int, lambda v: v >= 0, "a whole number of 0 or more")


def number_within(low, high):
    """An argparse type: a number from `low` to `high`, both included."""
    return _checked(float, lambda v: low <= v <= high, f"a number from {low:g} to {high:g}")


def user_path(text):
    """A path as the user wrote it, taken from the folder the command was run in
    (the scripts keep that folder), made absolute so that printed paths are."""
    return pathlib.Path(os.path.abspath(os.path.expanduser(text)))


class Parser(argparse.ArgumentParser):
    """An argument parser whose refusal is one line naming the bad value
    (argparse would print its whole usage block first)."""

    def error(self, message):
        self.exit(2, f"{self.prog}: {message} (--help lists the options)\n")


def command(default):
    """The command as the user typed it, for usage lines: the scripts name
    themselves in QUILLAN_COMMAND; run directly, it is `default`."""
    return os.environ.get("QUILLAN_COMMAND", default)
