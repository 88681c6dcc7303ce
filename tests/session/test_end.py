"""The end of a session: duration, sender and what a failing report leaves out."""

import pytest


def test_the_duration_is_handed_over_in_whole_seconds(recording_host):
    recording_host.clock.readings = [1000.0, 1059.9]
    recording_host.play(goal=0)
    assert recording_host.log.of("format_time") == [(59,)]


def test_the_sender_of_the_report_is_a_setting_of_the_system(recording_host, monkeypatch):
    monkeypatch.setenv("QUILLAN_FROM_ADDR", "casino-bot@example.org")
    recording_host.play(goal=0)
    (email,) = recording_host.log.of("send_email")
    assert email[-1] == ("from_addr", "casino-bot@example.org")


def test_a_failing_record_stops_the_report_there(recording_host):
    def refuse(record):
        raise OSError("disk full")

    recording_host.answers["save_data"] = refuse
    with pytest.raises(OSError, match="disk full"):
        recording_host.play(goal=0, liveStats=True)
    assert recording_host.log.names()[-3:] == ["save_balance", "save_balance", "save_data"]
