"""Every script answers --help on a fresh copy of the project, before any
set-up: it prints its usage and changes nothing (no environment, no build, no
system package, not even a bytecode file)."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]

LOGGING_COMMAND = """#!/bin/sh
echo "$0 $@" >> "$(dirname "$0")/called.log"
"""


@pytest.fixture(scope="module")
def fresh_copy(tmp_path_factory):
    """The project's files as a clone has them, with nothing set up."""
    copy = tmp_path_factory.mktemp("fresh")
    listed = subprocess.run(
        ["git", "ls-files", "--cached", "--others", "--exclude-standard"],
        cwd=ROOT,
        capture_output=True,
        text=True,
        check=True,
    )
    for name in listed.stdout.splitlines():
        if (ROOT / name).is_file():
            (copy / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(ROOT / name, copy / name)
    return copy


@pytest.fixture(scope="module")
def spies(tmp_path_factory):
    """A folder of commands that only log their call, first on the path."""
    folder = tmp_path_factory.mktemp("spies")
    for name in ("sudo", "apt-get", "pip", "cmake"):
        (folder / name).write_text(LOGGING_COMMAND)
        (folder / name).chmod(0o755)
    return folder


@pytest.fixture(scope="module")
def bare_python(tmp_path_factory):
    """A folder whose python3.12 is the interpreter itself, none of the project's packages
    installed: what a fresh machine has."""
    folder = tmp_path_factory.mktemp("bare")
    base = getattr(sys, "_base_executable", sys.executable)
    (folder / "python3.12").symlink_to(base)
    (folder / "python3").symlink_to(base)
    return folder


def tree(folder):
    return {path: path.stat().st_mtime_ns for path in folder.rglob("*")}


@pytest.mark.parametrize(
    "arguments, usage, mentions",
    [
        (["test.sh", "--help"], "bash scripts/test.sh", ["sanitizer", "xvfb"]),
        (["check.sh", "--help"], "bash scripts/check.sh BUILD_FOLDER", ["clang-tidy"]),
        (["sanitized.sh", "--help"], "bash scripts/sanitized.sh COMMAND", ["malloc"]),
        (["setup.sh", "--help"], "source scripts/setup.sh", ["QUILLAN_BUILD_SETTINGS"]),
        (["system-packages.sh", "-h"], "bash scripts/system-packages.sh", ["Debian"]),
        (["bench.sh", "--help"], "bash scripts/bench.sh", ["--rounds", "--callgrind"]),
        (["demo.sh", "--help"], "bash scripts/demo.sh", ["--initial-balance", "install"]),
        (["demo.sh", "install", "--help"], "bash scripts/demo.sh install", ["--into", "--undo"]),
        (["demo.sh", "--seed", "3", "--help"], "bash scripts/demo.sh", ["--max-loss"]),
        # The analysis lists its options: its parser needs nothing beyond the interpreter.
        (["odds.sh", "--help"], "bash scripts/odds.sh", ["--base-units", "--grid-limit", "--force"]),
    ],
)
def test_every_script_answers_help_before_any_set_up(
    fresh_copy, spies, bare_python, tmp_path, arguments, usage, mentions
):
    before = tree(fresh_copy)
    env = {
        "PATH": os.pathsep.join([str(spies), str(bare_python), "/usr/bin", "/bin"]),
        "HOME": str(tmp_path),
        "LANG": "C.UTF-8",
    }
    script, *rest = arguments
    done = subprocess.run(
        ["bash", f"scripts/{script}", *rest], cwd=fresh_copy, env=env, capture_output=True, text=True, timeout=30
    )
    assert (done.returncode, done.stderr) == (0, "")
    assert done.stdout.startswith(f"usage: {usage}")
    assert all(word in done.stdout for word in mentions), done.stdout
    assert tree(fresh_copy) == before
    assert not (spies / "called.log").exists()


def test_check_without_a_build_folder_gets_one_line_and_exit_2():
    done = subprocess.run(["bash", str(ROOT / "scripts" / "check.sh")], capture_output=True, text=True, timeout=30)
    assert done.returncode == 2
    assert done.stderr.splitlines() == ["usage: bash scripts/check.sh BUILD_FOLDER (--help tells more)"]
