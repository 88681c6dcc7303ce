"""A clean-up after a failure that fails itself: the first failure is the one
reported, whatever the clean-up threw, and the process goes on."""

import pytest

from tests.processes import run_python


@pytest.fixture(scope="module", autouse=True)
def testing_module():
    pytest.importorskip("quillan_testing", reason="needs the test build (QUILLAN_TESTING=ON)")


@pytest.mark.parametrize("kind", ["python", "bad_alloc", "standard", "other"])
def test_what_a_clean_up_throws_never_ends_the_process(kind):
    result = run_python(
        f"""
        import quillan_testing
        try:
            quillan_testing.clean_up_throwing({kind!r})
        except ValueError as failure:
            print(repr(failure), failure.__context__)
        """
    )
    assert (result.returncode, result.stdout, result.stderr) == (0, "ValueError('the failure') None\n", "")
