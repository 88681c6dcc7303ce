"""Sessions of the built simulator on a seeded, recording wheel: whether each reached the goal,
how many spins it drew, and its final balance from the plain Python simulator replaying the
same spins (the built one only answers "yes" or "no")."""

import random
import statistics
from typing import NamedTuple

from tests import wheels
from tests.tools.odds_reference import simulate_to_the_end


class Sample(NamedTuple):
    mean: float
    standard_error: float


class Played(NamedTuple):
    goal: Sample
    final_balance: Sample
    spins: Sample


def play_sessions(quillan, settings, runs, seed):
    wheel = random.Random(seed)
    reached, balances, spin_counts = [], [], []
    for _ in range(runs):
        recording = wheels.drawing(wheel)
        quillan.Percentages = recording.module
        answer = quillan.Quillan_Simulator(*settings[:4])
        drawn = recording.drawn
        replay = iter(drawn)
        replayed, balance = simulate_to_the_end(*settings[:4], replay.__next__)
        if replayed != answer or next(replay, None) is not None:
            raise AssertionError(f"the two simulators part on the spins {drawn}")
        reached.append(answer == "yes")
        balances.append(balance)
        spin_counts.append(len(drawn))
    return Played(*(_sample(values) for values in (reached, balances, spin_counts)))


def _sample(values):
    return Sample(statistics.fmean(values), statistics.stdev(values) / len(values) ** 0.5)
