"""Why a session stopped, worked out by the stand-in host from what its table
saw: the bets it settled (won or lost, and the balance after each), the
session's money settings and the table's limit.

The session stops before a pass when one of three conditions fails, checked
in this order: the next stake can still be lost without going below the loss
floor (start minus loss limit); the goal is not reached yet; the stake per
number is within the table's limit. The next stake follows from the stake
progression, replayed here over the settled bets: the multipliers 1, 2, 3, 5,
... step forward on a loss, back on a win, and start again at 1 after two wins
in a row or a new highest balance.
"""

from typing import NamedTuple

STAKE_NUMBERS = 18  # a bet covers half the wheel


class StopReason(NamedTuple):
    kind: str  # "goal", "loss floor", "first stake", "table limit"
    text: str


def amount_text(value):
    """An amount as a user reads it: 1000, 982.5, 0.3."""
    return f"{value:.2f}".rstrip("0").rstrip(".") if isinstance(value, float) else str(value)


def next_multiplier(outcomes, initial_balance):
    """The multiplier of the bet after `outcomes`, pairs (won, balance after),
    oldest first; the highest balance starts at `initial_balance`."""
    fibonacci, index, wins, highest = [1, 2], 0, 0, initial_balance
    for won, balance in outcomes:
        if not won:
            wins = 0
            if index + 1 >= len(fibonacci):
                fibonacci.append(fibonacci[-1] + fibonacci[-2])
            index += 1
            continue
        wins += 1
        if balance > highest:
            highest, wins = balance, 2
        if wins == 2:
            fibonacci, index, wins = [1, 2], 0, 0
        elif wins == 1:
            index = max(index - 1, 0)
            if index == 0:
                wins = 0
    return fibonacci[index]


def why_stopped(outcomes, base_unit, initial_balance, goal, balance, max_straight_up, max_loss=None):
    """The StopReason of a session that ended at `balance` after `outcomes`.
    Without `max_loss` (the host was not told it) the loss floor is the
    remaining reason once the goal and the table limit are ruled out."""
    target = initial_balance + goal
    if balance >= target:
        return StopReason("goal", f"the balance {amount_text(balance)} reached the goal of {amount_text(target)}")
    multiplier = next_multiplier(outcomes, initial_balance)
    per_number = multiplier * base_unit
    stake = STAKE_NUMBERS * multiplier * base_unit  # in the session's order of operations
    floor = None if max_loss is None else initial_balance - round(max_loss, 2)
    crosses_floor = per_number <= max_straight_up if floor is None else balance < floor + stake
    if crosses_floor:
        return _floor_reason(bool(outcomes), stake, balance, floor)
    return StopReason(
        "table limit",
        f"the next stake per number, {amount_text(per_number)}, is over the table's limit of "
        f"{amount_text(max_straight_up)} on one number",
    )


def _floor_reason(played, stake, balance, floor):
    below = "below the loss floor" if floor is None else f"below the loss floor of {amount_text(floor)}"
    stake, balance = amount_text(stake), amount_text(balance)
    if played:
        return StopReason("loss floor", f"the next stake, {stake}, would take the balance {balance} {below}")
    return StopReason("first stake", f"the first stake, {stake}, would already take the balance {balance} {below}")
