"""The installation that importing the module performs, each run in a fresh
interpreter on its own copy of the sample front end."""

import contextlib
import errno
import fcntl
import json
import os
import signal
import socket
import subprocess
import sys
import time

import pytest

from tests.installer.frontend import (
    CALL_LINE,
    CODE1,
    CODE2,
    CODE3,
    CODE4,
    CONTAINER_ANCHOR,
    FILES,
    FUNCTION_ANCHOR,
    OPTION_ANCHOR,
    OPTION_LINE,
    SAMPLE,
    copy_sample,
    installed_page,
    installed_script,
    sample,
)
from tests.installer.installing import MODULE, import_installer, import_installers_at_once
from tools.stand_ins import HOST

NAMESPACE = f"""
import json
names = [name for name in vars({MODULE}) if not name.startswith("__")]
values = {{name: getattr({MODULE}, name) for name in names if isinstance(getattr({MODULE}, name), str)}}
print(json.dumps({{"names": names, "values": values, "file_closed": {MODULE}.file.closed}}))
"""


def read(folder, name):
    return (folder / name).read_text()


def test_a_complete_installation(host_folder):
    result = import_installer(host_folder, after=NAMESPACE)
    assert result.returncode == 0, result.stderr
    namespace = json.loads(result.stdout)  # the installation itself prints nothing
    assert read(host_folder, "index.html") == installed_page(sample("index.html"))
    assert read(host_folder, "scripts.js") == installed_script(sample("scripts.js"))
    assert namespace["names"] == [
        "os",
        "sys",
        "add_code_after_line",
        "add_code_after_two_lines",
        "add_code_after_three_lines",
        "code1",
        "code2",
        "code3",
        "code4",
        "base_path",
        "file_path_html",
        "file_path_js",
        "file",
        "content",
    ]
    assert namespace["values"] == {
        "code1": CODE1,
        "code2": CODE2,
        "code3": CODE3,
        "code4": CODE4,
        "base_path": str(host_folder),
        "file_path_html": os.path.join(host_folder, "index.html"),
        "file_path_js": os.path.join(host_folder, "scripts.js"),
        "content": sample("index.html"),
    }
    assert namespace["file_closed"] is True


def test_the_sample_holds_each_anchor_once():
    page, script = sample("index.html"), sample("scripts.js")
    assert [page.count(OPTION_ANCHOR), page.count(CONTAINER_ANCHOR)] == [1, 1]
    assert [script.count(CALL_LINE), script.count(FUNCTION_ANCHOR)] == [1, 1]
    assert installed_page(page) != page and installed_script(script) != script


@pytest.mark.parametrize("line_end", ["\n", "\r\n"])
def test_a_second_installation_changes_nothing(host_folder, line_end):
    assert import_installer(host_folder).returncode == 0
    for name in FILES:
        (host_folder / name).write_bytes(read(host_folder, name).replace("\n", line_end).encode())
    before = {name: ((host_folder / name).read_bytes(), (host_folder / name).stat().st_ino) for name in FILES}
    result = import_installer(host_folder)
    assert result.returncode == 0, result.stderr
    assert result.stdout == ""
    assert {name: ((host_folder / name).read_bytes(), (host_folder / name).stat().st_ino) for name in FILES} == before


@pytest.mark.parametrize(
    "name, anchor_line, edited_line, anchor",
    [
        ("index.html", OPTION_LINE, OPTION_LINE.replace("> \n", ">\n"), OPTION_ANCHOR),
        ("index.html", CONTAINER_ANCHOR, CONTAINER_ANCHOR.replace("number", "text"), CONTAINER_ANCHOR),
        ("scripts.js", CALL_LINE, "", CALL_LINE.strip()),
        ("scripts.js", FUNCTION_ANCHOR, FUNCTION_ANCHOR.replace('""', "null"), FUNCTION_ANCHOR),
    ],
    ids=["option", "container", "call", "function"],
)
def test_a_missing_anchor_is_reported_and_the_rest_installed(host_folder, name, anchor_line, edited_line, anchor):
    (host_folder / name).write_text(read(host_folder, name).replace(anchor_line, edited_line))
    edited = {file: read(host_folder, file) for file in FILES}
    result = import_installer(host_folder)
    assert result.returncode == 0, result.stderr
    assert result.stdout == f"Target line '{anchor}' not found in file. Code not added.\n"
    assert read(host_folder, "index.html") == installed_page(edited["index.html"])
    assert read(host_folder, "scripts.js") == installed_script(edited["scripts.js"])


