import random
from decimal import Decimal
from fractions import Fraction

import pytest

from tests.tools.odds_reference import enumerate_sessions, finished_sessions, monte_carlo, simulate
from tools.odds.exact import LOSS, WIN, NeverEnds, exact_outcome, exact_probability, expected_visits, strongly_connected
from tools.odds.session import Settings, plays, reached_goal, start, step
from tools.odds.state_graph import TooManyStates, reachable_states

SUB_CENT = [
    # Rounding after a win can bring these back to a state: cycles of up to 8 states.
    Settings(0.0004, 1.0, 0.02, 0.05),
    Settings(0.0003, 1.0, 0.01, 0.1),
    Settings(0.0001, 10.0, 0.02, 0.02),
]

SHORT_SESSIONS = [
    # (settings, spins after which every session has ended)
    (Settings(2, 500, 20, 300), 5),
    (Settings(1, 100, 50, 100), 12),
    (Settings(1, 100, 30, 150), 10),
    (Settings(0.05, 1.0, 2.0, 3.6), 6),
    (Settings(0.01, 2.7, 0.5, 1.8), 18),
    (Settings(1, 1000, 0, 500), 0),  # no goal to reach: yes without a spin
    (Settings(1, 1000, 100, 17), 0),  # the first stake is not affordable: no without a spin
    (Settings(1, 100, 10, 18), 1),  # a loss landing exactly on the floor is played
]


@pytest.mark.parametrize("settings, depth", SHORT_SESSIONS)
def test_equals_the_weighted_sum_over_every_spin_sequence(settings, depth):
    finished, still_playing = finished_sessions(settings, depth)
    assert still_playing == 0
    ends = {}
    for weight, _, balance, _ in finished:
        ends[balance] = ends.get(balance, 0) + weight
    outcome = exact_outcome(settings)
    assert outcome.goal == sum(weight for weight, answer, _, _ in finished if answer == "yes")
    assert outcome.below == 1 - outcome.goal
    assert outcome.ends == tuple(sorted(ends.items()))
    assert outcome.final_balance == sum(weight * Fraction(balance) for weight, _, balance, _ in finished)
    assert outcome.spins == sum(weight * spins for weight, _, _, spins in finished)


@pytest.mark.parametrize(
    "settings", [Settings(1, 1000, 100, 500), Settings(2, 500, 20, 300), Settings(50, 25000, 5000, 20000)]
)
def test_with_whole_amounts_a_session_loses_a_37th_of_what_it_stakes(settings):
    # Each spin returns 36 for 37 staked on average, whatever the progression does.
    outcome = exact_outcome(settings)
    assert outcome.final_balance - settings.initial_balance == -outcome.staked / 37
    assert outcome.staked > 0


def play(settings, spin_wheel):
    state = start(settings)
    while plays(state, settings):
        state = step(state, 1 <= spin_wheel() <= 18, settings)
    return "yes" if reached_goal(state, settings) else "no"


@pytest.mark.parametrize("settings", [Settings(1, 1000, 100, 500), Settings(0.1, 100.0, 20.0, 50.0), *SUB_CENT])
def test_the_state_machine_follows_the_session_spin_by_spin(settings):
    reference, machine = random.Random(5), random.Random(5)
    for _ in range(2000):
        answer = simulate(*settings[:4], lambda: reference.randrange(37))
        assert play(settings, lambda: machine.randrange(37)) == answer
        # Both drew the same number of spins, or their generators would now part.
        assert machine.random() == reference.random()


@pytest.mark.parametrize("settings", [Settings(1, 1000, 100, 500), *SUB_CENT])
def test_every_state_is_visited_as_often_as_the_moves_into_it_bring(settings):
    graph = reachable_states(settings)
    visits = expected_visits(graph)
    arriving = {graph.start: Fraction(1)}
    for state, pair in graph.moves.items():
        for following, weight in zip(pair, (WIN, LOSS)):
            arriving[following] = arriving.get(following, 0) + weight * visits[state]
    assert set(arriving) == set(graph.moves) | graph.ends
    assert all(visits[state] == arriving[state] for state in arriving)
    assert sum(visits[end] for end in graph.ends) == 1


def test_solves_cycles_within_the_bounds_of_every_long_enough_sequence():
    settings = SUB_CENT[0]
    assert any(len(component) > 1 for component in strongly_connected(reachable_states(settings).moves))
    reached, still_playing = enumerate_sessions(settings, 22)
    assert 0 < still_playing < Fraction(1, 10_000)
    assert reached <= exact_probability(settings) <= reached + still_playing


@pytest.mark.parametrize(
    "settings",
    [
        Settings(1, 1000, 100, 500),
        Settings(0.5, 250.0, 50.0, 200.0),
        SUB_CENT[1],
    ],
)
def test_agrees_with_a_long_seeded_monte_carlo_run(settings):
    runs = 20_000
    exact = exact_probability(settings)
    standard_error = float(exact * (1 - exact) / runs) ** 0.5
    assert abs(monte_carlo(settings, runs, seed=2024) - float(exact)) <= 6 * standard_error


def test_dyadic_amounts_are_exact_in_floats_and_agree_with_integer_cents():
    in_cents = Settings(50, 25000, 5000, 20000)
    assert exact_probability(Settings(0.5, 250.0, 50.0, 200.0)) == exact_probability(in_cents)


def test_follows_the_float_arithmetic_where_it_parts_from_decimal_money():
    # A win then a loss from 1.0 leaves 0.9999999999999998 in floats, short of the 1.0 that the
    # next stake needs; in decimal money the balance is 1.0 and the spin is played.
    as_float = Settings(0.1, 1.0, 2.0, 3.6)
    as_decimal = Settings(*(Decimal(text) for text in ("0.1", "1.0", "2.0", "3.6")))
    float_reached, _ = enumerate_sessions(as_float, 2)
    decimal_reached, _ = enumerate_sessions(as_decimal, 3)
    assert float_reached != decimal_reached
    assert exact_probability(as_float) == float_reached
    assert exact_probability(as_decimal) == decimal_reached


def test_refuses_a_base_unit_of_zero():
    with pytest.raises(NeverEnds):
        exact_probability(Settings(0, 1000, 100, 500))


def test_refuses_beyond_the_state_limit():
    with pytest.raises(TooManyStates):
        exact_probability(Settings(1, 1000, 100, 500), state_limit=100)
