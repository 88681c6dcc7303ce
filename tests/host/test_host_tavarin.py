"""The simulated table of host/Tavarin.py."""

import csv
import email.parser
import email.policy
import json
import time
from decimal import Decimal

import pytest
import Tavarin

C, T, CUR, V = "Casino", "Lightning Table", "EUR", "v1"

FIRST = [32, 15, 19, 4, 21, 2, 25, 17, 34, 6, 27, 13, 36, 11, 30, 8, 23, 10]
SECOND = [5, 24, 16, 33, 1, 20, 14, 31, 9, 22, 18, 29, 7, 28, 12, 35, 3, 26]


def place_like_the_session(stake_per_number, centre, last, balance=0):
    """The clicks the session makes for one bet."""
    combo = Tavarin.find_best_combination(C, T, CUR, stake_per_number, V)
    for chip, count in combo.items():
        Tavarin.click_at_base_unit(C, T, CUR, chip, balance, balance, V)
        for _ in range(count):
            Tavarin.click_on_the_wheel(C, T, centre)
            Tavarin.click_on_number(C, T, last)
    return combo


def settle_like_the_session(clock):
    """The session's waits after a bet; answers the winning number."""
    clock.sleep(1)
    assert Tavarin.bet_time_closed(C, T) is True
    assert Tavarin.can_I_bet(C, T) is True
    return Tavarin.result_check(C, T, 1)


def test_bets_are_settled_as_roulette_pays(clock, tmp_path):
    table = Tavarin.configure(clock=clock, balance=1000, next_results=[32, 5, 0], output_dir=str(tmp_path))
    started = time.monotonic()
    assert Tavarin.can_I_bet(C, T) is True
    Tavarin.adjust_length_section(C, T, 17)

    # Game 0: 1.5 on each number of the first section; 32 wins 35 to 1.
    assert place_like_the_session(1.5, 34, 10) == {1: 1, 0.5: 1}
    assert Tavarin.ledger() == Decimal("973.0")  # 18 x 1.5 taken at once
    assert table.bets[0] == {n: Decimal("1.5") for n in FIRST}
    clock.sleep(1)
    assert Tavarin.bet_time_closed(C, T)
    assert table.phase() == "closed"
    assert Tavarin.ledger() == Decimal("973.0")  # not settled before the result
    assert Tavarin.can_I_bet(C, T)
    assert table.phase() == "open"
    assert Tavarin.result_check(C, T, 1) == 32
    assert Tavarin.ledger() == Decimal("1027.0")  # + 36 x 1.5

    # Game 1: 0.3 on each number of the second section; 5 wins.
    place_like_the_session(0.3, 9, 26)
    assert Tavarin.ledger() == Decimal("1021.6")
    assert settle_like_the_session(clock) == 5
    assert Tavarin.ledger() == Decimal("1032.4")  # 1021.6 + 10.8, exactly

    # Game 2: 1 on each number of the first section; the zero loses it all.
    place_like_the_session(1, 34, 10)
    assert settle_like_the_session(clock) == 0
    assert Tavarin.ledger() == Decimal("1014.4")

    assert [s[:2] for s in table.settled] == [(0, 32), (1, 5), (2, 0)]
    assert table.history[-3:] == [32, 5, 0]
    assert clock.now == pytest.approx(3 * table.period, abs=0.01)
    assert time.monotonic() - started < 1  # virtual time only


def test_waits_follow_the_game_cycle(table, clock):
    assert Tavarin.can_I_bet(C, T) and clock.now == 0  # game 0 opens at configure
    assert Tavarin.bet_time_closed(C, T)
    assert clock.now == pytest.approx(table.open_s, abs=0.01)
    assert Tavarin.bet_time_closed(C, T)  # already closed: at once
    assert clock.now == pytest.approx(table.open_s, abs=0.01)
    past = list(table.history)
    assert len(past) == 100  # configure's history=100
    assert Tavarin.result_check(C, T, 1) == past[-1]  # game 0 not played yet
    clock.sleep(table.closed_s)
    assert table.phase() == "result"
    assert table.history[:100] == past and len(table.history) == 101
    assert Tavarin.result_check(C, T, 1) == table.history[-1]
    assert Tavarin.can_I_bet(C, T)
    assert clock.now == pytest.approx(table.period, abs=0.01)


