"""Betting passes: placing the chips, settling the bet, moving the progression;
and what a pass does when it can place nothing."""

import pytest

from tests.session.fakes import Script, graph_point

C, T = "Casino", "Table"


def balance_graph(recording_host):
    """The two lists the session stores at its end: x and y of the balance graph."""
    (spins,), (balances,) = recording_host.log.of("save_balance")
    return spins, balances


def one_bet(stake_per_number, balance, xs, ys):
    """The events of a betting pass on the first half with one chip of the
    stake per number, from the dealer check to the result; `xs` and `ys` are
    the balance graph as the pass shows it."""
    return [
        ("detect_dealer", C, T),
        ("can_I_bet", C, T),
        *graph_point(xs, ys, 18 * stake_per_number),
        ("find_best_combination", C, T, "EUR", stake_per_number, "v1"),
        ("click_at_base_unit", C, T, "EUR", stake_per_number, balance, 1000, "v1"),
        ("click_on_the_wheel", C, T, 34),
        ("sleep", 0.01),
        ("click_on_number", C, T, 10),
        ("sleep", 1),
        ("bet_time_closed", C, T),
        ("can_I_bet", C, T),
        ("result_check", C, T, 1),
    ]


def test_a_lost_bet_then_a_won_one(recording_host):
    recording_host.answers["result_check"] = Script(0, 32)
    recording_host.play(liveStats=True)
    names = recording_host.log.names()
    first_pass = names.index("detect_dealer")
    assert recording_host.log[first_pass : names.index("time", first_pass)] == [
        *one_bet(1, 1000, [0], [1000]),  # 0: lost, the next stake is 2 per number
        *one_bet(2, 982, [0, 1], [1000, 982]),  # 32: won, 946 + 72
        *graph_point([0, 1, 2], [1000, 982, 1018], 0),
    ]
    assert recording_host.record()[6:8] == [1018, "Won"]


@pytest.mark.parametrize(
    "combination, placed",
    [
        (
            {1: 2},
            [
                ("click_at_base_unit", 1),
                ("click_on_the_wheel", 34),
                ("click_on_number", 10),
                ("click_on_the_wheel", 34),
                ("click_on_number", 10),
            ],
        ),
        # A chip with no chips to place is still selected.
        (
            {2: 0, 1: 1},
            [("click_at_base_unit", 2), ("click_at_base_unit", 1), ("click_on_the_wheel", 34), ("click_on_number", 10)],
        ),
        ({1: True}, [("click_at_base_unit", 1), ("click_on_the_wheel", 34), ("click_on_number", 10)]),
    ],
)
def test_each_chip_value_is_selected_and_placed_as_often_as_the_combination_says(recording_host, combination, placed):
    recording_host.answers.update(find_best_combination=Script(combination), result_check=Script(32))
    recording_host.play()
    assert recording_host.placed() == placed


@pytest.mark.parametrize("combination, error", [(None, AttributeError), ({1: 1.0}, TypeError), ({1: (1,)}, TypeError)])
def test_a_combination_the_session_cannot_place_ends_it_before_any_deduction(recording_host, combination, error):
    recording_host.answers["find_best_combination"] = Script(combination)
    with pytest.raises(error):
        recording_host.play()
    assert "sleep" not in recording_host.log.names()[recording_host.log.names().index("detect_dealer") :]


def test_the_progression_steps_back_on_a_win_below_the_high_and_resets_on_a_new_high(recording_host):
    # Half a unit: stakes 9, 18, 27 lost and won, then 18 won for a new high.
    recording_host.answers.update(
        scan_data=[[26, 26], "Anna"],
        result_check=Script(0, 0, 26, 26),
        find_best_combination=Script({0.5: 1}, {1: 1}, {1: 1, 0.5: 1}, then=lambda *args: {1: 1}),
    )
    recording_host.play(base_unit=0.5, goal=18)
    stakes = [event[3] for event in recording_host.log.of("find_best_combination")]
    assert stakes == [0.5, 1.0, 1.5, 1.0]
    assert recording_host.placed()[-9:-3] == [
        ("click_at_base_unit", 1),
        ("click_on_the_wheel", 9),
        ("click_on_number", 26),
        ("click_at_base_unit", 0.5),
        ("click_on_the_wheel", 9),
        ("click_on_number", 26),
    ]
    assert balance_graph(recording_host) == ([0, 1, 2, 3, 4], [1000, 991.0, 973.0, 1000.0, 1018.0])
    assert recording_host.record()[7] == "Won"


def test_a_result_of_the_other_half_loses_and_moves_the_count_towards_it(recording_host, capsys):
    recording_host.answers.update(scan_data=[[32, 32], "Anna"], result_check=Script(26, 32))
    recording_host.play()
    assert capsys.readouterr().out.splitlines() == ["Dealer:Anna", "count:2", "count:1"]
    assert balance_graph(recording_host) == ([0, 1, 2], [1000, 982, 1018])


