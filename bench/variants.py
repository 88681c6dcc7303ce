"""The three implementations of the estimate that are timed against each
other. Each is called with the four money settings and answers how many of
its 10000 simulated sessions reached their goal."""

from collections.abc import Callable
from dataclasses import dataclass

import Quillan

from tools import reference

try:
    import quillan_floor
except ImportError as error:
    raise SystemExit(f"{error}: the floor module is built by 'bash scripts/bench.sh'") from None

REPETITION = 10000


@dataclass(frozen=True)
class Variant:
    key: str
    label: str
    count: Callable[[tuple], int]


def count_of(percentage):
    """The number of runs behind a percentage of 10000 runs."""
    count = round(percentage * REPETITION / 100)
    if count * 100 / REPETITION != percentage:
        raise ValueError(f"{percentage!r} is no share of {REPETITION} runs")
    return count


def floor(settings):
    return quillan_floor.count(vars(Quillan), *settings)


def project(settings):
    return count_of(Quillan.Quillan_Percentage(*settings, "bench", True))


def pure_python(settings):
    return count_of(reference.Quillan_Percentage(*settings, "bench", True))


FLOOR = Variant("floor", "floor", floor)
VARIANTS = (
    FLOOR,
    Variant("project", "Quillan_Percentage", project),
    Variant("python", "pure Python", pure_python),
)
BY_KEY = {variant.key: variant for variant in VARIANTS}