def test_chips_are_refused_while_betting_is_closed(table, clock):
    Tavarin.click_at_base_unit(C, T, CUR, 1, 0, 0, V)
    Tavarin.bet_time_closed(C, T)
    with pytest.raises(Tavarin.TableError):
        Tavarin.click_on_number(C, T, 10)
    assert Tavarin.ledger() == 1000


def test_table_refuses_unknown_chips_limits_and_overdraft(clock):
    Tavarin.configure(clock=clock, balance=20, max_straight_up=5)
    with pytest.raises(Tavarin.TableError):
        Tavarin.click_on_number(C, T, 1)  # no chip selected
    with pytest.raises(Tavarin.TableError):
        Tavarin.click_at_base_unit(C, T, CUR, 0.3, 0, 0, V)
    Tavarin.click_at_base_unit(C, T, CUR, 5, 0, 0, V)
    Tavarin.click_on_number(C, T, 1)
    with pytest.raises(Tavarin.TableError):
        Tavarin.click_on_number(C, T, 1)  # 10 on one number > 5
    with pytest.raises(Tavarin.TableError):
        Tavarin.click_on_the_wheel(C, T, 20)  # 5 x 5 > 15 left
    assert Tavarin.ledger() == 15
    assert Tavarin.max_bets(C, T)[0] == 5


@pytest.mark.parametrize("centre, last, covered", [(34, 10, FIRST), (9, 26, SECOND)])
def test_wheel_section_of_17_plus_one_number(table, centre, last, covered):
    Tavarin.adjust_length_section(C, T, 17)
    Tavarin.click_at_base_unit(C, T, CUR, 1, 0, 0, V)
    Tavarin.click_on_the_wheel(C, T, centre)
    Tavarin.click_on_number(C, T, last)
    assert sorted(table.bets[0]) == sorted(covered)
    assert set(table.bets[0].values()) == {1}
    assert Tavarin.ledger() == 1000 - 18


def test_section_wraps_around_the_zero(table):
    assert table.section(0) == [3, 26, 0, 32, 15]  # default length 5
    Tavarin.adjust_length_section(C, T, 3)
    assert table.section(26) == [3, 26, 0]


@pytest.mark.parametrize(
    "stake", [0.1, 0.3, 0.7, 1.5, 2.6, 8.9, 13, 21.3, 55.5, 89.9, 144, 377.7, 987, 1597.3, 10946.1]
)
def test_best_combination_adds_up_exactly(table, stake):
    combo = Tavarin.find_best_combination(C, T, CUR, stake, V)
    assert sum(Decimal(repr(chip)) * count for chip, count in combo.items()) == Decimal(repr(stake))
    assert all(isinstance(count, int) and count > 0 for count in combo.values())
    assert list(combo) == sorted(combo, reverse=True)
    assert all(type(chip) is (int if chip == int(chip) else float) for chip in combo)


def test_best_combination_edges(table):
    assert Tavarin.find_best_combination(C, T, CUR, 0, V) == {}
    assert Tavarin.find_best_combination(C, T, CUR, 3.3, V) == {2: 1, 1: 1, 0.2: 1, 0.1: 1}
    with pytest.raises(ValueError):
        Tavarin.find_best_combination(C, T, CUR, 0.05, V)  # below the smallest chip


def test_scan_data_is_oldest_first_and_dealers_change(clock):
    Tavarin.configure(clock=clock, history=[7, 8, 9], next_results=[1, 2], dealers=("Anna", "Boris"), dealer_every=2)
    assert Tavarin.scan_data(C, T, CUR, 1000, 1000, V, 2) == [[8, 9], "Anna"]
    assert Tavarin.scan_data(C, T, CUR, 1000, 1000, V, 10) == [[7, 8, 9], "Anna"]
    assert Tavarin.scan_data(C, T, CUR, 1000, 1000, V, 0) == [[], "Anna"]
    for _ in range(2):
        Tavarin.bet_time_closed(C, T)
        Tavarin.can_I_bet(C, T)
    assert Tavarin.detect_dealer(C, T) == "Boris"  # game 2
    assert Tavarin.scan_data(C, T, CUR, 1000, 1000, V, 3) == [[9, 1, 2], "Boris"]


