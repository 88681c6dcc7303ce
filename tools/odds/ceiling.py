"""The ceiling: the highest chance to reach the goal that any way of betting the plug-in's kind
of bet can have, and a strategy that reaches it.

The bet is the plug-in's: the same whole number of base units on each of the 18 numbers of one
half of the wheel, so every stake is a whole number of steps of 18 base units, and the balance
moves on the grid of that step from the start. A bet is allowed only when its loss leaves the
balance at or above the loss floor and, with a table limit, when its amount per number does not
pass the limit. A bet that would carry a win past the goal is never better than the one that
just reaches it (the same win, a larger loss), so bets are at most the steps to the goal.

On that grid finding the ceiling is the red-and-black problem. Without a table limit bold play
(all that reaches the goal, or all the floor allows, whichever is less) is optimal on a wheel
with a zero; with one, it is not always. The program finds the optimum by policy iteration from
bold play capped by the limit: every policy of this game ends (a run of wins reaches the goal),
so each improvement is strict and the iteration stops at an optimal policy. Small grids are
solved in fractions and the result proved optimal: no single bet from any balance does better
than the policy's own value, which makes that value the least excessive majorant of the goal.
Larger grids are solved in doubles with the same check to a tolerance.
"""

from fractions import Fraction
from typing import NamedTuple

from tools.odds.session import played

WIN = Fraction(18, 37)
"""The chance that a bet on one half of a single-zero wheel wins."""
EDGE = Fraction(1, 37)
"""What the wheel keeps of every amount staked, on average."""

FRACTION_STEPS = 40
"""Grids up to this many steps from the floor to the goal are solved in fractions (well within
a second); larger ones in doubles."""
DOUBLE_STEPS = 40_000
"""The largest grid solved: bold play there takes about three seconds. Larger grids (a base unit
far below the loss limit) would need a native solver."""
DENSE_STEPS = 2500
"""The largest grid whose policy is solved by a dense linear solve (a few seconds) where
following its sessions takes too long: a policy that bets small, capped by a low table limit."""
ITERATIONS = 20_000
"""Bets of a policy's session followed in doubles before it is solved directly instead."""
SETTLED = 1e-17
"""The share of sessions still running at which the iteration stops: every chance is then
within this of its value."""
TOLERANCE = 1e-12
"""In doubles: a bet must beat the policy by more than this to replace its own."""

BOLD, CAPPED, FOUND = "bold", "capped", "found"


class Grid(NamedTuple):
    step: Fraction
    """The stake of one base unit on each of the 18 numbers."""
    start: int
    """Steps from the lowest balance that can still bet to the start."""
    top: int
    """Steps from there to the first balance at or above the goal."""
    limit: int | None
    """The most base units on a number the table takes; None without a limit."""
    bottom: Fraction
    """The balance the lowest point of the grid stands for."""


class Ceiling(NamedTuple):
    chance: object
    """Of reaching the goal: a Fraction when solved in fractions, else a float."""
    strategy: str
    """BOLD, CAPPED or FOUND: the strategy the figures below belong to."""
    first_bet: int
    """Base units a number of the strategy's first bet (0 when no bet can be made)."""
    staked: object
    """Expected amount staked in a session of that strategy, in money."""
    bets: object
    """Expected number of bets."""
    exact: bool
    residual: float
    """The most any single bet from any step beats the strategy's values by: 0 in fractions
    proves no way of betting does better."""
    grid: Grid
    policy: tuple
    """Base units a number the strategy bets at each step of the grid below the top."""

    @property
    def loss(self):
        """Expected loss: the wheel keeps 1 in 37 of every amount staked, and no payout is
        rounded when every stake is a whole number of cents."""
        return self.staked * (EDGE if self.exact else float(EDGE))

    @property
    def ends(self):
        """(final balance, probability) of a session of the strategy, ascending: it ends at the
        lowest point of the grid or exactly on the goal's step."""
        if not self.first_bet:
            return ((self.grid.bottom + self.grid.start * self.grid.step, 1),)
        return ((self.grid.bottom, 1 - self.chance), (self.grid.bottom + self.grid.top * self.grid.step, self.chance))


class NoCeiling(Exception):
    """The ceiling is not computed for these settings; the message is one line for the user."""


