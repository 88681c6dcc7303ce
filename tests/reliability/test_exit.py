"""A daemon thread that is inside one of the modules' functions when the
interpreter exits is ended there, as a thread running plain Python would be:
the process exits normally, without a crash or an abort."""

import importlib.util

import pytest

from tests.installer.installing import MODULE, make_host
from tests.processes import run_python

RUNS = 3

# What each daemon thread repeats, after what the main thread sets up first.
WORK = {
    "Quillan_Percentage": ("", 'Quillan.Quillan_Percentage(1, 1000, 100, 500, "user", True)'),
    "Quillan_Simulator": ("", "Quillan.Quillan_Simulator(0.1, 1000, 100, 500)"),
    "Quillan_Optimal_Base_Unit": ("", 'Quillan.Quillan_Optimal_Base_Unit("c", "t", "EUR", 1000, 100, 500, "user")'),
    "Quillan_Strategy": (
        "import tempfile, Tavarin\nclock = Tavarin.FakeClock()\nQuillan.time = clock\noutput = tempfile.mkdtemp()",
        "Tavarin.configure(clock=clock, output_dir=output)\n"
        'Quillan.Quillan_Strategy("c", "t", "EUR", 1, 1000, 100, 500, 5, "me@example.org", "v1", False)',
    ),
    "add_code_after_line": (
        "import Add_strategy_Quillan\nwith open('page.txt', 'w') as page:\n    page.write('A\\n' * 200)",
        "Add_strategy_Quillan.add_code_after_line('page.txt', 'X\\n', 'A')",
    ),
}


def exit_with_a_daemon_thread_inside(setup, repeated, folder):
    return run_python(
        f"""
        import contextlib, io, threading, time
        import Quillan
        exec({setup!r})
        step = compile({repeated!r}, "step", "exec")

        def work():
            with contextlib.redirect_stdout(io.StringIO()):
                while True:
                    exec(step)

        threading.Thread(target=work, daemon=True).start()
        time.sleep(0.5)
        """,
        folder,
        cwd=folder,
    )


@pytest.mark.parametrize("function", WORK)
def test_the_interpreter_exits_normally_while_a_daemon_thread_is_inside(function, tmp_path):
    make_host(tmp_path, importlib.util.find_spec(MODULE).origin)  # the installer's import installs here
    for _ in range(RUNS):
        result = exit_with_a_daemon_thread_inside(*WORK[function], tmp_path)
        assert result.returncode == 0, result.stderr
        assert result.stderr == ""


# Enough runs, each ended a little later than the one before, to end the
# thread at every step of the work at least once.
REPETITIONS = 30
LATEST_EXIT = 0.3


def exit_while_a_daemon_thread_repeats(setup, repeated, folder, after, threads=1):
    """Exits the interpreter `after` seconds into `threads` daemon threads that
    repeat `repeated`; the main thread does `setup` first."""
    return run_python(
        f"""
        import contextlib, io, threading, time
        exec({setup!r})

        def work():
            with contextlib.redirect_stdout(io.StringIO()):
                while True:
                    exec({repeated!r})

        for _ in range({threads!r}):
            threading.Thread(target=work, daemon=True).start()
        time.sleep({after!r})
        """,
        folder,
        cwd=folder,
    )


def exit_delays():
    return [LATEST_EXIT * run / REPETITIONS for run in range(REPETITIONS)]


@pytest.fixture
def shared_host(tmp_path):
    """A host's folder that every user may write: its pages are written in place."""
    make_host(tmp_path, importlib.util.find_spec(MODULE).origin)
    tmp_path.chmod(0o777)
    return tmp_path


def test_a_failing_insertion_ended_at_exit_neither_aborts_nor_touches_the_page(shared_host):
    page = shared_host / "page.txt"
    page.write_text("A\n" * 1000)
    for after in exit_delays():
        result = exit_while_a_daemon_thread_repeats(
            f"import {MODULE}", f"{MODULE}.add_code_after_line('page.txt', '\\udc80\\n', 'A')", shared_host, after
        )
        assert (result.returncode, result.stderr) == (0, "")
        assert page.read_text() == "A\n" * 1000


