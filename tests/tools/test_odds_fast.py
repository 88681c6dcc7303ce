import signal
from fractions import Fraction

import pytest

from tests.tools.test_odds_exact import SHORT_SESSIONS, SUB_CENT
from tools.odds.analysis import solve
from tools.odds.exact import exact_outcome
from tools.odds.fast import NotSolved, fast_outcome
from tools.odds.session import Settings
from tools.odds.state_graph import TooManyStates

SMALL_CHAINS = [settings for settings, _ in SHORT_SESSIONS] + [
    Settings(1, 1000, 100, 500),
    Settings(0.5, 250.0, 50.0, 200.0),
    Settings(0.1, 100.0, 20.0, 50.0),
    Settings(0.25, 1000.0, 100.0, 500.0),
    Settings(0.2, 1000, 100, 500),  # int balance, float stakes
    Settings(3, 700, 150, 400.5),  # a floor that is not whole
]


def within(computed, exact, allowed):
    return abs(Fraction(computed) - exact) <= allowed


@pytest.mark.parametrize("settings", SMALL_CHAINS)
def test_the_doubles_are_within_their_bound_of_the_fractions(settings):
    fast, exact = fast_outcome(settings), exact_outcome(settings)
    bound = fast.bound
    assert bound.certified
    assert bound.relative < Fraction(1, 10**11)
    # Which balances a session ends at is no matter of rounding.
    assert [balance for balance, _ in fast.ends] == [balance for balance, _ in exact.ends]
    assert [type(balance) for balance, _ in fast.ends] == [type(balance) for balance, _ in exact.ends]
    for (_, computed), (_, chance) in zip(fast.ends, exact.ends):
        assert within(computed, chance, bound.relative * Fraction(computed))
    for name in ("goal", "below", "spins", "staked"):
        computed = getattr(fast, name)
        assert within(computed, getattr(exact, name), bound.relative * Fraction(computed)), name
    assert within(fast.final_balance, exact.final_balance, bound.final_balance)


def test_the_bound_is_near_the_worst_error_it_allows_for():
    # Not a loose formality: on a chain of a few thousand states the largest error met is
    # within a few orders of magnitude of the bound.
    settings = Settings(0.2, 1000, 100, 500)
    fast, exact = fast_outcome(settings), exact_outcome(settings)
    worst = max(abs(Fraction(computed) - chance) / chance for (_, computed), (_, chance) in zip(fast.ends, exact.ends))
    assert 0 < worst <= fast.bound.relative < 10**4 * worst


@pytest.mark.parametrize(
    "settings, state_limit, reason",
    [
        (SUB_CENT[0], 10**6, "rounding after a win leads back"),
        (Settings(1, 10**17, 100, 500), 10**6, "too large"),
        (Settings(1e-15, 1000.0, 100.0, 500.0), 10**6, "progression grows too long"),
        (Settings(1, 10**400, 100, 500), 10**6, "too large"),
    ],
)
def test_refuses_what_it_cannot_solve_as_the_simulator_computes(settings, state_limit, reason):
    with pytest.raises(NotSolved, match=reason):
        fast_outcome(settings, state_limit)


def test_gives_up_beyond_the_state_limit():
    with pytest.raises(TooManyStates, match="more than 1000 states"):
        fast_outcome(Settings(0.01, 1000, 100, 500), 1000)


def test_the_analysis_uses_fractions_where_the_fast_solver_does_not_apply():
    outcome = solve(SUB_CENT[0], 10**6)
    assert outcome.bound is None
    assert outcome == exact_outcome(SUB_CENT[0])


def test_the_scale_settings_are_solved_in_doubles():
    outcome = solve(Settings(0.01, 1000, 100, 500), 10**8)
    assert outcome.bound is not None and outcome.bound.certified
    assert outcome.states > 100_000
    assert float(outcome.goal) == pytest.approx(0.7155610735, abs=1e-9)


@pytest.mark.skipif(not hasattr(signal, "setitimer"), reason="no interval timer on this platform")
def test_ctrl_c_stops_a_long_solve():
    def interrupt(*_):
        raise KeyboardInterrupt

    previous = signal.signal(signal.SIGALRM, interrupt)
    try:
        signal.setitimer(signal.ITIMER_REAL, 0.02)
        with pytest.raises(KeyboardInterrupt):
            fast_outcome(Settings(0.01, 1000, 100, 500))
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
