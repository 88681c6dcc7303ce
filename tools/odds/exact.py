"""The exact outcome of one simulated session, in fractions, and what every solver of the
session's chain hands back: where the probability ends and what a session costs on the way,
from the start onwards (:class:`Outcome`).

The session is an absorbing Markov chain over its reachable states (see
:mod:`tools.odds.state_graph`), each spin a win with probability 18/37 on a single-zero wheel.
The probability flows from the start along the moves: the expected visits of each state are
the weighted visits of the states that move into it. The high-water mark never falls and the
balance gains over every cycle of the progression, so nearly every state is its own strongly
connected component and is settled from the states before it; the cycles that rounding after
a win can close (amounts below a cent) are solved as one small linear system each. The visits
of the ends are the probabilities of stopping there.
"""

from fractions import Fraction
from typing import NamedTuple

from tools.odds.session import played, plays, reached_goal, stake, start, tied
from tools.odds.state_graph import DEFAULT_STATE_LIMIT, reachable_states


class Refused(Exception):
    """A chain no solver will take on; the message is one line for the user."""


class Outcome(NamedTuple):
    """What a solver of the session's chain hands back."""

    ends: tuple
    """(final balance, probability) of every balance a session can stop at, ascending."""
    goal: object
    """Probability of stopping at or above the target."""
    below: object
    """Probability of stopping below it, the sessions the table limit ended included."""
    final_balance: object
    """Expected final balance."""
    spins: object
    """Expected number of spins."""
    staked: object
    """Expected amount staked over a session."""
    states: int
    bound: object
    """None when every figure is exact (fractions); else the
    :class:`tools.odds.solving.ErrorBound` of the doubles."""
    tied: object = 0
    """Probability that the table limit ended the session (the live outcome "Tied")."""
    tied_ends: tuple = ()
    """(final balance, probability) of the sessions the table limit ended, ascending: a
    part of ``ends``."""


WIN = Fraction(18, 37)
LOSS = Fraction(19, 37)


class NeverEnds(Refused):
    """A session with the settings goes on forever."""


def refuse_endless(settings):
    """Raises NeverEnds for a base unit of 0 (no stake ever moves the balance)."""
    settings = played(settings)
    if settings.base_unit == 0 and plays(start(settings), settings):
        raise NeverEnds("with a base unit of 0 every stake is 0 and a session never ends")


def exact_probability(settings, state_limit=DEFAULT_STATE_LIMIT):
    """The probability, a Fraction, that a session with ``settings`` ends at its goal."""
    return exact_outcome(settings, state_limit).goal


def exact_outcome(settings, state_limit=DEFAULT_STATE_LIMIT):
    """The :class:`Outcome` of a session with ``settings``, every figure a Fraction.

    Raises NeverEnds for a base unit of 0 (no stake ever moves the balance) and
    TooManyStates when the session can reach more than ``state_limit`` states.
    """
    refuse_endless(settings)
    settings = played(settings)
    graph = reachable_states(settings, state_limit)
    visits = expected_visits(graph)
    ends = _by_balance((end.balance, visits[end]) for end in graph.ends)
    tied_ends = _by_balance((end.balance, visits[end]) for end in graph.ends if tied(end, settings))
    goal = sum((visits[end] for end in graph.ends if reached_goal(end, settings)), Fraction(0))
    playing = list(graph.moves)
    return Outcome(
        ends=ends,
        goal=goal,
        below=1 - goal,
        final_balance=sum((Fraction(balance) * chance for balance, chance in ends), Fraction(0)),
        spins=sum((visits[state] for state in playing), Fraction(0)),
        staked=sum((visits[state] * Fraction(stake(state, settings)) for state in playing), Fraction(0)),
        states=len(graph.moves) + len(graph.ends),
        bound=None,
        tied=sum((chance for _, chance in tied_ends), Fraction(0)),
        tied_ends=tied_ends,
    )


def _by_balance(pairs):
    """(balance, probability) pairs with the probabilities of one balance added, ascending."""
    merged = {}
    for balance, chance in pairs:
        merged[balance] = merged.get(balance, 0) + chance
    return tuple(sorted(merged.items()))


def expected_visits(graph):
    """The expected number of visits of each state of ``graph``, from its start; for an end,
    the probability of stopping there."""
    visits = {graph.start: Fraction(1)}
    for component in reversed(list(strongly_connected(graph.moves))):
        settled = _settle_component(component, graph.moves, visits)
        visits.update(settled)
        inside = set(component)
        for state in component:
            for following, weight in zip(graph.moves[state], (WIN, LOSS)):
                if following not in inside:
                    visits[following] = visits.get(following, Fraction(0)) + weight * settled[state]
    return visits


def _settle_component(component, moves, arrived):
    """Visits of the states of one component, given what arrived from the states before it.

    Losing on from any state raises the index at every spin, so in a finite graph that path
    meets an end: every component leads out and its system is non-singular.
    """
    if len(component) == 1 and component[0] not in moves[component[0]]:
        return {component[0]: arrived.get(component[0], Fraction(0))}
    position = {state: i for i, state in enumerate(component)}
    rows = [[Fraction(int(i == j)) for j in range(len(component))] for i in range(len(component))]
    for state in component:
        for following, weight in zip(moves[state], (WIN, LOSS)):
            if following in position:
                rows[position[following]][position[state]] -= weight
    constants = [arrived.get(state, Fraction(0)) for state in component]
    return dict(zip(component, solve_linear(rows, constants)))


def solve_linear(rows, constants):
    """The x with ``rows`` · x = ``constants``, for a non-singular system of Fractions.

    Gauss-Jordan elimination on a copy; ``rows`` is a list of equal-length lists.
    """
    augmented = [row + [constant] for row, constant in zip(rows, constants)]
    size = len(augmented)
    for column in range(size):
        pivot = next(r for r in range(column, size) if augmented[r][column])
        augmented[column], augmented[pivot] = augmented[pivot], augmented[column]
        leading = augmented[column]
        scale = leading[column]
        leading[:] = [entry / scale for entry in leading]
        for r, row in enumerate(augmented):
            factor = row[column]
            if r != column and factor:
                row[:] = [entry - factor * lead for entry, lead in zip(row, leading)]
    return [row[-1] for row in augmented]


_DONE = object()


def strongly_connected(successors):
    """Yield the components of the graph, each a list of nodes, every one after all the
    components it leads to.

    ``successors`` maps each node to the nodes it leads to; a successor that is not a key
    is a node outside the graph and is left out.
    """
    order = {}
    lowest = {}
    stack = []
    on_stack = set()
    for root in successors:
        if root in order:
            continue
        order[root] = lowest[root] = len(order)
        stack.append(root)
        on_stack.add(root)
        walk = [(root, iter(successors[root]))]
        while walk:
            node, untried = walk[-1]
            following = next(untried, _DONE)
            if following is _DONE:
                walk.pop()
                if walk:
                    parent = walk[-1][0]
                    lowest[parent] = min(lowest[parent], lowest[node])
                if lowest[node] == order[node]:
                    yield _pop_component(node, stack, on_stack)
            elif following not in successors:
                continue
            elif following not in order:
                order[following] = lowest[following] = len(order)
                stack.append(following)
                on_stack.add(following)
                walk.append((following, iter(successors[following])))
            elif following in on_stack:
                lowest[node] = min(lowest[node], order[following])


def _pop_component(head, stack, on_stack):
    component = []
    while True:
        node = stack.pop()
        on_stack.discard(node)
        component.append(node)
        if node == head:
            return component
