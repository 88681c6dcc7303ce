"""The three insertion functions: where the text goes after the first anchor
line, what is reported instead of raised, and a rewrite that either
completes or leaves the file as it was."""

import errno
import os
import shutil
import socket
import subprocess
import sys
import threading
import time

import pytest

from tests.installer.frontend import FILES, sample
from tests.installer.installing import MODULE, import_installer

LETTERS = "A\nB\nC\nD\nE\n"
ROOT = os.geteuid() == 0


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
    ids=[
        "empty file",
        "no anchor",
        "case differs",
        "empty anchor",
        "first match only",
        "joined to the anchor",
        "last line without line feed",
        "nothing after the anchor",
        "too few lines to copy",
        "any line ends",
    ],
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


# The captured `open` replaced at load by one that hands out other lines than
# str (as a binary-mode open does) for the files named *.odd, given by name or
# by a descriptor.
ODD_OPEN = """
import builtins, os

class OddLines:
    def readlines(self):
        return {lines!r}

    def close(self):
        pass

def name_of(path):
    return os.readlink(f"/proc/self/fd/{{path}}") if isinstance(path, int) else str(path)

real_open = builtins.open
builtins.open = lambda path, *rest, **options: (
    OddLines() if name_of(path).endswith(".odd") else real_open(path, *rest, **options)
)
"""


