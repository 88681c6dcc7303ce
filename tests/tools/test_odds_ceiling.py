"""The ceiling: by hand on grids small enough to write out, against value iteration in doubles
and policy iteration in doubles, proved in fractions, and simulated."""

import random
from fractions import Fraction

import pytest

from tools.odds import ceiling as found_ceiling
from tools.odds.ceiling import BOLD, CAPPED, FOUND, NoCeiling, ceiling
from tools.odds.session import Settings

W = Fraction(18, 37)
L = 1 - W


def value_iteration(top, limit):
    """The optimal chance at every step, by repeated best bets from all-lost: a computation that
    shares nothing with the policy iteration but the rules of a bet."""
    values = [0.0] * top + [1.0]
    win = 18 / 37
    while True:
        following = (
            [0.0]
            + [
                max(
                    win * values[n + bet] + (1 - win) * values[n - bet]
                    for bet in range(1, min(n, top - n, limit or top) + 1)
                )
                for n in range(1, top)
            ]
            + [1.0]
        )
        if max(abs(a - b) for a, b in zip(following, values)) < 1e-16:
            return following
        values = following


@pytest.mark.parametrize(
    "settings, chance",
    [
        # One step from the floor, one to the goal: a single bet.
        (Settings(1, 100, 18, 18), W),
        # 1 step up, 3 to the goal: bet 1 to reach 2, then 1 to reach 3 or fall back to 1.
        (Settings(1, 100, 36, 18), W * W / (1 - W * L)),
        # The loss limit not a whole number of steps: the rest of it can never be bet.
        (Settings(1, 100, 36, 30), W * W / (1 - W * L)),
        # The first stake passes the loss limit, or the table limit: no bet is possible.
        (Settings(1, 100, 36, 17), 0),
        (Settings(2, 100, 36, 50, table_limit=1), 0),
    ],
)
def test_small_grids_by_hand(settings, chance):
    assert ceiling(settings).chance == chance


@pytest.mark.parametrize(
    "settings, strategy",
    [
        (Settings(1, 1000, 100, 500), BOLD),
        (Settings(2, 1000, 1000, 50, table_limit=500), BOLD),
        (Settings(1, 1000, 100, 500, table_limit=5), CAPPED),
        # Here bold play capped at 6 a number is not the best: from the floor's first steps
        # smaller bets do better.
        (Settings(1, 1000, 252, 90, table_limit=6), FOUND),
        (Settings(0.5, 200, 30, 100, table_limit=2.5), CAPPED),
    ],
)
def test_the_exact_ceiling_is_proved_and_agrees_with_value_iteration(settings, strategy):
    best = ceiling(settings)
    assert best.exact and best.strategy == strategy and best.residual == 0
    grid = best.grid
    assert value_iteration(grid.top, grid.limit)[grid.start] == pytest.approx(float(best.chance), abs=1e-12)
    # The same policy iteration in doubles finds the same values.
    _, doubles = found_ceiling._optimum(
        grid.top, grid.limit, found_ceiling.bold_policy(grid.top, grid.limit), found_ceiling._DoubleChain
    )
    assert doubles[grid.start] == pytest.approx(float(best.chance), abs=1e-12)
    # Every bet costs the wheel's edge, and nothing else.
    assert best.loss == best.staked / 37


@pytest.mark.parametrize(
    "settings, strategy",
    [
        (Settings(0.1, 1000, 100, 500), BOLD),
        (Settings(0.1, 1000, 100, 500, table_limit=1), FOUND),
        # 1 a number at most: sessions too long to follow to their end, solved directly.
        (Settings(1, 1000, 900, 1000, table_limit=1), CAPPED),
    ],
)
def test_a_grid_solved_in_doubles_agrees_with_value_iteration(settings, strategy):
    best = ceiling(settings)
    assert not best.exact and best.strategy == strategy and best.residual < 1e-12
    assert value_iteration(best.grid.top, best.grid.limit)[best.grid.start] == pytest.approx(best.chance, abs=1e-9)


def test_the_best_strategy_simulated_reaches_the_goal_as_often_as_the_ceiling_says():
    best = ceiling(Settings(1, 1000, 100, 500, table_limit=5))
    wheel = random.Random(23)
    sessions, reached, staked, bets = 20_000, 0, 0, 0
    for _ in range(sessions):
        n = best.grid.start
        while 0 < n < best.grid.top:
            bet = best.policy[n]
            staked, bets = staked + bet * best.grid.step, bets + 1
            n += bet if wheel.randrange(37) < 18 else -bet
        reached += n == best.grid.top
    chance = float(best.chance)
    assert abs(reached / sessions - chance) <= 4 * (chance * (1 - chance) / sessions) ** 0.5
    assert float(staked / sessions) == pytest.approx(float(best.staked), rel=0.05)
    assert bets / sessions == pytest.approx(float(best.bets), rel=0.05)


def test_the_ends_of_the_best_strategy_are_the_floor_and_the_goal():
    best = ceiling(Settings(1, 1000, 100, 500))
    assert best.ends == ((514, 1 - best.chance), (1108, best.chance))
    assert best.first_bet == 6


@pytest.mark.parametrize(
    "settings, reason",
    [
        (Settings(0.005, 1000, 100, 500), "base unit 0.005 is not a whole number of cents"),
        (Settings(0.01, 100_000, 1000, 10_000), "more than the 40,000 solved here (a native solver would be needed)"),
        # 1 a number at most on 2,600 steps: sessions too long to follow, the grid too large to solve directly.
        (
            Settings(0.1, 5000, 180, 4500, table_limit=0.1),
            "a direct solve is made only up to 2,500 (a native solver would be needed)",
        ),
    ],
)
def test_says_why_there_is_no_ceiling(settings, reason):
    with pytest.raises(NoCeiling, match=reason.replace("(", r"\(").replace(")", r"\)")):
        ceiling(settings)


def test_a_table_limit_that_passes_only_by_float_arithmetic_still_takes_the_bet():
    # 3 x 0.1 is 0.30000000000000004 in doubles; a table takes 0.30 on a number at a limit of 0.3.
    assert ceiling(Settings(0.1, 100, 10, 50, table_limit=0.3)).grid.limit == 3
