"""The command's argparse types: each refuses a bad value with one clear line, before
anything is estimated, solved or written."""

import argparse
import math
import os
import pathlib
import tempfile

from tools.arguments import amount

PICTURE_FORMATS = {".svg": "svg", ".png": "png"}


def _checked(convert, accept, wanted):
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


positive_amount = _checked(amount, lambda value: math.isfinite(value) and value > 0, "an amount above 0")
positive_number = _checked(float, lambda value: math.isfinite(value) and value > 0, "a number above 0")
positive_int = _checked(int, lambda value: value > 0, "a whole number above 0")


def picture_path(text):
    """An SVG or PNG file the command can write: taken from the folder the command was run
    in and made absolute, its folder existing and writable, the format named by its suffix."""
    path = pathlib.Path(os.path.abspath(os.path.expanduser(text)))
    if path.suffix.lower() not in PICTURE_FORMATS:
        raise argparse.ArgumentTypeError(f"{text!r} does not end in .svg or .png")
    if path.is_dir():
        raise argparse.ArgumentTypeError(f"{path} is a folder")
    if not path.parent.is_dir():
        raise argparse.ArgumentTypeError(f"the folder {path.parent} does not exist")
    # The picture is written beside its place and moved there: that needs a new file in the
    # folder, which only trying shows (permissions, read-only or special file systems).
    try:
        with tempfile.NamedTemporaryFile(dir=path.parent, prefix=".odds-check-"):
            pass
    except OSError as error:
        raise argparse.ArgumentTypeError(f"no file can be written in {path.parent}: {error.strerror}") from None
    return path
