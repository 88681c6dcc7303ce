"""Whole sessions on the simulated table: the table's own ledger ends where
the session's account of the balance does."""

from decimal import Decimal
from email import message_from_binary_file

import Live_Graph
import pytest
import Tavarin


@pytest.fixture
def simulated_table(quillan, monkeypatch, tmp_path):
    """A fresh stand-in table on a virtual clock that the session shares."""
    clock = Tavarin.FakeClock()
    monkeypatch.setattr(quillan, "Tavarin", Tavarin)
    monkeypatch.setattr(quillan, "time", clock)
    Live_Graph.configure(backend="svg", output_dir=str(tmp_path))

    def configure(**settings):
        return Tavarin.configure(clock=clock, output_dir=str(tmp_path), light_calls=2, dealer_every=3, **settings)

    yield configure
    Live_Graph.configure()
    Tavarin.configure()


@pytest.mark.parametrize(
    "seed, base_unit, initial_balance, goal, max_loss",
    [(10, 1, 1000, 50, 300), (1, 0.5, 500.25, 20, 100.0), (11, 0.1, 80.0, 3.5, 25.0)],
)
def test_a_whole_session_settles_every_bet_and_agrees_with_the_ledger(
    quillan, simulated_table, monkeypatch, tmp_path, seed, base_unit, initial_balance, goal, max_loss
):
    table = simulated_table(seed=seed, balance=initial_balance)
    monkeypatch.setenv("QUILLAN_FROM_ADDR", "demo@example.com")
    quillan.Quillan_Strategy(
        "Casino", "Table", "EUR", base_unit, initial_balance, goal, max_loss, 20, "player@example.com", "v1", True
    )
    (record,) = Tavarin.records()["data"]
    balance = record[6]
    assert type(balance) is type(initial_balance)
    assert Decimal(repr(balance)) == Tavarin.ledger()
    assert not table.bets and len(table.settled) == Tavarin.records()["lists"][0][-1]
    assert [name for name, _ in Tavarin.calls()].count("scan_data") > 1  # the dealers changed
    assert record[7] in ("Won", "Lost", "Tied")
    (path,) = Tavarin.records()["emails"]
    with open(path, "rb") as file:
        assert message_from_binary_file(file)["From"] == "demo@example.com"
    (graph,) = Live_Graph.graphs()
    assert graph.ys[-1] == balance and (tmp_path / "live-stats-1.svg").exists()
