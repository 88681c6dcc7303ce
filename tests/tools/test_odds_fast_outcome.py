import os
import signal
import subprocess
import sys
import textwrap
import threading
import time
from fractions import Fraction

import pytest

from tests.tools.test_odds_exact import SHORT_SESSIONS, SUB_CENT
from tools.odds.exact import exact_outcome
from tools.odds.session import Settings
from tools.odds.solving import NotSolved, Refused, fast_outcome, solve
from tools.odds.state_graph import TooManyStates

SMALL_CHAINS = [settings for settings, _ in SHORT_SESSIONS] + [
    Settings(1, 1000, 100, 500),
    Settings(0.5, 250.0, 50.0, 200.0),
    Settings(0.1, 100.0, 20.0, 50.0),
    Settings(0.25, 1000.0, 100.0, 500.0),
    Settings(0.2, 1000, 100, 500),  # int balance, float stakes
    Settings(3, 700, 150, 400.5),  # a floor that is not whole
    # The live table's rules: stakes and balances rounded to cents, a limit on one number.
    Settings(0.1, 100.0, 20.0, 50.0, live=True),
    Settings(0.2, 1000, 100, 500, table_limit=3),
    Settings(1, 1000, 100, 500, table_limit=20),
    Settings(0.05, 1.0, 2.0, 3.6, table_limit=0.2),
    # Cycles that rounding after a win closes: iterated, with what is left unsettled.
    *SUB_CENT,
    Settings(0.0004, 1.0, 0.02, 0.05, live=True),
]


def within(computed, exact, allowed):
    return abs(Fraction(computed) - exact) <= allowed


@pytest.mark.parametrize("settings", SMALL_CHAINS)
def test_the_doubles_are_within_their_bound_of_the_fractions(settings):
    fast, exact = fast_outcome(settings), exact_outcome(settings)
    bound = fast.bound
    assert bound.certified
    assert bound.relative < Fraction(1, 10**11) and bound.unsettled < Fraction(1, 10**15)
    # Which balances a session ends at is no matter of rounding.
    for name in ("ends", "tied_ends"):
        assert [balance for balance, _ in getattr(fast, name)] == [balance for balance, _ in getattr(exact, name)]
        assert [type(balance) for balance, _ in getattr(fast, name)] == [type(b) for b, _ in getattr(exact, name)]
        for (_, computed), (_, chance) in zip(getattr(fast, name), getattr(exact, name)):
            assert within(computed, chance, bound.relative * Fraction(computed) + bound.unsettled)
    extra = {"spins": bound.unsettled_spins, "staked": bound.unsettled_staked}
    for name in ("goal", "below", "tied", "spins", "staked"):
        computed = getattr(fast, name)
        allowed = bound.relative * Fraction(computed) + extra.get(name, bound.unsettled)
        assert within(computed, getattr(exact, name), allowed), name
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


@pytest.mark.parametrize(
    "settings, state_limit",
    [
        (Settings(0.01, 1e7, 0.01, 1e7), 50_000_000),  # billions of balances within the loss limit
        (Settings(0.01, 1000, 100, 500), 1000),  # refused on its bound, before any work
    ],
)
def test_a_chain_over_the_state_limit_is_refused_with_its_cost(settings, state_limit):
    with pytest.raises(Refused, match=r"settle up to [\d,]+ states \(about [^)]+\), over --state-limit"):
        solve(settings, state_limit)


def test_a_small_chain_is_solved_in_fractions_cycles_included():
    outcome = solve(SUB_CENT[0], 10**6)
    assert outcome.bound is None
    assert outcome == exact_outcome(SUB_CENT[0])


class _Enough(Exception):
    pass


def test_progress_hears_of_the_states_settled_and_may_stop_the_solve():
    heard = []

    def progress(states):
        heard.append(states)
        if len(heard) == 3:
            raise _Enough

    with pytest.raises(_Enough):
        fast_outcome(Settings(0.001, 1000, 100, 500), 10**9, progress)
    assert heard == sorted(heard) and heard[0] > 0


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


LONG_SOLVE = (0.001, 1000.0, 100.0, 500.0, 10**8)  # about two minutes


@pytest.mark.skipif(not hasattr(signal, "pthread_kill"), reason="no signals to a thread on this platform")
def test_other_threads_run_and_ctrl_c_is_heard_during_a_solve():
    from quillan_tools import odds_chain

    ticks = []
    main = threading.get_ident()

    def tick():
        while len(ticks) < 30:
            time.sleep(0.01)
            ticks.append(time.perf_counter())
        signal.pthread_kill(main, signal.SIGINT)

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            odds_chain.solve(*LONG_SOLVE)
    finally:
        ticker.join()
    assert len(ticks) == 30


def _run(code):
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, timeout=120)


def test_a_solve_on_a_daemon_thread_ends_cleanly_at_interpreter_exit():
    done = _run(
        f"""
        import threading, time
        from quillan_tools import odds_chain
        threading.Thread(target=odds_chain.solve, args={LONG_SOLVE!r}, daemon=True).start()
        time.sleep(0.3)
        print("leaving")
        """
    )
    assert (done.returncode, done.stdout) == (0, "leaving\n"), done.stderr


@pytest.mark.skipif(sys.platform != "linux", reason="address-space limits as on Linux")
@pytest.mark.skipif(
    "ASAN_OPTIONS" in os.environ, reason="the address sanitizer's shadow memory needs the address space"
)
def test_running_out_of_memory_is_a_memory_error():
    done = _run(
        """
        import resource, threading
        from quillan_tools import odds_chain
        resource.setrlimit(resource.RLIMIT_AS, (500 * 2**20, resource.getrlimit(resource.RLIMIT_AS)[1]))

        def solve():
            # A thread of its own: its thread-local storage is made on first use.
            try:
                odds_chain.solve(0.01, 1e6, 0.01, 1e6, 50_000_000)
            except MemoryError:
                print("MemoryError")

        thread = threading.Thread(target=solve)
        thread.start()
        thread.join()
        """
    )
    assert (done.returncode, done.stdout) == (0, "MemoryError\n"), done.stderr
