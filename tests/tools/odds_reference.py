"""The plain Python simulator, written apart from the solver's state machine, and ways to
drive it: scripted spins for enumeration, a seeded wheel for Monte Carlo."""

import contextlib
import random
import types
from fractions import Fraction

from tools import reference

WIN_SPIN, LOSS_SPIN = 18, 0
WIN, LOSS = Fraction(18, 37), Fraction(19, 37)


@contextlib.contextmanager
def _spins_from(spin_wheel):
    """Within it, the plain Python simulator draws its spins from ``spin_wheel``."""
    saved = reference.Percentages
    reference.Percentages = types.SimpleNamespace(spin_wheel=spin_wheel)
    try:
        yield
    finally:
        reference.Percentages = saved


def simulate(base_unit, initial_balance, goal, max_loss, spin_wheel):
    """The plain Python simulator, drawing its spins from ``spin_wheel``."""
    with _spins_from(spin_wheel):
        return reference.Quillan_Simulator(base_unit, initial_balance, goal, max_loss)


class _ScriptEnded(Exception):
    pass


def enumerate_sessions(settings, depth):
    """Every sequence of up to ``depth`` spins, weighted by its probability: the exact
    probability of reaching the goal within ``depth`` spins, and of playing on past them."""
    finished, still_playing = finished_sessions(settings, depth)
    return sum((weight for weight, answer, _, _ in finished if answer == "yes"), Fraction(0)), still_playing


def finished_sessions(settings, depth):
    """The (probability, answer, final balance, spins) of every spin sequence of up to
    ``depth`` spins that ends a session, and the probability of playing on past them."""
    finished = []

    def explore(script, weight):
        spins = iter(script)

        def spin_wheel():
            try:
                return next(spins)
            except StopIteration:
                raise _ScriptEnded from None

        try:
            answer, balance = simulate_to_the_end(*settings[:4], spin_wheel)
        except _ScriptEnded:
            if len(script) == depth:
                return weight
            return explore(script + [WIN_SPIN], weight * WIN) + explore(script + [LOSS_SPIN], weight * LOSS)
        finished.append((weight, answer, balance, len(script)))
        return Fraction(0)

    still_playing = explore([], Fraction(1))
    return finished, still_playing


def monte_carlo(settings, runs, seed):
    """Share of ``runs`` seeded sessions on a uniform 37-pocket wheel that reach the goal."""
    wheel = random.Random(seed)
    wins = sum(simulate(*settings[:4], lambda: wheel.randrange(37)) == "yes" for _ in range(runs))
    return wins / runs


def simulate_to_the_end(base_unit, initial_balance, goal, max_loss, spin_wheel):
    """The plain Python simulator's answer and the balance it ended with."""
    with _spins_from(spin_wheel):
        return reference.Quillan_Simulator(base_unit, initial_balance, goal, max_loss, True)
