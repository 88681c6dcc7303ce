"""The session's stake progression in plain Python, written from its rules:
the multipliers 1, 2, 3, 5, 8, ... and how a result moves through them.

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


def after_result(state, won, balance):
    """The state after a bet from ``state`` was won or lost, leaving ``balance``
    (the stake taken and, for a win, the payout added).

    A loss steps forward; a new high or a second win in a row restarts the
    progression; a win at index 0 or 1 lands on index 0 with the count cleared;
    a win further up steps back once and counts."""
    if not won:
        return State(balance, state.mark, state.index + 1, 0)
    if balance > state.mark:
        return State(balance, balance, 0, 0)
    if state.wins == 1 or state.index <= 1:
        return State(balance, state.mark, 0, 0)
    return State(balance, state.mark, state.index - 1, 1)