@pytest.mark.parametrize(
    "lines, function, target, failing",
    [
        ([b"A\n", b"B\n"], "add_code_after_line", "A", "'A' in b'A\\n'"),
        ([b"A\n", b"B\n"], "add_code_after_line", b"A", "b'A\\n'.endswith('\\n')"),
        ([1, 2], "add_code_after_three_lines", "A", "'A' in 1"),
    ],
    ids=["bytes lines", "bytes lines and anchor", "int lines"],
)
def test_lines_that_are_not_str_fail_as_in_the_interpreter(host_folder, lines, function, target, failing):
    with pytest.raises(TypeError) as expected:
        eval(failing)
    (host_folder / "page.odd").write_text("what the odd open ignores\n")
    result = import_installer(
        host_folder, before=ODD_OPEN.format(lines=lines), after=f"{MODULE}.{function}('page.odd', b'X', {target!r})"
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout == f"An error occurred: {expected.value}\n"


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
    """The module's `os`, with one operation that fails with `error`, or with
    what `error` makes of the operation's arguments."""

    def __init__(self, operation, error):
        self.operation, self.error = operation, error

    def __getattr__(self, name):
        if name != self.operation:
            return getattr(os, name)

        def failing(*arguments):
            raise self.error(*arguments) if callable(self.error) else self.error

        return failing


def shared_folder(path):
    """The page's folder writable by every user: its names are not the page
    owner's alone."""
    path.parent.chmod(0o777)


def input_output_error(source, target):
    return OSError(errno.EIO, os.strerror(errno.EIO), source, target)


@pytest.mark.parametrize(
    "code, failing_os, reported",
    [
        ("\nX\ud800\n", None, "can't encode character '\\ud800'"),
        (5, None, "write() argument must be str, not int"),
        ("\nX\n", FailingOs("replace", OSError("disk full")), "disk full"),
        ("\nX\n", FailingOs("fsync", OSError("device gone")), "device gone"),
        ("\nX\n", FailingOs("replace", input_output_error), "[Errno 5] Input/output error: '{path}'\n"),
    ],
    ids=["text the encoding cannot hold", "text of the wrong type", "replace fails", "sync fails", "named as the page"],
)
def test_a_failed_rewrite_leaves_the_file_as_it_was(installer, folder, capsys, monkeypatch, code, failing_os, reported):
    path = make_file(folder, LETTERS * 1000 + "END\n")  # far more than one buffer before the anchor
    unchanged = snapshot(path)
    if failing_os is not None:
        monkeypatch.setattr(installer, "os", failing_os)
    installer.add_code_after_line(str(path), code, "END")
    output = capsys.readouterr().out
    assert output.startswith("An error occurred: ") and reported.format(path=path) in output
    assert output.count("\n") == 1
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


@pytest.mark.skipif(not ROOT, reason="only root may give a file to another user")
def test_the_rewrite_keeps_another_users_page_theirs(installer, folder):
    path = make_file(folder, LETTERS)
    os.chown(path, 1234, 2345)
    path.chmod(0o2751)  # giving a file away clears its set-id bits
    installer.add_code_after_line(str(path), "\nX\n", "A")
    status = path.stat()
    assert (status.st_uid, status.st_gid, status.st_mode & 0o7777) == (1234, 2345, 0o2751)
    assert path.read_bytes() == platform_text("A\nX\nB\nC\nD\nE\n")


def test_temporaries_left_by_killed_runs_are_removed(installer, folder):
    path = make_file(folder, LETTERS)
    hour_ago = time.time() - 3600
    left = {
        ".page.txt.0123456789ab.tmp": hour_ago,  # a killed run's
        ".page.txt.abcdef012345.tmp": time.time(),  # a live run's
        ".other.txt.0123456789ab.tmp": hour_ago,  # another page's
        ".page.txt.notes.tmp": hour_ago,
        ".page.txt.0123456789AB.tmp": hour_ago,
    }
    for name, written in left.items():
        (folder / name).write_text("partial")
        os.utime(folder / name, (written, written))
    installer.add_code_after_line(str(path), "\nX\n", "A")
    assert path.read_bytes() == platform_text("A\nX\nB\nC\nD\nE\n")
    assert sorted(os.listdir(folder)) == sorted(["page.txt", *list(left)[1:]])


def test_a_linked_file_is_rewritten_at_its_target(installer, folder, tmp_path):
    target = make_file(folder, LETTERS)
    link = tmp_path / "link.txt"
    link.symlink_to(os.path.relpath(target, tmp_path))
    installer.add_code_after_line(str(link), "\nX\n", "A")
    assert link.is_symlink() and link.resolve() == target
    assert target.read_bytes() == platform_text("A\nX\nB\nC\nD\nE\n")
    assert sorted(os.listdir(tmp_path)) == ["front", "link.txt"] and os.listdir(folder) == ["page.txt"]


needs_setpriv = pytest.mark.skipif(
    ROOT and shutil.which("setpriv") is None,
    reason="running as root and setpriv is missing: nothing holds root to the rules",
)


def insert_without(capabilities, host_folder, path, code):
    """add_code_after_line in a fresh interpreter that lacks root's
    `capabilities` (dac_override: held to the permission bits; chown: may not
    give a file away), as a user other than root would."""
    held = ["setpriv", "--bounding-set=" + ",".join("-" + name for name in capabilities), "--"] if ROOT else []
    call = f"import {MODULE}; {MODULE}.add_code_after_line({str(path)!r}, {code!r}, 'END')"
    return subprocess.run(
        [*held, sys.executable, "-c", call], cwd=host_folder, capture_output=True, text=True, timeout=60
    )


@needs_setpriv
def test_a_read_only_file_is_reported_and_left_unchanged(host_folder):
    path = make_file(host_folder, LETTERS + "END\n")
    path.chmod(0o444)
    unchanged = snapshot(path)
    result = insert_without(["dac_override"], host_folder, path, "X")
    assert result.returncode == 0, result.stderr
    assert result.stdout == f"An error occurred: [Errno 13] Permission denied: '{path}'\n"
    assert snapshot(path) == unchanged


def read_only_folder(path):
    path.parent.chmod(0o555)


def another_users_page(path):
    os.chown(path, 1234, 2345)
    path.chmod(0o666)


@needs_setpriv
@pytest.mark.parametrize(
    "capabilities, make_irreplaceable",
    [(["dac_override"], read_only_folder), (["chown"], another_users_page)],
    ids=["read-only folder", "another user's page"],
)
def test_a_page_that_no_new_file_can_replace_is_written_in_place(host_folder, capabilities, make_irreplaceable):
    if make_irreplaceable is another_users_page and not ROOT:
        pytest.skip("only root may give a file to another user")
    (host_folder / "front").mkdir()
    path = make_file(host_folder / "front", LETTERS + "END\n")
    make_irreplaceable(path)
    before = path.stat()
    result = insert_without(capabilities, host_folder, path, "\nX\n")
    assert (result.returncode, result.stdout) == (0, ""), result.stderr
    assert path.read_bytes() == platform_text(LETTERS + "END\nX\n")
    after = path.stat()
    assert (after.st_ino, after.st_uid, after.st_gid) == (before.st_ino, before.st_uid, before.st_gid)
    assert os.listdir(path.parent) == ["page.txt"]


@needs_setpriv
def test_a_failed_in_place_write_puts_the_text_back(host_folder):
    (host_folder / "front").mkdir()
    path = make_file(host_folder / "front", LETTERS * 1000 + "END\n")  # far more than one buffer before the anchor
    read_only_folder(path)
    unchanged = snapshot(path)
    result = insert_without(["dac_override"], host_folder, path, "\nX\ud800\n")
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith("An error occurred: ") and "can't encode character '\\ud800'" in result.stdout
    assert snapshot(path) == unchanged


def os_error(number):
    return lambda *arguments: OSError(number, os.strerror(number), *arguments)


class OsWithout:
    """The module's `os` on a platform that lacks the operation `missing`."""

    def __init__(self, missing):
        self.missing = missing

    def __getattr__(self, name):
        if name == self.missing:
            raise AttributeError(name)
        return getattr(os, name)


@pytest.mark.parametrize(
    "failing_os",
    [
        FailingOs("replace", os_error(errno.EBUSY)),
        FailingOs("replace", os_error(errno.EXDEV)),
        FailingOs("replace", os_error(errno.EPERM)),
        OsWithout("listxattr"),
        None,
    ],
    ids=[
        "page mounted on its own",
        "folder on another file system",
        "sticky folder",
        "owners without attributes to list",
        "shared folder",
    ],
)
def test_a_page_that_cannot_be_replaced_is_written_in_place(installer, folder, capsys, monkeypatch, failing_os):
    path = make_file(folder, LETTERS)
    inode = path.stat().st_ino
    if failing_os is None:
        shared_folder(path)
    else:
        monkeypatch.setattr(installer, "os", failing_os)
    installer.add_code_after_line(str(path), "\nX\n", "A")
    assert capsys.readouterr().out == ""
    assert path.read_bytes() == platform_text("A\nX\nB\nC\nD\nE\n")
    assert path.stat().st_ino == inode and os.listdir(folder) == ["page.txt"]


@pytest.fixture
def bind_mounted(folder, tmp_path):
    """page.txt in `folder` with another file mounted on it, as a container
    that is given one file of the host sees it."""
    if not ROOT or shutil.which("mount") is None:
        pytest.skip("only root may mount")
    source = tmp_path / "mounted.txt"
    source.write_bytes(LETTERS.encode())
    page = make_file(folder, "")
    if subprocess.run(["mount", "--bind", str(source), str(page)], capture_output=True).returncode != 0:
        pytest.skip("this machine does not let root bind-mount")
    yield page, source
    subprocess.run(["umount", str(page)], check=True)


def test_a_bind_mounted_page_is_written_in_place(installer, bind_mounted, capsys):
    page, source = bind_mounted
    installer.add_code_after_line(str(page), "\nX\n", "A")
    assert capsys.readouterr().out == ""
    assert source.read_bytes() == platform_text("A\nX\nB\nC\nD\nE\n")


# Each line end as the page had it: the bytes go back, not the decoded text.
ODD_LINE_ENDS = "A\r\nB\rC\n" * 2000 + "END\n"  # far more than one buffer before the anchor


@pytest.mark.parametrize(
    "code, failing_os",
    [
        ("\nX\ud800\n", None),
        (5, None),
        ("\nX\n", FailingOs("ftruncate", OSError("quota exceeded"))),
        ("\nX\n", FailingOs("fsync", OSError("device gone"))),
        ("\nX\n", FailingOs("lseek", OSError("seek failed"))),
        ("\nX\n", FailingOs("read", OSError("read failed"))),
    ],
    ids=["text the encoding cannot hold", "text of the wrong type", "emptying", "sync", "seeking", "reading"],
)
def test_a_failed_in_place_write_leaves_the_page_byte_for_byte(
    installer, folder, capsys, monkeypatch, code, failing_os
):
    path = folder / "page.txt"
    path.write_bytes(ODD_LINE_ENDS.encode())
    shared_folder(path)
    unchanged = snapshot(path)
    if failing_os is not None:
        monkeypatch.setattr(installer, "os", failing_os)
    installer.add_code_after_line(str(path), code, "END")
    output = capsys.readouterr().out
    assert output.startswith("An error occurred: ") and output.count("\n") == 1
    assert snapshot(path) == unchanged


# The captured `open` replaced at load by one whose lines are UserString: a
# write of them fails, and so would a write of them back.
USER_STRING_OPEN = """
import builtins, collections

real_open = builtins.open

class UserStringLines:
    def __init__(self, file):
        self.file = file

    def readlines(self):
        return [collections.UserString(line) for line in self.file.readlines()]

    def __getattr__(self, name):
        return getattr(self.file, name)

def user_string_open(path, mode="r", *rest, **options):
    file = real_open(path, mode, *rest, **options)
    return UserStringLines(file) if mode == "r" else file

builtins.open = user_string_open
"""


@needs_setpriv
def test_lines_that_cannot_be_written_leave_the_page_as_it_was(host_folder):
    (host_folder / "front").mkdir()
    path = make_file(host_folder / "front", LETTERS * 1000 + "END\n")
    read_only_folder(path)
    unchanged = snapshot(path)
    held = ["setpriv", "--bounding-set=-dac_override", "--"] if ROOT else []
    call = f"import {MODULE}; {MODULE}.add_code_after_line({str(path)!r}, '\\nX\\n', 'END')"
    result = subprocess.run(
        [*held, sys.executable, "-c", USER_STRING_OPEN + call],
        cwd=host_folder,
        capture_output=True,
        text=True,
        timeout=60,
    )
    assert result.returncode == 0, result.stderr
    # The import's own four insertions into the host's files fail alike.
    assert result.stdout == "An error occurred: write() argument must be str, not UserString\n" * 5
    assert snapshot(path) == unchanged
    assert [(host_folder / name).read_text() for name in FILES] == [sample(name) for name in FILES]


class SwappingOs:
    """The module's `os` in a folder that another user writes: before each
    operation the installer makes, every temporary there has become a link to
    `outside`."""

    def __init__(self, folder, outside):
        self.folder, self.outside = folder, outside

    def swap_temporaries(self):
        for name in os.listdir(self.folder):
            if name.endswith(".tmp"):
                link = self.folder / f"{name}.{threading.get_ident()}.link"
                try:
                    link.symlink_to(self.outside)
                    os.replace(link, self.folder / name)
                except OSError:  # the installer or the other swapper got there first
                    pass

    def __getattr__(self, name):
        operation = getattr(os, name)
        if not callable(operation):
            return operation

        def swapping_first(*arguments, **options):
            self.swap_temporaries()
            return operation(*arguments, **options)

        return swapping_first


def test_names_swapped_in_a_shared_folder_never_lead_outside_the_page(installer, folder, tmp_path, monkeypatch):
    outside = tmp_path / "root-only.txt"
    outside.write_text("root's own\n")
    outside.chmod(0o600)
    before = outside.read_bytes(), outside.stat()
    swapping = SwappingOs(folder, outside)
    monkeypatch.setattr(installer, "os", swapping)
    stop = threading.Event()

    def race():
        while not stop.is_set():
            swapping.swap_temporaries()

    racer = threading.Thread(target=race)
    racer.start()
    try:
        for trial in range(40):
            path = make_file(folder, LETTERS)
            shared_folder(path)
            installer.add_code_after_line(str(path), f"\n{trial}\n", "A")
            assert not path.is_symlink() and path.read_bytes() == platform_text(f"A\n{trial}\nB\nC\nD\nE\n")
    finally:
        stop.set()
        racer.join()
    after = outside.read_bytes(), outside.stat()
    assert [(data, status.st_mode, status.st_uid, status.st_gid) for data, status in (after, before)] == [
        (before[0], before[1].st_mode, before[1].st_uid, before[1].st_gid)
    ] * 2
    assert os.listdir(folder) == ["page.txt"]


class ShortWritingOs:
    """The module's `os` whose writes take at most 4 KiB each, and whose
    `operation` fails once, at its `call`-th use, as a full disk fails."""

    def __init__(self, operation, call):
        self.operation, self.calls_left = operation, call

    def fail_at(self, name):
        if name == self.operation:
            self.calls_left -= 1
            if self.calls_left == 0:
                raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))

    def write(self, descriptor, data):
        self.fail_at("write")
        return os.write(descriptor, data[:4096])

    def fsync(self, descriptor):
        self.fail_at("fsync")
        return os.fsync(descriptor)

    def __getattr__(self, name):
        return getattr(os, name)


