"""A clean-up after a failure that fails itself: the first failure is the one
reported, with what the clean-up threw kept on it as a note, and the process
goes on."""

import pytest

from tests.processes import run_python


@pytest.fixture(scope="module", autouse=True)
def testing_module():
    pytest.importorskip("quillan_testing", reason="needs the test build (QUILLAN_TESTING=ON)")


@pytest.mark.parametrize(
    ("kind", "note"),
    [
        ("python", "while cleaning up: OSError: the clean-up failed"),
        ("bad_alloc", "while cleaning up: MemoryError"),
        ("standard", "while cleaning up: SystemError: a standard exception from native code"),
        ("other", "while cleaning up: SystemError: unknown C++ exception"),
    ],
)
def test_what_a_clean_up_throws_never_ends_the_process(kind, note):
    result = run_python(
        f"""
        import quillan_testing
        try:
            quillan_testing.clean_up_throwing({kind!r})
        except ValueError as failure:
            print(repr(failure), failure.__context__, failure.__notes__)
        """
    )
    assert (result.returncode, result.stdout, result.stderr) == (0, f"ValueError('the failure') None {[note]}\n", "")
