"""The start of a session: the refused table, the rounding, the preparation of
the table, the first scan and the live graph."""

import datetime

import pytest

from tests.session.fakes import Exited, Script, graph_point, window_toolkit

C, T = "Casino", "Table"


def light_check(polls):
    """The light is on at first: the table is muted and the message spoken
    twice around a pause, then the light is polled `polls` times until it is off."""
    return [
        ("is_light", C, T),
        ("mute", C, T),
        ("speak_message",),
        ("sleep", 7),
        ("speak_message",),
        *[("is_light", C, T)] * polls,
    ]


def section_length_set():
    return [("can_I_bet", C, T), ("sleep", 0.01), ("adjust_length_section", C, T, 17)]


def greeting_in_a_closed_chat():
    return [("chat_opened", C, T), ("click_at_chat", C, T), ("sleep", 0.5), ("write_on_chat", C, T), ("sleep", 0.1)]


def first_scan(balance):
    return [("scan_data", C, T, "EUR", balance, balance, "v1", 5)]


def graph_opened(balance):
    return [("LiveGraph", "Live Stats", "Corvane mark", "assets/Tavarin_logo.ico", balance)]


def session_saved(seconds, xs, ys, record):
    """The end: the time taken, the balance graph's two lists and the session's record."""
    return [("time",), ("format_time", seconds), ("save_balance", xs), ("save_balance", ys), ("save_data", record)]


def report_sent(record, to_addr, from_addr):
    """The report of the session saved as `record` (date, casino, strategy,
    base unit, initial balance, goal, balance, outcome, duration)."""
    _, casino, strategy, base_unit, initial_balance, goal, balance, outcome, duration = record
    figures = (base_unit, initial_balance, balance, goal, duration)
    return [("send_email", casino, T, to_addr, outcome, "EUR", *figures, strategy, ("from_addr", from_addr))]


class FixedNow(datetime.datetime):
    @classmethod
    def now(cls, tz=None):
        return cls(2025, 3, 5, 23, 59, 30)


def test_a_session_that_reaches_its_goal_at_once_prepares_the_table_and_reports(recording_host, monkeypatch):
    monkeypatch.setattr(recording_host.quillan, "datetime", FixedNow)
    monkeypatch.delenv("QUILLAN_FROM_ADDR", raising=False)
    recording_host.answers.update(is_light=Script(True, True, True, False), chat_opened=False)
    assert recording_host.play(goal=0, liveStats=True) is None
    record = ["05/03/2025", C, "Corvane Mark", 1, 1000, 0, 1000, "Won", "7s"]
    assert recording_host.log == [
        ("time",),
        ("max_bets", C, T),
        *light_check(polls=3),
        *section_length_set(),
        *greeting_in_a_closed_chat(),
        *first_scan(1000),
        *graph_opened(1000),
        *graph_point([0], [1000], 0),
        *graph_point([0], [1000], 0),
        *session_saved(7, [0], [1000], record),  # 7: the whole seconds slept, 7.61
        *report_sent(record, "player@example.com", "reports@corvane-mark.invalid"),
        ("run",),
    ]


@pytest.mark.parametrize("exit_raises", [True, False])
def test_instant_roulette_is_refused_before_anything_else(recording_host, monkeypatch, exit_raises):
    tk, messagebox, os_, root = window_toolkit(recording_host.log, exit_raises)
    for name, fake in (("tk", tk), ("messagebox", messagebox), ("os", os_)):
        monkeypatch.setattr(recording_host.quillan, name, fake)
    # A spin count and a base unit of 0 would otherwise read the form data and be refused.
    settings = {"table": "Instant Roulette", "number": 0, "base_unit": 0}
    if exit_raises:
        with pytest.raises(Exited):
            recording_host.play(**settings)
    else:
        assert recording_host.play(**settings) is None
    assert recording_host.log == [
        ("Tk",),
        ("withdraw",),
        ("attributes", "-topmost", True),
        ("showerror", "Corvane Mark", "This strategy works only on live tables. ", ("parent", root)),
        ("sleep", 1),
        ("destroy",),
        ("_exit", 0),
    ]


def test_the_table_name_is_compared_exactly(recording_host):
    recording_host.play(table="instant roulette", goal=0)
    assert recording_host.log.of("scan_data")


@pytest.mark.parametrize("zero", [0, 0.0])
def test_a_zero_base_unit_is_refused_before_the_form_data_or_the_table(recording_host, monkeypatch, tmp_path, zero):
    monkeypatch.setenv("APPDATA", str(tmp_path))
    with pytest.raises(ValueError, match="^base_unit must not be 0: with no stake the session would never end$"):
        recording_host.play(base_unit=zero, number=0)
    assert recording_host.log == []
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize(
    "answers, start",
    [
        ([False], ["is_light"]),
        (
            [True, True, True, False],
            ["is_light", "mute", "speak_message", ("sleep", 7), "speak_message", "is_light", "is_light", "is_light"],
        ),
    ],
)
def test_the_light_check_mutes_and_speaks_once_then_polls_without_pause(recording_host, answers, start):
    recording_host.answers["is_light"] = Script(*answers)
    recording_host.play(goal=0)
    events = recording_host.log[2 : recording_host.log.names().index("can_I_bet")]
    assert [event if event[0] == "sleep" else event[0] for event in events] == start


@pytest.mark.parametrize(
    "chat_open, greeting", [(True, ["write_on_chat"]), (False, ["click_at_chat", "write_on_chat"])]
)
def test_the_greeting_opens_the_chat_only_when_it_is_closed(recording_host, chat_open, greeting):
    recording_host.answers["chat_opened"] = chat_open
    recording_host.play(goal=0)
    assert [name for name in recording_host.log.names() if "chat" in name] == ["chat_opened", *greeting]


@pytest.mark.parametrize(
    "initial_balance, goal, rounded_balance, rounded_goal",
    [
        (100.456, -0.456, 100.46, -0.46),
        (2.675, -2.675, 2.67, -2.67),  # the binary value of 2.675 lies just below it
        (100, -1, 100, -1),
    ],
)
def test_the_amounts_are_rounded_to_cents_at_the_start(
    recording_host, initial_balance, goal, rounded_balance, rounded_goal
):
    recording_host.play(initial_balance=initial_balance, goal=goal)
    (scan,) = recording_host.log.of("scan_data")
    record = recording_host.record()
    for value in (scan[3], scan[4], record[4], record[6]):
        assert value == rounded_balance and type(value) is type(rounded_balance)
    assert record[5] == rounded_goal and type(record[5]) is type(rounded_goal)


@pytest.mark.parametrize(
    "live_stats, shown",
    [(True, True), (1, True), ("yes", True), (False, False), (0, False), (None, False), ("", False)],
)
def test_the_live_graph_follows_the_switch_by_its_truth(recording_host, live_stats, shown):
    recording_host.answers["result_check"] = Script(32)
    recording_host.play(liveStats=live_stats)
    graph_events = [
        name for name in recording_host.log.names() if name in ("LiveGraph", "update_graph", "keep_alive", "run")
    ]
    assert graph_events == (["LiveGraph"] + ["update_graph", "keep_alive"] * 3 + ["run"] if shown else [])
    assert recording_host.log.of("save_balance") == [([0, 1],), ([1000, 1018],)]