@pytest.mark.parametrize(
    "failing_os",
    [ShortWritingOs("fsync", 1), ShortWritingOs("write", 5)],
    ids=["sync after the whole text", "a write part of the way"],
)
def test_a_large_page_goes_back_whole_after_a_failed_in_place_write(installer, folder, capsys, monkeypatch, failing_os):
    path = make_file(folder, LETTERS * 20_000 + "END\n")  # 200 KB, far more than one read or write
    shared_folder(path)
    unchanged = snapshot(path)
    monkeypatch.setattr(installer, "os", failing_os)
    installer.add_code_after_line(str(path), "\nX\n", "END")
    assert capsys.readouterr().out == f"An error occurred: [Errno {errno.ENOSPC}] {os.strerror(errno.ENOSPC)}\n"
    assert snapshot(path) == unchanged


class RecordingOs:
    """The module's `os`, noting the operations that change a file."""

    CHANGING = {"write", "ftruncate", "truncate", "lseek", "fsync"}

    def __init__(self):
        self.changes = []

    def __getattr__(self, name):
        operation = getattr(os, name)
        if name not in self.CHANGING:
            return operation

        def recorded(*arguments):
            self.changes.append(name)
            return operation(*arguments)

        return recorded


def test_the_in_place_write_puts_the_new_text_over_the_old_in_one_write(installer, folder, monkeypatch):
    """Nothing is emptied first: a reader, or a thread ended between two
    steps, finds either the old page or the new one."""
    path = make_file(folder, LETTERS * 100_000)  # 1 MB
    shared_folder(path)
    recording = RecordingOs()
    monkeypatch.setattr(installer, "os", recording)
    installer.add_code_after_line(str(path), "\nX\n", "C")
    assert recording.changes == ["lseek", "write", "fsync"]
    assert path.read_bytes() == platform_text("A\nB\nC\nX\nD\nE\n" + LETTERS * 99_999)


