"""The plain Python simulator, written apart from the solver's state machine, and ways to
drive it: scripted spins for enumeration, a seeded wheel for Monte Carlo."""

import random
import types
from fractions import Fraction

from tools import reference

WIN_SPIN, LOSS_SPIN = 18, 0
WIN, LOSS = Fraction(18, 37), Fraction(19, 37)


def simulate(base_unit, initial_balance, goal, max_loss, spin_wheel):
    """The plain Python simulator, drawing its spins from ``spin_wheel``."""
    saved = reference.Percentages
    reference.Percentages = types.SimpleNamespace(spin_wheel=spin_wheel)
    try:
        return reference.Quillan_Simulator(base_unit, initial_balance, goal, max_loss)
    finally:
        reference.Percentages = saved


class _ScriptEnded(Exception):
    pass


def enumerate_sessions(settings, depth):
    """Every sequence of up to ``depth`` spins, weighted by its probability: the exact
    probability of reaching the goal within ``depth`` spins, and of playing on past them."""

    def explore(script, weight):
        spins = iter(script)

        def spin_wheel():
            try:
                return next(spins)
            except StopIteration:
                raise _ScriptEnded from None

        try:
            answer = simulate(*settings, spin_wheel)
        except _ScriptEnded:
            if len(script) == depth:
                return Fraction(0), weight
            won, won_open = explore(script + [WIN_SPIN], weight * WIN)
            lost, lost_open = explore(script + [LOSS_SPIN], weight * LOSS)
            return won + lost, won_open + lost_open
        return (weight if answer == "yes" else Fraction(0)), Fraction(0)

    return explore([], Fraction(1))


def monte_carlo(settings, runs, seed):
    """Share of ``runs`` seeded sessions on a uniform 37-pocket wheel that reach the goal."""
    wheel = random.Random(seed)
    wins = sum(simulate(*settings, lambda: wheel.randrange(37)) == "yes" for _ in range(runs))
    return wins / runs
