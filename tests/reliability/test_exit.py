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
