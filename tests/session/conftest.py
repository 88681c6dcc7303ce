"""The live session played against the recording fakes."""

import pytest

from tests.session.fakes import Clock, Log, ScriptedTable, default_answers, graph_module

SETTINGS = {
    "casino": "Casino",
    "table": "Table",
    "currency": "EUR",
    "base_unit": 1,
    "initial_balance": 1000,
    "goal": 18,
    "max_loss": 300,
    "number": 5,
    "to_addr": "player@example.com",
    "version": "v1",
    "liveStats": False,
}


class RecordingHost:
    """The fakes installed in Quillan's namespace, one log for all of them."""

    def __init__(self, quillan, monkeypatch):
        self.quillan = quillan
        self.log = Log()
        self.clock = Clock(self.log)
        self.answers = default_answers()
        monkeypatch.setattr(quillan, "time", self.clock)
        monkeypatch.setattr(quillan, "Tavarin", ScriptedTable(self.log, self.answers))
        monkeypatch.setattr(quillan, "Live_Graph", graph_module(self.log))

    def play(self, **settings):
        return self.quillan.Quillan_Strategy(**{**SETTINGS, **settings})

    def record(self):
        """The session record handed to save_data."""
        (record,) = self.log.of("save_data")
        return record[0]

    def placed(self):
        """The clicks on the table, without the casino and table."""
        clicks = ("click_at_base_unit", "click_on_the_wheel", "click_on_number")
        return [(event[0], event[4] if event[0] == clicks[0] else event[3]) for event in self.log if event[0] in clicks]


@pytest.fixture
def recording_host(quillan, monkeypatch):
    return RecordingHost(quillan, monkeypatch)
