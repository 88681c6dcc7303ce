"""The simulated wheel of host/Percentages.py."""

import collections

import Percentages


def test_spins_are_ints_from_0_to_36_and_all_appear():
    Percentages.seed(2024)
    counts = collections.Counter(Percentages.spin_wheel() for _ in range(37 * 2000))
    assert set(counts) == set(range(37))
    assert all(type(n) is int for n in counts)
    # chi-square with 36 degrees of freedom; 70 is far beyond its 99.99% point (~67)
    expected = 2000
    assert sum((c - expected) ** 2 / expected for c in counts.values()) < 70


def test_seed_makes_spins_repeat():
    Percentages.seed(7)
    first = [Percentages.spin_wheel() for _ in range(500)]
    Percentages.seed(7)
    assert [Percentages.spin_wheel() for _ in range(500)] == first
    Percentages.seed(8)
    assert [Percentages.spin_wheel() for _ in range(500)] != first


def test_spin_wheel_takes_no_arguments():
    import inspect

    assert not inspect.signature(Percentages.spin_wheel).parameters