def unix_socket(path):
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(str(path))
    listener.close()


def link_to_endless_device(path):
    path.symlink_to("/dev/zero")


@pytest.mark.parametrize(
    "make_special, message",
    [
        (os.mkfifo, "Not a regular file: '{path}'"),
        (link_to_endless_device, "Not a regular file: '{path}'"),
        (unix_socket, f"[Errno {errno.ENXIO}] {os.strerror(errno.ENXIO)}: '{{path}}'"),
    ],
    ids=["FIFO", "link to /dev/zero", "Unix socket"],
)
def test_a_page_that_is_not_a_regular_file_is_refused(installer, folder, capsys, make_special, message):
    path = folder / "page.txt"
    make_special(path)
    installer.add_code_after_line(str(path), "X", "A")
    assert capsys.readouterr().out == "An error occurred: " + message.format(path=path) + "\n"
    assert os.listdir(folder) == ["page.txt"] and not path.is_file()


# The captured `open` replaced at load by one that, as it is given the
# descriptor of page.txt, puts a file that never ends at that name first.
SWAPPING_OPEN = """
import builtins, os

real_open = builtins.open

def swapping_open(path, *rest, **options):
    if isinstance(path, int) and os.readlink(f"/proc/self/fd/{{path}}").endswith("page.txt"):
        os.replace("page.txt", "read.txt")
        {swap}
    return real_open(path, *rest, **options)

builtins.open = swapping_open
"""


