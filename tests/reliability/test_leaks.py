"""Repeated calls on main and error paths leave nothing behind."""

import json
import sys
import types
from decimal import Decimal

import pytest

from tests import wheels
from tests.processes import run_python
from tests.reliability.leakcheck import assert_no_leak, raising

CALLS = 2000


class Money(int):
    """A balance object of the host's, watched for its reference count."""


@pytest.fixture
def wheel(quillan, monkeypatch):
    wheel = wheels.cycling([19, 19, 1, 1, 0, 26, 5, 18, 36, 12] * 7, start=1)
    monkeypatch.setattr(quillan, "Percentages", wheel.module)
    return wheel


def test_the_simulator(quillan, wheel):
    settings = (Money(1), Money(1000), Money(60), Money(500))
    assert_no_leak(lambda: quillan.Quillan_Simulator(*settings), CALLS, watched=settings)
    floats = (0.5, 250.0, 50.0, 200.0)
    assert_no_leak(lambda: quillan.Quillan_Simulator(*floats), CALLS, watched=floats)
    huge = (2**57, 2**62, 2**61, 2**62)  # leaves native arithmetic midway
    assert_no_leak(lambda: quillan.Quillan_Simulator(*huge), CALLS, watched=huge)


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda q: q.Quillan_Simulator(1, 2), TypeError),
        (lambda q: q.Quillan_Simulator(1, 2, 3, 4, goal=5), TypeError),
        (lambda q: q.Quillan_Simulator(1, 2, 3, 4, **{"stake": 1}), TypeError),
        (lambda q: q.Quillan_Simulator(1, 2, 3, 4, **{7: 1}), TypeError),
        (lambda q: q.Quillan_Simulator(0, 1000, 100, 500), ValueError),
        (lambda q: q.Quillan_Simulator(1e-300, 1000.0, 100.0, 500.0), ValueError),
        (lambda q: q.Quillan_Simulator(Decimal("1e-300"), Decimal(1000), 100, 500), ValueError),
        (lambda q: q.Quillan_Simulator(None, 1000, 100, None), TypeError),
        (lambda q: q.Quillan_Simulator("1", 1000, 100, 500), TypeError),
    ],
)
def test_refused_calls(quillan, wheel, call, error):
    assert_no_leak(raising(error, lambda: call(quillan)), CALLS)


def test_a_wheel_that_raises(quillan, monkeypatch):
    def jammed():
        raise OSError("jammed")

    monkeypatch.setattr(quillan, "Percentages", wheels.percentages(jammed))
    assert_no_leak(raising(OSError, lambda: quillan.Quillan_Simulator(1, 1000, 100, 500)), CALLS)


def test_the_estimate_and_the_search(quillan, wheel, quiet, monkeypatch):
    settings = (Money(1), Money(1000), Money(0), Money(500))
    assert_no_leak(lambda: quillan.Quillan_Percentage(*settings, "user", True), 200, watched=settings)
    candidates = [1, 2, 2000]
    monkeypatch.setattr(quillan, "Tavarin", types.SimpleNamespace(get_base_units=lambda *table: candidates))
    monkeypatch.setattr(quillan, "Quillan_Percentage", lambda *arguments: 12.5)
    search = lambda: quillan.Quillan_Optimal_Base_Unit("c", "t", "EUR", 1000, 100, 500, "u")  # noqa: E731
    assert_no_leak(search, CALLS, watched=[candidates, *candidates])
    candidates_iterator = lambda *table: iter([1, 2])  # noqa: E731
    monkeypatch.setattr(quillan.Tavarin, "get_base_units", candidates_iterator)
    assert_no_leak(raising(TypeError, search), CALLS)


def test_the_form_data(quillan, tmp_path):
    good = tmp_path / "good.txt"
    good.write_text(json.dumps({"quillan_number": "12"}))
    empty = tmp_path / "empty.txt"
    empty.write_text("")
    broken = tmp_path / "broken.txt"
    broken.write_text('{"quillan_number": ')
    assert_no_leak(lambda: quillan.process_quillan(quillan.read_data_from_file(str(good))), CALLS)
    assert_no_leak(lambda: quillan.read_data_from_file(str(empty)), CALLS)
    assert_no_leak(raising(ValueError, lambda: quillan.read_data_from_file(str(broken))), CALLS)
    assert_no_leak(raising(FileNotFoundError, lambda: quillan.read_data_from_file(str(tmp_path / "no"))), CALLS)
    assert_no_leak(raising(AttributeError, lambda: quillan.process_quillan([1])), CALLS)


@pytest.mark.parametrize("kind, error", [("standard", SystemError), ("other", SystemError), ("bad_alloc", MemoryError)])
def test_native_failures_at_the_boundary(kind, error):
    testing = pytest.importorskip("quillan_testing", reason="needs the test build (QUILLAN_TESTING=ON)")
    assert_no_leak(raising(error, lambda: testing.throw_from_body(kind)), CALLS)


