from fractions import Fraction

import pytest

from tools.odds.display import duration, money, plain
from tools.options import amounts


@pytest.mark.parametrize(
    "amount, bound, shown",
    [
        (Fraction(-1414, 100), None, "-14.14"),
        (Fraction(63, 10000), None, "0.0063"),  # two decimals would say 0.01
        (Fraction(-73, 1000000), None, "-0.000073"),  # two decimals would say -0.00
        (0, None, "0.00"),
        (-228.5, Fraction(1, 10**9), "-228.50"),
        # Near 2**50 the doubles' bound passes the cents: only the digits it supports.
        (-228.5, Fraction(32, 100) * 1000, "-200 (± 3.2e+02)"),
        (985.8612, Fraction(3, 100), "985.86 (± 3.0e-02)"),
    ],
)
def test_money_has_the_digits_its_size_and_bound_support(amount, bound, shown):
    assert money(amount, bound) == shown


@pytest.mark.parametrize(
    "amount, shown",
    [(1000, "1000"), (300.33 + 66.33, "366.66"), (0.0002, "0.0002"), (1.0, "1"), (514.0, "514")],
)
def test_plain_amounts_read_as_typed(amount, shown):
    assert plain(amount) == shown


@pytest.mark.parametrize(
    "seconds, shown", [(40, "about 40 seconds"), (269, "about 4 minutes"), (4 * 3600 + 1500, "about 4 h 25 min")]
)
def test_durations_in_the_unit_a_reader_expects(seconds, shown):
    assert duration(seconds) == shown


@pytest.mark.parametrize(
    "text, values",
    [
        ("100", [100]),
        ("2.5", [2.5]),
        ("50:500:50", [50, 100, 150, 200, 250, 300, 350, 400, 450, 500]),
        ("0.1:0.5:0.1", [0.1, 0.2, 0.3, 0.4, 0.5]),  # decimal steps, no 0.30000000000000004
        ("10:25:10", [10, 20]),  # the stop is included only when a step lands on it
        ("7:7:1", [7]),
    ],
)
def test_a_sweep_value_is_one_amount_or_a_range(text, values):
    found = amounts(text)
    assert found == values
    assert [type(v) for v in found] == [type(v) for v in values]