@pytest.mark.parametrize(
    "results, counts, balances",
    [
        (["32", 32], ["count:1", "count:1"], [1000, 982, 1018]),  # text equals no number: lost, not counted
        ([32.0], ["count:1"], [1000, 1018]),  # equal to 32: won
    ],
)
def test_results_are_found_in_a_half_by_equality(recording_host, capsys, results, counts, balances):
    recording_host.answers["result_check"] = Script(*results)
    recording_host.play()
    assert capsys.readouterr().out.splitlines()[1:] == counts
    assert balance_graph(recording_host)[1] == balances


def test_a_bet_whose_game_is_not_seen_played_stays_unsettled_with_its_stake_taken(recording_host):
    recording_host.answers.update(bet_time_closed=Script(False, then=True), result_check=Script(32, 32))
    recording_host.play()
    assert [event[3] for event in recording_host.log.of("find_best_combination")] == [1, 1, 1]
    assert balance_graph(recording_host) == ([0, 0, 1, 2], [1000, 982, 1000, 1018])


@pytest.mark.parametrize(
    "can_bet, results, spins, balances",
    [
        # The first pass finds betting closed: no bet yet, and nothing to take.
        ([True, False], [32], [0, 1], [1000, 1018]),
        # After a lost bet, a pass that places nothing takes no second stake.
        ([True, True, True, False], [0, 32], [0, 1, 2], [1000, 982, 1018]),
    ],
)
def test_a_pass_that_finds_betting_closed_takes_nothing_and_settles_nothing(
    recording_host, can_bet, results, spins, balances
):
    recording_host.answers.update(can_I_bet=Script(*can_bet, then=True), result_check=Script(*results))
    recording_host.play()
    assert balance_graph(recording_host) == (spins, balances)
    assert recording_host.log.names().count("sleep") == 3 + len(results) * 2  # the start's, and per bet 0.01 and 1


def test_an_empty_combination_keeps_its_graph_point_and_takes_nothing(recording_host):
    recording_host.answers.update(find_best_combination=Script({}, then=lambda *args: {1: 1}), result_check=Script(32))
    recording_host.play(liveStats=True)
    assert balance_graph(recording_host) == ([0, 0, 1], [1000, 1000, 1018])
    assert [event[1:3] for event in recording_host.log.of("update_graph")] == [
        ([0], [1000]),
        ([0], [1000]),
        ([0, 0], [1000, 1000]),
        ([0, 0, 1], [1000, 1000, 1018]),
    ]
    first_pass = recording_host.log[recording_host.log.names().index("detect_dealer") :]
    assert [event[0] for event in first_pass[:6]] == [
        "detect_dealer",
        "can_I_bet",
        "update_graph",
        "keep_alive",
        "find_best_combination",
        "detect_dealer",
    ]


def test_a_combination_of_no_chips_is_placed_taken_and_settled_like_any_bet(recording_host):
    recording_host.answers.update(find_best_combination=Script({1: 0}), result_check=Script(32))
    recording_host.play()
    assert recording_host.placed() == [("click_at_base_unit", 1)]
    assert balance_graph(recording_host) == ([0, 1], [1000, 1018])


def test_a_section_length_the_start_could_not_set_is_set_by_the_first_pass_that_bets(recording_host):
    recording_host.answers.update(can_I_bet=Script(False, then=True), result_check=Script(0, 32))
    recording_host.play(liveStats=True)
    names = recording_host.log.names()
    assert names.count("adjust_length_section") == 1
    first_pass = names.index("detect_dealer")
    assert recording_host.log[first_pass : first_pass + 4] == [
        ("detect_dealer", C, T),
        ("can_I_bet", C, T),
        ("adjust_length_section", C, T, 17),
        ("update_graph", "Corvane mark", [0], [1000], 18),
    ]


# The positions of the amounts among each operation's arguments.
MONEY_POSITIONS = {
    "scan_data": (3, 4),
    "find_best_combination": (3,),
    "click_at_base_unit": (4, 5),
    "send_email": (5, 6, 7, 8),
}


def money_handed_over(recording_host):
    for name, positions in MONEY_POSITIONS.items():
        for args in recording_host.log.of(name):
            yield from (args[position] for position in positions)
    for (record,) in recording_host.log.of("save_data"):
        yield from record[3:7]
    for _, _, ys, stake in recording_host.log.of("update_graph"):
        yield from (*ys, stake)


@pytest.mark.parametrize(
    "settings, kind",
    [
        ({"base_unit": 1, "initial_balance": 1000, "goal": 18, "max_loss": 300}, int),
        ({"base_unit": 0.1, "initial_balance": 100.456, "goal": 1.8, "max_loss": 30}, float),
    ],
)
def test_an_int_session_hands_the_host_ints_and_a_float_session_floats_in_cents(recording_host, settings, kind):
    recording_host.answers["result_check"] = Script(0, 32)
    recording_host.play(liveStats=True, **settings)
    # No stake on the table is the int 0.
    amounts = [amount for amount in money_handed_over(recording_host) if amount != 0]
    assert amounts and all(type(amount) is kind and round(amount, 2) == amount for amount in amounts)
    assert recording_host.record()[7] == "Won"
