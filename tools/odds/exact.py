"""The exact probability that one simulated session reaches its goal.

The session is an absorbing Markov chain over its reachable states (see
:mod:`tools.odds.state_graph`), each spin a win with probability 18/37 on a single-zero wheel.
The chance of reaching the goal from a state is the weighted chance of its two successors.
The high-water mark never falls and the balance gains over every cycle of the progression,
so nearly every state is its own strongly connected component and is settled from its
successors alone; the cycles that rounding after a win can close (amounts below a cent)
are solved as one small linear system each. All arithmetic is in fractions.
"""

from fractions import Fraction

from tools.odds.components import strongly_connected
from tools.odds.linear import solve
from tools.odds.session import plays, reached_goal, start
from tools.odds.state_graph import DEFAULT_STATE_LIMIT, reachable_states

WIN = Fraction(18, 37)
LOSS = Fraction(19, 37)


class NeverEnds(Exception):
    """A session with the settings goes on forever."""


def exact_probability(settings, state_limit=DEFAULT_STATE_LIMIT):
    """The probability, a Fraction, that a session with ``settings`` ends at its goal.

    Raises NeverEnds for a base unit of 0 (no stake ever moves the balance) and
    TooManyStates when the session can reach more than ``state_limit`` states.
    """
    if settings.base_unit == 0 and plays(start(settings), settings):
        raise NeverEnds("with a base unit of 0 every stake is 0 and a session never ends")
    graph = reachable_states(settings, state_limit)
    return goal_chances(graph, settings)[graph.start]


def goal_chances(graph, settings):
    """The chance of ending at the goal from each state of ``graph``."""
    chances = {state: Fraction(reached_goal(state, settings)) for state in graph.ends}
    for component in strongly_connected(graph.moves):
        chances.update(_solve_component(component, graph.moves, chances))
    return chances


def _solve_component(component, moves, chances):
    """Chances of the states of one component, given those of every state it leads to.

    Losing on from any state raises the index at every spin, so in a finite graph that path
    meets an end: every component leads out and its system is non-singular.
    """
    position = {state: i for i, state in enumerate(component)}
    rows = []
    constants = []
    for state in component:
        row = [Fraction(0)] * len(component)
        row[position[state]] = Fraction(1)
        constant = Fraction(0)
        for following, weight in zip(moves[state], (WIN, LOSS)):
            if following in position:
                row[position[following]] -= weight
            else:
                constant += weight * chances[following]
        rows.append(row)
        constants.append(constant)
    return zip(component, solve(rows, constants))
