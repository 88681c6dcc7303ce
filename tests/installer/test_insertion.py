"""The three insertion functions: where the text goes after the first anchor
line, what is reported instead of raised, and a rewrite that either
completes or leaves the file as it was."""

import os
import shutil
import subprocess
import sys

import pytest

from tests.installer.installing import MODULE

LETTERS = "A\nB\nC\nD\nE\n"


@pytest.fixture
def folder(tmp_path):
    folder = tmp_path / "front"
    folder.mkdir()
    return folder


def make_file(folder, content):
    path = folder / "page.txt"
    path.write_bytes(content.encode())
    return path


def platform_text(text):
    return text.replace("\n", os.linesep).encode()


def snapshot(path):
    """What a rewrite would change: the bytes, the inode, the folder's entries."""
    return path.read_bytes(), path.stat().st_ino, sorted(os.listdir(path.parent))


@pytest.mark.parametrize(
    "function, expected",
    [
        ("add_code_after_line", "A\nX\nB\nC\nD\nE\n"),
        ("add_code_after_two_lines", "A\nB\n\nX\nB\nC\nD\nE\n"),
        ("add_code_after_three_lines", "A\nB\nC\nD\n\nX\nB\nC\nD\nE\n"),
    ],
)
def test_the_three_placements(installer, folder, capsys, function, expected):
    path = make_file(folder, LETTERS)
    result = getattr(installer, function)(target_line="A", file_path=str(path), code_to_add="\nX\n")
    assert result is None
    assert path.read_bytes() == platform_text(expected)
    assert capsys.readouterr().out == ""
    assert os.listdir(folder) == ["page.txt"]


@pytest.mark.parametrize(
    "function, before, code, target, after",
    [
        ("add_code_after_line", "", "\nX\n", "", None),
        ("add_code_after_three_lines", "A\nB\n", "\nX\n", "Z", None),
        ("add_code_after_line", "a\nb\n", "X", "A", None),
        ("add_code_after_two_lines", "A\nB\n", "\nX\n", "", "A\nB\n\nX\nB\n"),
        ("add_code_after_line", "xA1\nB\nA2\n", "\nX\n", "A", "xA1\nX\nB\nA2\n"),
        ("add_code_after_line", "A\nB\n", "X", "A", "AXB\n"),
        ("add_code_after_line", "A\nB", "\nX\n", "B", "A\nB\nX\n"),
        ("add_code_after_two_lines", "A\nB", "X", "B", "A\nBX"),
        ("add_code_after_three_lines", "A\nB\nC\n", "\nX\n", "A", "A\n\nX\nB\nC\n"),
        ("add_code_after_line", "A\r\nB\rC\n", "\nX\n", "B", "A\nB\nX\nC\n"),
    ],
    ids=["empty file", "no anchor", "case differs", "empty anchor", "first match only", "joined to the anchor",
         "last line without line feed", "nothing after the anchor", "too few lines to copy", "any line ends"],
)
def test_edge_cases(installer, folder, capsys, function, before, code, target, after):
    path = make_file(folder, before)
    unchanged = snapshot(path)
    getattr(installer, function)(str(path), code, target)
    if after is None:
        assert capsys.readouterr().out == f"Target line '{target}' not found in file. Code not added.\n"
        assert snapshot(path) == unchanged
    else:
        assert capsys.readouterr().out == ""
        assert path.read_bytes() == platform_text(after)


def test_a_second_call_inserts_again(installer, folder):
    path = make_file(folder, "A\nB\nA\n")
    for _ in range(2):
        installer.add_code_after_line(str(path), "\nX\n", "A")
    assert path.read_bytes() == platform_text("A\nX\nX\nB\nA\n")


@pytest.mark.parametrize(
    "content, target, message",
    [
        (None, "A", "[Errno 2] No such file or directory: '{path}'"),
        ("A\n", 5, "'in <string>' requires string as left operand, not int"),
    ],
    ids=["missing file", "anchor of the wrong type"],
)
def test_ordinary_errors_are_printed(installer, folder, capsys, content, target, message):
    path = folder / "page.txt"
    if content is not None:
        path.write_text(content)
    installer.add_code_after_line(str(path), "X", target)
    assert capsys.readouterr().out == "An error occurred: " + message.format(path=path) + "\n"
    assert os.listdir(folder) == ([] if content is None else ["page.txt"])


