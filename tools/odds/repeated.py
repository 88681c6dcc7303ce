"""Many sessions of the same settings: the distribution of their total profit, and play from
a bankroll that stops once it no longer covers a session's loss limit.

A session's profit is put on the cent grid (its end balances to the cent, less the initial
balance) and, as every profit is a multiple of their common divisor, on the coarser grid of
that step. Sums of independent sessions are convolutions on that grid, in doubles: one
spectrum raised to the number of sessions for the total; one convolution per session for the
bankroll, where what falls below the loss limit is taken out as ruined and tails below
NEGLIGIBLE are dropped (so each figure is within the sessions times twice that).
"""

import math
from fractions import Fraction
from statistics import NormalDist
from typing import NamedTuple

import numpy as np

LARGEST_GRID = 2**24
"""Steps of the grid the command holds (a quarter of a gigabyte of spectrum at most)."""
DIRECT_WORK = 2_000_000
"""Below this many products a direct convolution is faster than one by spectra."""
NEGLIGIBLE = 1e-15
"""Chance left off each end of a bankroll's distribution after each session: below what the
spectra resolve, and it keeps each convolution as wide as the chance really is."""


class TooWide(Exception):
    """The totals span more steps of their grid than the command holds."""


class Steps(NamedTuple):
    """A distribution on a grid: chance[i] is the chance of (lowest + i) × step cents."""

    lowest: int
    step: int
    chance: np.ndarray

    def cents(self):
        return (self.lowest + np.arange(len(self.chance))) * self.step

    def quantile(self, share):
        """The smallest amount, in cents, with at least ``share`` of the chance at or below it."""
        index = int(np.searchsorted(np.cumsum(self.chance), share * self.chance.sum()))
        return (self.lowest + min(index, len(self.chance) - 1)) * self.step