def test_seeded_tables_repeat(clock):
    def play():
        Tavarin.configure(clock=Tavarin.FakeClock(), seed=42, history=5)
        out = []
        for _ in range(20):
            Tavarin.bet_time_closed(C, T)
            Tavarin.can_I_bet(C, T)
            out.append(Tavarin.result_check(C, T, 1))
        return Tavarin.current_table().history[:5], out

    first, second = play(), play()
    assert first == second
    assert all(0 <= n <= 36 for n in first[1])


def test_light_chat_sound_and_speech(clock):
    Tavarin.configure(clock=clock, light_calls=3)
    assert [Tavarin.is_light(C, T) for _ in range(4)] == [True, True, True, False]
    Tavarin.mute(C, T)
    Tavarin.speak_message()
    assert Tavarin.chat_opened(C, T) is False
    with pytest.raises(Tavarin.TableError):
        Tavarin.write_on_chat(C, T)
    Tavarin.click_at_chat(C, T)
    assert Tavarin.chat_opened(C, T) is True
    Tavarin.write_on_chat(C, T)
    rec = Tavarin.records()
    assert rec["chat"] == [Tavarin.CHAT_MESSAGE]
    assert rec["spoken"] == [Tavarin.SPOKEN_MESSAGE]
    assert Tavarin.current_table().muted


def test_call_log_records_and_is_bounded(clock):
    Tavarin.configure(clock=clock, call_log_limit=3)
    Tavarin.max_bets(C, T)
    Tavarin.speak_message()
    Tavarin.get_base_units(C, T, CUR)
    Tavarin.scan_data(C, T, CUR, 1, 2, V, 4)
    assert Tavarin.calls() == [
        ("speak_message", ()),
        ("get_base_units", (C, T, CUR)),
        ("scan_data", (C, T, CUR, 1, 2, V, 4)),
    ]
    Tavarin.clear_calls()
    assert Tavarin.calls() == []


def test_format_time_and_base_units(clock):
    Tavarin.configure(clock=clock, base_units=[0.5, 1, 2])
    assert Tavarin.format_time(65) == "0:01:05"
    assert Tavarin.format_time(59) == "0:00:59"
    assert Tavarin.format_time(2 * 3600 + 5) == "2:00:05"
    assert Tavarin.get_base_units(C, T, CUR) == [0.5, 1, 2]


def test_saved_lists_are_labelled_and_the_record_has_a_header(table, tmp_path):
    for _ in range(2):  # two sessions: the labels follow the order the session saves in
        Tavarin.save_balance([0, 1, 2])
        Tavarin.save_balance([1000, 982, 1018])
    record = ["05/03/2025", C, "Corvane Mark", 1, 1000, 10, 1018, "Won", "0:01:05"]
    Tavarin.save_data(record)
    lines = (tmp_path / "balance_lists.jsonl").read_text().splitlines()
    x, y = (
        {"list": name, "values": values} for name, values in zip(Tavarin.BALANCE_LISTS, ([0, 1, 2], [1000, 982, 1018]))
    )
    assert [json.loads(line) for line in lines] == [x, y, x, y]
    with open(tmp_path / "sessions.csv", newline="") as f:
        rows = list(csv.reader(f))
    assert rows[0] == list(Tavarin.SESSION_FIELDS)
    written = ["2025-03-05"] + [str(x) for x in record[1:]]  # the date year first, in the file only
    assert rows[1] == written + ["", "+18", "the balance 1018 reached the goal of 1010", "0"]
    assert Tavarin.records()["data"] == [record]


