"""Why a session stopped, worked out by the demo from what the table saw: the
bets it settled (won or lost, and the balance after each), the session's money
settings and the table's limit. The table hands it to the host's record and
e-mail; the table itself knows nothing of the strategy.

The session stops before a pass when one of three conditions fails, checked
in this order: the next stake can still be lost without going below the loss
floor (start minus loss limit); the goal is not reached yet; the stake per
number is within the table's limit. The next stake follows from the stake
progression, replayed over the settled bets.
"""

from demo.stand_ins import Tavarin, amount_text
from tools import session_model
from tools.session_model import State, after_result


def next_multiplier(outcomes, initial_balance):
    """The multiplier of the bet after `outcomes`, pairs (won, balance after),
    oldest first; the highest balance starts at `initial_balance`."""
    state = State(initial_balance, initial_balance, 0, 0)
    for won, balance in outcomes:
        state = after_result(state, won, balance)
    return session_model.multiplier(state.index)


def explainer(max_loss=None):
    """The table's ``explain``: why the session being reported stopped, with
    `max_loss` the session's loss limit (None: the loss floor is not named)."""

    def explain(bets, max_straight_up, base_unit, initial_balance, goal, balance):
        outcomes = [(bet.won, bet.balance) for bet in bets]
        return why_stopped(outcomes, base_unit, initial_balance, goal, balance, max_straight_up, max_loss)

    return explain


def why_stopped(outcomes, base_unit, initial_balance, goal, balance, max_straight_up, max_loss=None):
    """The StopReason of a session that ended at `balance` after `outcomes`.
    Without `max_loss` the loss floor is the remaining reason once the goal
    and the table limit are ruled out."""
    target = initial_balance + goal
    if balance >= target:
        return Tavarin.StopReason(
            "goal", f"the balance {amount_text(balance)} reached the goal of {amount_text(target)}"
        )
    multiplier = next_multiplier(outcomes, initial_balance)
    per_number = multiplier * base_unit
    stake = session_model.stake(multiplier, base_unit)
    floor = None if max_loss is None else initial_balance - round(max_loss, 2)
    crosses_floor = per_number <= max_straight_up if floor is None else balance < floor + stake
    if crosses_floor:
        return _floor_reason(bool(outcomes), stake, balance, floor)
    return Tavarin.StopReason(
        "table limit",
        f"the next stake per number, {amount_text(per_number)}, is over the table's limit of "
        f"{amount_text(max_straight_up)} on one number",
    )


def _floor_reason(played, stake, balance, floor):
    below = "below the loss floor" if floor is None else f"below the loss floor of {amount_text(floor)}"
    stake, balance = amount_text(stake), amount_text(balance)
    if played:
        return Tavarin.StopReason("loss floor", f"the next stake, {stake}, would take the balance {balance} {below}")
    return Tavarin.StopReason(
        "first stake", f"the first stake, {stake}, would already take the balance {balance} {below}"
    )
