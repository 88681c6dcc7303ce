"""Native failures that are not Python errors reach the caller as Python
exceptions, at a function's boundary and in a module's exec step; and a
function with more parameters than the binder holds does not compile."""

import os
import pathlib
import subprocess
import sysconfig

import pytest

from tests.processes import run_python

ROOT = pathlib.Path(__file__).resolve().parents[2]

NATIVE_FAILURES = [
    ("standard", SystemError, "a standard exception from native code"),
    ("other", SystemError, "unknown C++ exception"),
    ("bad_alloc", MemoryError, ""),
]


@pytest.fixture(scope="module")
def testing_module():
    return pytest.importorskip("quillan_testing", reason="needs the test build (QUILLAN_TESTING=ON)")


@pytest.mark.parametrize("kind, error, message", NATIVE_FAILURES)
def test_a_native_failure_in_a_function_becomes_a_python_exception(testing_module, kind, error, message):
    with pytest.raises(error) as raised:
        testing_module.throw_from_body(kind)
    assert str(raised.value) == message
    assert testing_module.round_to_cents(2.675) == 2.67  # the module goes on working


@pytest.mark.parametrize("kind, error, message", NATIVE_FAILURES[:2])
def test_a_native_failure_in_the_exec_step_fails_the_import_and_a_later_one_starts_again(
    testing_module, kind, error, message
):
    result = run_python(
        f"""
        import os, sys, traceback
        os.environ["QUILLAN_TESTING_EXEC_THROWS"] = {kind!r}
        try:
            import quillan_testing
        except {error.__name__} as failure:
            print(failure)
            print(any(entry.name == "init quillan_testing" for entry in traceback.extract_tb(failure.__traceback__)))
        print("quillan_testing" in sys.modules)
        del os.environ["QUILLAN_TESTING_EXEC_THROWS"]
        import quillan_testing
        print(quillan_testing.round_to_cents(0.125))
        """
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [message, "True", "False", "0.12"]


def compile_function_with(parameter_count):
    """Compiles, without linking, a module function with that many parameters."""
    parameters = ", ".join(f'"p{index}"' for index in range(parameter_count))
    source = f"""
        #include "support/function.hpp"
        namespace {{
        support::Ref body(support::Arguments) {{ return {{}}; }}
        constexpr const char* parameters[] = {{{parameters}}};
        constexpr support::FunctionDefinition many{{{{"many", parameters}}, &body}};
        }}
        extern support::ModuleFrame frame;
        PyMethodDef* entry = &support::method_definition<frame, many>;
    """
    compiler = os.environ.get("CXX", "c++")
    include = ["-I", str(ROOT / "src"), "-I", sysconfig.get_paths()["include"]]
    return subprocess.run(
        [compiler, "-std=c++20", "-fsyntax-only", *include, "-x", "c++", "-"],
        input=source,
        capture_output=True,
        text=True,
        timeout=120,
    )


def test_a_function_with_more_parameters_than_the_binder_holds_does_not_compile():
    assert compile_function_with(11).returncode == 0
    failed = compile_function_with(12)
    assert failed.returncode != 0
    assert "more parameters than the binder holds" in failed.stderr
