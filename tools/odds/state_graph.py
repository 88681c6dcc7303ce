"""The states a session can reach from its start, with the two moves out of each."""

from typing import NamedTuple

from tools.odds.session import plays, start, step

DEFAULT_STATE_LIMIT = 2_000_000


class TooManyStates(Exception):
    """The session can reach more states than the solver is allowed to hold."""


class StateGraph(NamedTuple):
    start: object
    moves: dict
    """Each state that plays a spin, mapped to its (after a win, after a loss) pair."""
    ends: set
    """The states that end the session."""


def reachable_states(settings, limit=DEFAULT_STATE_LIMIT):
    """The graph of ``settings`` as the session plays them (see :func:`session.played`)."""
    first = start(settings)
    moves = {}
    ends = set()
    seen = {first}
    pending = [first]
    while pending:
        state = pending.pop()
        if not plays(state, settings):
            ends.add(state)
            continue
        pair = (step(state, True, settings), step(state, False, settings))
        moves[state] = pair
        for following in pair:
            if following not in seen:
                seen.add(following)
                pending.append(following)
        if len(seen) > limit:
            raise TooManyStates(f"a session can reach more than {limit} states")
    return StateGraph(first, moves, ends)
