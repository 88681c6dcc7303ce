"""Loading the module: once per process and interpreter, the bindings in
their order, and a failed load that leaves nothing behind."""

import pytest

from tests.functions import QUILLAN
from tests.processes import run_python


def test_the_namespace_holds_its_bindings_in_order():
    result = run_python(
        """
        import Quillan, datetime, tkinter, tkinter.messagebox, Tavarin, Percentages, Live_Graph, json, os, time
        names = [n for n in vars(Quillan) if not n.startswith("__")]
        print(names)
        assert Quillan.datetime is datetime.datetime and Quillan.tk is tkinter
        assert Quillan.messagebox is tkinter.messagebox and Quillan.Tavarin is Tavarin
        assert Quillan.__builtins__ is __import__("builtins")
        assert Quillan.__package__ == "" and Quillan.__file__ == Quillan.__spec__.origin
        assert not hasattr(Quillan, "__path__")
        """
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == str(
        [
            "Tavarin",
            "time",
            "datetime",
            "os",
            "Percentages",
            "tk",
            "messagebox",
            "json",
            "Live_Graph",
            *QUILLAN,
        ]
    )


def test_a_second_import_returns_the_same_module_without_running_the_body_again(tmp_path):
    (tmp_path / "Tavarin.py").write_text("import builtins\nbuiltins.loads = getattr(builtins, 'loads', 0) + 1\n")
    result = run_python(
        """
        import sys, builtins
        import Quillan
        first = Quillan
        del sys.modules["Quillan"]
        import Quillan
        assert Quillan is first
        del sys.modules["Tavarin"]
        import importlib
        assert importlib.import_module("Quillan") is first
        print(builtins.loads)
        """,
        tmp_path,
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "1"


def test_a_module_imported_while_loading_sees_the_partial_module(tmp_path):
    (tmp_path / "Tavarin.py").write_text(
        "import Quillan\nseen = sorted(n for n in vars(Quillan) if not n.startswith('__'))\n"
    )
    result = run_python("import Quillan, Tavarin\nprint(Tavarin.seen)", tmp_path)
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "[]"


def test_another_module_object_cannot_run_the_body_again():
    result = run_python(
        """
        import ctypes, types, Quillan
        api = ctypes.pythonapi
        api.PyModule_GetDef.restype = ctypes.c_void_p
        api.PyModule_GetDef.argtypes = [ctypes.py_object]
        api.PyModule_ExecDef.argtypes = [ctypes.py_object, ctypes.c_void_p]
        try:
            api.PyModule_ExecDef(types.ModuleType("Quillan"), api.PyModule_GetDef(Quillan))
        except RuntimeError as error:
            print(error)
        """
    )
    assert result.stdout.strip() == (
        "Module 'Quillan' has already been imported. Re-initialisation is not supported."
    ), result.stderr


def test_a_second_interpreter_is_refused():
    result = run_python(
        """
        import Quillan, _xxsubinterpreters as interpreters
        interpreter = interpreters.create(isolated=False)
        try:
            interpreters.run_string(interpreter, "import Quillan")
        except Exception as error:
            print(error)
        """
    )
    assert result.stdout.strip().endswith(
        "Interpreter change detected - this module can only be loaded into one interpreter per process."
    ), result.stderr


def test_a_failed_load_leaves_nothing_and_a_later_import_starts_again(tmp_path):
    # The host module keeps the partly loaded module, to show how far loading got.
    (tmp_path / "Tavarin.py").write_text("import Quillan\npartial = Quillan\n")
    later = tmp_path / "later"
    later.mkdir()
    (later / "Percentages.py").write_text("def spin_wheel():\n    return 1\n")
    result = run_python(
        f"""
        import sys, traceback
        sys.modules["Percentages"] = None  # makes its import fail
        try:
            import Quillan
        except ImportError as error:
            import Tavarin
            print([name for name in vars(Tavarin.partial) if not name.startswith("__")])
            print("Quillan" in sys.modules)
            print(any(entry.name == "init Quillan" for entry in traceback.extract_tb(error.__traceback__)))
        del sys.modules["Percentages"]
        sys.path.insert(0, {str(later)!r})
        import Quillan
        print(Quillan is not Tavarin.partial, Quillan.Quillan_Simulator(1, 1000, 18, 500))
        """,
        tmp_path,
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == ["['Tavarin', 'time', 'datetime', 'os']", "False", "True", "True yes"]


@pytest.mark.parametrize(
    "setup, error",
    [
        ("import builtins; del builtins.max", "NameError: name 'max' is not defined"),
        (
            "import sys, types; sys.modules['tkinter'] = types.ModuleType('tkinter')",
            "ImportError: cannot import name messagebox",
        ),
    ],
)
def test_a_missing_builtin_or_name_fails_the_load(setup, error):
    result = run_python(f"{setup}\nimport Quillan")
    assert result.returncode != 0
    assert result.stderr.strip().splitlines()[-1] == error
    assert "in init Quillan" in result.stderr


# A function bound to a module object whose load failed: a loaded function's
# method table bound to the partial module, as a host that kept its own
# functions of a failed load would hold them.
LEFTOVER_QUILLAN = """
    import quillan_testing, sys
    sys.modules["Percentages"] = None
    try:
        import Quillan
    except ImportError:
        pass
    import Tavarin
    partial = Tavarin.partial
    del sys.modules["Percentages"]
    import Quillan
    leftover = quillan_testing.bound_to(Quillan.Quillan_Simulator, partial)
    call = lambda: leftover(1, 1000, 18, 500)
"""


# The installer's load fails (no index.html in the folder it installs into);
# its insertion functions, defined before the failure, stay reachable.
FAILED_INSTALLER = """
    import importlib.util, sys
    sys._MEIPASS = {folder!r}
    spec = importlib.util.find_spec("Add_strategy_Quillan")
    module = importlib.util.module_from_spec(spec)
    try:
        spec.loader.exec_module(module)
    except OSError:
        pass
    call = lambda: module.add_code_after_line({folder!r} + "/page.html", "b", "a")
"""


@pytest.mark.parametrize("setup", ["quillan", "installer"])
def test_a_function_left_from_a_failed_load_raises_import_error_instead_of_crashing(tmp_path, setup):
    if setup == "quillan":
        pytest.importorskip("quillan_testing", reason="needs the test build (QUILLAN_TESTING=ON)")
    (tmp_path / "Tavarin.py").write_text("import Quillan\npartial = Quillan\n")
    (tmp_path / "page.html").write_text("a\n")
    code = LEFTOVER_QUILLAN if setup == "quillan" else FAILED_INSTALLER.format(folder=str(tmp_path))
    result = run_python(
        code
        + """
    try:
        call()
    except ImportError as error:
        print(error)
    """,
        tmp_path,
    )
    assert result.returncode == 0, result.stderr
    name = "Quillan" if setup == "quillan" else "Add_strategy_Quillan"
    assert result.stdout.splitlines()[-1] == (
        f"module '{name}' did not finish loading: import it again before calling its functions"
    )
    assert (tmp_path / "page.html").read_text() == "a\n"


def test_a_failed_exec_step_takes_back_its_own_entry_so_that_a_later_import_starts_again(tmp_path):
    result = run_python(
        """
        import importlib.util, sys
        sys.modules["Percentages"] = None
        spec = importlib.util.find_spec("Quillan")
        first = importlib.util.module_from_spec(spec)
        try:
            spec.loader.exec_module(first)
        except ImportError:
            pass
        print("Quillan" in sys.modules)
        del sys.modules["Percentages"]
        import Quillan
        print(Quillan is not first, Quillan.Quillan_Simulator(1, 1000, 18, 500) in ("yes", "no"))
        """
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == ["False", "True True"]


def test_a_call_running_on_another_thread_outlives_the_failed_load_it_started_in(tmp_path):
    # While the installer's load looks for its folder, another thread calls an
    # insertion function and waits inside it (in the captured open); the load
    # then fails. The call must finish on what it started with.
    page, empty = tmp_path / "page.html", tmp_path / "empty"
    page.write_text("a\n")
    empty.mkdir()
    result = run_python(
        f"""
        import builtins, sys, threading
        real_open = builtins.open
        inside, go, threads = threading.Event(), threading.Event(), []

        def waiting_open(*args, **keywords):
            if threading.current_thread().name == "caller":
                inside.set()
                go.wait(30)
            return real_open(*args, **keywords)

        def call_during_load():
            sys.modules["Add_strategy_Quillan"].add_code_after_line({str(page)!r}, "b", "a")

        def frozen_folder(name):
            if name != "_MEIPASS":
                raise AttributeError(name)
            threads.append(threading.Thread(target=call_during_load, name="caller"))
            threads[0].start()
            inside.wait(30)
            return {str(empty)!r}

        builtins.open = waiting_open
        sys.__getattr__ = frozen_folder
        try:
            import Add_strategy_Quillan
        except OSError:
            print("load failed")
        go.set()
        threads[0].join()
        """
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines()[0] == "load failed"
    assert "b" in page.read_text()  # the insertion went through
