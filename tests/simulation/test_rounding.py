"""Two-decimal rounding of floats gives exactly the interpreter's round(x, 2)."""

import math
import random
import struct

import pytest


@pytest.fixture(scope="module")
def round_to_cents():
    """The native rounding, reached through the test-only module."""
    return pytest.importorskip("quillan_testing", reason="needs the test build (QUILLAN_TESTING=ON)").round_to_cents


def random_floats(rng, count):
    """Amounts, three-decimal ties, values within a hair of a half cent, any bit pattern, huge values."""
    for _ in range(count):
        kind = rng.randrange(5)
        if kind == 0:
            yield rng.uniform(-1e4, 1e4)
        elif kind == 1:
            yield rng.randint(-(10**9), 10**9) / 1000
        elif kind == 2:
            yield math.nextafter(rng.randint(-(10**6), 10**6) / 1000 + 0.0005, rng.choice([-math.inf, math.inf]))
        elif kind == 3:
            yield struct.unpack("d", struct.pack("Q", rng.getrandbits(64)))[0]
        else:
            yield rng.uniform(-1e17, 1e17)


def test_random_floats_round_as_the_interpreter_does(round_to_cents):
    for x in random_floats(random.Random(2026), 300_000):
        if not math.isnan(x):
            assert repr(round_to_cents(x)) == repr(round(x, 2)), x


@pytest.mark.parametrize(
    "x",
    [
        2.675,
        0.125,
        0.375,
        -0.125,
        -0.004,
        -0.005,
        1.005,
        -2.675,
        0.005,
        1e-300,
        -1e-300,
        4503599627370.495,
        math.nextafter(1e13, 0),
        -math.nextafter(1e13, 0),
        1e13 + 0.125,
        5e15 + 0.5,
        0.0,
        -0.0,
        math.inf,
        -math.inf,
        1e308,
        5e-324,
    ],
)
def test_ties_signs_and_extremes(round_to_cents, x):
    assert repr(round_to_cents(x)) == repr(round(x, 2))
