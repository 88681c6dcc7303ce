"""Stand-in for the host module ``Tavarin``: a simulated live roulette table.

The real host automates a casino's live table on screen.  This module, written
for the project's tests and demo, simulates one such table instead, so that a
whole ``Quillan_Strategy`` session can be played and watched.  Every operation
the plug-in relies on is here, with the parameter list the plug-in calls it with.
``casino`` and ``table`` are recorded in the call log and otherwise ignored:
there is one simulated table.

The table
---------
Games follow one another on the table's clock, each lasting
``open_s + closed_s + result_s`` seconds:

* betting open (``open_s``): chips may be placed on the current game;
* betting closed (``closed_s``): the ball spins, chips are refused;
* result (``result_s``): the winning number, drawn uniformly from the 37
  pockets of a single-zero wheel by the table's own seeded generator, has been
  announced; chips on it have been paid 35 to 1 plus their stake, the other
  chips lost.

Game 0 opens at the moment :func:`configure` runs.  The table's state is
brought up to date lazily from the clock at every call, so nothing runs in the
background.  ``bet_time_closed`` and ``can_I_bet`` *wait* (sleep on the table's
clock) for their moment and then answer True, so every
bet the session places is settled before it reads the result.

The clock
---------
The table takes its time from a clock object with ``time()`` and ``sleep(s)``:
the ``time`` module by default (real time), or any object passed as
``configure(clock=...)``.  The demo and the tests pass a :class:`FakeClock`,
the same object that replaces the session's ``time`` module, so the session's
fixed sleeps and the table's waits run on one virtual timeline and a session
of hours plays in a moment.

Money
-----
The table keeps its own ledger of the player's balance as ``decimal.Decimal``
(amounts given as floats are taken at their shortest decimal form, ``0.1`` is
exactly one tenth).  Placed chips are taken off it at once; payouts are added
when the result comes.  :func:`ledger` can be compared at the end with the
session's own account of the balance.

Records
-------
``save_balance``, ``save_data`` and ``send_email`` write files into the output
folder (``configure(output_dir=...)``; by default a fresh temporary folder made
on first use, see :func:`output_folder`).  :func:`records` gives what was
stored, :func:`calls` every operation called, as ``(name, args)`` pairs.  The
session record and the e-mail also say why the session stopped, when the
caller tells the table how to work it out (``configure(explain=...)``): the
table knows its games, its ledger and its records, not the strategy.
"""

import collections
import csv
import dataclasses
import datetime
import email.message
import email.utils
import json
import math
import os
import random
import tempfile
import time
from decimal import Decimal
from typing import NamedTuple

from amount_text import amount_text

#: The pockets of a single-zero wheel in wheel order, clockwise from the zero.
WHEEL_ORDER = (
    0,
    32,
    15,
    19,
    4,
    21,
    2,
    25,
    17,
    34,
    6,
    27,
    13,
    36,
    11,
    30,
    8,
    23,
    10,
    5,
    24,
    16,
    33,
    1,
    20,
    14,
    31,
    9,
    22,
    18,
    29,
    7,
    28,
    12,
    35,
    3,
    26,
)

DEFAULT_CHIPS = (0.1, 0.2, 0.5, 1, 2, 5, 10, 25, 100, 500)
DEFAULT_BASE_UNITS = (0.1, 0.2, 0.5, 1, 2, 5)
DEFAULT_DEALERS = ("Anna", "Boris", "Chloe", "Dmitri")
DEFAULT_FROM_ADDR = "reports@tavarin.invalid"
CHAT_MESSAGE = "Good luck everyone!"
SPOKEN_MESSAGE = "Light mode detected: please switch the table to dark mode."

_EPS = 1e-3  # seconds slept past a phase boundary, so float time lands beyond it


class Settled(NamedTuple):
    """One bet as the table settled it: the chips of a game and its result."""

    game: int
    number: int  # the winning number
    staked: Decimal  # all chips of the game
    paid: Decimal  # 36 times the stake on the winning number
    balance: Decimal  # the ledger after the payout
    section: str  # the numbers bet on, as a user names them

    @property
    def won(self):
        return self.paid > 0

    def line(self):
        """The bet in one line, as the table saw it: a win by what it paid out
        (the stake back and as much again) and by what the player gained."""
        won = f"paid {_text(self.paid)}, a gain of {_text(self.paid - self.staked)}"
        came = f"{self.number} came up: " + (won if self.won else "lost")
        return f"{_text(self.staked)} on the {self.section}; {came}; balance {_text(self.balance)}"