def ceiling(settings, fractions=True):
    """The :class:`Ceiling` of ``settings`` (a :class:`tools.odds.session.Settings`); raises
    NoCeiling with the reason when it is not computed. ``fractions=False``: a small grid is
    solved in doubles as a large one is (where no printed digit needs the proof)."""
    found_grid = grid(settings)
    if found_grid.start == 0 or found_grid.limit == 0:
        return Ceiling(0, BOLD, 0, 0, 0, True, 0.0, found_grid, ())
    if found_grid.top > DOUBLE_STEPS:
        raise NoCeiling(
            f"its grid has {found_grid.top:,} steps from the floor to the goal, more than the "
            f"{DOUBLE_STEPS:,} solved here (a native solver would be needed)"
        )
    top, limit = found_grid.top, found_grid.limit
    bold = bold_policy(top, None)
    capped = bold_policy(top, limit)
    chain = _ExactChain if fractions and top <= FRACTION_STEPS else _DoubleChain
    policy, values = _optimum(top, limit, capped, chain)
    strategy, policy = _named(top, limit, values, policy, bold, capped, chain)
    figures = chain.evaluate(top, policy, found_grid.step)
    # The check that makes it the optimum: in fractions a proof, in doubles to rounding.
    residual = max(0.0, float(chain.improve(figures[0], policy, top, limit)[1]))
    value, staked, bets = (figure[found_grid.start] for figure in figures)
    exact = chain is _ExactChain
    return Ceiling(value, strategy, policy[found_grid.start], staked, bets, exact, residual, found_grid, policy)