def test_a_session_cut_short_leaves_its_record_with_the_stake_on_the_table_and_a_new_one_starts(clock, tmp_path):
    Tavarin.configure(clock=clock, balance=1000, next_results=[5, 32], output_dir=str(tmp_path))
    Tavarin.can_I_bet(C, T)
    Tavarin.adjust_length_section(C, T, 17)
    place_like_the_session(1, 34, 10)
    assert settle_like_the_session(clock) == 5  # lost: 982
    place_like_the_session(2, 34, 10)  # 36 on the table when the session is cut short
    Tavarin.save_unfinished(C, "Corvane Mark", 1, 1000, 50, "Interrupted", "0:00:48")
    assert Tavarin.records()["lists"] == [[0, 1], [1000, 982]]
    with open(tmp_path / "sessions.csv", newline="") as f:
        (row,) = list(csv.DictReader(f))
    assert row["result"] == "Interrupted" and row["balance"] == "946" and row["stake_on_table"] == "36"
    assert row["stopped_because"] == "cut short after 1 bet settled, with 36 on the table"
    with pytest.raises(Tavarin.TableError):
        Tavarin.new_session(1000)  # not while chips are down
    settle_like_the_session(clock)  # 32: the first half wins, 982 - 36 + 72
    Tavarin.new_session(1000)
    assert Tavarin.ledger() == 1000 and Tavarin.current_table().balance_points(1000) == ([0], [1000])


def test_a_settled_bet_reads_by_what_it_paid_and_what_it_gained():
    won = Tavarin.Settled(0, 17, Decimal(54), Decimal(108), Decimal(1054), "first half (32 to 10)")
    assert won.line() == "54 on the first half (32 to 10); 17 came up: paid 108, a gain of 54; balance 1054"
    assert won._replace(number=5, paid=Decimal(0)).line().endswith("5 came up: lost; balance 1054")


def test_a_paced_clock_keeps_calling_back_while_it_waits():
    calls = []
    clock = Tavarin.FakeClock(speed=100, while_waiting=lambda: calls.append(clock.now))
    clock.sleep(20)  # 0.2 s of real time
    assert clock.now == 20 and len(calls) >= 2


def test_email_is_a_parseable_message(table, tmp_path):
    path = Tavarin.send_email(
        C,
        T,
        "player@example.com",
        "Won",
        CUR,
        0.5,
        1000,
        1012.5,
        10,
        "0:12:34",
        "Corvane Mark",
        from_addr="bot@example.com",
    )
    assert Tavarin.records()["emails"] == [path]
    with open(path, "rb") as f:
        msg = email.parser.BytesParser(policy=email.policy.default).parse(f)
    assert msg["From"] == "bot@example.com"
    assert msg["To"] == "player@example.com"
    assert "Corvane Mark" in msg["Subject"] and "Won" in msg["Subject"]
    assert msg["Date"] and msg["Message-ID"]
    assert msg["X-Session-Balance"] == "1012.5"
    assert msg["X-Session-Total-Time"] == "0:12:34"
    body = msg.get_content()
    for text in ("Casino:", C, "Lightning Table", "EUR", "0.5", "1000", "1012.5", "0:12:34"):
        assert text in body
    second = Tavarin.send_email(C, T, "a@example.com", "Lost", CUR, 1, 1, 1, 1, "0:00:01", "Corvane Mark")
    assert second != path and second.endswith("report-2.eml")


def test_operations_take_the_arguments_the_plug_in_passes():
    import inspect

    arity = {
        "max_bets": 2,
        "is_light": 2,
        "mute": 2,
        "speak_message": 0,
        "can_I_bet": 2,
        "bet_time_closed": 2,
        "adjust_length_section": 3,
        "chat_opened": 2,
        "click_at_chat": 2,
        "write_on_chat": 2,
        "scan_data": 7,
        "detect_dealer": 2,
        "result_check": 3,
        "find_best_combination": 5,
        "click_at_base_unit": 7,
        "click_on_the_wheel": 3,
        "click_on_number": 3,
        "format_time": 1,
        "save_balance": 1,
        "save_data": 1,
        "get_base_units": 3,
    }
    for name, n in arity.items():
        params = inspect.signature(getattr(Tavarin, name)).parameters.values()
        assert [p.default for p in params] == [inspect.Parameter.empty] * n, name
    params = list(inspect.signature(Tavarin.send_email).parameters.values())
    assert len(params) == 12 and params[-1].name == "from_addr"
    assert all(p.default is inspect.Parameter.empty for p in params[:11])