class StopReason(NamedTuple):
    """Why a session stopped, as its record and e-mail say it."""

    kind: str  # "goal", "loss floor", "first stake", "table limit"; a cut-short session's outcome
    text: str


def section_name(numbers):
    """The numbers of a bet: a half of the wheel by its two ends, else their count."""
    for name, half in (("first half", WHEEL_ORDER[1:19]), ("second half", WHEEL_ORDER[19:])):
        if set(numbers) == set(half):
            return f"{name} ({half[0]} to {half[-1]})"
    return f"{len(numbers)} numbers"


class TableError(RuntimeError):
    """An action that a real table would refuse: a chip placed while betting is
    closed or before a chip is selected, an unknown chip value, a stake over
    the table limit, a stake larger than the balance, chat written while closed."""


class FakeClock:
    """A virtual clock to stand in for the ``time`` module.

    ``time()`` answers virtual seconds, starting at ``start``; ``sleep(s)``
    advances them by ``s``.  With ``speed`` 0 (the default) no real time
    passes at all; with ``speed`` > 0 each sleep also waits ``s / speed`` real
    seconds, e.g. ``speed=20`` plays twenty times faster than real time, slow
    enough to watch a live graph.
    ``while_waiting``, when given, is called about every 0.05 real seconds
    of such a wait (e.g. to keep a window responsive).
    """

    def __init__(self, start=0.0, speed=0.0, while_waiting=None):
        self.now = float(start)
        self.speed = speed
        self.while_waiting = while_waiting

    def time(self):
        return self.now

    def sleep(self, seconds):
        if seconds < 0:
            raise ValueError("sleep length must be non-negative")
        self.now += seconds
        if self.speed:
            self._wait(seconds / self.speed)

    def _wait(self, real_seconds):
        if self.while_waiting is None:
            time.sleep(real_seconds)
            return
        end = time.monotonic() + real_seconds
        while (left := end - time.monotonic()) > 0:
            self.while_waiting()
            time.sleep(min(left, 0.05))


def _exact(amount):
    """An amount as an exact Decimal; a float is taken at its shortest repr."""
    if isinstance(amount, Decimal):
        return amount
    if isinstance(amount, bool) or not isinstance(amount, (int, float)):
        raise TypeError(f"amount must be a number, not {type(amount).__name__}")
    return Decimal(amount) if isinstance(amount, int) else Decimal(repr(amount))


def _plain(amount):
    """A Decimal as the host would hand it out: int when integral, else float."""
    return int(amount) if amount == amount.to_integral_value() else float(amount)


def _text(amount):
    """A Decimal as a user reads it: 18, 27.5, 0.3."""
    return amount_text(_plain(amount))


def profit_text(initial_balance, balance):
    """The balance's gain over the start, signed as a user reads it: +54, -17.5, 0."""
    profit = _exact(balance) - _exact(initial_balance)
    return ("+" if profit > 0 else "") + _text(profit)


def _pocket(number):
    if isinstance(number, bool) or not isinstance(number, int) or not 0 <= number <= 36:
        raise ValueError(f"not a pocket of the wheel: {number!r}")
    return number


@dataclasses.dataclass(frozen=True)
class TableSettings:
    """How a table is set up: everything :func:`configure` is given but the call
    log's length (see there for each field)."""

    clock: object = None
    seed: object = None
    balance: object = 1000
    chips: tuple = DEFAULT_CHIPS
    max_straight_up: object = 500
    base_units: tuple = DEFAULT_BASE_UNITS
    history: object = 100
    next_results: tuple = ()
    dealers: tuple = DEFAULT_DEALERS
    dealer_every: int = 10
    open_s: float = 15.0
    closed_s: float = 5.0
    result_s: float = 4.0
    light_calls: int = 0
    chat_open: bool = False
    section_length: int = 5
    output_dir: object = None
    max_loss: object = None
    explain: object = None
    on_settle: object = None
    on_report: object = None
    on_email: object = None


