import pytest

from tools.odds.analysis import ineligibility
from tools.odds.session import Settings


@pytest.mark.parametrize(
    "settings, reason",
    [
        (Settings(50, 100, 50, 100), None),  # equal to the goal
        (Settings(100, 100, 150, 150), None),  # equal to the initial balance
        (Settings(100, 150, 150, 100), None),  # equal to the loss limit
        (Settings(0.5, 250.0, 50.0, 200.0), None),
        (Settings(51, 100, 50, 100), "above the goal 50"),
        (Settings(101, 100, 150, 150), "above the initial balance 100"),
        (Settings(101, 150, 150, 100), "above the loss limit 100"),
        (Settings(200, 100, 50, 100), "above the goal 50"),  # the first limit it passes is named
    ],
)
def test_a_base_unit_is_eligible_up_to_each_limit(settings, reason):
    assert ineligibility(settings) == reason