@pytest.mark.parametrize("shared", [False, True], ids=["replaced", "written in place"])
def test_insertions_on_four_threads_ended_at_exit_never_abort(shared_host, shared):
    if not shared:
        shared_host.chmod(0o755)
    page = shared_host / "page.txt"
    page.write_text("A\nB\n" * 500)
    for after in exit_delays():
        result = exit_while_a_daemon_thread_repeats(
            f"import {MODULE}", f"{MODULE}.add_code_after_two_lines('page.txt', 'X\\n', 'A')", shared_host, after, 4
        )
        assert (result.returncode, result.stderr) == (0, "")


# About 4.8 MB: a page written in place takes several system calls.
FILLER = "<!-- " + "filler " * 10 + "-->\n"
FILLER_LINES = 64_000


def test_an_insertion_in_place_ended_at_exit_leaves_the_page_whole(shared_host):
    page = shared_host / "page.txt"
    original = "A\n" + FILLER * FILLER_LINES
    for after in exit_delays():
        page.write_text(original)
        result = exit_while_a_daemon_thread_repeats(
            f"import {MODULE}", f"{MODULE}.add_code_after_line('page.txt', '\\nX\\n', 'A')", shared_host, after
        )
        assert (result.returncode, result.stderr) == (0, "")
        text = page.read_text()
        insertions = text.count("X\n")
        assert text == "A\n" + "X\n" * insertions + FILLER * FILLER_LINES


def installation_states(installer, folder, name, steps):
    """The file `name` in `folder` as each of the installation's `steps`
    into it leaves it, from none to all."""
    path = folder / name
    states = [path.read_text()]
    for function, fragment, anchor in steps:
        getattr(installer, function)(str(path), fragment, anchor)
        states.append(path.read_text())
    return states


def test_an_installation_ended_at_exit_leaves_each_file_whole(shared_host, installer, tmp_path_factory):
    from tests.installer.frontend import (
        CALL_ANCHOR,
        CODE1,
        CODE2,
        CODE3,
        CODE4,
        CONTAINER_ANCHOR,
        FUNCTION_ANCHOR,
        OPTION_ANCHOR,
        sample,
    )

    page, script = shared_host / "index.html", shared_host / "scripts.js"
    large_page = sample("index.html") + FILLER * FILLER_LINES
    page_steps = [("add_code_after_line", CODE1, OPTION_ANCHOR), ("add_code_after_two_lines", CODE2, CONTAINER_ANCHOR)]
    script_steps = [("add_code_after_line", CODE3, CALL_ANCHOR), ("add_code_after_three_lines", CODE4, FUNCTION_ANCHOR)]
    scratch = tmp_path_factory.mktemp("states")
    (scratch / "index.html").write_text(large_page)
    (scratch / "scripts.js").write_text(sample("scripts.js"))
    pages = installation_states(installer, scratch, "index.html", page_steps)
    scripts = installation_states(installer, scratch, "scripts.js", script_steps)
    for after in exit_delays():
        page.write_text(large_page)
        script.write_text(sample("scripts.js"))
        result = exit_while_a_daemon_thread_repeats("", f"import {MODULE}", shared_host, after)
        assert (result.returncode, result.stderr) == (0, "")
        assert page.read_text() in pages and script.read_text() in scripts


# The captured `open` replaced at load by one whose files named *.odd fail to
# be read and then take their time to close.
SLOW_TO_CLOSE = """
import builtins, os, time

class FailingRead:
    def readlines(self):
        raise OSError("the read failed")

    def close(self):
        time.sleep(0.001)

real_open = builtins.open

def odd_open(path, *rest, **options):
    if isinstance(path, int) and os.readlink(f"/proc/self/fd/{path}").endswith(".odd"):
        return FailingRead()
    return real_open(path, *rest, **options)

builtins.open = odd_open
"""


def test_a_thread_ended_inside_close_after_a_failed_read_exits_normally(shared_host):
    (shared_host / "page.odd").write_text("A\n")
    for after in exit_delays():
        result = exit_while_a_daemon_thread_repeats(
            SLOW_TO_CLOSE + f"import {MODULE}",
            f"{MODULE}.add_code_after_line('page.odd', 'X', 'A')",
            shared_host,
            after,
        )
        assert (result.returncode, result.stderr) == (0, "")