class Table:
    """One simulated table and the host's state around it (see the module doc).

    Built by :func:`configure`; the module-level operations delegate to the
    current instance, which :func:`current_table` answers for inspection.
    """

    def __init__(self, settings):
        open_s, closed_s, result_s = settings.open_s, settings.closed_s, settings.result_s
        if min(open_s, closed_s, result_s) <= 0:
            raise ValueError("open_s, closed_s and result_s must be positive")
        if not settings.dealers or settings.dealer_every < 1:
            raise ValueError("need at least one dealer and dealer_every >= 1")
        self.settings = settings
        self.clock = time if settings.clock is None else settings.clock
        self.rng = random.Random(settings.seed)
        self.open_s, self.closed_s, self.result_s = open_s, closed_s, result_s
        self.period = open_s + closed_s + result_s
        self.t0 = self.clock.time()
        self.balance = _exact(settings.balance)
        self.chips = sorted({_exact(c) for c in settings.chips}, reverse=True)
        self.max_straight_up = _exact(settings.max_straight_up)
        self.base_units = list(settings.base_units)
        self.dealers = tuple(settings.dealers)
        self.dealer_every = settings.dealer_every
        history = settings.history
        if isinstance(history, int):
            history = [self.rng.randrange(37) for _ in range(history)]
        #: winning numbers, oldest first: the pre-filled past, then game by game
        self.history = [_pocket(n) for n in history]
        self.next_results = collections.deque(_pocket(n) for n in settings.next_results)
        self.drawn = -1  # index of the last game whose result is out
        self.bets = {}  # game -> {number: Decimal stake}
        self.settled = []  # (game, winning number, staked, paid) of games bet on
        self.chip = None  # selected chip value (Decimal)
        self.section_length = settings.section_length
        self.light_calls_left = settings.light_calls
        self.chat_open = settings.chat_open
        self.chat = []  # lines written in the chat
        self.spoken = []  # lines spoken
        self.muted = False
        self.output_dir = settings.output_dir
        self.saved_lists, self.saved_data, self.emails = [], [], []
        self.stop_reasons = []
        self.max_loss = settings.max_loss
        self.on_settle = settings.on_settle
        self.on_report = settings.on_report
        self.on_email = settings.on_email
        self.reported = 0  # settled bets of the sessions already reported

    # -- the game cycle ---------------------------------------------------

    def advance(self):
        """Play every game whose result time has passed; answer (game, offset):
        the current game's index and the seconds elapsed in it."""
        elapsed = self.clock.time() - self.t0
        game = math.floor(elapsed / self.period)
        offset = elapsed - game * self.period
        last_out = game if offset >= self.open_s + self.closed_s else game - 1
        while self.drawn < last_out:
            self.drawn += 1
            self._play(self.drawn)
        return game, offset

    def _play(self, game):
        number = self.next_results.popleft() if self.next_results else self.rng.randrange(37)
        self.history.append(number)
        stakes = self.bets.pop(game, None)
        if stakes:
            paid = 36 * stakes.get(number, Decimal(0))
            self.balance += paid
            bet = Settled(game, number, sum(stakes.values()), paid, self.balance, section_name(stakes))
            self.settled.append(bet)
            if self.on_settle is not None:
                self.on_settle(bet)

    def phase(self):
        """``"open"``, ``"closed"`` or ``"result"``: the current game's phase."""
        _, offset = self.advance()
        if offset < self.open_s:
            return "open"
        return "closed" if offset < self.open_s + self.closed_s else "result"

    def dealer(self):
        game, _ = self.advance()
        return self.dealers[(game // self.dealer_every) % len(self.dealers)]

    def wait_until_open(self):
        while True:
            _, offset = self.advance()
            if offset < self.open_s:
                return
            self.clock.sleep(self.period - offset + _EPS)

    def wait_until_closed(self):
        while True:
            _, offset = self.advance()
            if offset >= self.open_s:
                return
            self.clock.sleep(self.open_s - offset + _EPS)

    # -- chips --------------------------------------------------------------

    def select_chip(self, value):
        chip = _exact(value)
        if chip not in self.chips:
            raise TableError(f"no chip of value {value!r} at this table")
        self.chip = chip

    def section(self, centre):
        """The ``section_length`` pockets in wheel order centred on ``centre``
        (for an even length, one more after the centre than before it)."""
        i = WHEEL_ORDER.index(_pocket(centre))
        before = (self.section_length - 1) // 2
        return [WHEEL_ORDER[(i + k) % 37] for k in range(-before, self.section_length - before)]

    def place(self, numbers):
        """One chip of the selected value on each of ``numbers``, current game."""
        game, offset = self.advance()
        if offset >= self.open_s:
            raise TableError(f"betting is closed (game {game})")
        if self.chip is None:
            raise TableError("no chip selected")
        cost = self.chip * len(numbers)
        if cost > self.balance:
            raise TableError(f"balance {self.balance} too low for {cost}")
        stakes = self.bets.setdefault(game, {})
        for n in numbers:
            if stakes.get(n, 0) + self.chip > self.max_straight_up:
                raise TableError(f"stake on {n} would exceed {self.max_straight_up}")
        for n in numbers:
            stakes[n] = stakes.get(n, 0) + self.chip
        self.balance -= cost

    def combination(self, stake):
        """Greedy split of ``stake`` into chips, largest first."""
        remaining = _exact(stake)
        if remaining < 0:
            raise ValueError(f"negative stake {stake!r}")
        combo = {}
        for chip in self.chips:
            count = int(remaining // chip)
            if count:
                combo[_plain(chip)] = count
                remaining -= count * chip
        if remaining:
            raise ValueError(f"stake {stake!r} cannot be made of the chips {[_plain(c) for c in self.chips]}")
        return combo

    # -- records ------------------------------------------------------------

    def stop_reason(self, base_unit, initial_balance, goal, balance):
        """Why the session being reported stopped, as ``explain`` tells it (a
        :class:`StopReason`), or None: the table alone cannot tell."""
        if self.settings.explain is None:
            return None
        bets = self.settled[self.reported :]
        return self.settings.explain(bets, _plain(self.max_straight_up), base_unit, initial_balance, goal, balance)

    def stake_on_table(self):
        """The chips placed and not settled yet."""
        return sum((sum(stakes.values()) for stakes in self.bets.values()), Decimal(0))

    def balance_points(self, initial_balance):
        """The graph of the session being reported, as the table saw it: the
        bets settled before each point, and the balance at each."""
        bets = self.settled[self.reported :]
        return list(range(len(bets) + 1)), [initial_balance] + [_plain(bet.balance) for bet in bets]

    def loss_limit_text(self):
        """The loss limit as the session rounds it, or "" when the host was not told it."""
        return "" if self.max_loss is None else amount_text(round(self.max_loss, 2))

    def folder(self):
        if self.output_dir is None:
            self.output_dir = tempfile.mkdtemp(prefix="tavarin-")
        os.makedirs(self.output_dir, exist_ok=True)
        return self.output_dir


_table = None
_calls = collections.deque(maxlen=10000)


def configure(*, call_log_limit=10000, **settings):
    """Set up a fresh simulated table, replacing the current one; return it.
    The settings are the fields of :class:`TableSettings`, by keyword:

    clock            object with ``time()`` and ``sleep(s)``; None: real time
                     (the ``time`` module).  Game 0's betting opens now.
    seed             seed of the table's own wheel (None: from the OS).
    balance          starting value of the table's ledger.
    chips            chip values of the table (for chip selection and
                     ``find_best_combination``).
    max_straight_up  the limit on one number: ``max_bets()[0]``; placing
                     more on one number in one game raises TableError.
    base_units       what ``get_base_units`` answers.
    history          the past results that ``scan_data`` reads before any
                     game is played: a count of random draws, or a sequence
                     of numbers, oldest first.
    next_results     winning numbers forced for games 0, 1, ...; the wheel
                     draws the games after them.
    dealers          dealer names, in turn; each deals ``dealer_every`` games.
    open_s, closed_s, result_s
                     seconds of the three phases of a game.  Keep open_s
                     above 2: the session places its bet about 1 s into it.
    light_calls      ``is_light`` answers True for this many calls, then False.
    chat_open        whether the chat starts open.
    section_length   the wheel-view section length until
                     ``adjust_length_section`` sets it.
    output_dir       folder for saved lists, records and e-mails (created if
                     missing); None: a temporary folder made on first use.
    call_log_limit   how many calls the call log keeps (the latest ones).
    max_loss         the loss limit the session was given, as a host knows
                     its own settings: the record and the e-mail then hold
                     it; None: they leave it out.
    explain          how the session being reported stopped, which the
                     table alone cannot tell: called with its settled bets
                     (:class:`Settled`, oldest first), the table's limit on
                     one number and the base unit, initial balance, goal and
                     final balance of its report; answers a
                     :class:`StopReason`.  None: the record and the e-mail
                     leave the reason out.
    on_settle        called with each :class:`Settled` bet as it is settled.
    on_report        called with the session record and its ``StopReason``
                     when ``save_data`` has stored them.
    on_email         called with the e-mail's path when ``send_email`` has
                     saved it: the session's report is then complete.

    The call log is cleared.
    """
    global _table, _calls
    _table = Table(TableSettings(**settings))
    _calls = collections.deque(maxlen=call_log_limit)
    return _table


def current_table():
    """The current :class:`Table` (history, bets, settled games, chat...)."""
    return _table


def ledger():
    """The table's ledger: the player's balance as an exact ``Decimal``."""
    return _table.balance


def calls():
    """The call log: a list of ``(name, args)``, oldest first, bounded."""
    return list(_calls)


def clear_calls():
    """Empty the call log."""
    _calls.clear()


def output_folder():
    """The folder the records are written to (made now if need be)."""
    return _table.folder()


def records():
    """What the host stored: ``{"lists", "data", "reasons", "emails", "chat",
    "spoken"}`` (saved lists, session records, why each recorded session
    stopped, paths of the ``.eml`` files, chat lines, spoken lines)."""
    t = _table
    return {
        "lists": list(t.saved_lists),
        "data": list(t.saved_data),
        "reasons": list(t.stop_reasons),
        "emails": list(t.emails),
        "chat": list(t.chat),
        "spoken": list(t.spoken),
    }


def _record(name, *args):
    _calls.append((name, args))


# ---------------------------------------------------------------------------
# The operations the plug-in calls, with the parameters the plug-in passes.
# ---------------------------------------------------------------------------


def max_bets(casino, table):
    """Table limits: [max stake on one number, max on a split (twice that)]."""
    _record("max_bets", casino, table)
    return [_plain(_table.max_straight_up), _plain(2 * _table.max_straight_up)]


def is_light(casino, table):
    """True for the first ``light_calls`` calls (configure), then False."""
    _record("is_light", casino, table)
    if _table.light_calls_left > 0:
        _table.light_calls_left -= 1
        return True
    return False


def mute(casino, table):
    """Mute the table's sound."""
    _record("mute", casino, table)
    _table.muted = True


def speak_message():
    """'Speak' the light-check message: it is appended to the spoken lines."""
    _record("speak_message")
    _table.spoken.append(SPOKEN_MESSAGE)


def can_I_bet(casino, table):
    """Wait until a game's betting is open (now, or the next game's), then True."""
    _record("can_I_bet", casino, table)
    _table.wait_until_open()
    return True


def bet_time_closed(casino, table):
    """Wait until the current game's betting has closed, then True."""
    _record("bet_time_closed", casino, table)
    _table.wait_until_closed()
    return True


def adjust_length_section(casino, table, length):
    """Set how many wheel neighbours one ``click_on_the_wheel`` covers (1 to 37)."""
    _record("adjust_length_section", casino, table, length)
    if isinstance(length, bool) or not isinstance(length, int) or not 1 <= length <= 37:
        raise ValueError(f"section length must be 1 to 37, not {length!r}")
    _table.section_length = length


def chat_opened(casino, table):
    """True when the table chat is open."""
    _record("chat_opened", casino, table)
    return _table.chat_open


def click_at_chat(casino, table):
    """Open the table chat."""
    _record("click_at_chat", casino, table)
    _table.chat_open = True


def write_on_chat(casino, table):
    """Write the host's greeting in the (open) chat."""
    _record("write_on_chat", casino, table)
    if not _table.chat_open:
        raise TableError("the chat is closed")
    _table.chat.append(CHAT_MESSAGE)


def scan_data(casino, table, currency, balance, initial_balance, version, number):
    """Answer ``[results, dealer]``: the last ``number`` winning numbers,
    OLDEST FIRST (fewer if the table has fewer; none for ``number`` <= 0),
    and the current dealer."""
    _record("scan_data", casino, table, currency, balance, initial_balance, version, number)
    dealer = _table.dealer()
    number = int(number)
    return [_table.history[-number:] if number > 0 else [], dealer]


def detect_dealer(casino, table):
    """The dealer now at the table (a name, changing every ``dealer_every`` games)."""
    _record("detect_dealer", casino, table)
    return _table.dealer()


def result_check(casino, table, attempts):
    """The winning number of the game just played (the last one announced).
    ``attempts`` (the plug-in passes 1) is only recorded."""
    _record("result_check", casino, table, attempts)
    _table.advance()
    if not _table.history:
        raise TableError("no result yet")
    return _table.history[-1]


def find_best_combination(casino, table, currency, stake_per_number, version):
    """Split ``stake_per_number`` into the table's chips, greedily from the
    largest: a dict chip value -> count (largest chip first, values as int
    when integral), whose values times counts add up to the stake exactly.
    A stake of 0 gives {}.  A stake that the greedy split cannot make exactly
    (e.g. not a multiple of the smallest chip) raises ValueError: no table
    could place it, and the session then ends with that error."""
    _record("find_best_combination", casino, table, currency, stake_per_number, version)
    return _table.combination(stake_per_number)


def click_at_base_unit(casino, table, currency, chip_value, balance, initial_balance, version):
    """Select the chip of ``chip_value`` (TableError if the table has none)."""
    _record("click_at_base_unit", casino, table, currency, chip_value, balance, initial_balance, version)
    _table.select_chip(chip_value)


def click_on_the_wheel(casino, table, number):
    """One chip of the selected value on each pocket of the wheel section of
    the set length centred on ``number``, in real wheel order."""
    _record("click_on_the_wheel", casino, table, number)
    _table.place(_table.section(number))


def click_on_number(casino, table, number):
    """One chip of the selected value on ``number``."""
    _record("click_on_number", casino, table, number)
    _table.place([_pocket(number)])


def format_time(seconds):
    """A duration in whole seconds as ``H:MM:SS``, e.g. 65 -> "0:01:05"."""
    _record("format_time", seconds)
    seconds = int(seconds)
    sign, seconds = ("-", -seconds) if seconds < 0 else ("", seconds)
    return f"{sign}{seconds // 3600}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


#: What the session's two lists hold, in the order it saves them: the graph's
#: x values, then its y values.
BALANCE_LISTS = ("bets settled before each point", "balance at each point")


def save_balance(values):
    """Store one list: appended to ``balance_lists.jsonl`` as a JSON object
    ``{"list": what it holds, "values": [...]}``."""
    _record("save_balance", values)
    values = list(values)
    name = BALANCE_LISTS[len(_table.saved_lists) % len(BALANCE_LISTS)]
    _table.saved_lists.append(values)
    with open(os.path.join(_table.folder(), "balance_lists.jsonl"), "a") as f:
        f.write(json.dumps({"list": name, "values": values}, default=str) + "\n")


SESSION_FIELDS = (
    "date",
    "casino",
    "strategy",
    "base_unit",
    "initial_balance",
    "goal",
    "balance",
    "result",
    "total_time",
    "loss_limit",
    "profit",
    "stopped_because",
    "stake_on_table",
)


def iso_date(text):
    """A record's date, day/month/year as the plug-in hands it, written as
    year-month-day, which sorts and reads the same everywhere; any other text
    stays as it is."""
    try:
        return datetime.datetime.strptime(text, "%d/%m/%Y").date().isoformat()
    except (TypeError, ValueError):
        return text


def save_data(record):
    """Store the nine-item session record, with the loss limit (empty when the
    host was not told it), the signed profit, why the session stopped (empty
    unless told how) and the chips still on the table: a row of ``sessions.csv`` under a header row,
    its date written year-month-day."""
    _record("save_data", record)
    record = list(record)
    reason = _table.stop_reason(*record[3:7])
    _store(record, reason)
    if _table.on_report is not None:
        _table.on_report(record, reason)


def _store(record, reason):
    _table.saved_data.append(record)
    _table.stop_reasons.append(reason)
    path = os.path.join(_table.folder(), "sessions.csv")
    new = not os.path.exists(path)
    because = "" if reason is None else reason.text
    extra = [_table.loss_limit_text(), profit_text(record[4], record[6]), because, _text(_table.stake_on_table())]
    with open(path, "a", newline="") as f:
        writer = csv.writer(f)
        if new:
            writer.writerow(SESSION_FIELDS)
        writer.writerow([iso_date(record[0]), *record[1:], *extra])


def save_unfinished(casino, strategy_name, base_unit, initial_balance, goal, result, total_time):
    """What a host keeps of a session cut short before its report (the plug-in
    never made one): the two lists of its graph, as the table saw the bets
    settled, and its record, with ``result`` as the outcome, the table's
    ledger as the balance and the chips left on the table."""
    _record("save_unfinished", casino, strategy_name, base_unit, initial_balance, goal, result, total_time)
    for values in _table.balance_points(initial_balance):
        save_balance(values)
    balance = _plain(_table.balance)
    settled = len(_table.settled) - _table.reported
    stake = _table.stake_on_table()
    text = f"cut short after {settled} bet{'' if settled == 1 else 's'} settled, with {_text(stake)} on the table"
    record = [datetime.date.today().strftime("%d/%m/%Y"), casino, strategy_name, base_unit, initial_balance, goal]
    _store(record + [balance, result, total_time], StopReason(result.lower(), text))
    _table.reported = len(_table.settled)


def new_session(balance):
    """The player sits down again with ``balance``: the ledger holds it, and
    the next session's stop reason counts the bets settled from now on."""
    _record("new_session", balance)
    if _table.stake_on_table():
        raise TableError("chips are still on the table")
    _table.balance = _exact(balance)
    _table.reported = len(_table.settled)


def send_email(
    casino,
    table,
    to_addr,
    result,
    currency,
    base_unit,
    initial_balance,
    balance,
    goal,
    total_time,
    strategy_name,
    from_addr=DEFAULT_FROM_ADDR,
):
    """Build the session report as an e-mail and save it as ``report-N.eml``
    (N = 1, 2, ...) in the output folder; nothing is sent.  The figures, the
    loss limit (when the host knows it), the signed profit and why the session
    stopped (when told how) are in the text body and also in ``X-Session-*``
    headers.  The last call of a session's report.  Answers the path."""
    _record(
        "send_email",
        casino,
        table,
        to_addr,
        result,
        currency,
        base_unit,
        initial_balance,
        balance,
        goal,
        total_time,
        strategy_name,
        from_addr,
    )
    fields = [
        ("Casino", casino),
        ("Table", table),
        ("Result", result),
        ("Currency", currency),
        ("Base-Unit", base_unit),
        ("Initial-Balance", initial_balance),
        ("Balance", balance),
        ("Goal", goal),
        ("Total-Time", total_time),
        ("Strategy", strategy_name),
        *([("Loss-Limit", _table.loss_limit_text())] if _table.max_loss is not None else []),
        ("Profit", profit_text(initial_balance, balance)),
    ]
    reason = _table.stop_reason(base_unit, initial_balance, goal, balance)
    if reason is not None:
        fields.append(("Stopped-Because", reason.text))
    _table.reported = len(_table.settled)
    msg = email.message.EmailMessage()
    msg["From"] = from_addr
    msg["To"] = to_addr
    msg["Subject"] = f"{strategy_name} session {result}: {casino}, {table}"
    msg["Date"] = email.utils.formatdate(localtime=True)
    msg["Message-ID"] = email.utils.make_msgid(domain="tavarin.invalid")
    for name, value in fields:
        msg[f"X-Session-{name}"] = str(value)
    body = "\n".join(f"{name.replace('-', ' ') + ':':17}{value}" for name, value in fields)
    msg.set_content(f"{strategy_name} session report\n\n{body}\n")
    path = os.path.join(_table.folder(), f"report-{len(_table.emails) + 1}.eml")
    with open(path, "wb") as f:
        f.write(msg.as_bytes())
    _table.emails.append(path)
    if _table.on_email is not None:
        _table.on_email(path)
    return path


def get_base_units(casino, table, currency):
    """The candidate base units (``configure(base_units=...)``), a new list."""
    _record("get_base_units", casino, table, currency)
    return list(_table.base_units)


configure()
