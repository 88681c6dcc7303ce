"""One session of the stake progression as a state machine, on the progression of
:mod:`tools.session_model`.

Every amount is computed with the very operations, operands and order of the simulator (or,
under the live rules, of the live session), on the numbers as given (int or float), so a
float state is the session's own float state, rounding errors included, and two paths meet
in one state exactly when the session's numbers coincide.
"""

from typing import NamedTuple

from tools import session_model as model
from tools.session_model import State, after_result, multiplier


class Settings(NamedTuple):
    base_unit: int | float
    initial_balance: int | float
    goal: int | float
    max_loss: int | float
    table_limit: int | float | None = None
    """The largest stake on one number; a session whose next one would pass it stops."""
    live: bool = False
    """The live session's money rules: stakes rounded to cents, the balance rounded after
    each deduction. A table limit implies them."""


def live_rules(settings):
    return settings.live or settings.table_limit is not None


def played(settings):
    """The settings as the session plays them: the live session rounds its balance, goal
    and loss limit to cents once at its start (the base unit and the limit stay as given)."""
    if not live_rules(settings):
        return settings
    return settings._replace(
        initial_balance=round(settings.initial_balance, 2),
        goal=round(settings.goal, 2),
        max_loss=round(settings.max_loss, 2),
        live=True,
    )


def start(settings):
    return State(settings.initial_balance, settings.initial_balance, 0, 0)


def affords(state, settings):
    """Whether the whole next stake can be lost without crossing the loss floor."""
    return model.affords(
        state.balance, settings.initial_balance, settings.max_loss, multiplier(state.index), settings.base_unit
    )


def reached_goal(state, settings):
    return model.reached_goal(state.balance, settings.initial_balance, settings.goal)


def below_goal(state, settings):
    return model.below_goal(state.balance, settings.initial_balance, settings.goal)


def within_table_limit(state, settings):
    return settings.table_limit is None or model.within_table_limit(
        multiplier(state.index), settings.base_unit, settings.table_limit
    )


def plays(state, settings):
    """Whether the session plays another spin from ``state``; each condition is evaluated
    only when the ones before it hold, as the session's guard does."""
    return affords(state, settings) and below_goal(state, settings) and within_table_limit(state, settings)


def tied(state, settings):
    """Whether the table limit, and nothing else, ends the session at ``state``."""
    return affords(state, settings) and below_goal(state, settings) and not within_table_limit(state, settings)


def step(state, won, settings):
    """The state after one spin from ``state``: the stake taken, then the progression moved
    by the result."""
    return settle(state, take_stake(state, settings), won, settings)


def take_stake(state, settings):
    """The balance once the stake of a spin from ``state`` is taken off."""
    taken = stake(state, settings)
    if settings.live:
        return round(state.balance - round(taken, 2), 2)
    return state.balance - taken


def settle(state, balance, won, settings):
    """The state after the result of a spin from ``state`` whose stake left ``balance``:
    a win pays 36 times the stake per number, rounded to cents, and rounds the balance."""
    if won:
        balance += model.payout(multiplier(state.index), settings.base_unit)
        balance = round(balance, 2)
    return after_result(state, won, balance)


def stake(state, settings):
    """The stake of a spin from ``state``: the live session rounds it to cents."""
    if settings.live:
        return model.live_stake(multiplier(state.index), settings.base_unit)
    return model.stake(multiplier(state.index), settings.base_unit)
