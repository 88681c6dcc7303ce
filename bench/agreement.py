"""Before anything is timed, every variant plays every setting on the seeded
random wheel with its spins recorded: all must draw the same spins and reach
the same count. The recorded spins then feed the cheap wheel, and every timed
run is checked against them again."""

import functools
from dataclasses import dataclass

from bench.wheels import CheapWheel, RandomWheel, record_spins


class Disagreement(Exception):
    pass


@dataclass(frozen=True)
class Case:
    settings: tuple
    wheel: RandomWheel | CheapWheel
    count: int
    spins: int

    @property
    def title(self):
        return f"{self.settings} on the {self.wheel.name} wheel"

    def check(self, variant, count):
        """After a run of `variant`, which answered `count`."""
        if count != self.count:
            raise Disagreement(f"{variant.label} counts {count} instead of {self.count}: {self.title}")
        if not self.wheel.drew_all():
            raise Disagreement(f"{variant.label} drew other spins than recorded: {self.title}")


def agreed_draws(settings, variants, seed):
    """The count, the spins and the spins after them that all variants share."""
    first, *others = variants
    expected = record_spins(functools.partial(first.count, settings), seed)
    for variant in others:
        if record_spins(functools.partial(variant.count, settings), seed) != expected:
            raise Disagreement(f"{variant.label} and {first.label} differ in spins or count on {settings}")
    return expected


def agreed_cases(all_settings, variants, seed):
    """Each setting on the random wheel and on the cheap wheel."""
    cases = []
    for settings in all_settings:
        count, spins, following = agreed_draws(settings, variants, seed)
        cases.append(Case(settings, RandomWheel(seed, following), count, len(spins)))
        cases.append(Case(settings, CheapWheel(spins), count, len(spins)))
    return cases
