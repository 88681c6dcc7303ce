"""The chain under the live table's rules: by hand on a chain small enough to write out, and
against whole sessions of the built strategy on the stand-in table."""

import pickle
import random
import statistics
from fractions import Fraction

import pytest
import Tavarin

from tools.odds.exact import exact_outcome
from tools.odds.session import Settings, State, step
from tools.odds.solving import solve

W, L = Fraction(18, 37), Fraction(19, 37)


@pytest.mark.parametrize(
    "state, won, settings, after",
    [
        # A first win sets a new high and restarts the progression.
        (State(1000, 1000, 0, 0), True, Settings(1, 1000, 100, 500), State(1018, 1018, 0, 0)),
        (State(1000, 1000, 0, 0), False, Settings(1, 1000, 100, 500), State(982, 1000, 1, 0)),
        # The simulator leaves the balance unrounded after a loss, the live session rounds
        # both the stake (3 x 0.1 x 18 = 5.4) and the balance after it.
        (State(100.0, 100.0, 2, 0), False, Settings(0.1, 100.0, 20.0, 50.0), State(100.0 - 18 * 3 * 0.1, 100.0, 3, 0)),
        (State(100.0, 100.0, 2, 0), False, Settings(0.1, 100.0, 20.0, 50.0, live=True), State(94.6, 100.0, 3, 0)),
        # A win further up steps back once and counts; a second one restarts.
        (State(892, 1000, 3, 0), True, Settings(1, 1000, 100, 500), State(982, 1000, 2, 1)),
        (State(982, 1000, 2, 1), True, Settings(1, 1000, 100, 500), State(1036, 1036, 0, 0)),
    ],
)
def test_one_step_of_the_progression(state, won, settings, after):
    assert step(state, won, settings) == after
    assert [type(amount) for amount in step(state, won, settings)] == [type(amount) for amount in after]


def test_a_chain_small_enough_to_write_out():
    # 18 on the first spin: a win (118) reaches the goal; a loss (82) can still afford the
    # next 36, but 2 a number is over the limit of 1: the table ends it, "Tied".
    settings = Settings(1, 100, 10, 54, table_limit=1)
    for outcome in (exact_outcome(settings), solve(settings, 10**6)):
        assert outcome.ends == ((82, L), (118, W))
        assert outcome.tied_ends == ((82, L),) and outcome.tied == L
        assert (outcome.goal, outcome.below, outcome.spins, outcome.staked) == (W, L, 1, 18)
        # Solves run in a pool of processes: the outcome travels between them.
        assert pickle.loads(pickle.dumps(outcome)) == outcome


def test_the_live_session_rounds_its_money_settings_once_at_its_start():
    unrounded = exact_outcome(Settings(1, 100.004, 9.996, 54.001, live=True))
    assert unrounded == exact_outcome(Settings(1, 100.0, 10.0, 54.0, live=True))


@pytest.mark.parametrize(
    "settings",
    [
        Settings(1, 100, 20, 60, table_limit=3),
        Settings(0.5, 200.0, 30.0, 100.0, table_limit=2.5),
    ],
)
def test_the_built_strategy_at_the_stand_in_table_agrees_with_the_chain(quillan, monkeypatch, tmp_path, settings):
    finals, outcomes = _play(quillan, monkeypatch, tmp_path, settings, sessions=300, seed=11)
    outcome = solve(settings, 10**6)
    target = settings.initial_balance + settings.goal
    for name, share in (("Won", outcome.goal), ("Tied", outcome.tied), ("Lost", 1 - outcome.goal - outcome.tied)):
        chance = float(share)
        error = max((chance * (1 - chance) / len(outcomes)) ** 0.5, 1 / len(outcomes))
        assert abs(outcomes.count(name) / len(outcomes) - chance) <= 4 * error, name
    assert all((final >= target) == (name == "Won") for final, name in zip(finals, outcomes))
    error = statistics.stdev(finals) / len(finals) ** 0.5
    assert abs(statistics.fmean(finals) - float(outcome.final_balance)) <= 4 * error


def _play(quillan, monkeypatch, tmp_path, settings, sessions, seed):
    """The final balance and outcome of ``sessions`` whole sessions on seeded tables."""
    seeds = random.Random(seed)
    finals, outcomes = [], []
    for _ in range(sessions):
        clock = Tavarin.FakeClock()
        table = Tavarin.configure(
            clock=clock,
            seed=seeds.randrange(2**32),
            balance=settings.initial_balance,
            max_straight_up=settings.table_limit,
            output_dir=str(tmp_path),
            max_loss=settings.max_loss,
        )
        monkeypatch.setattr(quillan, "time", clock)
        quillan.Quillan_Strategy(
            "Demo Casino", "Simulated Table", "EUR", *settings[:4], 20, "player@example.com", "test", False
        )
        record = table.saved_data[-1]
        finals.append(record[6])
        outcomes.append(record[7])
    return finals, outcomes
