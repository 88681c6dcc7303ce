"""SIGTERM ends the demo as Ctrl-C does: what was played is kept and said, and
the exit status tells which of the two it was (143 or 130)."""

import signal


class Terminated(KeyboardInterrupt):
    """The demo was told to end by SIGTERM."""


def terminate_on_sigterm():
    signal.signal(signal.SIGTERM, _raise_terminated)


def _raise_terminated(*_):
    raise Terminated


def status_of(stop):
    """The exit status of a run cut short by ``stop``."""
    return 128 + signal.SIGTERM if isinstance(stop, Terminated) else 130
