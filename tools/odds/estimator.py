"""The built strategy module's estimate: the command's one link to ``Quillan``."""

import time
from collections.abc import Callable
from functools import cache
from typing import NamedTuple

from tools import stand_ins

RUNS = 10000
"""Sessions that one ``Quillan_Percentage`` call simulates."""

TIMED_SETTING = (5, 1000, 100, 500)
"""The setting whose estimate times a spin: about 30,000 spins, a few milliseconds."""


class Estimator(NamedTuple):
    percentage: Callable
    """(base_unit, initial_balance, goal, max_loss) -> percent of sessions that won."""
    seed: Callable
    """(n) -> None: makes the following estimates repeatable."""
    spin_seconds: Callable | None = None
    """(settings) -> about how long a simulated spin takes with amounts of these kinds; None
    when not known."""
    loader: Callable | None = None
    """A function, found by its name, that makes this estimator again in a worker process;
    None when it runs in this process only."""


def quillan_estimator():
    """The estimate of the installed ``Quillan`` on the wheel of ``Percentages``.

    The stand-in host modules of this tree are found last, after any on the path already.
    """
    stand_ins.put_on_path()
    import Percentages
    import Quillan

    def percentage(base_unit, initial_balance, goal, max_loss):
        return Quillan.Quillan_Percentage(base_unit, initial_balance, goal, max_loss, "analysis", True)

    return Estimator(percentage, Percentages.seed, _spin_timer(percentage), quillan_estimator)


def _spin_timer(percentage):
    """Times a spin, once for each kind of amounts (ints, floats, a mix): the module's
    arithmetic differs by kind, not by size."""
    measured = {}

    def spin_seconds(settings):
        kinds = tuple(type(amount) for amount in settings[:4])
        if kinds not in measured:
            amounts = [kind(amount) for kind, amount in zip(kinds, TIMED_SETTING)]
            began = time.perf_counter()
            percentage(*amounts)
            measured[kinds] = (time.perf_counter() - began) / (RUNS * _timed_setting_bets())
        return measured[kinds]

    return spin_seconds


@cache
def _timed_setting_bets():
    from tools.odds.session import Settings
    from tools.odds.solving import fast_outcome

    return float(fast_outcome(Settings(*TIMED_SETTING)).spins)
