"""The wheels the variants are timed with, installed as
``Percentages.spin_wheel``, where every variant looks it up at each spin.

- ``RandomWheel``: the stand-in's own seeded generator, reseeded before every
  run, so that every run draws the same spins.
- ``CheapWheel``: those same spins, recorded once and served by a list
  iterator's ``__next__``, so that almost nothing but the caller's own work is
  timed.

Each keeps the spins ``recorded`` that it checks a run against: after a run,
``drew_all()`` tells whether the run drew exactly the recorded spins, no more
and no fewer.
"""

import operator

import Percentages

RANDOM_SPIN = Percentages.spin_wheel

# Spins drawn after a run from the random wheel: they match the recorded ones
# only if the run drew exactly as many spins (a chance of 37**-8 otherwise).
TELLTALE_SPINS = 8


def record_spins(run, seed):
    """What ``run()`` answers on the random wheel seeded with ``seed``, the
    spins it draws, and the spins that would follow them."""
    spins = []

    def recording_spin():
        spin = RANDOM_SPIN()
        spins.append(spin)
        return spin

    Percentages.seed(seed)
    Percentages.spin_wheel = recording_spin
    try:
        answer = run()
    finally:
        Percentages.spin_wheel = RANDOM_SPIN
    following = [RANDOM_SPIN() for _ in range(TELLTALE_SPINS)]
    return answer, spins, following


class RandomWheel:
    name = "random"

    def __init__(self, seed, following):
        self._seed = seed
        self.recorded = following

    def install(self):
        Percentages.seed(self._seed)
        Percentages.spin_wheel = RANDOM_SPIN

    def drew_all(self):
        return [RANDOM_SPIN() for _ in range(TELLTALE_SPINS)] == self.recorded


class CheapWheel:
    name = "cheap"

    def __init__(self, spins):
        self.recorded = spins
        self._unspun = iter(())

    def install(self):
        self._unspun = iter(self.recorded)
        Percentages.spin_wheel = self._unspun.__next__

    def drew_all(self):
        return operator.length_hint(self._unspun) == 0


def restore():
    """Puts the stand-in's own spin back."""
    Percentages.spin_wheel = RANDOM_SPIN
