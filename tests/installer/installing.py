"""The installer as a host runs it: its import performs the installation,
once per process, so each installation gets a fresh interpreter."""

import shutil

from tests.installer.frontend import copy_sample
from tests.processes import run_python

MODULE = "Add_strategy_Quillan"


def make_host(folder, module_file):
    """An unfrozen host's folder: the installer beside a copy of the sample front end."""
    shutil.copy(module_file, folder)
    return copy_sample(folder)


def import_installer(folder, before="", after=""):
    """Imports the installer found in `folder`, in a fresh interpreter."""
    return run_python(f"{before}\nimport {MODULE}\n{after}", folder, cwd=folder)
