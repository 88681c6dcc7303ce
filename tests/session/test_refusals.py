"""A session that would not end is refused before it touches the form data
or the table; one that ends plays, however small its stake."""

import re

import pytest

from tests import ending_cases
from tests.session.fakes import Script
from tools import ending

NAMES = ("base_unit", "initial_balance", "goal", "max_loss")


@pytest.fixture
def form_data(monkeypatch, tmp_path):
    monkeypatch.setenv("APPDATA", str(tmp_path))
    (tmp_path / "Orvelle").mkdir()
    path = tmp_path / "Orvelle" / "form_data.txt"
    path.write_text('{"quillan_number": 5}')
    return path


def refused_untouched(recording_host, form_data, settings, message):
    with pytest.raises(ValueError, match=f"^{re.escape(message)}$"):
        recording_host.play(number=0, **dict(zip(NAMES, settings)))
    assert recording_host.log == []
    assert form_data.read_text() == '{"quillan_number": 5}'


@pytest.mark.parametrize("settings, ends", ending_cases.rows(live=True))
def test_only_a_session_that_would_not_end_is_refused(recording_host, form_data, settings, ends):
    reason = ending.never_ends(*settings, live=True)
    assert (reason is None) == ends
    # Every bet lost: a session that ends meets its loss floor or the table's limit.
    recording_host.answers["result_check"] = Script(then=0)
    if ends:
        assert recording_host.play(number=0, **dict(zip(NAMES, settings))) is None
        assert recording_host.log.of("scan_data")
        return
    refused_untouched(
        recording_host,
        form_data,
        settings,
        f"base_unit is too small: {reason}, so the session would never end in practice",
    )


# Only floats: a live session rounds the amounts first, which a Decimal infinity refuses.
@pytest.mark.parametrize("settings", ending_cases.NO_BOUNDS[:1])
def test_a_session_with_nothing_to_stop_it_is_refused(recording_host, form_data, settings):
    refused_untouched(
        recording_host, form_data, settings, "goal and max_loss leave nothing to stop the session: it would never end"
    )


def test_amounts_the_check_cannot_take_fail_where_the_session_first_uses_them(recording_host):
    with pytest.raises(TypeError, match="doesn't define __round__"):
        recording_host.play(initial_balance=None)