def grid(settings):
    """The balance grid of ``settings``; the live rules round the money settings first."""
    settings = played(settings)
    base_unit = exact_decimal(settings.base_unit)
    if base_unit * 100 != int(base_unit * 100):
        raise NoCeiling(f"base unit {settings.base_unit} is not a whole number of cents")
    initial, goal, max_loss = (exact_decimal(amount) for amount in settings[1:4])
    step = 18 * base_unit
    start = int(max_loss // step)
    floor = initial - max_loss
    # The first balance on the grid at or above the goal.
    top = start + -(-goal // step)
    limit = None if settings.table_limit is None else int(exact_decimal(settings.table_limit) // base_unit)
    return Grid(step, start, int(top), limit, floor + (max_loss - start * step))


def exact_decimal(amount):
    """An amount as the decimal it is written as: 0.1 is a tenth, not its double."""
    return Fraction(amount) if isinstance(amount, int) else Fraction(repr(float(amount)))


def bold_policy(top, limit):
    """At each step below the top: all that reaches the top or all the floor allows, whichever is
    less, and never more than ``limit``."""
    return tuple(allowed(n, top, limit) for n in range(top))


def allowed(n, top, limit):
    """The largest bet, in base units a number, from ``n`` steps above the lowest balance that
    still bets (0 there: no bet is left)."""
    return min(n, top - n, limit or top)


def _optimum(top, limit, policy, chain):
    """Policy iteration from ``policy``: the optimal policy and its values."""
    while True:
        values = value_of(chain, top, policy)
        improved, _ = chain.improve(values, policy, top, limit)
        if improved == policy:
            return policy, values
        policy = improved


def _named(top, limit, values, policy, bold, capped, chain):
    """The plainest strategy that reaches the optimum at every step: bold play, then bold play
    capped by the limit, else the one the program found."""
    for name, candidate in ((BOLD, bold), (CAPPED, capped)):
        if candidate == policy or (
            all(bet <= allowed(n, top, limit) for n, bet in enumerate(candidate))
            and chain.same(value_of(chain, top, candidate), values)
        ):
            return name, candidate
    return FOUND, policy


def value_of(chain, top, policy):
    return chain.evaluate(top, policy, 1)[0]


class _ExactChain:
    """The session of a policy in fractions."""

    @staticmethod
    def chance(values, n, bet):
        return WIN * values[n + bet] + (1 - WIN) * values[n - bet]

    @staticmethod
    def improve(values, policy, top, limit):
        """The greedy policy on ``values`` (the current bet kept unless another beats it), and
        the most any bet beats ``values`` by."""
        improved, gain = list(policy), 0
        for n in range(1, top):
            best = _ExactChain.chance(values, n, policy[n])
            for bet in range(1, allowed(n, top, limit) + 1):
                gained = _ExactChain.chance(values, n, bet)
                gain = max(gain, gained - values[n])
                if gained > best:
                    improved[n], best = bet, gained
        return tuple(improved), gain

    @staticmethod
    def same(values, others):
        return values == others

    @staticmethod
    def evaluate(top, policy, step):
        """(chance to reach the top, staked, bets) at each step 0..top, by elimination."""
        unknowns = top - 1
        rows = []
        for n in range(1, top):
            bet = policy[n]
            row = [Fraction(0)] * unknowns + [WIN if n + bet == top else Fraction(0), bet * step, 1]
            row[n - 1] += 1
            if n + bet < top:
                row[n + bet - 1] -= WIN
            if n - bet > 0:
                row[n - bet - 1] -= 1 - WIN
            rows.append(row)
        solved = _eliminate(rows, unknowns)
        figures = []
        for column, edge in enumerate((1, 0, 0)):
            figures.append([Fraction(0)] + [solved[i][column] for i in range(unknowns)] + [Fraction(edge)])
        return figures


def _eliminate(rows, unknowns):
    """Gauss-Jordan elimination of the rows ``[coefficients..., right-hand sides...]``."""
    for column in range(unknowns):
        pivot = next(r for r in range(column, unknowns) if rows[r][column])
        rows[column], rows[pivot] = rows[pivot], rows[column]
        lead = rows[column][column]
        rows[column] = [value / lead for value in rows[column]]
        for r in range(unknowns):
            factor = rows[r][column]
            if r != column and factor:
                rows[r] = [value - factor * lead_value for value, lead_value in zip(rows[r], rows[column])]
    return [row[unknowns:] for row in rows]


class _DoubleChain:
    """The session of a policy in doubles."""

    @staticmethod
    def improve(values, policy, top, limit):
        import numpy as np

        values = np.asarray(values)
        n = np.arange(1, top)
        current = np.asarray(policy[1:], dtype=np.int64)
        largest = np.minimum(np.minimum(n, top - n), limit or top)
        best = float(WIN) * values[n + current] + float(1 - WIN) * values[n - current]
        improved, gain = current.copy(), -np.inf
        for bet in range(1, int(largest.max()) + 1):
            able = largest >= bet
            where = n[able]
            gained = float(WIN) * values[where + bet] + float(1 - WIN) * values[where - bet]
            gain = max(gain, float((gained - values[where]).max()))
            better = gained > best[able] + TOLERANCE
            chosen = np.flatnonzero(able)[better]
            improved[chosen], best[chosen] = bet, gained[better]
        return (0, *improved.tolist()), gain

    @staticmethod
    def same(values, others):
        return max(abs(a - b) for a, b in zip(values, others)) <= TOLERANCE

    @staticmethod
    def evaluate(top, policy, step):
        """(chance to reach the top, staked, bets) at each step 0..top: by iterating the
        policy's session until less than SETTLED of it is still running, which bold play
        reaches in a few dozen bets; by one dense solve where that takes too long."""
        import numpy as np

        n = np.arange(1, top)
        bets = np.asarray(policy[1:], dtype=np.int64)
        up, down = n + bets, n - bets
        win, loss = float(WIN), float(1 - WIN)
        each = np.column_stack([np.zeros(top - 1), bets * float(step), np.ones(top - 1)])
        figures = np.zeros((top + 1, 3))
        figures[top, 0] = 1.0
        running = np.zeros(top + 1)
        running[1:top] = 1.0
        for _ in range(ITERATIONS):
            figures[1:top] = each + win * figures[up] + loss * figures[down]
            running[1:top] = win * running[up] + loss * running[down]
            if running.max() < SETTLED:
                return [figures[:, column].tolist() for column in range(3)]
        if top > DENSE_STEPS:
            raise NoCeiling(
                f"its sessions bet too small to follow within {ITERATIONS:,} bets on a grid of {top:,} steps, and "
                f"a direct solve is made only up to {DENSE_STEPS:,} (a native solver would be needed)"
            )
        return _DoubleChain._solved(top, up, down, each)

    @staticmethod
    def _solved(top, up, down, each):
        import numpy as np

        unknowns = top - 1
        rows = np.arange(unknowns)
        matrix = np.eye(unknowns)
        inside = up < top
        matrix[rows[inside], (up - 1)[inside]] -= float(WIN)
        inside = down > 0
        matrix[rows[inside], (down - 1)[inside]] -= float(1 - WIN)
        sides = each.copy()
        sides[:, 0] = float(WIN) * (up == top)
        solved = np.linalg.solve(matrix, sides)
        return [[0.0, *solved[:, column].tolist(), float(edge)] for column, edge in enumerate((1, 0, 0))]