def session_steps(ends, initial_balance):
    """A session's profit on its grid, from its ends (balance to the cent, probability)."""
    cents = [round((Fraction(balance) - Fraction(initial_balance)) * 100) for balance, _ in ends]
    step = math.gcd(*cents) or 1
    lowest = min(cents) // step
    chance = np.zeros(max(cents) // step - lowest + 1)
    for cent, (_, probability) in zip(cents, ends):
        chance[cent // step - lowest] += float(probability)
    return Steps(lowest, step, chance)


class Total(NamedTuple):
    sessions: int
    mean: float
    """Expected total profit, in money."""
    ahead: float
    """Chance that the total is above 0."""
    low: float
    median: float
    high: float
    """5%, 50% and 95% points of the total, in money."""
    steps: Steps


def total(session, sessions):
    """The total profit of ``sessions`` independent sessions."""
    width = sessions * (len(session.chance) - 1) + 1
    if width > LARGEST_GRID:
        raise TooWide(
            f"{sessions:,} sessions' totals span {width:,} steps of {session.step} cents, more than the {LARGEST_GRID:,} held"
        )
    size = 1 << (width - 1).bit_length()
    chance = np.fft.irfft(np.fft.rfft(session.chance, size) ** sessions, size)[:width]
    steps = Steps(session.lowest * sessions, session.step, np.clip(chance, 0, None))
    return Total(
        sessions,
        sessions * _mean(session) / 100,
        float(steps.chance[steps.cents() > 0].sum()),
        *(steps.quantile(share) / 100 for share in (0.05, 0.5, 0.95)),
        steps,
    )


def _mean(steps):
    return float(np.dot(steps.cents(), steps.chance))


class Bankroll(NamedTuple):
    sessions: int
    bankroll: int | float
    ruined: float
    """Chance that after one of the sessions the bankroll holds less than the loss limit."""
    above: float
    """Chance that the bankroll ends above where it started."""
    played: float
    """Expected number of sessions played."""
    normal_ruined: float
    normal_above: float
    """The same two chances by the normal approximation of the sum of the sessions."""
    end: Steps
    """The bankroll at the end, in cents, of the players not ruined."""
    path: tuple = ()
    """After each session played: (chance ruined so far, the bankroll's 5%, 50% and 95% points
    in money, each None where that share of players is already ruined)."""


def bankroll_play(session, sessions, bankroll, max_loss):
    """Play at most ``sessions`` sessions from ``bankroll``, one after the other, while it holds
    at least ``max_loss`` (so that each session's worst end is covered)."""
    start_cents = Fraction(bankroll) * 100
    # The lowest grid point still at or above the loss limit, counted from the start.
    first_alive = math.ceil((Fraction(max_loss) * 100 - start_cents) / session.step)
    alive = Steps(0, session.step, np.ones(1))
    ruined = played = 0.0
    path = []
    for _ in range(sessions):
        played += float(alive.chance.sum())
        alive = _convolve(alive, session)
        cut = min(max(first_alive - alive.lowest, 0), len(alive.chance))
        ruined += float(alive.chance[:cut].sum())
        alive = _trimmed(Steps(alive.lowest + cut, alive.step, alive.chance[cut:]))
        path.append((ruined, *(_point(alive, ruined, share, bankroll) for share in (0.05, 0.5, 0.95))))
        if not len(alive.chance):
            break
    mean, deviation = _mean(session), math.sqrt(_variance(session))
    return Bankroll(
        sessions,
        bankroll,
        ruined,
        float(alive.chance[alive.cents() > 0].sum()) if len(alive.chance) else 0.0,
        played,
        _normal_ruin(mean, deviation, sessions, float(start_cents - Fraction(max_loss) * 100)),
        1 - NormalDist(sessions * mean, deviation * math.sqrt(sessions)).cdf(0) if deviation else float(mean > 0),
        alive,
        tuple(path),
    )


def _point(alive, ruined, share, bankroll):
    """The bankroll that ``share`` of all players hold at most, the ruined counted lowest;
    None when the ruined alone are that share."""
    if share <= ruined or not len(alive.chance):
        return None
    index = int(np.searchsorted(np.cumsum(alive.chance), share - ruined))
    return float(bankroll) + (alive.lowest + min(index, len(alive.chance) - 1)) * alive.step / 100


def _convolve(alive, session):
    if len(alive.chance) * len(session.chance) <= DIRECT_WORK:
        chance = np.convolve(alive.chance, session.chance)
    else:
        width = len(alive.chance) + len(session.chance) - 1
        size = 1 << (width - 1).bit_length()
        chance = np.clip(
            np.fft.irfft(np.fft.rfft(alive.chance, size) * np.fft.rfft(session.chance, size), size)[:width], 0, None
        )
    return Steps(alive.lowest + session.lowest, alive.step, chance)


def _trimmed(steps):
    """Without the negligible tails at its ends, which only widen the next convolution."""
    chance = steps.chance
    first = int(np.searchsorted(np.cumsum(chance), NEGLIGIBLE, side="right"))
    last = len(chance) - int(np.searchsorted(np.cumsum(chance[::-1]), NEGLIGIBLE, side="right"))
    if first >= last:
        return Steps(steps.lowest, steps.step, chance[:0])
    return Steps(steps.lowest + first, steps.step, chance[first:last])


def _variance(steps):
    cents = steps.cents()
    mean = _mean(steps)
    return float(np.dot((cents - mean) ** 2, steps.chance))


def _normal_ruin(mean, deviation, sessions, room):
    """The chance that a Brownian motion with the sessions' drift and spread falls ``room``
    cents within ``sessions`` sessions: the first-passage formula the usual risk-of-ruin
    estimate rests on."""
    if not deviation:
        return float(sessions * mean < -room)
    spread = deviation * math.sqrt(sessions)
    direct = _log_normal_cdf((-room - sessions * mean) / spread)
    reflected = -2 * mean * room / deviation**2 + _log_normal_cdf((-room + sessions * mean) / spread)
    return min(1.0, math.exp(direct) + math.exp(min(reflected, 0.0)))


def _log_normal_cdf(z):
    if z > -30:
        return math.log(max(NormalDist().cdf(z), 1e-320))
    # Far in the lower tail the cdf underflows; its asymptotic form does not.
    return -z * z / 2 - math.log(-z) - 0.5 * math.log(2 * math.pi)