@pytest.mark.parametrize(
    "swap", ['os.mkfifo("page.txt")', 'os.symlink("/dev/zero", "page.txt")'], ids=["FIFO", "link to /dev/zero"]
)
def test_a_page_swapped_as_it_is_opened_is_read_as_checked(host_folder, swap):
    make_file(host_folder, LETTERS)
    call = f"{MODULE}.add_code_after_line('page.txt', '\\nX\\n', 'A')"
    result = import_installer(host_folder, before=SWAPPING_OPEN.format(swap=swap), after=call)
    assert result.returncode == 0, result.stderr
    # The lines came from the page as checked; the rewrite finds another file at its name.
    assert result.stdout.startswith("An error occurred: ") and result.stdout.count("\n") == 1
    assert (host_folder / "read.txt").read_text() == LETTERS and not (host_folder / "page.txt").is_file()


class FailingOpenOf:
    """The module's `os`, whose opening of `path` with `access` among its
    flags fails with an input/output error that names `path`."""

    def __init__(self, path, access):
        self.failing, self.access = path, access  # not self.path: that is os.path

    def open(self, path, flags, *rest):
        if path == self.failing and flags & self.access:
            raise OSError(errno.EIO, os.strerror(errno.EIO), path)
        return os.open(path, flags, *rest)

    def __getattr__(self, name):
        return getattr(os, name)