def test_failed_loads_followed_by_a_good_one():
    result = run_python(
        """
        import sys
        sys.path.insert(0, "tests")
        from tests.reliability.leakcheck import assert_no_leak

        def failed_load():
            sys.modules["Percentages"] = None
            try:
                import Quillan
            except ImportError:
                pass
            del sys.modules["Percentages"]

        readings = assert_no_leak(failed_load, 300)
        import Quillan
        print(Quillan.Quillan_Simulator(1, 1000, 0, 500), readings.blocks[-1] - readings.blocks[0])
        """,
        cwd=str(__import__("pathlib").Path(__file__).resolve().parents[2]),
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.split()[0] == "yes"


def test_the_insertion_functions(installer, tmp_path, monkeypatch, capsys):
    page = tmp_path / "page.html"
    original = "<body>\n  <p>anchor</p>\n</body>\n"

    def insert():
        page.write_text(original)
        installer.add_code_after_two_lines(str(page), "\n<p>new</p>\n", "anchor")

    assert_no_leak(insert, 500)
    assert_no_leak(lambda: installer.add_code_after_line(str(page), "x", "absent"), CALLS)
    assert_no_leak(lambda: installer.add_code_after_three_lines(str(tmp_path / "missing"), "x", "a"), CALLS)
    monkeypatch.setattr(installer, "os", types.SimpleNamespace(**{**vars(installer.os), "replace": failing_replace}))
    assert_no_leak(insert, 500)
    assert page.read_text() == original
    capsys.readouterr()


def failing_replace(source, target):
    raise OSError("disk full")


def test_the_check_sees_a_leak_of_one_object_or_reference_per_call():
    kept = []
    with pytest.raises(AssertionError, match="grow"):
        assert_no_leak(lambda: kept.append([]), CALLS)
    handed_in = object()
    with pytest.raises(AssertionError, match="reference counts"):
        assert_no_leak(lambda: kept.append(handed_in), CALLS, watched=[handed_in])


@pytest.mark.skipif(sys.getallocatedblocks() == 0, reason="the allocator in use (malloc) does not count its blocks")
def test_the_check_sees_a_leak_of_one_block_per_call():
    kept = []
    with pytest.raises(AssertionError, match="allocated blocks grow"):
        assert_no_leak(lambda: kept.append(object()), CALLS)


class Dealer:
    """A dealer value of the host's, watched for its reference count."""

    def __eq__(self, other):
        return other is self

    __hash__ = object.__hash__


@pytest.fixture
def table(quillan, monkeypatch):
    """A scripted table where every session bets once on the first section and wins."""
    from tests.session.fakes import Clock, Log, ScriptedTable, default_answers, graph_module

    log = Log()
    dealer = Dealer()
    chips = {1: 1}
    answers = {
        **default_answers(),
        "scan_data": lambda *arguments: [[32], dealer],
        "detect_dealer": lambda *arguments: dealer,
        "result_check": lambda *arguments: 32,
        "find_best_combination": lambda *arguments: chips,
    }
    monkeypatch.setattr(quillan, "time", Clock(log))
    monkeypatch.setattr(quillan, "Tavarin", ScriptedTable(log, answers))
    monkeypatch.setattr(quillan, "Live_Graph", graph_module(log))
    table = types.SimpleNamespace(log=log, answers=answers, dealer=dealer, chips=chips)
    return table


@pytest.fixture
def quiet(monkeypatch):
    """The session's console lines go nowhere (a buffer would grow with them)."""
    import os
    import sys

    with open(os.devnull, "w") as sink:
        monkeypatch.setattr(sys, "stdout", sink)
        yield


def test_the_live_session(quillan, table, quiet):
    balance, goal, base_unit = Money(1000), Money(18), Money(1)

    def session(live_stats):
        table.log.clear()
        quillan.Quillan_Strategy("C", "T", "EUR", base_unit, balance, goal, 300, 5, "a@b.c", "v", live_stats)

    watched = [balance, goal, base_unit, table.dealer, table.chips]
    assert_no_leak(lambda: session(False), 500, watched=watched)
    assert_no_leak(lambda: session(True), 500, watched=watched)
    table.answers["detect_dealer"] = lambda *arguments: 1 / 0
    assert_no_leak(raising(ZeroDivisionError, lambda: session(False)), 500, watched=watched)
    table.answers["scan_data"] = lambda *arguments: [[32], table.dealer, "extra"]
    assert_no_leak(raising(ValueError, lambda: session(False)), 500, watched=watched)


def test_a_session_with_bad_form_data(quillan, table, quiet, tmp_path, monkeypatch):
    monkeypatch.setenv("APPDATA", str(tmp_path))
    form = tmp_path / "Orvelle" / "form_data.txt"
    form.parent.mkdir()

    def session(text):
        table.log.clear()
        form.write_text(text)
        quillan.Quillan_Strategy("C", "T", "EUR", 1, 1000, 18, 300, 0, "a@b.c", "v", False)

    assert_no_leak(raising(ValueError, lambda: session('{"quillan_number": "12.5"}')), 500)
    assert_no_leak(raising(ValueError, lambda: session('{"quillan_number": ')), 500)
    assert_no_leak(lambda: session('{"quillan_number": 12}'), 500)
