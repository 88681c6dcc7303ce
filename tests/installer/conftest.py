"""The installer in this process, for calls of its insertion functions, and
folders of fresh hosts for the installation itself."""

import importlib
import importlib.util
import sys

import pytest

from tests.installer.frontend import copy_sample
from tests.installer.installing import MODULE, make_host


@pytest.fixture(scope="session")
def installer(tmp_path_factory):
    """The module in this process; its import installed into a scratch copy."""
    scratch = copy_sample(tmp_path_factory.mktemp("scratch_frontend"))
    sys._MEIPASS = str(scratch)
    try:
        return importlib.import_module(MODULE)
    finally:
        del sys._MEIPASS


@pytest.fixture(scope="session")
def module_file():
    return importlib.util.find_spec(MODULE).origin


@pytest.fixture
def host(tmp_path, module_file):
    return make_host(tmp_path, module_file)
