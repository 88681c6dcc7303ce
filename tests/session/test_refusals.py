"""A session whose stake cannot move its balance is refused before it touches
the form data or the table; one whose stake can, however small, plays."""

from decimal import Decimal

import pytest


@pytest.mark.parametrize(
    "base_unit, initial_balance",
    [(1e-300, 1000.0), (1e-300, 1000), (Decimal("1e-30"), Decimal(1000))],
)
def test_a_first_stake_that_leaves_the_balance_unchanged_is_refused(
    host, monkeypatch, tmp_path, base_unit, initial_balance
):
    monkeypatch.setenv("APPDATA", str(tmp_path))
    with pytest.raises(
        ValueError,
        match="^base_unit is too small: a stake of 18 \\* base_unit leaves initial_balance "
        "unchanged, so the session would never end$",
    ):
        host.play(base_unit=base_unit, initial_balance=initial_balance, number=0)
    assert host.log == []
    assert list(tmp_path.iterdir()) == []


def test_a_tiny_stake_that_moves_the_balance_plays(host):
    host.play(base_unit=1e-12, initial_balance=1000.0, goal=0)
    assert host.log.of("scan_data")


def test_amounts_the_check_cannot_take_fail_where_the_session_first_uses_them(host):
    with pytest.raises(TypeError, match="doesn't define __round__"):
        host.play(initial_balance=None)
