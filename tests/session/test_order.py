"""The session's money formulas are evaluated as the interpreter evaluates
them written out: number objects that log their operations see the same
operations, in the same order, as the formulas run in plain Python; so with
several bad amounts the first error is the interpreter's too."""

import pytest

from tests.logged import Logged
from tests.session.fakes import Script
from tools import ending
from tools import session_model as model
from tools.session_model import State, multiplier


def plain_session(base_unit, initial_balance, goal, max_loss, results, max_straight_up=100):
    """The formulas of a live session written out on the plain-Python model,
    for a table that is always open, counts +1 from its history and answers
    the given results."""
    initial_balance = round(initial_balance, 2)
    state = State(round(initial_balance, 2), initial_balance, 0, 0)
    max_loss = round(max_loss, 2)
    goal = round(goal, 2)
    results = list(results)
    while (
        model.affords(state.balance, initial_balance, max_loss, multiplier(state.index), base_unit)
        and model.below_goal(state.balance, initial_balance, goal)
        and model.within_table_limit(multiplier(state.index), base_unit, max_straight_up)
    ):
        times = multiplier(state.index)
        round(model.stake(times, base_unit), 2)  # the live graph's stake
        round(times * base_unit, 2)  # the stake asked of the host
        bet_amount = model.live_stake(times, base_unit)
        balance = state.balance - round(bet_amount, 2)
        balance = round(balance, 2)
        won = results.pop(0) == 32
        if won:
            balance += model.payout(times, base_unit)
            balance = round(balance, 2)
        state = model.after_result(state, won, balance)
    return model.live_outcome(state.balance, initial_balance, goal, max_loss, multiplier(state.index), base_unit)


def refusal_log(amounts):
    """What the check that refuses a session that cannot end does first, as tools.ending does it."""
    log = []
    ending.never_ends(*(Logged(value, log) for value in amounts), live=True)
    return log


@pytest.mark.parametrize(
    "amounts, results, outcome",
    [
        # A lost bet, then a won one that reaches the goal.
        ((1, 1000, 18, 300), [0, 32], "Won"),
        ((0.5, 100.456, 9.0, 40), [32], "Won"),
        # The loss limit stops the session before its first bet.
        ((1, 1000, 18, 10), [], "Tied"),
        # A lost bet leaves too little to lose the next stake.
        ((1, 1000, 18, 40), [0], "Lost"),
    ],
)
def test_logging_numbers_see_the_operations_of_the_formulas_in_plain_python(recording_host, amounts, results, outcome):
    session_log, plain_log = [], []
    recording_host.answers["result_check"] = Script(*results)
    names = ("base_unit", "initial_balance", "goal", "max_loss")
    recording_host.play(liveStats=True, **{name: Logged(value, session_log) for name, value in zip(names, amounts)})
    expected = plain_session(*(Logged(value, plain_log) for value in amounts), results)
    assert recording_host.record()[7] == expected == outcome
    assert session_log == refusal_log(amounts) + plain_log
