"""Sessions played on the simulated table, from the table's set-up to the
report, which is printed the moment the host receives it: a graph window left
open at the end then holds nothing back."""

import csv
import sys
import time
from decimal import Decimal

from demo.stand_ins import Live_Graph, Quillan, Tavarin
from demo.stopping import status_of
from demo.summary import Summary
from demo.why_stopped import explainer
from tools import table as table_timing

SMALLEST_CHIP = min(map(Decimal, map(repr, table_timing.CHIPS)))
STRATEGY = "Corvane Mark"
"""The strategy's name, as the host's list of strategies shows it."""
CASINO, TABLE = "Demo Casino", "Simulated Table"
RECORD = "sessions.csv"


def show_graph_window():
    """A window only for someone to look at it: run() then waits until it is closed."""
    return sys.stdin.isatty() and sys.stdout.isatty()


def levels(options):
    """The goal and the loss floor, as the session rounds its settings."""
    start = round(options.initial_balance, 2)
    return [("goal", start + round(options.goal, 2)), ("loss floor", start - round(options.max_loss, 2))]


def show_outcome(record, reason):
    for graph in Live_Graph.graphs()[-1:]:
        graph.outcome = f"{record[7]}: stopped because {reason.text}"


def keep_graphs(ending):
    """Leaves each graph's file, whatever the way out; a graph that never saw
    the session's end says how it ended instead."""
    for graph in Live_Graph.graphs():
        if graph.outcome is None:
            graph.outcome = f"{ending} after {graph.xs[-1]} bet{'' if graph.xs[-1] == 1 else 's'} settled"
        try:
            graph.save_svg()
        except OSError:
            pass  # what could be kept is listed from the folder


def close_graphs():
    for graph in Live_Graph.graphs():
        graph.close()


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
        max_straight_up=options.table_limit,
        chips=table_timing.CHIPS,
        open_s=table_timing.OPEN_SECONDS,
        closed_s=table_timing.CLOSED_SECONDS,
        result_s=table_timing.RESULT_SECONDS,
        light_calls=1,
        output_dir=str(folder),
        max_loss=options.max_loss,
        explain=explainer(options.max_loss),
        on_settle=lambda bet: print(f"table: {bet.line()}"),
        on_report=show_outcome,
        on_email=on_email,
    )
    # Several sessions leave no window waiting between them, and the last none either.
    blocking = show_graph_window() and options.sessions == 1
    Live_Graph.configure(output_dir=str(folder), blocking=blocking, levels=levels(options), series=STRATEGY)
    return clock


class Run:
    """The sessions of one run at one table, and what each left with the host."""

    def __init__(self, options, folder, seed):
        self.options, self.folder = options, folder
        self.summaries = []  # one a session whose report reached the host
        self.started = time.monotonic()
        self.session_start = None  # on the table's clock, while a session plays
        self.clock = configure_table(options, folder, seed, self.reported)
        Quillan.time = self.clock

    def reported(self, _path):
        """The e-mail, the last of a report, reached the host."""
        graphs = Live_Graph.graphs()[len(self.summaries) :]
        summary = Summary.of(Tavarin.current_table(), graphs, time.monotonic() - self.started)
        self.summaries.append(summary)
        self.session_start = None
        print()
        print(summary.report(self.options))

    def play_session(self):
        options = self.options
        if self.summaries:
            close_graphs()  # the window of the session before: its picture is saved
            Tavarin.new_session(options.initial_balance)
            print(f"\nSession {len(self.summaries) + 1} of {options.sessions}")
        self.started = time.monotonic()
        self.session_start = self.clock.time()
        Quillan.Quillan_Strategy(
            CASINO,
            TABLE,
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
        if len(self.summaries) < len(Tavarin.records()["data"]):
            raise RuntimeError("the session returned without handing the host its report")

    def play(self):
        for _ in range(self.options.sessions):
            self.play_session()

    def in_a_session(self):
        """Whether a session started and has not handed the host its record."""
        return self.session_start is not None and len(Tavarin.records()["data"]) == len(self.summaries)

    def keep_unfinished(self, outcome):
        """The record of a session cut short: its row, outcome `outcome`, and its
        balance list, as the table saw them. Answers a line that says so."""
        if not self.in_a_session():
            return None
        options = self.options
        seconds = int(self.clock.time() - self.session_start)
        try:
            Tavarin.save_unfinished(
                CASINO,
                STRATEGY,
                options.base_unit,
                round(options.initial_balance, 2),
                round(options.goal, 2),
                outcome,
                Tavarin.format_time(seconds),
            )
        except OSError as error:
            return f"its record could not be written ({error.strerror})"
        records = Tavarin.records()
        return f"recorded as {outcome}, balance {records['data'][-1][6]}, {records['reasons'][-1].text}"


def record_across_runs(folder):
    """Appends this run's rows to the record of every run beside its folder
    (with a header once); a line when that could not be done, else None."""
    rows_path, across = folder / RECORD, folder.parent / RECORD
    if not rows_path.is_file():
        return None
    with open(rows_path, newline="") as file:
        header, *rows = list(csv.reader(file))
    header = [*header, "run_folder"]
    try:
        with open(across, "a+", newline="") as file:
            file.seek(0)
            first = next(csv.reader(file), None)
            if first is not None and first != header:
                return f"{across} holds other columns, so this run's rows are only in {rows_path}"
            writer = csv.writer(file)
            if first is None:
                writer.writerow(header)
            writer.writerows([*row, folder.name] for row in rows)
    except OSError as error:
        return f"{across} could not be written ({error.strerror}); this run's rows are in {rows_path}"
    return None


def play(options, folder, seed):
    """The run's exit status: 0 when every session ended with the table's
    ledger agreeing, 1 otherwise or on an error, 130 when interrupted before
    the end (Ctrl-C while the last window waits only closes it)."""
    run = None
    try:
        run = Run(options, folder, seed)
        run.play()
        status = 0
    except KeyboardInterrupt as stop:
        if run is not None and len(run.summaries) == options.sessions:
            close_graphs()
            print("\nThe window is closed; the session had ended.", file=sys.stderr)
            status = 0
        else:
            record = run and run.keep_unfinished("Interrupted")
            keep_graphs("Interrupted")
            print(f"\nInterrupted: {'; '.join(filter(None, [record, kept(folder)]))}.", file=sys.stderr)
            status = status_of(stop)
    except Exception as error:
        record = run and run.keep_unfinished("Error")
        keep_graphs(f"Ended with an error ({type(error).__name__})")
        done = "; ".join(filter(None, [record, kept(folder)]))
        print(f"The session ended with an error: {type(error).__name__}: {error}; {done}.", file=sys.stderr)
        status = 1
    problem = record_across_runs(folder) if folder.exists() else None
    if problem:
        print(problem, file=sys.stderr)
    if status == 0 and not all(s.ledger_agrees() for s in run.summaries):
        status = 1
    if status < 128 and run is not None and options.sessions > 1 and run.summaries:  # not cut short
        from demo import many

        print()
        try:
            print(many.report(options, run.summaries, folder))
        except KeyboardInterrupt as stop:
            print(f"\nInterrupted: the summary was left out; the sessions' rows are in {folder}.", file=sys.stderr)
            return status_of(stop)
    return status
