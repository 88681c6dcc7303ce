"""Whether a session with given money settings would end in a time anyone
could wait for, in plain Python: the rule the native module refuses by, so
that a tool can refuse the same settings with its own words and a test can
hold the two together.

A session ends when its balance reaches the goal or its next stake could no
longer be lost above the loss floor. With a base unit small enough, a win
rounds the balance back to the cent it left: its balance keeps to a few
values, and it ends only once the progression climbs far enough for a loss
run to reach the floor or a win to move the balance, which may take longer
than anyone could wait.

The rule follows the session's own arithmetic and order (the simulator's or,
with ``live``, the live table's, which rounds stakes and the balance to
cents) from its start: every run of losses from every multiplier index, from
every balance a win leaves, while there are at most KEPT of them. Those
balances, with the index, the win count and the high-water mark, are the
states of a small Markov chain; a win leaving another balance leaves the
chain. The expected number of spins before a session ends or leaves the
chain, from each state, is solved exactly (the linear equations, eliminated
state by state in doubles, all of whose terms are positive). Where one passes
LONGEST spins the settings are refused. It is a lower bound on a session's
length, as leaving the chain does not end a session; where the balance moves
freely the chain is left at once and the session plays.

Settings the arithmetic cannot take are left for the session to fail on.
"""

import math

from tools.session_model import after_win, live_stake, multiplier, payout, stake

KEPT = 8
"""The most balances held as states of the chain; a win leaving any other
leaves the chain. More raise the figure slowly (1e-14 on 1000.0: 3.4e9
spins with 8, 8.2e9 with 64) at many times the cost."""

DEEPEST = 80
"""The deepest index followed. A session whose balance a win puts back, and
which nothing ends on the way, takes about 8e13 spins on average to climb
this far from a reset: reaching it leaves the chain, which keeps the figure a
lower bound."""

LONGEST = 10**7
"""The longest expected stay played, in spins: over a decade of play at a
table, and days for an estimate's 10000 simulated sessions. The stay is a
lower bound on a session's length, so the line lies below what one would
call too long outright."""

WIN = 18 / 37
LOSS = 19 / 37


def never_ends(base_unit, initial_balance, goal, max_loss, live=False):
    """Why a session with these settings would not end, in one line, or None
    when it would. ``live``: with the live table's money rules."""
    if base_unit == 0:
        return "every stake is 0, so the session would never end"
    try:
        session = _Session(base_unit, initial_balance, goal, max_loss, live)
        if session.has_no_bounds():
            return "neither the goal nor the loss limit can stop the session, so it would never end"
        chain = session.chain()
    except (TypeError, ValueError, ArithmeticError):
        return None
    found = longest_stay(chain)
    if found is None:
        return None
    balance, spins = found
    return f"from a balance of {balance} its sessions would last about {spins:.2g} spins on average"


class _Session:
    """The session's money moves, from its start to each end, as the simulator or the live table makes them."""

    def __init__(self, base_unit, initial_balance, goal, max_loss, live):
        self.base_unit = base_unit
        self.live = live
        if live:
            initial_balance = round(initial_balance, 2)
            self.start = round(initial_balance, 2)
            max_loss = round(max_loss, 2)
            goal = round(goal, 2)
        else:
            self.start = initial_balance
        self.floor = initial_balance - max_loss
        self.top = initial_balance + goal
        self.money = []  # per index: (lowest balance that may bet it, stake taken, payout of a win)

    def has_no_bounds(self):
        """Whether no balance fails the guard: a floor of minus infinity and a goal's balance of infinity."""
        return self.floor == -math.inf and self.top == math.inf

    def chain(self):
        """(balances, runs, higher): the balances a win leaves, the runs of
        losses from each of them at each index, and which balance is above
        which."""
        balances = [self.start]
        runs = []
        for balance in balances:  # grows as wins leave new balances
            runs.append(self._runs_from(balance, balances))
        higher = [[i != j and balances[i] > balances[j] for j in range(len(balances))] for i in range(len(balances))]
        return balances, runs, higher

    def _runs_from(self, balance, balances):
        """For each index a run of losses may start at: the indices played and
        what a win at each leaves (the position of a balance, or None where it
        leaves the chain). The run stops where the guard fails, or reaches
        DEEPEST. An index the guard fails at from the start ends the list."""
        runs = []
        for first in range(DEEPEST):
            run = []
            playing = balance
            for index in range(first, DEEPEST):
                lowest, stake, payout = self._money_at(index)
                if not (playing >= lowest and playing < self.top):
                    break
                playing = round(playing - stake, 2) if self.live else playing - stake
                won = playing
                won += payout
                run.append(self._position(round(won, 2), balances))
            if not run:
                break
            runs.append(run)
        return runs

    @staticmethod
    def _position(balance, balances):
        for position, known in enumerate(balances):
            if balance == known:
                return position
        if len(balances) == KEPT:
            return None
        balances.append(balance)
        return len(balances) - 1

    def _money_at(self, index):
        while len(self.money) <= index:
            times = multiplier(len(self.money))
            guarded = stake(times, self.base_unit)
            lowest = self.floor + guarded
            # The live session takes its own stake, and the balance to the cent after it; the simulator the guard's.
            taken = round(live_stake(times, self.base_unit), 2) if self.live else guarded
            self.money.append((lowest, taken, payout(times, self.base_unit)))
        return self.money[index]