def test_a_missing_script_gives_one_error_per_script_insertion(host_folder):
    (host_folder / "scripts.js").unlink()
    result = import_installer(host_folder)
    assert result.returncode == 0, result.stderr
    missing = f"An error occurred: [Errno 2] No such file or directory: '{host_folder / 'scripts.js'}'\n"
    assert result.stdout == missing * 2
    assert read(host_folder, "index.html") == installed_page(sample("index.html"))
    assert not (host_folder / "scripts.js").exists()


def test_a_missing_page_fails_the_import_until_it_is_there(host_folder):
    (host_folder / "index.html").unlink()
    result = import_installer(
        host_folder,
        before=f"""
import shutil, sys
try:
    import {MODULE}
except FileNotFoundError as error:
    print(error.filename, {MODULE!r} in sys.modules, open("scripts.js").read() == {sample("scripts.js")!r})
shutil.copy({str(SAMPLE / "index.html")!r}, "index.html")
""",
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout == f"{host_folder / 'index.html'} False True\n"
    assert read(host_folder, "index.html") == installed_page(sample("index.html"))
    assert read(host_folder, "scripts.js") == installed_script(sample("scripts.js"))


def test_a_frozen_host_installs_into_its_unpacked_folder(host_folder, tmp_path_factory):
    unpacked = copy_sample(tmp_path_factory.mktemp("unpacked"))
    result = import_installer(
        host_folder, before=f"import sys\nsys._MEIPASS = {str(unpacked)!r}", after=f"print({MODULE}.base_path)"
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout == f"{unpacked}\n"
    assert read(unpacked, "index.html") == installed_page(sample("index.html"))
    assert read(unpacked, "scripts.js") == installed_script(sample("scripts.js"))
    assert [read(host_folder, name) for name in FILES] == [sample(name) for name in FILES]


def test_an_undecodable_script_is_reported_and_the_page_installed(host_folder):
    (host_folder / "scripts.js").write_bytes(b"\xff" + (SAMPLE / "scripts.js").read_bytes())
    result = import_installer(host_folder)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert len(lines) == 2 and all(
        line.startswith("An error occurred: ") and "can't decode byte 0xff" in line for line in lines
    )
    assert read(host_folder, "index.html") == installed_page(sample("index.html"))
    assert (host_folder / "scripts.js").read_bytes() == b"\xff" + (SAMPLE / "scripts.js").read_bytes()


def fifo(path):
    os.mkfifo(path)


def link_to_endless_device(path):
    path.symlink_to("/dev/zero")


@pytest.mark.parametrize("make_special", [fifo, link_to_endless_device], ids=["FIFO", "link to /dev/zero"])
def test_a_script_that_is_not_a_regular_file_is_refused(host_folder, make_special):
    script = host_folder / "scripts.js"
    script.unlink()
    make_special(script)
    result = import_installer(host_folder)
    assert result.returncode == 0, result.stderr
    assert result.stdout == f"An error occurred: Not a regular file: '{script}'\n" * 2
    assert read(host_folder, "index.html") == installed_page(sample("index.html"))
    assert not script.is_file()


def test_a_page_that_is_not_a_regular_file_fails_the_import(host_folder):
    page = host_folder / "index.html"
    page.unlink()
    os.mkfifo(page)
    result = import_installer(host_folder)
    assert result.returncode == 1
    assert result.stderr.splitlines()[-1] == f"OSError: Not a regular file: '{page}'"
    assert read(host_folder, "scripts.js") == sample("scripts.js")


def test_installations_at_the_same_time_insert_each_fragment_once(host_folder):
    for _ in range(3):  # a duplicate showed in about one trial of fifteen without turns
        copy_sample(host_folder)
        results = import_installers_at_once(host_folder, 8)
        assert results == [("", 0)] * 8
        assert read(host_folder, "index.html") == installed_page(sample("index.html"))
        assert read(host_folder, "scripts.js") == installed_script(sample("scripts.js"))


def test_a_page_that_is_a_unix_socket_fails_the_import(host_folder):
    page = host_folder / "index.html"
    page.unlink()
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(str(page))
    listener.close()
    result = import_installer(host_folder)
    assert result.returncode == 1
    assert result.stderr.splitlines()[-1] == f"OSError: [Errno {errno.ENXIO}] {os.strerror(errno.ENXIO)}: '{page}'"
    assert read(host_folder, "scripts.js") == sample("scripts.js")


@contextlib.contextmanager
def held(path):
    """The lock that installations take on the page at `path`, held by another program."""
    descriptor = os.open(path, os.O_RDONLY)
    try:
        fcntl.flock(descriptor, fcntl.LOCK_EX)
        yield
    finally:
        os.close(descriptor)


def start_installer(folder, before=""):
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([str(folder), str(HOST), os.environ.get("PYTHONPATH", "")]))
    return subprocess.Popen(
        [sys.executable, "-c", f"{before}\nimport {MODULE}"],
        env=env,
        cwd=folder,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
    )


def test_a_page_replaced_while_an_installation_waits_is_installed_as_it_is_then(host_folder):
    page = host_folder / "index.html"
    with held(page):
        installation = start_installer(host_folder)
        time.sleep(0.5)  # most likely waiting by now; if not, it finds the new page at once
        replacement = host_folder / "replacement.html"
        replacement.write_text(sample("index.html").replace("<title>", "<title>New "))
        os.replace(replacement, page)
    output, errors = installation.communicate(timeout=60)
    assert (installation.returncode, output, errors) == (0, "", "")
    assert read(host_folder, "index.html") == installed_page(sample("index.html").replace("<title>", "<title>New "))
    assert read(host_folder, "scripts.js") == installed_script(sample("scripts.js"))


def test_a_page_held_for_the_whole_wait_is_left_for_the_next_start(host_folder):
    with held(host_folder / "index.html"):
        result = import_installer(host_folder)
    assert result.returncode == 0, result.stderr
    assert result.stdout == (
        f"Another program has held '{host_folder / 'index.html'}' for 5 seconds: it is left as it is for the next start.\n"
    )
    assert read(host_folder, "index.html") == sample("index.html")
    assert read(host_folder, "scripts.js") == installed_script(sample("scripts.js"))


def test_the_wait_for_a_held_page_answers_ctrl_c(host_folder):
    with held(host_folder / "index.html"):
        installation = start_installer(host_folder)
        time.sleep(0.5)  # most likely waiting by now; if not, interrupted before it
        installation.send_signal(signal.SIGINT)
        output, errors = installation.communicate(timeout=60)
    assert output == "" and errors.splitlines()[-1] == "KeyboardInterrupt"
    assert [read(host_folder, name) for name in FILES] == [sample(name) for name in FILES]


# The captured `open` replaced at load by one that, at the installation's
# look into the page under its lock, says so and then never returns.
STALLING_OPEN = """
import builtins, os, time

real_open = builtins.open
opened = []

def stalling_open(path, *rest, **options):
    if isinstance(path, int) and os.readlink(f"/proc/self/fd/{path}").endswith("index.html"):
        opened.append(path)
        if len(opened) == 2:  # the first is the import's own read of the page
            real_open("holding", "w").close()
            time.sleep(3600)
    return real_open(path, *rest, **options)

builtins.open = stalling_open
"""


@pytest.mark.parametrize("ending", [signal.SIGINT, signal.SIGKILL], ids=["interrupted", "killed"])
def test_an_installation_ended_while_it_holds_the_page_lets_the_next_one_in(host_folder, ending):
    stalled = start_installer(host_folder, before=STALLING_OPEN)
    while not (host_folder / "holding").exists():
        assert stalled.poll() is None, stalled.communicate()
        time.sleep(0.01)
    stalled.send_signal(ending)
    stalled.communicate(timeout=60)
    result = import_installer(host_folder)
    assert (result.returncode, result.stdout) == (0, ""), result.stderr
    assert read(host_folder, "index.html") == installed_page(sample("index.html"))
    assert read(host_folder, "scripts.js") == installed_script(sample("scripts.js"))
