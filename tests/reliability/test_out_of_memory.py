"""Memory that runs out during a call, on the main thread or on another one,
is a MemoryError for the caller: the process goes on."""

import importlib.util
import os

import pytest

from tests.installer.installing import MODULE, make_host
from tests.processes import run_python

pytestmark = pytest.mark.skipif(
    "libasan" in os.environ.get("LD_PRELOAD", ""),
    reason="AddressSanitizer reserves more address space than the limit the test sets",
)

# Each call reaches a host operation (or an argument's method) that uses all
# the memory there is and then fails, as an allocation would.
CALLS = {
    "read_data_from_file": "Quillan.os = exhausting; Quillan.read_data_from_file('form.txt')",
    "process_quillan": "Quillan.process_quillan(exhausting)",
    "Quillan_Strategy": "Quillan.Tavarin = exhausting; "
    "Quillan.Quillan_Strategy('c', 't', 'EUR', 1, 1000, 100, 500, 5, 'me@example.org', 'v1', False)",
    "Quillan_Simulator": "Quillan.Percentages = exhausting; Quillan.Quillan_Simulator(1, 1000, 100, 500)",
    "Quillan_Percentage": "Quillan.Percentages = exhausting; Quillan.Quillan_Percentage(1, 1000, 100, 500, 'u', True)",
    "Quillan_Optimal_Base_Unit": "Quillan.Tavarin = exhausting; "
    "Quillan.Quillan_Optimal_Base_Unit('c', 't', 'EUR', 1000, 100, 500, 'u')",
    "add_code_after_line": "Add_strategy_Quillan.add_code_after_line(exhausting, 'X', 'A')",
}


def outcome_of(call, folder):
    result = run_python(
        f"""
        import resource, threading
        import Quillan, Add_strategy_Quillan

        hog = []

        def exhaust(*arguments):
            size = 1 << 26
            while size:
                try:
                    hog.append(bytearray(size))
                except MemoryError:
                    size //= 2
            raise MemoryError

        class Exhausting:
            __fspath__ = get = staticmethod(exhaust)

            def __getattr__(self, name):
                return exhaust

        exhausting = Exhausting()
        resource.setrlimit(resource.RLIMIT_AS, (500 << 20, resource.RLIM_INFINITY))
        outcomes = []

        def run():
            try:
                exec({call!r})
            except MemoryError:
                failed = True
            else:
                failed = False
            finally:
                hog.clear()
            outcomes.append("MemoryError" if failed else "returned")

        thread = threading.Thread(target=run)
        thread.start()
        thread.join()
        run()
        hog.clear()
        print(*outcomes)
        """,
        folder,
        cwd=folder,
    )
    assert result.returncode == 0, result.stderr
    return result.stdout.splitlines()[-1].split()


@pytest.mark.parametrize("function", CALLS)
def test_memory_that_runs_out_is_a_memory_error_on_any_thread(function, tmp_path):
    make_host(tmp_path, importlib.util.find_spec(MODULE).origin)  # the installer's import installs here
    outcomes = outcome_of(CALLS[function], tmp_path)
    # The insertion reports an ordinary error as a line, when memory is left to print it.
    allowed = {"MemoryError", "returned"} if function == "add_code_after_line" else {"MemoryError"}
    assert len(outcomes) == 2 and set(outcomes) <= allowed
