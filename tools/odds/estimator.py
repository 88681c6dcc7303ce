"""The built strategy module's estimate: the command's one link to ``Quillan``."""

from collections.abc import Callable
from typing import NamedTuple

from tools import stand_ins

RUNS = 10000
"""Sessions that one ``Quillan_Percentage`` call simulates."""


class Estimator(NamedTuple):
    percentage: Callable
    """(base_unit, initial_balance, goal, max_loss) -> percent of sessions that won."""
    seed: Callable
    """(n) -> None: makes the following estimates repeatable."""


def quillan_estimator():
    """The estimate of the installed ``Quillan`` on the wheel of ``Percentages``.

    The stand-in host modules of this tree are found last, after any on the path already.
    """
    stand_ins.put_on_path()
    import Percentages
    import Quillan

    def percentage(base_unit, initial_balance, goal, max_loss):
        return Quillan.Quillan_Percentage(base_unit, initial_balance, goal, max_loss, "analysis", True)

    return Estimator(percentage, Percentages.seed)
