"""One whole Corvane Mark session on the simulated table.

The table (the stand-in Tavarin) and the session share one clock: by default
a virtual clock that runs faster than real time, installed as the session's
own `time` (Quillan.time), so that the session's fixed pauses and the table's
games pass on one timeline; with --real-time both run on the real clock.
"""

import argparse
import datetime
import pathlib
import random
import sys
import time

from demo.stand_ins import Live_Graph, Tavarin
from demo.summary import Summary
from tools.arguments import amount

import Quillan  # after the stand-ins: it imports the host modules by name when it loads

OUTPUT = pathlib.Path(__file__).resolve().parent / "output"


def parser():
    p = argparse.ArgumentParser(prog="python -m demo [session]", description=__doc__.split("\n\n")[0])
    money = p.add_argument_group("money settings")
    money.add_argument("--base-unit", type=amount, default=1, help="stake per number at multiplier 1 (default 1)")
    money.add_argument("--initial-balance", type=amount, default=1000, help="starting balance (default 1000)")
    money.add_argument("--goal", type=amount, default=50, help="profit at which the session stops (default 50)")
    money.add_argument("--max-loss", type=amount, default=300, help="loss limit (default 300)")
    table = p.add_argument_group("table")
    table.add_argument("--seed", type=int, help="seed of the table's wheel (default: a random one, printed)")
    table.add_argument("--spins", type=int, default=20, help="past spins the session scans (default 20)")
    pace = p.add_mutually_exclusive_group()
    pace.add_argument(
        "--speed", type=float, default=10.0, help="times faster than real time (default 10; 0: as fast as possible)"
    )
    pace.add_argument("--real-time", action="store_true", help="play at the table's real pace")
    p.add_argument("--no-graph", action="store_true", help="play without the live statistics graph")
    p.add_argument(
        "--output",
        type=pathlib.Path,
        default=OUTPUT,
        help="folder for the session's records, e-mail and graph (default demo/output)",
    )
    return p


def run_folder(parent):
    """A new folder for this run's files, named for its start."""
    stamp = datetime.datetime.now().strftime("session-%Y%m%d-%H%M%S")
    folder, n = parent / stamp, 1
    while folder.exists():
        n += 1
        folder = parent / f"{stamp}-{n}"
    folder.mkdir(parents=True)
    return folder


def table_clock(options):
    if options.real_time:
        return time
    return Tavarin.FakeClock(start=time.time(), speed=options.speed)


def show_graph_window():
    """A window only for someone to look at it: run() then waits until it is closed."""
    return sys.stdin.isatty() and sys.stdout.isatty()


def play(options, folder, seed):
    clock = table_clock(options)
    table = Tavarin.configure(
        clock=clock, seed=seed, balance=options.initial_balance, light_calls=1, output_dir=str(folder)
    )
    Live_Graph.configure(output_dir=str(folder), blocking=show_graph_window())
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


def main(argv):
    options = parser().parse_args(argv)
    sys.stdout.reconfigure(line_buffering=True)
    seed = options.seed if options.seed is not None else random.randrange(1_000_000)
    folder = run_folder(options.output)
    pace = "real time" if options.real_time else f"{options.speed:g} times real time" if options.speed else "at once"
    print(f"Corvane Mark on the simulated table, seed {seed}, {pace}")
    started = time.monotonic()
    try:
        table = play(options, folder, seed)
    except Exception as error:
        print(f"The session ended with an error: {type(error).__name__}: {error}", file=sys.stderr)
        return 2
    summary = Summary.of(table, Live_Graph.graphs(), time.monotonic() - started)
    print()
    print(summary.report(options))
    return 0 if summary.ledger_agrees() else 1
