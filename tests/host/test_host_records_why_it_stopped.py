"""Why a session stopped, as the demo works it out from the stand-in table and
the table writes it into its records: checked against whole sessions of the
real strategy, which stop on their own."""

import csv
from email import policy
from email.parser import BytesParser

import pytest
import Tavarin

from demo.why_stopped import explainer, next_multiplier

LOST, WON_BELOW, WON_ABOVE = (False, 900), (True, 900), (True, 2000)


@pytest.mark.parametrize(
    "outcomes, multiplier",
    [
        ([], 1),
        ([LOST], 2),
        ([LOST, LOST, LOST], 5),
        ([LOST, LOST, LOST, WON_BELOW], 3),  # a win below the highest balance steps back
        ([LOST, LOST, LOST, WON_BELOW, WON_BELOW], 1),  # two wins in a row start again
        ([LOST, LOST, WON_ABOVE], 1),  # so does a new highest balance
        ([LOST, WON_BELOW, LOST], 2),  # back at the start, the win count starts afresh
        ([LOST, LOST, LOST, LOST, WON_BELOW, LOST], 8),  # the list grown by losses stays
    ],
)
def test_the_progression_is_replayed_from_the_settled_bets(outcomes, multiplier):
    assert next_multiplier(outcomes, 1000) == multiplier


@pytest.fixture
def table(quillan, monkeypatch, tmp_path):
    """configure(**settings): a fresh stand-in table, on a virtual clock that
    the session shares, with its records in tmp_path."""
    clock = Tavarin.FakeClock()
    monkeypatch.setattr(quillan, "Tavarin", Tavarin)
    monkeypatch.setattr(quillan, "time", clock)
    yield lambda **settings: Tavarin.configure(clock=clock, output_dir=str(tmp_path), **settings)
    Tavarin.configure()


@pytest.fixture
def play(quillan, table):
    """A whole session on a table whose history makes it bet on the first half,
    with the given next results; answers the record and the stop reason."""

    def session(results, goal=500, max_loss=100, host_knows_loss=True, max_straight_up=500):
        table(
            history=[32] * 5,
            next_results=results,
            dealer_every=1000,
            max_straight_up=max_straight_up,
            max_loss=max_loss if host_knows_loss else None,
            explain=explainer(max_loss if host_knows_loss else None),
        )
        quillan.Quillan_Strategy("C", "T", "EUR", 1, 1000, goal, max_loss, 5, "p@example.com", "v", False)
        (record,), (reason,) = Tavarin.records()["data"], Tavarin.records()["reasons"]
        return record, reason

    return session


@pytest.mark.parametrize(
    "settings, outcome, kind, figures, loss_limit, profit",
    [
        (dict(results=[32], goal=10), "Won", "goal", ["1018", "1010"], "100", "+18"),
        (dict(results=[0] * 5), "Lost", "loss floor", ["54", "946", "900"], "100", "-54"),
        (dict(results=[0] * 5, host_knows_loss=False), "Lost", "loss floor", ["54", "946"], None, "-54"),
        (dict(results=[0] * 5, max_loss=300, max_straight_up=2), "Tied", "table limit", ["3", "2"], "300", "-54"),
        (dict(results=[], max_loss=10), "Tied", "first stake", ["18", "1000", "990"], "10", "0"),
    ],
)
def test_the_record_and_the_email_say_why_the_session_stopped_and_what_it_made(
    play, tmp_path, settings, outcome, kind, figures, loss_limit, profit
):
    record, reason = play(**settings)
    assert (record[7], reason.kind) == (outcome, kind)
    assert all(figure in reason.text for figure in figures), reason.text
    with open(tmp_path / "sessions.csv", newline="") as file:
        (row,) = csv.DictReader(file)
    assert row["result"] == outcome and row["stopped_because"] == reason.text
    assert (row["loss_limit"], row["profit"]) == (loss_limit or "", profit)
    (path,) = Tavarin.records()["emails"]
    with open(path, "rb") as file:
        email = BytesParser(policy=policy.default).parse(file)
    assert " ".join(email["X-Session-Stopped-Because"].split()) == reason.text
    assert (email["X-Session-Loss-Limit"], email["X-Session-Profit"]) == (loss_limit, profit)
    body = email.get_content()
    assert f"Stopped Because: {reason.text}" in body and f"Profit:          {profit}\n" in body
    assert (f"Loss Limit:      {loss_limit}\n" in body) is (loss_limit is not None)


@pytest.mark.parametrize("seed", range(6))
def test_the_replayed_multipliers_are_the_ones_the_session_staked(quillan, table, seed):
    bets = table(seed=seed).settled
    quillan.Quillan_Strategy("C", "T", "EUR", 0.5, 1000, 100, 400, 20, "p@example.com", "v", False)
    assert len(bets) > 5
    outcomes = [(bet.won, bet.balance) for bet in bets]
    staked = [bet.staked / 9 for bet in bets]  # 18 numbers at 0.5 times the multiplier
    assert [next_multiplier(outcomes[:k], 1000) for k in range(len(bets))] == staked
