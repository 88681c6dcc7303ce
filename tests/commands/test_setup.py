"""scripts/setup.sh on a small copy of the project, with an environment whose
interpreter only logs what pip would be asked to do: the second run of a
command does no pip work, and a changed source, requirement or build setting
is still picked up."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]

PYTHON = f"""#!/bin/sh
if [ "$1" = -m ] && [ "$2" = pip ]; then
    echo "$@" >> "$(dirname "$0")/pip.log"
    exit 0
fi
exec {sys.executable} "$@"
"""


@pytest.fixture
def project(tmp_path):
    """A project with the real setup script, and an environment already made."""
    shutil.copytree(ROOT / "scripts", tmp_path / "scripts")
    for name, text in {
        "requirements/build.txt": "scikit-build-core\n",
        "requirements/test.txt": "pytest\n",
        "src/a.cpp": "int a;\n",
        "src/b.cpp": "int b;\n",
        "stubs/Quillan.pyi": "",
        "CMakeLists.txt": "",
        "pyproject.toml": "",
    }.items():
        (tmp_path / name).parent.mkdir(parents=True, exist_ok=True)
        (tmp_path / name).write_text(text)
    venv = tmp_path / ".venv"
    (venv / "bin").mkdir(parents=True)
    (venv / "bin" / "python").write_text(PYTHON)
    (venv / "bin" / "python").chmod(0o755)
    site = venv / "lib" / "python3.12" / "site-packages"
    site.mkdir(parents=True)
    (site / "Quillan.cpython-312-x86_64-linux-gnu.so").write_text("")
    return tmp_path


def setup(project, *requirements, settings=""):
    """The pip commands one set-up ran, as (requirements or build, what they name)."""
    log = project / ".venv" / "bin" / "pip.log"
    log.unlink(missing_ok=True)
    env = dict(os.environ, QUILLAN_BUILD_SETTINGS=settings)
    env.pop("QUILLAN_VENV", None)
    script = f'source "{project}/scripts/setup.sh" "$@"'
    done = subprocess.run(["bash", "-c", script, "setup", *requirements], env=env, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    runs = log.read_text().splitlines() if log.exists() else []
    return ["build" if "--no-build-isolation" in run else "requirements" for run in runs]


def test_a_second_run_does_no_pip_work_and_changes_are_picked_up(project):
    assert setup(project, "test") == ["requirements", "build"]
    assert setup(project, "test") == []
    (project / "src" / "a.cpp").write_text("int a = 1;\n")
    assert setup(project, "test") == ["build"]
    (project / "requirements" / "test.txt").write_text("pytest>=8\n")
    assert setup(project, "test") == ["requirements"]
    assert setup(project, "test", settings="-C cmake.define.X=ON") == ["build"]
    assert setup(project, settings="-C cmake.define.X=ON") == ["requirements"]  # another set of files
    assert setup(project, "test", settings="-C cmake.define.X=ON") == []


def test_a_removed_build_is_made_again(project):
    setup(project, "test")
    for module in (project / ".venv" / "lib" / "python3.12" / "site-packages").glob("Quillan*"):
        module.unlink()
    assert setup(project, "test") == ["build"]


def test_without_python_312_one_line_and_exit_1_with_nothing_created(project):
    shutil.rmtree(project / ".venv")
    env = {"PATH": "/usr/bin:/bin", "HOME": str(project)}  # neither python3.12 nor pyenv here
    done = subprocess.run(
        ["bash", "-c", f'source "{project}/scripts/setup.sh"'], env=env, capture_output=True, text=True
    )
    assert done.returncode == 1
    assert done.stderr.splitlines() == [
        "Python 3.12 was not found: install it (e.g. 'pyenv install 3.12') or put python3.12 on PATH."
    ]
    assert not (project / ".venv").exists()


def build_folder(project):
    """The build folder that the last set-up's build was given."""
    (build,) = [run for run in (project / ".venv" / "bin" / "pip.log").read_text().splitlines() if "--no-build" in run]
    (folder,) = re.findall(r"build-dir=(\S+)", build)
    return folder


def test_each_set_of_build_settings_builds_in_a_folder_of_its_own(project):
    testing = "-C cmake.define.QUILLAN_TESTING=ON"
    assert setup(project, "test", settings=testing) == ["requirements", "build"]
    test_build = build_folder(project)
    assert setup(project) == ["requirements", "build"]  # the user's build after the tests'
    users_build = build_folder(project)
    assert test_build != users_build
    assert all(folder.startswith(f"{project}/build/") for folder in (test_build, users_build))
    assert setup(project, "test", settings=testing) == ["build"]
    assert build_folder(project) == test_build  # and back: the same folder, built on
    assert setup(project, settings=f"{testing} -C build-dir=/elsewhere") == ["build"]
    assert build_folder(project) == "/elsewhere"  # a folder named in the settings is kept


@pytest.mark.parametrize(
    "requirements, built",
    [
        (("tools",), [".", "tools"]),
        (("test",), [".", "tools"]),
        (("demo",), [".", "tools"]),
        (("bench",), [".", "tools"]),
        ((), ["."]),
    ],
)
def test_the_analysis_is_built_for_the_sets_that_run_it_in_a_folder_of_its_own(project, requirements, built):
    (project / "tools").mkdir()
    (project / "tools" / "pyproject.toml").write_text("")
    solver = project / ".venv" / "lib" / "python3.12" / "site-packages" / "quillan_tools" / "odds_chain.so"
    solver.parent.mkdir()
    solver.write_text("")  # as the analysis's build leaves it
    setup(project, *requirements)
    runs = [run.split() for run in (project / ".venv" / "bin" / "pip.log").read_text().splitlines()]
    builds = {
        pathlib.Path(run[-1]).relative_to(project).as_posix(): run for run in runs if "--no-build-isolation" in run
    }
    assert list(builds) == built
    folders = {re.search(r"build-dir=(\S+)", " ".join(run))[1] for run in builds.values()}
    assert len(folders) == len(built)
    assert setup(project, *requirements) == []
