"""A session played on the simulated table, from the table's set-up to the
report, which is printed the moment the host receives it: a graph window left
open at the end then holds nothing back."""

import sys
import time
from decimal import Decimal

from demo.stand_ins import Live_Graph, Quillan, Tavarin
from demo.summary import Summary
from tools import table as demo_table

SMALLEST_CHIP = min(map(Decimal, map(repr, Tavarin.DEFAULT_CHIPS)))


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


def keep_graphs(ending):
    """Leaves each graph's file, whatever the way out; a graph that never saw
    the session's end says how it ended instead."""
    for graph in Live_Graph.graphs():
        if graph.outcome is None:
            graph.outcome = f"{ending} after {graph.xs[-1]} bets settled"
        try:
            graph.save_svg()
        except OSError:
            pass  # what could be kept is listed from the folder


def kept(folder):
    """What a run that did not finish leaves: its folder, unless it is empty."""
    if folder.exists() and not any(folder.iterdir()):
        folder.rmdir()
        return "nothing was kept"
    return f"kept {', '.join(sorted(path.name for path in folder.iterdir()))} in {folder}"


def configure_table(options, folder, seed, on_email):
    speed = 1 if options.real_time else options.speed
    clock = Tavarin.FakeClock(start=time.time(), speed=speed, while_waiting=Live_Graph.process_events)
    Tavarin.configure(
        clock=clock,
        seed=seed,
        balance=options.initial_balance,
        max_straight_up=demo_table.TABLE_LIMIT,
        open_s=demo_table.OPEN_SECONDS,
        closed_s=demo_table.CLOSED_SECONDS,
        result_s=demo_table.RESULT_SECONDS,
        light_calls=1,
        output_dir=str(folder),
        max_loss=options.max_loss,
        on_settle=lambda bet: print(f"table: {bet.line()}"),
        on_report=show_outcome,
        on_email=on_email,
    )
    Live_Graph.configure(output_dir=str(folder), blocking=show_graph_window(), levels=levels(options))
    return clock


def run_session(options, folder, seed):
    """Plays the session; answers its Summary, made and printed when the
    e-mail, the last of the report, reached the host."""
    started = time.monotonic()
    summaries = []

    def report(_path):
        summary = Summary.of(Tavarin.current_table(), Live_Graph.graphs(), time.monotonic() - started)
        summaries.append(summary)
        print()
        print(summary.report(options))

    Quillan.time = configure_table(options, folder, seed, report)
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
    if not summaries:
        raise RuntimeError("the session returned without handing the host its report")
    return summaries[-1]


def play(options, folder, seed):
    """The session's exit status: 0 when it ended with the table's ledger
    agreeing, 1 otherwise or on an error, 130 when interrupted."""
    try:
        summary = run_session(options, folder, seed)
    except KeyboardInterrupt:
        keep_graphs("Interrupted")
        print(f"\nInterrupted: {kept(folder)}.", file=sys.stderr)
        return 130
    except Exception as error:
        keep_graphs(f"Ended with an error ({type(error).__name__})")
        print(f"The session ended with an error: {type(error).__name__}: {error}; {kept(folder)}.", file=sys.stderr)
        return 1
    return 0 if summary.ledger_agrees() else 1
