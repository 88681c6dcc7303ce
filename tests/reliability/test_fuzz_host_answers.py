"""Odd answers from the host: the modules give what plain Python would give,
result or exception, and never crash or hang."""

import contextlib
import io
import math
import sys
import types

from hypothesis import assume, given, settings
from hypothesis import strategies as st

from tests.wheels import ScriptedWheel
from tools import reference

BOUNDED = settings(max_examples=300, deadline=2000, derandomize=True)


class Unorderable:
    """A host value whose comparisons raise."""

    def __lt__(self, other):
        raise ArithmeticError("no order")

    __le__ = __gt__ = __ge__ = __lt__

    def __repr__(self):
        return "Unorderable()"


class OutOfAnswers(Exception):
    """The script has nothing more to say: ends a session that would go on."""


numbers = st.one_of(
    st.integers(-40, 60),
    st.integers(min_value=2**62, max_value=2**70),
    st.floats(allow_nan=True, allow_infinity=True),
    st.floats(min_value=-50, max_value=50).map(lambda x: round(x, 7)),
)
answers = st.one_of(numbers, st.none(), st.text(max_size=2), st.builds(Unorderable), st.booleans())
money = st.one_of(
    st.integers(-5, 2000),
    st.integers(2**60, 2**66),
    st.floats(min_value=-10, max_value=3000).map(lambda x: round(x, 3)),
    st.sampled_from([math.inf, -math.inf, math.nan]),
)


def outcome(call):
    try:
        return ("result", call())
    except Exception as error:  # the outcome, not a failure of the test
        return (type(error), str(error))


@contextlib.contextmanager
def replaced(module, **attributes):
    saved = {name: getattr(module, name) for name in attributes}
    vars(module).update(attributes)
    try:
        yield
    finally:
        vars(module).update(saved)


def answering(values):
    """A host operation that answers `values` in turn, then raises OutOfAnswers."""
    remaining = iter(values)

    def answer(*arguments):
        value = next(remaining, OutOfAnswers)
        if value is OutOfAnswers:
            raise OutOfAnswers
        return value

    return answer


@BOUNDED
@given(settings=st.tuples(money, money, money, money), spins=st.lists(answers, max_size=40))
def test_the_simulator_matches_plain_python(settings, spins):
    import Quillan

    assume(not (isinstance(settings[0], (int, float)) and settings[0] == 0))  # refused, unlike plain Python
    with replaced(reference, Percentages=ScriptedWheel(spins, OutOfAnswers).module):
        expected = outcome(lambda: reference.Quillan_Simulator(*settings))
    with replaced(Quillan, Percentages=ScriptedWheel(spins, OutOfAnswers).module):
        answer = outcome(lambda: Quillan.Quillan_Simulator(*settings))
    # Refused too, where plain Python would play a stake that never moves the balance, forever.
    assume(not (answer[0] is ValueError and "never ends" in answer[1]))
    assert answer == expected


def plain_search(candidates, limits, estimate):
    """What the search does, in plain Python."""
    initial_balance, goal, max_loss = limits
    percentages = []
    for base_unit in candidates:
        if base_unit <= goal and base_unit <= initial_balance and base_unit <= max_loss:
            percentages.append(estimate(base_unit))
        else:
            percentages.append(0.0)
    best = max(percentages)
    return candidates[percentages.index(best)], best


@BOUNDED
@given(
    candidates=st.one_of(
        st.lists(st.one_of(numbers, st.none(), st.builds(Unorderable)), max_size=6), st.tuples(numbers, numbers)
    ),
    limits=st.tuples(money, money, money),
)
def test_the_search_matches_plain_python(candidates, limits):
    import Quillan

    def estimate(base_unit, *rest):
        return float(hash(repr(base_unit)) % 10000) / 100

    host = types.SimpleNamespace(get_base_units=lambda casino, table, currency: candidates)
    expected = outcome(lambda: plain_search(candidates, limits, estimate))
    with replaced(Quillan, Tavarin=host, Quillan_Percentage=estimate), contextlib.redirect_stdout(None):
        assert outcome(lambda: Quillan.Quillan_Optimal_Base_Unit("c", "t", "EUR", *limits, "user")) == expected


odd = st.one_of(
    answers, st.dictionaries(st.one_of(numbers, st.text(max_size=1)), st.one_of(numbers, st.none()), max_size=3)
)


def mostly(sane, weight=4):
    """Sane answers `weight` times in `weight` + 1, so that sessions get far; odd ones now and then."""
    return st.integers(0, weight).flatmap(lambda draw: odd if draw == weight else sane)


results = mostly(st.integers(0, 36))
chips = mostly(st.dictionaries(st.sampled_from([0.5, 1, 2, 5]), st.integers(0, 3), min_size=1, max_size=3), 2)
sane_money = st.one_of(st.integers(1, 300), st.integers(0, 30000).map(lambda cents: cents / 100))


def fresh(value):
    """An equal number that nothing else holds."""
    return type(value)(repr(value)) if type(value) in (int, float) else value


@BOUNDED
@given(
    scans=st.lists(
        mostly(st.tuples(st.lists(results, max_size=6), st.sampled_from(["Anna", "Boris"])), 8), min_size=1, max_size=3
    ),
    dealers=st.lists(mostly(st.sampled_from(["Anna", "Anna", "Boris"])), max_size=12),
    numbers_drawn=st.lists(results, max_size=12),
    combinations=st.lists(chips, max_size=6),
    truths=st.lists(mostly(st.booleans()), max_size=12),
    max_bets=mostly(st.just([100]), 10),
    money=st.tuples(
        mostly(sane_money, 12), mostly(st.integers(500, 2000), 12), mostly(sane_money, 12), mostly(sane_money, 12)
    ),
)
def test_the_session_survives_odd_host_answers(scans, dealers, numbers_drawn, combinations, truths, max_bets, money):
    import Quillan

    from tests.session.fakes import Clock, Log, ScriptedTable, graph_module

    # Objects of the session's own, which nothing else holds, so that their
    # reference counts show what the session does with them.
    base_unit, initial_balance, goal, max_loss = (fresh(value) for value in money)
    combinations = [dict(item) if isinstance(item, dict) else item for item in combinations]
    assume(not base_unit == 0)
    log = Log()
    table = {
        "max_bets": max_bets,
        "is_light": answering(truths[:2] + [False]),
        "can_I_bet": answering(truths + [True] * 20),
        "bet_time_closed": answering(list(reversed(truths)) + [True] * 20),
        "chat_opened": True,
        "scan_data": answering(scans),
        "detect_dealer": answering(dealers),
        "result_check": answering(numbers_drawn),
        "find_best_combination": answering(combinations),
        "format_time": lambda seconds: str(seconds),
    }
    handed_in = [
        *(value for value in (base_unit, initial_balance, goal, max_loss) if type(value) in (int, float)),
        *(item for item in combinations if isinstance(item, dict)),
    ]
    with (
        replaced(Quillan, time=Clock(log), Tavarin=ScriptedTable(log, table), Live_Graph=graph_module(log)),
        contextlib.redirect_stdout(io.StringIO()),
    ):
        log.clear()
        before = [sys.getrefcount(item) for item in handed_in]
        ended = outcome(
            lambda: Quillan.Quillan_Strategy(
                "C", "T", "EUR", base_unit, initial_balance, goal, max_loss, 5, "a@b.c", "v", True
            )
        )
        log.clear()  # the log keeps what the session handed over
        after = [sys.getrefcount(item) for item in handed_in]
    assert ended == ("result", None) or not issubclass(ended[0], SystemError), ended
    assert after == before
