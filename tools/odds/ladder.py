"""The stake ladder of a session: the stakes after 0, 1, 2 ... losses in a row from its
start, the running loss, and what stops the run."""

from typing import NamedTuple

from tools.odds.session import plays, start
from tools.session_model import after_result, multiplier, stake

LONGEST = 40
"""Rungs listed at most; the Fibonacci stakes outgrow any loss limit well before."""


class Ladder(NamedTuple):
    stakes: list
    """The stake of each bet of a run of losses from the start, as the session takes it."""
    losses: list
    """The loss after each of those bets."""
    multipliers: list
    stopped_by_table: bool
    """Whether the run ends because the next stake per number passes the table limit (the
    loss limit would still allow it)."""
    next_stake: object
    """The stake the run stops before."""


def ladder(settings, table_limit=None, live=False):
    """The ladder of ``settings``, with ``table_limit`` the largest stake per number or None
    and ``live`` whether stakes are rounded to the cent as the live session takes them."""
    state = start(settings)
    stakes, losses = [], []
    while plays(state, settings) and len(stakes) < LONGEST:
        taken = stake(multiplier(state.index), settings.base_unit)
        # The live session takes the stake to the cent and rounds the balance after it.
        balance = round(state.balance - round(taken, 2), 2) if live else state.balance - taken
        stakes.append(state.balance - balance)
        losses.append(settings.initial_balance - balance)
        state = after_result(state, False, balance)
    index = len(stakes)
    return Ladder(
        stakes,
        losses,
        [multiplier(i) for i in range(index)],
        table_limit is not None and multiplier(index) * settings.base_unit > table_limit,
        stake(multiplier(index), settings.base_unit),
    )
