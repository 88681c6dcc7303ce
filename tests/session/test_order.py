"""The session's money formulas are evaluated as the interpreter evaluates
them written out: number objects that log their operations see the same
operations, in the same order, as the formulas run in plain Python; so with
several bad amounts the first error is the interpreter's too."""

import pytest

from tests.logged import Logged
from tests.session.fakes import Script
from tools import ending


def plain_session(base_unit, initial_balance, goal, max_loss, results, max_straight_up=100):
    """The formulas of a live session written out, for a table that is always
    open, counts +1 from its history and answers the given results."""
    initial_balance = round(initial_balance, 2)
    initial_balance_1 = initial_balance
    balance = round(initial_balance, 2)
    max_loss = round(max_loss, 2)
    goal = round(goal, 2)
    fibonacci, bet_sequence_index, successive_wins = [1, 2], 0, 0
    results = list(results)
    while (
        balance >= initial_balance - max_loss + 18 * fibonacci[bet_sequence_index] * base_unit
        and balance < initial_balance + goal
        and fibonacci[bet_sequence_index] * base_unit <= max_straight_up
    ):
        round(18 * fibonacci[bet_sequence_index] * base_unit, 2)  # the live graph's stake
        round(fibonacci[bet_sequence_index] * base_unit, 2)  # the stake asked of the host
        bet_amount = round(fibonacci[bet_sequence_index] * base_unit * 18, 2)
        balance = balance - round(bet_amount, 2)
        balance = round(balance, 2)
        if results.pop(0) == 32:
            successive_wins += 1
            balance += round(36 * fibonacci[bet_sequence_index] * base_unit, 2)
            balance = round(balance, 2)
            if balance > initial_balance_1:
                initial_balance_1 = balance
                fibonacci, bet_sequence_index, successive_wins = [1, 2], 0, 0
        else:
            if bet_sequence_index + 1 >= len(fibonacci):
                fibonacci.append(fibonacci[-1] + fibonacci[-2])
            bet_sequence_index += 1
    if balance >= initial_balance + goal:
        return "Won"
    if (
        balance < initial_balance - max_loss + round(18 * fibonacci[bet_sequence_index] * base_unit, 2)
        and balance != initial_balance
    ):
        return "Lost"
    return "Tied"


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
def test_logging_numbers_see_the_operations_of_the_formulas_in_plain_python(host, amounts, results, outcome):
    session_log, plain_log = [], []
    host.answers["result_check"] = Script(*results)
    names = ("base_unit", "initial_balance", "goal", "max_loss")
    host.play(liveStats=True, **{name: Logged(value, session_log) for name, value in zip(names, amounts)})
    expected = plain_session(*(Logged(value, plain_log) for value in amounts), results)
    assert host.record()[7] == expected == outcome
    assert session_log == refusal_log(amounts) + plain_log
