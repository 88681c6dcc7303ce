"""One simulated session of the stake progression as a state machine.

A state holds everything that decides the rest of a session: the balance, the high-water
mark, the index into the multipliers and the count of successive wins. The multiplier list
itself need not be kept, as it is always a prefix of the same sequence.

Every amount is computed with the very operations, operands and order of the simulator,
on the numbers as given (int or float), so a float state is the simulator's float state,
rounding errors included, and two paths meet in one state exactly when the simulator's
numbers coincide.
"""

from functools import cache
from typing import NamedTuple


class Settings(NamedTuple):
    base_unit: int | float
    initial_balance: int | float
    goal: int | float
    max_loss: int | float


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


def start(settings):
    return State(settings.initial_balance, settings.initial_balance, 0, 0)


def plays(state, settings):
    """Whether the session plays another spin from ``state``."""
    floor = settings.initial_balance - settings.max_loss
    stake = 18 * multiplier(state.index) * settings.base_unit
    return state.balance >= floor + stake and state.balance < settings.initial_balance + settings.goal


def reached_goal(state, settings):
    return state.balance >= settings.initial_balance + settings.goal


def after_loss(state, settings):
    balance = state.balance - 18 * multiplier(state.index) * settings.base_unit
    return State(balance, state.mark, state.index + 1, 0)


def after_win(state, settings):
    """A new high or a second win in a row restarts the progression; a win at index 0 or 1
    lands on index 0 with the count cleared; a win further up steps back once and counts."""
    fib = multiplier(state.index)
    balance = state.balance - 18 * fib * settings.base_unit
    balance = round(balance + round(36 * fib * settings.base_unit, 2), 2)
    if balance > state.mark:
        return State(balance, balance, 0, 0)
    if state.wins == 1 or state.index <= 1:
        return State(balance, state.mark, 0, 0)
    return State(balance, state.mark, state.index - 1, 1)
