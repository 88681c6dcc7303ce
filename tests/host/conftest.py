"""Fixtures of the host stand-in tests."""

import os
import shutil
import subprocess
import sys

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


@pytest.fixture
def display(virtual_display, monkeypatch):
    """A display for Tk windows during one test: the one there is, else a
    private virtual one, so that the window is really drawn."""
    if virtual_display:
        monkeypatch.setenv("DISPLAY", virtual_display)


@pytest.fixture(scope="session")
def virtual_display():
    """The name of a virtual display (Xvfb) when there is no real one. One for
    the whole run: Tk keeps its connection to a display after its windows are gone."""
    if os.environ.get("DISPLAY") or sys.platform in ("win32", "darwin"):
        yield None
        return
    xvfb = shutil.which("Xvfb")
    if xvfb is None:
        pytest.skip("no display, and no Xvfb to make one (Debian package xvfb)")
    read, write = os.pipe()
    server = subprocess.Popen(
        [xvfb, "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
        pass_fds=[write],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write)
    with os.fdopen(read) as answer:
        number = answer.readline().strip()  # Xvfb writes its display number once it is ready
    try:
        if not number:
            pytest.fail("Xvfb did not start")
        yield f":{number}"
    finally:
        server.terminate()
        server.wait(timeout=10)