def test_an_undecodable_file_is_reported(installer, folder, capsys):
    path = folder / "page.txt"
    path.write_bytes(b"A\n\xff\n")
    installer.add_code_after_line(str(path), "X", "A")
    output = capsys.readouterr().out
    assert output.startswith("An error occurred: ") and "can't decode byte 0xff" in output
    assert path.read_bytes() == b"A\n\xff\n"


class Interrupting:
    """A path whose use raises the given kind of exception."""

    def __init__(self, kind):
        self.kind = kind

    def __fspath__(self):
        raise self.kind()


@pytest.mark.parametrize("kind", [KeyboardInterrupt, SystemExit])
def test_interrupts_and_exits_pass_through(installer, kind):
    with pytest.raises(kind):
        installer.add_code_after_three_lines(Interrupting(kind), "X", "A")


class FailingOs:
    """The module's `os`, with one operation that fails."""

    def __init__(self, operation, error):
        self.operation, self.error = operation, error

    def __getattr__(self, name):
        if name != self.operation:
            return getattr(os, name)

        def failing(*arguments):
            raise self.error

        return failing


@pytest.mark.parametrize(
    "code, failing_os, reported",
    [
        ("\nX\ud800\n", None, "can't encode character '\\ud800'"),
        (5, None, "write() argument must be str, not int"),
        ("\nX\n", FailingOs("replace", OSError("disk full")), "disk full"),
        ("\nX\n", FailingOs("fsync", OSError("device gone")), "device gone"),
    ],
    ids=["text the encoding cannot hold", "text of the wrong type", "replace fails", "sync fails"],
)
def test_a_failed_rewrite_leaves_the_file_as_it_was(installer, folder, capsys, monkeypatch, code, failing_os,
                                                     reported):
    path = make_file(folder, LETTERS * 1000 + "END\n")  # far more than one buffer before the anchor
    unchanged = snapshot(path)
    if failing_os is not None:
        monkeypatch.setattr(installer, "os", failing_os)
    installer.add_code_after_line(str(path), code, "END")
    output = capsys.readouterr().out
    assert output.startswith("An error occurred: ") and reported in output and output.count("\n") == 1
    assert snapshot(path) == unchanged


def test_an_interrupted_rewrite_leaves_the_file_as_it_was(installer, folder, monkeypatch):
    path = make_file(folder, LETTERS)
    unchanged = snapshot(path)
    monkeypatch.setattr(installer, "os", FailingOs("replace", KeyboardInterrupt()))
    with pytest.raises(KeyboardInterrupt):
        installer.add_code_after_line(str(path), "\nX\n", "C")
    assert snapshot(path) == unchanged


def test_the_rewrite_keeps_the_permission_bits(installer, folder):
    path = make_file(folder, LETTERS)
    path.chmod(0o751)
    installer.add_code_after_line(str(path), "\nX\n", "A")
    assert path.stat().st_mode & 0o7777 == 0o751
    assert path.read_bytes() == platform_text("A\nX\nB\nC\nD\nE\n")


def test_a_linked_file_is_rewritten_at_its_target(installer, folder, tmp_path):
    target = make_file(folder, LETTERS)
    link = tmp_path / "link.txt"
    link.symlink_to(os.path.relpath(target, tmp_path))
    installer.add_code_after_line(str(link), "\nX\n", "A")
    assert link.is_symlink() and link.resolve() == target
    assert target.read_bytes() == platform_text("A\nX\nB\nC\nD\nE\n")
    assert sorted(os.listdir(tmp_path)) == ["front", "link.txt"] and os.listdir(folder) == ["page.txt"]


# Root may write whatever the permission bits say; without the capability to
# override them it is held to the bits like anyone else.
HELD_TO_PERMISSION_BITS = ["setpriv", "--bounding-set=-dac_override", "--"] if os.geteuid() == 0 else []


@pytest.mark.skipif(bool(HELD_TO_PERMISSION_BITS) and shutil.which("setpriv") is None,
                    reason="running as root and setpriv is missing: nothing holds root to permission bits")
def test_a_read_only_file_is_reported_and_left_unchanged(host):
    path = make_file(host, LETTERS)
    path.chmod(0o444)
    unchanged = snapshot(path)
    code = f"import {MODULE}; {MODULE}.add_code_after_line({str(path)!r}, 'X', 'A')"
    result = subprocess.run([*HELD_TO_PERMISSION_BITS, sys.executable, "-c", code], cwd=host, capture_output=True,
                            text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout == f"An error occurred: [Errno 13] Permission denied: '{path}'\n"
    assert snapshot(path) == unchanged