def longest_stay(chain):
    """(balance, spins): the highest expected number of spins before the
    session ends or leaves the chain, from any state it reaches, and the
    balance of that state; None when none passes LONGEST."""
    balances, runs, higher = chain
    # Every run ends the session or leaves the chain with a chance of at least
    # LOSS ** its length, after fewer than 1 / WIN spins on average.
    longest = max((len(run) for by_index in runs for run in by_index), default=0)
    if 1 / WIN / LOSS**longest <= LONGEST:
        return None
    states = _States(runs, higher)
    spins = _expected_spins(states)
    worst = max(range(len(spins)), key=spins.__getitem__)
    if not spins[worst] > LONGEST:
        return None
    return balances[states.order[worst][0]], spins[worst]


class _States:
    """The chain's states reached from the start, numbered in the order found:
    (balance position, high-water mark position, index, wins), each with its
    expected spins in one run (`spins`), the chance of ending or leaving the
    chain in that run (`leaving`) and the chance of each state it may go to
    (`moves`)."""

    def __init__(self, runs, higher):
        self.runs, self.higher = runs, higher
        self.order, self.number = [], {}
        self.spins, self.leaving, self.moves = [], [], []
        self._number_of((0, 0, 0, 0))
        for state in self.order:  # grows as states are found
            self._follow(state)

    def _number_of(self, state):
        if state not in self.number:
            self.number[state] = len(self.order)
            self.order.append(state)
        return self.number[state]

    def _follow(self, state):
        balance, mark, first, wins = state
        runs = self.runs[balance]
        run = runs[first] if first < len(runs) else []
        spins = leaving = 0.0
        moves = {}
        reach = 1.0  # the chance that the run gets to this spin
        for step, left in enumerate(run):
            index = first + step
            spins += reach
            won = reach * WIN
            if left is None:
                leaving += won
            else:
                following = self._number_of(self._after_win(left, mark, index, wins if step == 0 else 0))
                moves[following] = moves.get(following, 0.0) + won
            reach *= LOSS
        self.spins.append(spins)
        self.leaving.append(leaving + reach)  # the loss after the last spin ends the session or leaves the chain
        self.moves.append(moves)

    def _after_win(self, balance, mark, index, wins):
        """The state a win at `index` leaves: reset on a new high or a second win in a row, else one index back."""
        new_high = self.higher[balance][mark]
        index, wins = after_win(index, wins, new_high)
        return (balance, balance if new_high else mark, index, wins)


def _expected_spins(states):
    """The expected spins from each state, by eliminating the states deepest
    index first: each pivot is its chance of leaving plus its moves to others,
    so no term is a difference and a tiny chance of ending keeps its digits.
    No pivot is 0: a state's chance of leaving is at least LOSS ** DEEPEST."""
    count = len(states.order)
    spins = list(states.spins)
    leaving = list(states.leaving)
    moves = [dict(m) for m in states.moves]
    into = [set() for _ in range(count)]
    for state, out in enumerate(moves):
        for other in out:
            into[other].add(state)
    order = sorted(range(count), key=lambda s: (-states.order[s][2], -s))
    eliminated = []
    for state in order:
        out = moves[state]
        out.pop(state, None)
        for other in out:
            into[other].discard(state)
        into[state].discard(state)
        pivot = leaving[state] + sum(out.values())
        eliminated.append((state, pivot, spins[state], out))
        for before in into[state]:
            share = moves[before].pop(state) / pivot
            spins[before] += share * spins[state]
            leaving[before] += share * leaving[state]
            for other, chance in out.items():
                moves[before][other] = moves[before].get(other, 0.0) + share * chance
                into[other].add(before)
    expected = [0.0] * count
    for state, pivot, own, out in reversed(eliminated):
        expected[state] = (own + sum(chance * expected[other] for other, chance in out.items())) / pivot
    return expected
