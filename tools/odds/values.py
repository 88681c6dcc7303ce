"""The command's own argparse types: a place for the picture or the output, and the values
of a sweep. Each refuses a bad value with one clear line, before anything is estimated,
solved or written."""

import argparse
import os
import pathlib
import tempfile
from decimal import Decimal

from tools import files
from tools.arguments import user_path
from tools.money import amount

PICTURE_FORMATS = {".svg": "svg", ".png": "png"}
LARGEST_SWEEP = 1000
"""Values one range may give: enough for any grid worth reading."""


STANDARD_OUTPUT = "-"
"""--output's value for standard output: ``-``, or any name of it (``/dev/stdout``)."""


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
