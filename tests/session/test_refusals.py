"""A session that could never end is refused before it touches the form data
or the table; one that can end plays, however small its stake."""

import pytest

from tests import ending_cases
from tests.session.fakes import Script
from tools import ending


@pytest.mark.parametrize("settings, ends", ending_cases.SETTINGS)
def test_only_a_session_that_cannot_end_is_refused(host, monkeypatch, tmp_path, settings, ends):
    assert (ending.never_ends(*settings, live=True) is None) == ends
    monkeypatch.setenv("APPDATA", str(tmp_path))
    (tmp_path / "Orvelle").mkdir()
    (tmp_path / "Orvelle" / "form_data.txt").write_text('{"quillan_number": 5}')
    amounts = dict(zip(("base_unit", "initial_balance", "goal", "max_loss"), settings))
    # Every bet lost: a session that can end meets its loss floor or the table's limit.
    host.answers["result_check"] = Script(then=0)
    if ends:
        assert host.play(number=0, **amounts) is None
        assert host.log.of("scan_data")
        return
    with pytest.raises(
        ValueError,
        match="^base_unit is too small: its stakes and wins keep the balance where it is unless more than 30 losses "
        "come in a row, so the session would never end$",
    ):
        host.play(number=0, **amounts)
    assert host.log == []
    assert (tmp_path / "Orvelle" / "form_data.txt").read_text() == '{"quillan_number": 5}'


def test_amounts_the_check_cannot_take_fail_where_the_session_first_uses_them(host):
    with pytest.raises(TypeError, match="doesn't define __round__"):
        host.play(initial_balance=None)
