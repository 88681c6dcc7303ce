"""The plug-in's estimates of the candidates, from the built strategy module (the command's one
link to ``Quillan``), each on a worker of its own where the estimator can be made there, each
seeded by itself so that the figures are those of a run on one core.

An estimate's expected length is its sessions' exact expected bets times the time a simulated
spin takes; one that passes the limit is left out with the reason, before it runs. Where the
exact figures do not give that length (left out, not asked for, or of the live rules, which
the plug-in's estimate does not play), the estimate is stopped once it has run for the limit."""

import math
import time
from collections.abc import Callable
from functools import cache
from typing import NamedTuple

from tools import stand_ins
from tools.odds.analysis import RUNS
from tools.odds.display import duration, plain, timed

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


DEFAULT_LIMIT = 60
"""Seconds an estimate may be expected to take: a minute, as the exact figures' limits allow."""

WAIT_SECONDS = 0.25
"""How often the progress line is redrawn while an estimate runs elsewhere."""


class _Pending(NamedTuple):
    settings: object
    elsewhere: bool
    """Whether the estimate runs on a worker."""
    expected: float | None
    seed: object


def candidate_seed(seed, base_unit):
    """The wheel's seed for one candidate: the same whatever the other candidates are."""
    return f"{seed}:{base_unit!r}"


class Estimates:
    def __init__(self, estimator, seed, limit, workers=None):
        self.estimator, self.seed, self.limit = estimator, seed, limit
        self.workers = workers if estimator.loader else None
        self.pending = {}
        self.left_out = {}
        self.done = {}

    def submit(self, settings, candidate):
        """Starts the estimate of ``settings``, whose exact figures are in ``candidate``."""
        expected = self._expected(settings, candidate)
        if expected is not None and expected > self.limit:
            self.left_out[settings.base_unit] = (
                f"its {RUNS} simulated sessions would take {duration(expected)} "
                f"({float(candidate.profile.spins):,.0f} bets each on average), over --estimate-limit "
                f"{self.limit:g}: --estimate-limit {math.ceil(expected)} runs it"
            )
            return
        seed = None if self.seed is None else candidate_seed(self.seed, settings.base_unit)
        if self.workers:
            self.workers.submit(settings.base_unit, _estimate, self.estimator.loader, seed, tuple(settings[:4]))
        self.pending[settings.base_unit] = _Pending(settings, bool(self.workers), expected, seed)

    def _expected(self, settings, candidate):
        # The estimate plays the simulator's rules: the live chain's bets are not its own.
        simulated = not settings.live and settings.table_limit is None
        if not (simulated and candidate.profile and self.estimator.spin_seconds):
            return None
        return RUNS * float(candidate.profile.spins) * self.estimator.spin_seconds(settings)

    def results(self, progress):
        """base unit -> (percent, None) or (None, why it was left out), in the order submitted;
        ``progress`` shows what is waited for."""
        found = {b: (None, reason) for b, reason in self.left_out.items()}
        for base_unit, pending in self.pending.items():
            found[base_unit] = self._result(base_unit, pending, progress)
        return found

    def _result(self, base_unit, pending, progress):
        name = f"base unit {plain(base_unit)}: estimate"
        if not pending.elsewhere:
            progress.show(f"{name}, {timed(pending.expected, 0)}", now=True)
            if pending.seed is not None:
                self.estimator.seed(pending.seed)
            return self.estimator.percentage(*pending.settings[:4]), None
        while base_unit not in self.done:
            running = self.workers.running_for(base_unit) or 0
            if pending.expected is None and running > self.limit:
                # Without exact figures its length is not known before: it is stopped at the limit.
                self.workers.cancel(base_unit)
                return None, (
                    f"it was still running after {duration(self.limit)}, the --estimate-limit, and its length "
                    f"is not known without exact figures: a higher --estimate-limit lets it run longer"
                )
            limit = "" if pending.expected is not None else f" (stopped at {self.limit:g} s)"
            progress.show(f"{name}, {timed(pending.expected, running)}{limit}")
            self.done.update(self.workers.finished(WAIT_SECONDS))
        return self.done.pop(base_unit), None


_made = {}


def _estimate(loader, seed, amounts):
    """One estimate on a worker, whose estimator is made once."""
    if loader not in _made:
        _made[loader] = loader()
    estimator = _made[loader]
    if seed is not None:
        estimator.seed(seed)
    return estimator.percentage(*amounts)
