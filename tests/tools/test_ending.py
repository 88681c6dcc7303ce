"""The command line's refusal of a base unit with which a session could never
end: one line, for exactly the settings the module refuses."""

import pytest

from tests import ending_cases
from tools import money


@pytest.mark.parametrize("live", [False, True])
@pytest.mark.parametrize("settings, ends", ending_cases.SETTINGS)
def test_a_base_unit_is_refused_exactly_when_the_session_cannot_end(settings, ends, live):
    refusal = money.base_unit_refusal(*settings, live=live)
    if ends:
        assert refusal is None
    else:
        assert refusal.startswith(f"--base-unit {settings[0]} is too small: its stakes and wins keep the balance at ")
        assert "\n" not in refusal


@pytest.mark.parametrize(
    "live, refusal",
    [
        # The simulator starts from the balance as given; the first win rounds it to the cent.
        (
            False,
            "--base-unit 1e-14 is too small: its stakes and wins keep the balance at 1000.001 or 1000.0 unless "
            "more than 30 losses come in a row, so the session would never end",
        ),
        # A live session rounds it at the start.
        (
            True,
            "--base-unit 1e-14 is too small: its stakes and wins keep the balance at 1000.0 unless more than 30 "
            "losses come in a row, so the session would never end",
        ),
    ],
)
def test_the_refusal_names_the_balances_the_session_keeps_to(live, refusal):
    assert money.base_unit_refusal(1e-14, 1000.001, 100.0, 500.0, live=live) == refusal
