"""The type stubs installed with the modules describe their real signatures."""

import ast
import json
import pathlib
import shutil

import pytest

from tests.processes import run_python

ROOT = pathlib.Path(__file__).resolve().parents[2]

SIGNATURES = """
import inspect, json, sys
sys._MEIPASS = {scratch!r}  # the installation patches a scratch copy of the front end
import {module}
print(json.dumps({{name: list(inspect.signature(value).parameters)
                   for name, value in vars({module}).items() if callable(value) and not isinstance(value, type)
                   and getattr(value, "__module__", None) == "{module}"}}))
"""


def stub_signatures(module):
    tree = ast.parse((ROOT / "stubs" / f"{module}.pyi").read_text())
    return {
        node.name: [argument.arg for argument in node.args.args]
        for node in tree.body
        if isinstance(node, ast.FunctionDef)
    }


def real_signatures(module, scratch):
    shutil.copytree(ROOT / "host" / "frontend", scratch, dirs_exist_ok=True)
    result = run_python(SIGNATURES.format(module=module, scratch=str(scratch)))
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout.splitlines()[-1])


def test_stubs_match_the_real_functions(tmp_path):
    for module in ("Quillan", "Add_strategy_Quillan"):
        assert stub_signatures(module) == real_signatures(module, tmp_path / module)


def test_stubs_are_installed_beside_the_modules():
    import Quillan

    folder = pathlib.Path(Quillan.__file__).parent
    if "site-packages" not in folder.parts:
        pytest.skip("the module in use is a development build, not an installation")
    assert (folder / "Quillan.pyi").read_text() == (ROOT / "stubs" / "Quillan.pyi").read_text()
    assert (folder / "Add_strategy_Quillan.pyi").exists()
