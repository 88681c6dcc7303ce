"""Wheels for the tests: stand-ins for the host's Percentages module whose
spin_wheel answers the spins a test chooses."""

import itertools
import types

_END = object()


def percentages(spin_wheel):
    """A Percentages module whose spin_wheel is the given function."""
    return types.SimpleNamespace(spin_wheel=spin_wheel)


class ScriptedWheel:
    """A wheel that answers the given spins in order and records each draw;
    past the end of the script it raises ``past_the_end``, by default an
    AssertionError, so a session that should have stopped cannot run on unnoticed."""

    def __init__(self, spins, past_the_end=None):
        self._spins = iter(spins)
        self._past_the_end = past_the_end
        self.drawn = []

    def spin_wheel(self):
        spin = next(self._spins, _END)
        if spin is _END:
            raise self._past_the_end or AssertionError("the wheel was spun more often than scripted")
        self.drawn.append(spin)
        return spin

    @property
    def module(self):
        """This wheel as the host's Percentages module."""
        return percentages(self.spin_wheel)


def cycling(spins, start=0):
    """A wheel that answers ``spins`` round and round, from ``start`` on."""
    return ScriptedWheel(itertools.islice(itertools.cycle(spins), start, None))


def drawing(generator):
    """A wheel that draws every spin uniformly from the 37 pockets with ``generator``."""
    return ScriptedWheel(iter(lambda: generator.randrange(37), None))