@pytest.mark.parametrize("shared", [False, True], ids=["replaced", "written in place"])
def test_a_failing_rewrite_through_a_link_names_the_link(installer, folder, tmp_path, capsys, monkeypatch, shared):
    target = make_file(folder, LETTERS)
    if shared:
        shared_folder(target)
    unchanged = snapshot(target)
    link = tmp_path / "link.txt"
    link.symlink_to(target)
    monkeypatch.setattr(installer, "os", FailingOpenOf(str(target), os.O_RDWR if shared else os.O_WRONLY))
    installer.add_code_after_line(str(link), "\nX\n", "A")
    assert capsys.readouterr().out == f"An error occurred: [Errno {errno.EIO}] {os.strerror(errno.EIO)}: '{link}'\n"
    assert snapshot(target) == unchanged


def access_control(path):
    """The access control list of `path` as getfacl writes it, and its other
    extended attributes with their values."""
    listing = subprocess.run(["getfacl", "--omit-header", str(path)], capture_output=True, text=True, check=True)
    others = {name: os.getxattr(path, name) for name in os.listxattr(path) if not name.startswith("system.")}
    return listing.stdout, others


def set_access_control(path, *arguments):
    if shutil.which("setfacl") is None:
        pytest.skip("needs setfacl (Debian package acl)")
    if subprocess.run(["setfacl", *arguments, str(path)], capture_output=True).returncode != 0:
        pytest.skip("this file system refuses access control lists")


@pytest.mark.parametrize(
    "page_acl, folder_default, failing_os, replaced",
    [
        ("u:1234:r,g::-,m::r", None, None, True),
        (None, "g:2345:rw", None, True),
        ("u:1234:r,g::-,m::r", None, FailingOs("setxattr", os_error(errno.EPERM)), False),
    ],
    ids=["a named user may read, the group may not", "the folder gives new files more", "an attribute not ours to set"],
)
def test_the_rewritten_page_gives_exactly_the_rights_it_gave(
    installer, folder, monkeypatch, page_acl, folder_default, failing_os, replaced
):
    path = make_file(folder, LETTERS)
    path.chmod(0o640)
    os.setxattr(path, "user.origin", b"the host's")
    if page_acl is not None:
        set_access_control(path, "-m", page_acl)
    if folder_default is not None:
        set_access_control(folder, "-d", "-m", folder_default)
    before = access_control(path), path.stat()
    if failing_os is not None:
        monkeypatch.setattr(installer, "os", failing_os)
    installer.add_code_after_line(str(path), "\nX\n", "A")
    assert path.read_bytes() == platform_text("A\nX\nB\nC\nD\nE\n")
    after = access_control(path), path.stat()
    assert after[0] == before[0]
    assert after[1].st_mode == before[1].st_mode
    assert (after[1].st_ino != before[1].st_ino) == replaced
    assert os.listdir(folder) == ["page.txt"]
