"""One whole Corvane Mark session on the simulated table.

The table (the stand-in Tavarin) and the session share one clock: a virtual
clock, installed as the session's own `time` (Quillan.time), that runs a given
number of times faster than real time (once with --real-time), so that the
session's fixed pauses and the table's games pass on one timeline.
"""

import datetime
import random
import sys
from decimal import Decimal

from tools.options import (
    Parser,
    amount,
    base_unit_refusal,
    command,
    non_negative_number,
    positive_int,
    settings_refusal,
    user_path,
)
from tools.table import TABLE_LIMIT

OUTPUT = user_path(__file__).parent / "output"
STAKE_NUMBERS = 18  # a bet covers half the wheel

COUNT_LINES = """\
The session writes "Dealer:" when it sees a dealer and "count:N" before each decision:
the first half of the wheel (32 to 10) came up N times more than the second (5 to 26).
Above 0 it bets on the first half, below 0 on the second, at 0 it waits for the next spin.
The "table:" lines are the table settling a bet."""


def parser():
    prog = command("python -m demo")
    p = Parser(
        prog=prog,
        description=__doc__.split("\n\n")[0],
        epilog=f"Also: {prog} install [--output FOLDER | --into FOLDER | --undo FOLDER] installs the strategy "
        "into a front end (see its --help).",
    )
    money = p.add_argument_group("money settings")
    money.add_argument("--base-unit", type=amount, default=1, help="stake per number at multiplier 1 (default 1)")
    money.add_argument("--initial-balance", type=amount, default=1000, help="starting balance (default 1000)")
    money.add_argument("--goal", type=amount, default=50, help="profit at which the session stops (default 50)")
    money.add_argument(
        "--max-loss",
        type=amount,
        default=300,
        help="loss limit: no bet is placed whose loss would go beyond it (default 300)",
    )
    table = p.add_argument_group("table")
    table.add_argument("--seed", type=int, help="seed of the table's wheel (default: a random one, printed)")
    table.add_argument(
        "--table-limit",
        type=amount,
        default=TABLE_LIMIT,
        metavar="L",
        help=f"the largest stake the table takes on one number (default {TABLE_LIMIT}; the analysis's --table-limit)",
    )
    table.add_argument(
        "--sessions",
        type=positive_int,
        default=1,
        metavar="N",
        help="play N sessions one after another at the table, each from the initial balance, and sum them up "
        "beside what the analysis expects of N sessions (default 1)",
    )
    table.add_argument(
        "--spins",
        type=positive_int,
        default=20,
        help="past spins the session scans for its first count (default 20; at least 1: with 0 a session "
        "waits for the count from the host's settings form, which the demo has none of)",
    )
    pace = p.add_mutually_exclusive_group()
    pace.add_argument(
        "--speed",
        type=non_negative_number,
        default=10.0,
        help="times faster than real time (default 10; 0: as fast as possible)",
    )
    pace.add_argument("--real-time", action="store_true", help="play at the table's real pace")
    p.add_argument("--no-graph", action="store_true", help="play without the live statistics graph")
    p.add_argument(
        "--output",
        type=user_path,
        default=OUTPUT,
        help=f"folder in which a new session-... folder gets the records, e-mail and graph, and whose "
        f"sessions.csv gathers every run's rows (default {OUTPUT})",
    )
    return p


def refusal(options, smallest_chip):
    """Why the session could not be played with these settings, or None: the
    money checks every command makes, then what the simulated table cannot take."""
    balance, goal, max_loss = (round(options.initial_balance, 2), round(options.goal, 2), round(options.max_loss, 2))
    base_unit = options.base_unit
    stake = STAKE_NUMBERS * base_unit
    first_stake = f"the first stake, {STAKE_NUMBERS} x {base_unit} = {stake:g},"
    if Decimal(repr(base_unit)) % smallest_chip:
        return f"--base-unit {base_unit} cannot be made of the table's chips (a multiple of {smallest_chip} is)"
    if base_unit > options.table_limit:
        return (
            f"--base-unit {base_unit} is over the table's limit of {options.table_limit} on one number (--table-limit)"
        )
    if stake > balance:
        return f"{first_stake} is more than --initial-balance {balance}: not a single bet could be placed"
    if balance < balance - max_loss + stake:
        return f"{first_stake} is more than --max-loss {max_loss}: not a single bet could be placed"
    return settings_refusal(balance, goal, max_loss) or base_unit_refusal(base_unit, balance, goal, max_loss, live=True)


def run_folder(parent):
    """A new folder for this run's files, named for its start."""
    stamp = datetime.datetime.now().strftime("session-%Y%m%d-%H%M%S")
    folder, n = parent / stamp, 1
    while folder.exists():
        n += 1
        folder = parent / f"{stamp}-{n}"
    folder.mkdir(parents=True)
    return folder


def main(argv):
    p = parser()
    options, unknown = p.parse_known_args(argv)
    if "install" in unknown:
        p.error(f"'install' is a command of its own and comes first: {command('python -m demo')} install [OPTIONS]")
    if unknown:
        p.error(f"unrecognized arguments: {' '.join(unknown)}")
    # The plug-in loads only once the options are read, so that --help needs no build.
    from demo import playing

    problem = refusal(options, playing.SMALLEST_CHIP)
    if problem:
        p.error(problem)
    sys.stdout.reconfigure(line_buffering=True)
    seed = options.seed if options.seed is not None else random.randrange(1_000_000)
    try:
        folder = run_folder(options.output)
    except OSError as error:
        p.error(f"--output {options.output}: cannot make a folder there ({error.strerror})")
    pace = "real time" if options.real_time else f"{options.speed:g} times real time" if options.speed else "at once"
    print(f"Corvane Mark on the simulated table, seed {seed}, {pace}")
    print(COUNT_LINES)
    return playing.play(options, folder, seed)
