"""Fixtures of the host stand-in tests; puts host/ on sys.path if the
top-level conftest has not already done so."""

import os
import sys

import pytest

HOST_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "host")
HOST_DIR = os.path.normpath(HOST_DIR)
if HOST_DIR not in map(os.path.normpath, sys.path):
    sys.path.insert(0, HOST_DIR)

import Tavarin  # noqa: E402


@pytest.fixture
def clock():
    """A virtual clock: the tests never sleep in real time."""
    return Tavarin.FakeClock()


@pytest.fixture
def table(clock, tmp_path):
    """A fresh table on the virtual clock, with its records in tmp_path."""
    return Tavarin.configure(clock=clock, seed=1, output_dir=str(tmp_path))
