"""Fixtures of the host stand-in tests."""

import pytest
import Tavarin

from demo.why_stopped import explainer


@pytest.fixture
def clock():
    """A virtual clock: the tests never sleep in real time."""
    return Tavarin.FakeClock()


@pytest.fixture
def table(clock, tmp_path):
    """A fresh table on the virtual clock, with its records in tmp_path, told
    why a session stopped as the demo tells it."""
    return Tavarin.configure(clock=clock, seed=1, output_dir=str(tmp_path), explain=explainer())


@pytest.fixture
def display(virtual_display, monkeypatch):
    """A display for Tk windows during one test: the one there is, else a
    private virtual one, so that the window is really drawn."""
    if virtual_display:
        monkeypatch.setenv("DISPLAY", virtual_display)
