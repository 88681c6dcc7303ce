"""The stand-in host modules are importable by their plain names, as the
plug-in expects them, without being installed; the project's own tooling
(bench, tools) is importable from the repository root."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parent.parent
if str(ROOT) not in sys.path:
    sys.path.insert(0, str(ROOT))

from tests.wheels import ScriptedWheel  # noqa: E402
from tools import stand_ins  # noqa: E402

stand_ins.put_on_path()


@pytest.fixture
def quillan():
    import Quillan

    return Quillan


@pytest.fixture
def scripted_wheel(quillan, monkeypatch):
    """Installs a scripted wheel as Quillan's Percentages module."""

    def install(spins):
        wheel = ScriptedWheel(spins)
        monkeypatch.setattr(quillan, "Percentages", wheel.module)
        return wheel

    return install


@pytest.fixture(scope="session")
def installer(tmp_path_factory):
    """The installer module in this process, for calls of its insertion
    functions; its import installed into a scratch copy of the sample front end."""
    import importlib

    from tests.installer.frontend import copy_sample

    scratch = copy_sample(tmp_path_factory.mktemp("scratch_frontend"))
    sys._MEIPASS = str(scratch)
    try:
        return importlib.import_module("Add_strategy_Quillan")
    finally:
        del sys._MEIPASS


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
