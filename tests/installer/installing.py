"""The installer as a host runs it: its import performs the installation,
once per process, so each installation gets a fresh interpreter."""

import os
import shutil
import subprocess
import sys
import time

from tests.installer.frontend import copy_sample
from tests.processes import run_python
from tools.stand_ins import HOST

MODULE = "Add_strategy_Quillan"


def make_host(folder, module_file):
    """An unfrozen host's folder: the installer beside a copy of the sample front end."""
    shutil.copy(module_file, folder)
    return copy_sample(folder)


def import_installer(folder, before="", after=""):
    """Imports the installer found in `folder`, in a fresh interpreter."""
    return run_python(f"{before}\nimport {MODULE}\n{after}", folder, cwd=folder)


# Each waits for the starting signal with the module already found, so that
# the installations themselves overlap rather than the interpreters' starts.
AT_THE_SIGNAL = f"""
import importlib.util, os, sys, time
spec = importlib.util.find_spec({MODULE!r})
while not os.path.exists(sys.argv[1]):
    time.sleep(0.001)
import {MODULE}
"""


def import_installers_at_once(folder, count):
    """Imports the installer found in `folder` in `count` fresh interpreters
    at the same moment; their outputs and exit statuses."""
    signal = folder.parent / f"{folder.name}.go"
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([str(folder), str(HOST), os.environ.get("PYTHONPATH", "")]))
    processes = [
        subprocess.Popen(
            [sys.executable, "-c", AT_THE_SIGNAL, str(signal)],
            env=env,
            cwd=folder,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
        )
        for _ in range(count)
    ]
    time.sleep(0.5)  # their interpreters started
    signal.write_text("")
    results = [(process.communicate(timeout=120)[0], process.returncode) for process in processes]
    signal.unlink()
    return results
