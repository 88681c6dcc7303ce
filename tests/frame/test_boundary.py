"""Native failures that are not Python errors reach the caller as Python
exceptions, at a function's boundary and in a module's exec step; and what
would index past a table at run time does not compile: a parameter struct
whose names do not match its members, a built-in the module does not take."""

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


def compiles(source):
    """Whether the source compiles (without linking) against the project's headers."""
    compiler = os.environ.get("CXX", "c++")
    include = ["-I", str(ROOT / "src"), "-I", sysconfig.get_paths()["include"]]
    result = subprocess.run(
        [compiler, "-std=c++20", "-fsyntax-only", *include, "-x", "c++", "-"],
        input=source,
        capture_output=True,
        text=True,
        timeout=120,
    )
    return result.returncode == 0


def function_source(member_count, name_count):
    """A module function whose parameter struct has that many members and names."""
    members = "".join(f"support::Borrowed p{index}; " for index in range(member_count))
    names = ", ".join(f'"p{index}"' for index in range(name_count))
    return f"""
        #include "support/method.hpp"
        namespace {{
        struct Parameters {{ {members} static constexpr const char* names[] = {{{names}}}; }};
        support::Ref body(const support::LoadedModule&, const Parameters&) {{ return {{}}; }}
        constexpr support::FunctionDefinition<Parameters> many{{"many", &body}};
        }}
        extern support::ModuleFrame frame;
        PyMethodDef* entry = &support::method_definition<frame, many>;
    """


@pytest.mark.parametrize(
    "member_count, name_count, expected",
    [(11, 11, True), (12, 12, True), (3, 2, False), (2, 3, False)],
)
def test_a_function_compiles_only_with_a_name_for_each_parameter(member_count, name_count, expected):
    assert compiles(function_source(member_count, name_count)) is expected


@pytest.mark.parametrize(
    "header, namespace, name, expected",
    [
        ("strategy/builtins.hpp", "strategy", "round", True),
        ("strategy/builtins.hpp", "strategy", "enumerate", False),
        ("installer/builtins.hpp", "installer", "print", True),
        ("installer/builtins.hpp", "installer", "enumerate", False),
        ("installer/builtins.hpp", "installer", "round", False),
    ],
)
def test_a_builtin_compiles_only_when_its_module_takes_it(header, namespace, name, expected):
    source = f"""
        #include "{header}"
        support::Borrowed taken(const support::LoadedModule& module) {{
            return {namespace}::builtin<"{name}">(module);
        }}
    """
    assert compiles(source) is expected
