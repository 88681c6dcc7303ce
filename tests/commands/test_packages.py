"""What each of the project's two packages installs, read from the install rules of
its CMake configuration as a plain `pip install` configures it, without a build:
the plug-in's wheel holds its two modules and their stubs and nothing else; the
analysis's holds the analysis and its solver."""

import json
import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CMAKE = pathlib.Path(sys.executable).parent / "cmake"


def install_rules(source, build):
    """Each install rule of the configuration as (kind, what it installs, where to), a
    file or folder named by its path in the project."""
    query = build / ".cmake" / "api" / "v1" / "query" / "codemodel-v2"
    query.parent.mkdir(parents=True)
    query.touch()
    # The build's tools run as a build runs them, without a sanitizer run's preloaded runtimes.
    env = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
    subprocess.run(
        [CMAKE, "-S", source, "-B", build, f"-DPython_EXECUTABLE={sys.executable}"],
        check=True,
        capture_output=True,
        env=env,
    )
    reply = build / ".cmake" / "api" / "v1" / "reply"
    (index,) = reply.glob("index-*.json")
    model = json.loads((reply / json.loads(index.read_text())["reply"]["codemodel-v2"]["jsonFile"]).read_text())
    (configuration,) = model["configurations"]
    rules = []
    for directory in configuration["directories"]:
        for rule in json.loads((reply / directory["jsonFile"]).read_text()).get("installers", []):
            if rule["type"] == "target":
                what = configuration["targets"][rule["targetIndex"]]["name"]
            else:
                folder = (source / directory["source"]).resolve()
                what = tuple((folder / path).resolve().relative_to(ROOT).as_posix() for path in rule["paths"])
            rules.append((rule["type"], what, rule["destination"]))
    return sorted(rules)


@pytest.mark.skipif(not CMAKE.exists(), reason="the build's cmake is not in this environment")
@pytest.mark.parametrize(
    "source, rules",
    [
        (
            ".",
            [
                ("file", ("stubs/Quillan.pyi", "stubs/Add_strategy_Quillan.pyi"), "."),
                ("target", "Add_strategy_Quillan", "."),
                ("target", "Quillan", "."),
            ],
        ),
        ("tools", [("directory", ("tools",), "tools"), ("target", "odds_chain", "quillan_tools")]),
    ],
    ids=["plug-in", "analysis"],
)
def test_each_package_installs_its_own_modules_only(tmp_path, source, rules):
    assert install_rules(ROOT / source, tmp_path / "build") == sorted(rules)
