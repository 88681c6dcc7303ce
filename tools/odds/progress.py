"""The command's progress: one line on standard error, redrawn in place, shown only when that
is a terminal (a file or a pipe gets nothing)."""

import shutil
import sys
import time

from tools.odds.display import duration

REDRAW_SECONDS = 0.1
"""The line is redrawn at most this often: a terminal keeps up, and the work is not slowed."""


class Progress:
    def __init__(self, stream=None):
        self.stream = stream or sys.stderr
        self.shown = self.stream.isatty()
        self.drawn = None
        self.redrawn = 0.0

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.clear()

    def show(self, text, now=False):
        """Shows ``text`` in place of the line before (not more often than REDRAW_SECONDS
        unless ``now``)."""
        if not self.shown or text == self.drawn:
            return
        moment = time.monotonic()
        if not now and moment - self.redrawn < REDRAW_SECONDS:
            return
        width = shutil.get_terminal_size().columns - 1
        self.stream.write("\r" + text[:width] + "\x1b[K")
        self.stream.flush()
        self.drawn, self.redrawn = text, moment

    def clear(self):
        if self.drawn is not None:
            self.stream.write("\r\x1b[K")
            self.stream.flush()
            self.drawn = None


def timed(expected, elapsed):
    """ "about 11 s, 4 s so far": what a wait is expected to take beside what it has taken."""
    so_far = f"{elapsed:.0f} s so far"
    if expected is None:
        return so_far
    return f"{duration(expected)}, {so_far}".replace(" seconds", " s")
