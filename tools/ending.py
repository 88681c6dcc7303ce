"""Whether a session with given money settings can end, in plain Python: the
rule the native module refuses by, step for step, so that a tool can refuse
the same settings with its own words and a test can hold the two together.

A session ends when its balance reaches the goal or its next stake could no
longer be lost above the loss floor. With a base unit small enough, no stake
and no win changes the balance once it is rounded to cents, and the session
plays on forever. The rule walks the progression from every balance the
session can be at, for every multiplier up to the one at LAST_INDEX: each run of
losses from one multiplier to another, then a win. A walk that fails the
session's own guard means the session can end; one that reaches more than
KEPT balances means the balance moves, and it is left to play. When neither
happens, every balance the session can reach is among the few kept, none of
them an end, unless the multiplier passes the one at LAST_INDEX, which takes
31 losses more than wins since the progression last reset: in practice a run
of 31 losses in a row, which a fair single-zero wheel gives about once in two
billion spins.

Every amount is computed with the very operations, operands and order of the
session (the simulator's or, with ``live``, the live table's, which rounds
stakes and the balance to cents), on the numbers as given. Settings the
arithmetic cannot take are left for the session to fail on.
"""

LAST_INDEX = 30
"""The highest index into the multipliers the rule walks to (2,178,309)."""

KEPT = 8
"""More distinct balances than this and the balance is taken to move. The
balances a stuck session keeps to are its start and its neighbours a cent
away: never more than 4 in thousands of random settings."""


def never_ends(base_unit, initial_balance, goal, max_loss, live=False):
    """Why a session with these settings could never end, in one line, or None
    when it can. ``live``: with the live table's money rules."""
    if base_unit == 0:
        return "every stake is 0, so the session would never end"
    try:
        kept = _Walk(base_unit, initial_balance, goal, max_loss, live).confined_balances()
    except (TypeError, ValueError, ArithmeticError):
        return None
    if kept is None:
        return None
    return (
        f"its stakes and wins keep the balance at {' or '.join(str(balance) for balance in kept)} "
        f"unless more than {LAST_INDEX} losses come in a row, so the session would never end"
    )


class _Walk:
    """The runs of losses and the win after each, from the balances reached."""

    def __init__(self, base_unit, initial_balance, goal, max_loss, live):
        self.base_unit = base_unit
        self.live = live
        if live:
            initial_balance = round(initial_balance, 2)
            self.start = round(initial_balance, 2)
            max_loss = round(max_loss, 2)
            goal = round(goal, 2)
        else:
            self.start = initial_balance
        self.floor = initial_balance - max_loss
        self.top = initial_balance + goal
        self.fibonacci = [1, 2]
        self.steps = []

    def confined_balances(self):
        """The balances the session keeps to, or None when it can end or its balance moves."""
        kept = [self.start]
        for balance in kept:
            for first in range(LAST_INDEX + 1):
                if not self._runs_stay(balance, first, kept):
                    return None
        return kept

    def _runs_stay(self, balance, first, kept):
        """Whether every run of losses from multiplier `first`, and the win
        after it, leaves the balance among the kept (new ones are kept while
        there is room)."""
        for index in range(first, LAST_INDEX + 1):
            lowest, stake, payout = self._step(index)
            if not (balance >= lowest and balance < self.top):
                return False
            balance = round(balance - stake, 2) if self.live else balance - stake
            won = balance
            won += payout
            won = round(won, 2)
            if not any(won == other for other in kept):
                if len(kept) == KEPT:
                    return False
                kept.append(won)
        return True

    def _step(self, index):
        """For the multiplier at `index`: the lowest balance that may play it
        (the guard), the stake taken and the payout of a win."""
        if index == len(self.steps):
            if index >= len(self.fibonacci):
                self.fibonacci.append(self.fibonacci[-1] + self.fibonacci[-2])
            multiplier = self.fibonacci[index]
            stake = 18 * multiplier * self.base_unit
            lowest = self.floor + stake
            if self.live:
                # The live table takes the stake as the bet placed: per number first, in cents.
                stake = round(round(multiplier * self.base_unit * 18, 2), 2)
            payout = round(36 * multiplier * self.base_unit, 2)
            self.steps.append((lowest, stake, payout))
        return self.steps[index]
