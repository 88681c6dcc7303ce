"""Fixtures of the host stand-in tests."""

import pytest
import Tavarin


@pytest.fixture
def clock():
    """A virtual clock: the tests never sleep in real time."""
    return Tavarin.FakeClock()


@pytest.fixture
def table(clock, tmp_path):
    """A fresh table on the virtual clock, with its records in tmp_path."""
    return Tavarin.configure(clock=clock, seed=1, output_dir=str(tmp_path))
