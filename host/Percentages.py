"""Stand-in for the host module ``Percentages``: the simulated wheel.

The strategy's simulator calls :func:`spin_wheel` once per
simulated spin, millions of times in a benchmark, so the function is kept to
one bound-method call and two arithmetic operations.

Public API:

* ``spin_wheel()`` -- the winning number of one spin of a single-zero wheel,
  an ``int`` from 0 to 36, all 37 pockets equally likely.
* ``seed(n=None)`` -- reseed the module's generator (``None``: from the
  operating system), making the following spins reproducible.

This is a project stand-in for tests and the demo, not the host's module.
"""

import random

_rng = random.Random()
_random = _rng.random  # bound once: spin_wheel pays one global lookup


def seed(n=None):
    """Reseed the wheel's generator with ``n`` (any value ``random.seed`` takes).

    ``seed(n)`` followed by the same number of spins always gives the same
    numbers; ``seed()`` or ``seed(None)`` seeds from the operating system.
    """
    _rng.seed(n)


def spin_wheel():
    """Return the winning number of one random spin: an int, 0 to 36.

    ``int(random() * 37)``: ``random()`` is one of 2**53 equally likely
    multiples of 2**-53 in [0, 1), so each pocket gets 2**53 / 37 of them,
    give or take one: uniform to within about 4e-15 relative, far below
    anything a simulation can measure, at a fraction of ``randrange``'s cost.
    """
    return int(_random() * 37)
