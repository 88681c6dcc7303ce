"""A plain reading of the simulated session, written apart from the solver's state machine,
and ways to drive it: scripted spins for enumeration, a seeded wheel for Monte Carlo."""

import random
from fractions import Fraction

WIN_SPIN, LOSS_SPIN = 18, 0
WIN, LOSS = Fraction(18, 37), Fraction(19, 37)


def simulate(base_unit, initial_balance, goal, max_loss, spin_wheel):
    balance = initial_balance
    initial_balance_1 = initial_balance
    fibonacci = [1, 2]
    bet_sequence_index = 0
    successive_wins = 0
    while (balance >= (initial_balance - max_loss) + 18 * fibonacci[bet_sequence_index] * base_unit
           and balance < initial_balance + goal):
        result = spin_wheel()
        balance = balance - 18 * fibonacci[bet_sequence_index] * base_unit
        if 1 <= result <= 18:
            successive_wins += 1
            balance += round(36 * fibonacci[bet_sequence_index] * base_unit, 2)
            balance = round(balance, 2)
            if balance > initial_balance_1:
                initial_balance_1 = balance
                successive_wins = 2
            if successive_wins == 2:
                fibonacci = [1, 2]
                successive_wins = 0
                bet_sequence_index = 0
            elif successive_wins == 1:
                if bet_sequence_index - 1 < 0:
                    bet_sequence_index = 0
                    successive_wins = 0
                else:
                    bet_sequence_index -= 1
                    if bet_sequence_index == 0:
                        successive_wins = 0
        else:
            successive_wins = 0
            if bet_sequence_index + 1 >= len(fibonacci):
                fibonacci.append(fibonacci[-1] + fibonacci[-2])
            bet_sequence_index += 1
    return "yes" if balance >= initial_balance + goal else "no"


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
