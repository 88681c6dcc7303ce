"""The picture's argparse type: it refuses a place where no picture can be written with one
clear line, before anything is estimated, solved or written."""

import argparse
import tempfile

from tools.arguments import user_path

PICTURE_FORMATS = {".svg": "svg", ".png": "png"}


def picture_path(text):
    """An SVG or PNG file the command can write: taken from the folder the command was run
    in and made absolute, its folder existing and writable, the format named by its suffix."""
    path = user_path(text)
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
