"""The session's rules in plain Python, written from the rules themselves: the
stake progression (the multipliers 1, 2, 3, 5, 8, ... and how a result moves
through them), its stake and payout forms, the guard before each bet and the
live session's outcome.

Every formula keeps the operands and order the session evaluates them in, so
numbers that log their operations see the session's own operations.

A state holds what decides the rest of a session: the balance, the high-water
mark, the index into the multipliers and the count of successive wins. The
multiplier list itself need not be kept, as it is always a prefix of the same
sequence.
"""

from functools import cache
from typing import NamedTuple


class State(NamedTuple):
    balance: int | float
    mark: int | float
    index: int
    wins: int


@cache
def multiplier(index):
    """The multiplier at ``index`` of 1, 2, 3, 5, 8, ..."""
    current, following = 1, 2
    for _ in range(index):
        current, following = following, current + following
    return current


def stake(multiplier, base_unit):
    """The stake of a bet as the simulator takes it and every guard counts it."""
    return 18 * multiplier * base_unit


def live_stake(multiplier, base_unit):
    """The stake of a bet as the live session takes it: per number, then on 18 numbers, in cents."""
    return round(multiplier * base_unit * 18, 2)


def payout(multiplier, base_unit):
    """What a won bet returns: 36 times the stake per number, in cents."""
    return round(36 * multiplier * base_unit, 2)


def affords(balance, initial_balance, max_loss, multiplier, base_unit):
    """Whether the whole next stake can be lost without crossing the loss floor."""
    return balance >= initial_balance - max_loss + stake(multiplier, base_unit)


def below_goal(balance, initial_balance, goal):
    return balance < initial_balance + goal


def reached_goal(balance, initial_balance, goal):
    return balance >= initial_balance + goal


def within_table_limit(multiplier, base_unit, table_limit):
    """Whether the next stake per number is within the table's limit on one number."""
    return multiplier * base_unit <= table_limit


def after_win(index, wins, new_high):
    """(index, wins) after a won bet: a new high or a second win in a row
    restarts the progression; a win at index 0 or 1 lands on index 0 with the
    count cleared; a win further up steps back once and counts."""
    if new_high or wins == 1 or index <= 1:
        return 0, 0
    return index - 1, 1


def after_result(state, won, balance):
    """The state after a bet from ``state`` was won or lost, leaving ``balance``
    (the stake taken and, for a win, the payout added): a loss steps forward."""
    if not won:
        return State(balance, state.mark, state.index + 1, 0)
    new_high = balance > state.mark
    index, wins = after_win(state.index, state.wins, new_high)
    return State(balance, balance if new_high else state.mark, index, wins)


def live_outcome(balance, initial_balance, goal, max_loss, multiplier, base_unit):
    """How a live session that stopped at ``balance`` names its outcome."""
    if reached_goal(balance, initial_balance, goal):
        return "Won"
    if balance < initial_balance - max_loss + round(stake(multiplier, base_unit), 2) and balance != initial_balance:
        return "Lost"
    return "Tied"
