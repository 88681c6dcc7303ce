"""The main loop: the count and its console lines, watching, the rescan after a
change of dealer, the stop guard and the outcome it leads to."""

import pytest

from tests.session.fakes import Script

FIRST, SECOND = (
    [("click_on_the_wheel", 34), ("click_on_number", 10)],
    [("click_on_the_wheel", 9), ("click_on_number", 26)],
)


def printed(capsys):
    return capsys.readouterr().out.splitlines()


@pytest.mark.parametrize(
    "history, dealer, results, clicks, lines",
    [
        ([32, 5, 0, 15], "Anna", [32], FIRST, ["Dealer:Anna", "count:1"]),
        ([5, 24, 16], 7, [26], SECOND, ["Dealer:7", "count:-3"]),
        # Watching: 26 turns the count to -1; a zero leaves it, then 32 turns it to 1.
        ([], "Anna", [26, 26], SECOND, ["Dealer:Anna", "count:0", "count:-1"]),
        ([], "Anna", [0, 32, 32], FIRST, ["Dealer:Anna", "count:0", "count:0", "count:1"]),
    ],
)
def test_the_count_decides_between_watching_and_betting_on_a_half(
    recording_host, capsys, history, dealer, results, clicks, lines
):
    recording_host.answers.update(scan_data=[history, dealer], detect_dealer=dealer, result_check=Script(*results))
    recording_host.play()
    assert recording_host.placed() == [("click_at_base_unit", 1), *clicks]
    assert printed(capsys) == lines
    assert recording_host.record()[7] == "Won"


def test_a_new_dealer_is_rescanned_once_betting_has_closed_and_reopened(recording_host, capsys):
    recording_host.answers.update(
        scan_data=Script([[], "Anna"], [[32, 32], "Boris"]),
        detect_dealer=Script("Anna", then="Boris"),
        bet_time_closed=Script(True, False, True, then=True),
        can_I_bet=Script(True, True, False, then=True),
        result_check=Script(5, 32),
    )
    recording_host.play()
    names = recording_host.log.names()
    assert names[names.index("detect_dealer") : names.index("scan_data", names.index("detect_dealer"))] == [
        "detect_dealer",
        "bet_time_closed",
        "can_I_bet",
        "result_check",  # watching Anna: the count becomes -1
        "detect_dealer",
        "bet_time_closed",  # Boris: betting is not closed yet
        "detect_dealer",
        "bet_time_closed",
        "can_I_bet",  # nor open again
        "detect_dealer",
        "bet_time_closed",
        "can_I_bet",
    ]
    assert recording_host.log.of("scan_data")[1] == ("Casino", "Table", "EUR", 1000, 1000, "v1", 5)
    # The old dealer's count is dropped: the new scan alone gives 2.
    assert printed(capsys) == ["Dealer:Anna", "count:0", "Dealer:Boris", "count:2"]
    assert recording_host.placed()[1:] == FIRST


def test_a_rescan_after_a_settled_bet_passes_the_balance_then_the_starting_balance(recording_host):
    recording_host.answers.update(
        scan_data=Script([[32], "Anna"], [[], "Boris"]),
        detect_dealer=Script("Anna", then="Boris"),
        # Lost on Anna's table: 982.0. Boris: watched 32, then a win at 36 makes 1018.0.
        result_check=Script(5, 32, 32),
    )
    recording_host.play(initial_balance=1000.004)
    assert [scan[3:5] for scan in recording_host.log.of("scan_data")] == [(1000.0, 1000.0), (982.0, 1000.0)]
    assert recording_host.record()[6:8] == [1018.0, "Won"]


@pytest.mark.parametrize(
    "answer, error, message",
    [
        ([[32], "Anna", "extra"], ValueError, "too many values to unpack (expected 2)"),
        ([[32]], ValueError, "need more than 1 value to unpack"),
        ([], ValueError, "need more than 0 values to unpack"),
        (5, TypeError, "'int' object is not iterable"),
    ],
)
def test_a_scan_that_is_not_a_pair_ends_the_session(recording_host, answer, error, message):
    recording_host.answers["scan_data"] = answer
    with pytest.raises(error) as raised:
        recording_host.play()
    assert str(raised.value) == message


def test_a_scan_is_unpacked_by_iteration(recording_host, capsys):
    recording_host.answers.update(scan_data=lambda *args: iter([[32], "Anna"]), result_check=Script(32))
    recording_host.play()
    assert capsys.readouterr().out.splitlines() == ["Dealer:Anna", "count:1"]


class Incomparable:
    """A table limit that must not be compared."""

    def __ge__(self, other):
        raise AssertionError("the table limit was compared")

    __le__ = __gt__ = __lt__ = __ge__


@pytest.mark.parametrize(
    "settings, limit, results, bets, outcome, balance",
    [
        ({}, 100, [32], 1, "Won", 1018),
        ({"goal": 0}, Incomparable(), [], 0, "Won", 1000),  # the later conditions are not evaluated
        ({"max_loss": 18}, 100, [0], 1, "Lost", 982),
        # 982 is exactly the floor 946 plus the next stake of 36: that bet is still placed.
        ({"max_loss": 54}, 100, [0, 0], 2, "Lost", 946),
        ({"max_loss": 17}, 100, [], 0, "Tied", 1000),
        ({"max_loss": 17.996}, 100, [0], 1, "Lost", 982),  # rounded to 18.0
        ({"max_loss": 17.994}, 100, [], 0, "Tied", 1000),
        ({}, 0.5, [], 0, "Tied", 1000),  # the stake of one number is over the table's limit
        ({}, 2, [0, 0], 2, "Tied", 946),  # after two losses the multiplier 3 is over it
    ],
)
def test_the_stop_guard_and_the_outcome(recording_host, settings, limit, results, bets, outcome, balance):
    recording_host.answers.update(max_bets=[limit], result_check=Script(*results))
    recording_host.play(**settings)
    assert len(recording_host.log.of("find_best_combination")) == bets
    assert recording_host.record()[6:8] == [balance, outcome]
    if bets == 0:
        assert "detect_dealer" not in recording_host.log.names()
