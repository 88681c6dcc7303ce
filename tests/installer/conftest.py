"""Folders of fresh hosts for the installation itself."""

import importlib.util

import pytest

from tests.installer.installing import MODULE, make_host


@pytest.fixture(scope="session")
def module_file():
    return importlib.util.find_spec(MODULE).origin


@pytest.fixture
def host_folder(tmp_path, module_file):
    return make_host(tmp_path, module_file)
