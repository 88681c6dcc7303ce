"""One whole Corvane Mark session on the simulated table.

The table (the stand-in Tavarin) and the session share one clock: a virtual
clock, installed as the session's own `time` (Quillan.time), that runs a given
number of times faster than real time (once with --real-time), so that the
session's fixed pauses and the table's games pass on one timeline.
"""

import datetime
import random
import sys
import time
from decimal import Decimal

from demo.stand_ins import Live_Graph, Quillan, Tavarin
from demo.summary import Summary
from tools.arguments import Parser, command, non_negative_number, positive_amount, positive_int, user_path

OUTPUT = user_path(__file__).parent / "output"
STAKE_NUMBERS = 18  # a bet covers half the wheel
SMALLEST_CHIP = min(map(Decimal, map(repr, Tavarin.DEFAULT_CHIPS)))
TABLE_LIMIT = 500  # the simulated table's limit on one number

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
        epilog=f"Also: {prog} install [--output FOLDER] installs the strategy into a copy of the sample "
        "front end (see its --help).",
    )
    money = p.add_argument_group("money settings")
    money.add_argument(
        "--base-unit", type=positive_amount, default=1, help="stake per number at multiplier 1 (default 1)"
    )
    money.add_argument("--initial-balance", type=positive_amount, default=1000, help="starting balance (default 1000)")
    money.add_argument(
        "--goal", type=positive_amount, default=50, help="profit at which the session stops (default 50)"
    )
    money.add_argument(
        "--max-loss",
        type=positive_amount,
        default=300,
        help="loss limit: no bet is placed whose loss would go beyond it (default 300)",
    )
    table = p.add_argument_group("table")
    table.add_argument("--seed", type=int, help="seed of the table's wheel (default: a random one, printed)")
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
        help=f"folder in which a new session-... folder gets the records, e-mail and graph (default {OUTPUT})",
    )
    return p


def refusal(options):
    """Why the table could not play these settings, or None."""
    base_unit, balance, max_loss = options.base_unit, round(options.initial_balance, 2), round(options.max_loss, 2)
    stake = STAKE_NUMBERS * base_unit
    first_stake = f"the first stake, {STAKE_NUMBERS} x {base_unit} = {stake:g},"
    if Decimal(repr(base_unit)) % SMALLEST_CHIP:
        return f"--base-unit {base_unit} cannot be made of the table's chips (a multiple of {SMALLEST_CHIP} is)"
    if base_unit > TABLE_LIMIT:
        return f"--base-unit {base_unit} is over the table's limit of {TABLE_LIMIT} on one number"
    if stake > balance:
        return f"{first_stake} is more than --initial-balance {balance}: not a single bet could be placed"
    if balance < balance - max_loss + stake:
        return f"{first_stake} is more than --max-loss {max_loss}: not a single bet could be placed"
    if max_loss > balance:
        # The session would stake money the player does not have, which the table refuses mid-bet.
        return f"--max-loss {max_loss} is more than --initial-balance {balance}"
    return None


def run_folder(parent):
    """A new folder for this run's files, named for its start."""
    stamp = datetime.datetime.now().strftime("session-%Y%m%d-%H%M%S")
    folder, n = parent / stamp, 1
    while folder.exists():
        n += 1
        folder = parent / f"{stamp}-{n}"
    folder.mkdir(parents=True)
    return folder


def show_graph_window():
    """A window only for someone to look at it: run() then waits until it is closed."""
    return sys.stdin.isatty() and sys.stdout.isatty()


def levels(options):
    """The goal and the loss floor, as the session rounds its settings."""
    start = round(options.initial_balance, 2)
    return [("goal", start + round(options.goal, 2)), ("loss floor", start - round(options.max_loss, 2))]


def show_outcome(record, reason):
    for graph in Live_Graph.graphs():
        graph.outcome = f"{record[7]}: stopped because {reason.text}"


def play(options, folder, seed):
    speed = 1 if options.real_time else options.speed
    clock = Tavarin.FakeClock(start=time.time(), speed=speed, while_waiting=Live_Graph.process_events)
    table = Tavarin.configure(
        clock=clock,
        seed=seed,
        balance=options.initial_balance,
        max_straight_up=TABLE_LIMIT,
        light_calls=1,
        output_dir=str(folder),
        max_loss=options.max_loss,
        on_settle=lambda bet: print(f"table: {bet.line()}"),
        on_report=show_outcome,
    )
    Live_Graph.configure(output_dir=str(folder), blocking=show_graph_window(), levels=levels(options))
    Quillan.time = clock
    Quillan.Quillan_Strategy(
        "Demo Casino",
        "Simulated Table",
        "EUR",
        options.base_unit,
        options.initial_balance,
        options.goal,
        options.max_loss,
        options.spins,
        "player@example.com",
        "demo",
        not options.no_graph,
    )
    return table


def kept(folder):
    """What a run that did not finish leaves: its folder, unless it is empty."""
    if folder.exists() and not any(folder.iterdir()):
        folder.rmdir()
        return "nothing was kept"
    return f"kept {', '.join(sorted(path.name for path in folder.iterdir()))} in {folder}"


def main(argv):
    p = parser()
    options = p.parse_args(argv)
    problem = refusal(options)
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
    started = time.monotonic()
    try:
        table = play(options, folder, seed)
    except KeyboardInterrupt:
        print(f"\nInterrupted: {kept(folder)}.", file=sys.stderr)
        return 130
    except Exception as error:
        print(f"The session ended with an error: {type(error).__name__}: {error}; {kept(folder)}.", file=sys.stderr)
        return 1
    summary = Summary.of(table, Live_Graph.graphs(), time.monotonic() - started)
    print()
    print(summary.report(options))
    return 0 if summary.ledger_agrees() else 1
