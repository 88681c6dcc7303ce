import pytest

from tools.odds.candidates import eligible
from tools.odds.session import Settings


@pytest.mark.parametrize("settings, expected", [
    (Settings(50, 100, 50, 100), True),      # equal to the goal
    (Settings(100, 100, 150, 150), True),    # equal to the initial balance
    (Settings(100, 150, 150, 100), True),    # equal to the loss limit
    (Settings(51, 100, 50, 100), False),
    (Settings(101, 100, 150, 150), False),
    (Settings(101, 150, 150, 100), False),
    (Settings(0.5, 250.0, 50.0, 200.0), True),
])
def test_a_base_unit_is_eligible_up_to_each_limit(settings, expected):
    assert eligible(settings) is expected
