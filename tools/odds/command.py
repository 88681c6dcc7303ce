"""``python -m tools.odds``: for each candidate base unit the plug-in's estimate and the exact
risk profile of a session; over several goals and loss limits a grid; over many sessions the
total and the bankroll's fate."""

import itertools
import os
import shutil
import signal
import sys
import time
from contextlib import contextmanager
from typing import NamedTuple

from tools import files, options, table
from tools.odds import export
from tools.odds.analysis import Options, analyse, estimated
from tools.odds.display import counted, duration, plain, timed
from tools.odds.estimates import DEFAULT_LIMIT, Estimates, quillan_estimator
from tools.odds.report import bankroll_lines, grid_lines, report_lines, total_lines
from tools.odds.session import Settings
from tools.odds.solving import DEFAULT_FAST_STATE_LIMIT, DEFAULT_MEMORY_LIMIT, state_limit
from tools.odds.sweep import frontier, grid_seconds, settings_of, sweep
from tools.odds.workers import WorkerLost, Workers, cores
from tools.options import STANDARD_OUTPUT, Parser, amounts, command, number_within, positive_int, positive_int_at_most
from tools.table import SECONDS_PER_GAME

SECONDS_PER_GAME_RANGE = (0.1, 3600)
"""The game lengths taken: from a machine's quick spin to an hour a game."""
LARGEST_SESSIONS = 100_000
"""Sessions in a row taken: a bankroll's play is one convolution per session."""
DEFAULT_GRID_LIMIT = 10_000
"""Settings one sweep takes unless told: a grid of 100 by 100 goals and loss limits."""


class Rules(NamedTuple):
    table_limit: int | float | None
    live: bool
    chips: tuple = ()
    """The table's chip values: a base unit they cannot make is shown, marked and never chosen."""


class Produced(NamedTuple):
    text: list
    records: list
    """One record of figures per candidate or grid cell, for CSV."""
    document: dict
    """Everything, for JSON."""
    draw: object
    """(path) -> None: writes the picture."""


REDRAW_SECONDS = 0.1
"""The line is redrawn at most this often: a terminal keeps up, and the work is not slowed."""


class Progress:
    """The command's progress: one line on standard error, redrawn in place, shown only when that
    is a terminal (a file or a pipe gets nothing)."""

    def __init__(self, stream=None):
        self.stream = stream or sys.stderr
        self.shown = self.stream.isatty()
        self.drawn = None
        self.redrawn = 0.0

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.clear()

    def show(self, text, now=False):
        """Shows ``text`` in place of the line before (not more often than REDRAW_SECONDS
        unless ``now``)."""
        if not self.shown or text == self.drawn:
            return
        moment = time.monotonic()
        if not now and moment - self.redrawn < REDRAW_SECONDS:
            return
        width = shutil.get_terminal_size().columns - 1
        self.stream.write("\r" + text[:width] + "\x1b[K")
        self.stream.flush()
        self.drawn, self.redrawn = text, moment

    def clear(self):
        if self.drawn is not None:
            self.stream.write("\r\x1b[K")
            self.stream.flush()
            self.drawn = None


class Stopped(BaseException):
    """The command was told to end by a signal other than Ctrl-C."""


def main(argv=None, load_estimator=quillan_estimator):
    try:
        with _ended_by_sigterm():
            return _checked_and_run(argv, load_estimator)
    except KeyboardInterrupt:
        print("odds: interrupted; nothing was written.", file=sys.stderr)
        return 130
    except Stopped:
        print("odds: ended by SIGTERM; nothing was written.", file=sys.stderr)
        return 128 + signal.SIGTERM
    except WorkerLost as lost:
        print(f"odds: {lost} (out of memory?); nothing was written.", file=sys.stderr)
        return 1


def _checked_and_run(argv, load_estimator):
    parser = _parser()
    arguments = parser.parse_args(argv)
    arguments.goal = _flat(arguments.goal)
    arguments.max_loss = _flat(arguments.max_loss)
    arguments.chips = arguments.chips or list(table.CHIPS)
    # Checking a large grid takes a moment: it answers Ctrl-C as the work does.
    refusal = _refusal(arguments)
    if refusal:
        parser.error(refusal)
    return _run(arguments, load_estimator)


@contextmanager
def _ended_by_sigterm():
    """SIGTERM unwinds as Ctrl-C does (workers ended, nothing half-written), where this is
    the main thread: elsewhere no handler can be set."""

    def stop(*_):
        raise Stopped

    try:
        before = signal.signal(signal.SIGTERM, stop)
    except ValueError:
        yield
        return
    try:
        yield
    finally:
        signal.signal(signal.SIGTERM, before)


def _flat(lists):
    """The values of several options' words, each listed once, in the order given."""
    return list(dict.fromkeys(itertools.chain.from_iterable(lists)))


def _refusal(arguments):
    """Why the options cannot be run, before any work, or None."""
    goals, max_losses = arguments.goal, arguments.max_loss
    grid = len(goals) > 1 or len(max_losses) > 1
    if arguments.no_exact and arguments.no_estimate:
        return "--no-exact and --no-estimate leave nothing to compute"
    if arguments.no_exact and (grid or arguments.sessions):
        return "several goals or loss limits, and --sessions, need the exact figures: leave out --no-exact"
    if grid and arguments.sessions:
        return "--sessions takes one goal and one loss limit"
    if arguments.bankroll is not None and not arguments.sessions:
        return "--bankroll needs --sessions N, the most sessions it plays"
    if arguments.strategy != "plug-in" and not arguments.sessions:
        return "--strategy needs --sessions N: it names whose sessions are added up"
    refusal = table.chips_refusal(arguments.chips)
    if refusal:
        return refusal
    if not arguments.force:
        refusal = _existing_file("--output", arguments.output) or _existing_file("--plot", arguments.plot)
        if refusal:
            return refusal
    if grid:
        refusal = _grid_refusal(arguments)
        if refusal:
            return refusal
    for goal, max_loss in itertools.product(goals, max_losses):
        refusal = options.settings_refusal(arguments.initial_balance, goal, max_loss)
        if refusal:
            return refusal
        if arguments.bankroll is not None and arguments.bankroll < max_loss:
            return f"--bankroll {arguments.bankroll} does not cover one session's loss limit, {max_loss}"
        for base_unit in arguments.base_units:
            refusal = options.base_unit_refusal(
                base_unit, arguments.initial_balance, goal, max_loss, option="--base-units"
            )
            if refusal:
                return refusal
    return None


def _grid_refusal(arguments):
    """Why the grid is not taken as a whole: more settings than --grid-limit."""
    goals, max_losses, base_units = arguments.goal, arguments.max_loss, list(dict.fromkeys(arguments.base_units))
    count = len(goals) * len(max_losses) * len(base_units)
    if count <= arguments.grid_limit:
        return None
    seconds = grid_seconds(settings_of(_money(arguments), base_units, goals, max_losses), cores())
    return (
        f"{counted(len(goals), 'goal')} by {counted(len(max_losses), 'loss limit')} by "
        f"{counted(len(base_units), 'base unit')} are {count:,} settings, over --grid-limit {arguments.grid_limit:,} "
        f"(by their sizes {_about(seconds)} of solving on {cores()} cores): --grid-limit {count} takes them"
    )


def _about(seconds):
    return "under a second" if seconds < 1 else duration(seconds)


def _money(arguments):
    """The money settings and rules of the first goal and loss limit, without a base unit."""
    rules = _rules(arguments)
    live = {"table_limit": rules.table_limit, "live": True} if rules.live else {}
    return Settings(None, arguments.initial_balance, arguments.goal[0], arguments.max_loss[0], **live)


def _rules(arguments):
    return Rules(arguments.table_limit, arguments.live or arguments.table_limit is not None, tuple(arguments.chips))


def _run(arguments, load_estimator):
    rules = _rules(arguments)
    settings = _money(arguments)
    base_units = list(dict.fromkeys(arguments.base_units))
    grid = len(arguments.goal) > 1 or len(arguments.max_loss) > 1
    asked = Options(
        not arguments.no_estimate and not grid,
        not arguments.no_exact,
        arguments.state_limit,
        arguments.seconds_per_game,
        arguments.memory_limit,
    )
    estimator = None
    if asked.estimate:
        try:
            estimator = load_estimator()
        except ImportError as error:
            print(f"odds: the strategy module cannot be loaded ({error}); build and install it first.", file=sys.stderr)
            return 2
    with Workers() as workers, Progress() as progress:
        if grid:
            produced = _grids(settings, base_units, arguments, asked, rules, workers, progress)
        else:
            produced = _candidates(settings, base_units, estimator, arguments, asked, rules, workers, progress)
    return _deliver(produced, arguments)


def _candidates(settings, base_units, estimator, arguments, asked, rules, workers, progress):
    """Each candidate's exact figures here, one after another, while the estimates run on the
    workers, each started once its expected length is known."""
    estimates = Estimates(estimator, arguments.seed, arguments.estimate_limit, workers) if estimator else None
    candidates = []
    for base_unit in base_units:
        one = settings._replace(base_unit=base_unit)
        candidate = analyse(one, None, asked._replace(estimate=False), _states_shown(progress, base_unit))
        if estimates and not candidate.ineligible:
            estimates.submit(one, candidate)
        candidates.append(candidate)
    if estimates:
        found = estimates.results(progress)
        candidates = [_with_estimate(c, found.get(c.base_unit)) for c in candidates]
    progress.clear()
    text = list(report_lines(settings, candidates, asked, rules, arguments.details))
    records = [
        dict(
            goal=settings.goal,
            max_loss=settings.max_loss,
            table_takes=table.unmade(c.base_unit, rules.chips) is None,
            **export.candidate_record(c, asked.seconds_per_game, arguments.details),
        )
        for c in candidates
    ]
    repeated = _repeated(settings, candidates, arguments) if arguments.sessions else []
    for record, many in zip(records, repeated):
        record.update(many.figures)
        text += many.lines
    document = {
        "settings": _settings_record(settings, rules),
        "candidates": [dict(record, end_balances=export.end_balances(c)) for record, c in zip(records, candidates)],
    }

    def draw(path):
        from tools.odds.plot import write_plot

        write_plot(path, settings, candidates, repeated, arguments.details)

    return Produced(text, records, document, draw)


def _with_estimate(candidate, found):
    """The candidate with its estimate: 0 when it is not eligible (the host scores it so)."""
    if found is None:
        return candidate._replace(estimate=0.0)
    percent, failure = found
    if failure:
        return candidate._replace(estimate_failure=failure)
    estimate, interval = estimated(percent)
    return candidate._replace(estimate=estimate, interval=interval)


def _states_shown(progress, base_unit):
    began = time.monotonic()

    def shown(states):
        progress.show(
            f"base unit {plain(base_unit)}: {states:,} states settled, {timed(None, time.monotonic() - began)}"
        )

    return shown


class Repeated(NamedTuple):
    lines: list
    figures: dict
    total: object
    """The :class:`tools.odds.repeated.Total`, None when not computed."""
    bankroll: object
    """The :class:`tools.odds.repeated.Bankroll`, None when not asked for or not computed."""


def _repeated(settings, candidates, arguments):
    """For each candidate: the figures of many sessions."""
    from tools.odds.repeated import TooWide, bankroll_play, session_steps, total

    found = []
    best = arguments.strategy == "best"
    for c in candidates:
        if not (c.ceiling is not None and c.ceiling.first_bet if best else c.profile and c.plays):
            found.append(Repeated([], {}, None, None))
            continue
        steps = session_steps(c.ceiling.ends if best else c.profile.ends, settings.initial_balance)
        try:
            summed = total(steps, arguments.sessions)
            play = None
            if arguments.bankroll is not None:
                play = bankroll_play(steps, arguments.sessions, arguments.bankroll, settings.max_loss)
        except TooWide as refusal:
            found.append(
                Repeated(["", f"Base unit {c.base_unit}: no figures of many sessions: {refusal}."], {}, None, None)
            )
            continue
        lines = ["", *total_lines(c.base_unit, summed, c.ceiling if best else None)]
        figures = dict(export.total_record(summed), sessions_strategy=arguments.strategy)
        if play:
            lines += bankroll_lines(c.base_unit, play, settings.max_loss, c.ceiling if best else None)
            figures.update(export.bankroll_record(play))
        found.append(Repeated(lines, figures, summed, play))
    return found


def _grids(settings, base_units, arguments, asked, rules, workers, progress):
    cells = settings_of(settings, base_units, arguments.goal, arguments.max_loss)
    expected = grid_seconds(cells, workers.count) if progress.shown else None
    done = []

    def shown():
        done.append(1)
        elapsed = time.monotonic() - began
        progress.show(f"settings: {len(done):,} of {len(cells):,} solved, {timed(expected, elapsed)}")

    began = time.monotonic()
    every_digit = arguments.format != "text"
    grids = sweep(settings, base_units, arguments.goal, arguments.max_loss, asked, shown, workers, every_digit)
    progress.clear()
    text = list(grid_lines(settings, grids, rules, asked.seconds_per_game, not arguments.no_estimate))
    records, ends = [], []
    for grid in grids:
        best = set(frontier(grid))
        for key, cell in grid.cells.items():
            record = {"goal": cell.goal, "max_loss": cell.max_loss, "frontier": key in best}
            record["table_takes"] = table.unmade(grid.base_unit, rules.chips) is None
            records.append(
                dict(record, **export.candidate_record(cell.candidate, asked.seconds_per_game, arguments.details))
            )
            ends.append(export.end_balances(cell.candidate))
    document = {
        "settings": _settings_record(settings, rules),
        "cells": [dict(record, end_balances=balances) for record, balances in zip(records, ends)],
    }

    def draw(path):
        from tools.odds.plot import write_grid_plot

        write_grid_plot(path, settings, grids, rules.table_limit)

    return Produced(text, records, document, draw)


def _settings_record(settings, rules):
    return {
        "initial_balance": settings.initial_balance,
        "table_limit": rules.table_limit,
        "live_rules": rules.live,
    }


def _deliver(produced, arguments):
    if arguments.format == "csv":
        output = export.as_csv(produced.records)
    elif arguments.format == "json":
        output = export.as_json(produced.document)
    else:
        output = "".join(line + "\n" for line in produced.text)
    on_screen = arguments.output in (None, STANDARD_OUTPUT)
    # Standard output may be carrying CSV or JSON: the notes then go beside it.
    notes = sys.stderr if on_screen and arguments.format != "text" else sys.stdout
    try:
        if on_screen:
            sys.stdout.write(output)
            sys.stdout.flush()
        else:
            with files.replaced(arguments.output, overwrite=arguments.force) as file:
                file.write(output.encode())
            print(f"Figures written to {_named(arguments.output)}.", file=notes)
    except FileExistsError:
        print(
            f"odds: a file appeared at {arguments.output} meanwhile: it is kept, --force replaces it.", file=sys.stderr
        )
        return 1
    except OSError as error:
        print(f"odds: {arguments.output} cannot be written: {error.strerror or error}.", file=sys.stderr)
        return 1
    if arguments.plot:
        try:
            produced.draw(arguments.plot)
        except OSError as error:
            print(f"odds: the plot cannot be written to {arguments.plot}: {error.strerror or error}.", file=sys.stderr)
            return 1
        print(f"Plot written to {_named(arguments.plot)}.", file=notes)
    return 0


def _named(path):
    """The file written, and the link that named it."""
    if os.path.islink(path):
        return f"{files.target(path)} (the file the link {path} names)"
    return str(path)


def _existing_file(option, path):
    """Why the file at ``path`` is not replaced unasked, or None."""
    if path in (None, STANDARD_OUTPUT) or files.kind(path) != "file":
        return None
    if os.path.islink(path):
        return f"{option} {path} links to the file {files.target(path)}: --force replaces it"
    return f"{option} {path} is a file already: --force replaces it"


def _parser():
    low, high = SECONDS_PER_GAME_RANGE
    parser = Parser(
        prog=command("python -m tools.odds"),
        description="For each candidate base unit: the plug-in's estimate of the chance to reach the "
        "goal with its 95% Wilson interval, and the exact risk profile of a session. Several goals "
        "or loss limits give a grid; --sessions the figures of many sessions.",
    )
    parser.add_argument("--initial-balance", type=options.amount, required=True, help="balance at the start")
    for option, metavar, text, multiple in (
        ("--goal", "GOAL", "profit target; several, or START:STOP:STEP, give a grid", amounts),
        ("--max-loss", "MAX_LOSS", "loss limit; several, or START:STOP:STEP, give a grid", amounts),
        ("--base-units", "BASE_UNIT", "candidates, in the order the plug-in's search would try them", options.amount),
    ):
        parser.add_argument(option, type=multiple, nargs="+", required=True, metavar=metavar, help=text)
    parser.add_argument(
        "--table-limit", type=options.amount, metavar="L", help="the largest stake on one number (implies --live)"
    )
    parser.add_argument("--live", action="store_true", help="the live session's rules: each stake rounded to the cent")
    parser.add_argument(
        "--sessions",
        type=positive_int_at_most(LARGEST_SESSIONS, "sessions taken"),
        metavar="N",
        help="also the total profit of N independent sessions, each from the initial balance",
    )
    parser.add_argument(
        "--bankroll",
        type=options.amount,
        metavar="B",
        help="with --sessions: play at most N sessions from B while it covers the loss limit",
    )
    parser.add_argument(
        "--strategy",
        choices=("plug-in", "best"),
        default="plug-in",
        help="with --sessions: whose sessions are added up, the plug-in's or those of the best way of betting "
        "(bold play where that is best; default %(default)s)",
    )
    parser.add_argument(
        "--chips",
        type=options.amount,
        nargs="+",
        metavar="CHIP",
        help="the table's chip values: a base unit they cannot make is shown, marked and never chosen "
        "(default the demo table's)",
    )
    parser.add_argument("--format", choices=("text", "csv", "json"), default="text", help="(default %(default)s)")
    parser.add_argument(
        "--output",
        type=options.output_path,
        metavar="FILE",
        help="write the figures here, not to the screen (- for the screen)",
    )
    parser.add_argument(
        "--force",
        action="store_true",
        help="replace a file already at --output or --plot (through a link, the file it names; a FIFO or a "
        "device is written as it stands)",
    )
    parser.add_argument("--details", action="store_true", help="also how each figure was computed, and every end")
    parser.add_argument(
        "--plot",
        type=options.picture_path,
        metavar="FILE",
        help="also draw the figures into this file: SVG or PNG by its suffix (relative to the current folder)",
    )
    parser.add_argument(
        "--seconds-per-spin",
        dest="seconds_per_game",
        type=number_within(low, high),
        default=SECONDS_PER_GAME,
        metavar="S",
        help=f"how long a game at a live table lasts, one bet each: {low:g} to {high:g} (default %(default)g, "
        "the demo table's)",
    )
    parser.add_argument("--no-exact", action="store_true", help="estimates only")
    parser.add_argument("--no-estimate", action="store_true", help="exact figures only, no simulation")
    parser.add_argument(
        "--seed",
        type=int,
        help="seed the simulated wheel for each candidate from this number and the "
        "candidate's base unit: each estimate repeats whatever the other candidates are",
    )
    parser.add_argument(
        "--estimate-limit",
        type=number_within(1, 10**9),
        default=DEFAULT_LIMIT,
        metavar="S",
        help="leave an estimate out when its sessions' exact expected bets would take longer to simulate, "
        "in seconds (default %(default)s)",
    )
    parser.add_argument(
        "--grid-limit",
        type=positive_int,
        default=DEFAULT_GRID_LIMIT,
        metavar="N",
        help="the most settings a grid takes, goals by loss limits by base units (default %(default)s)",
    )
    parser.add_argument(
        "--state-limit",
        type=state_limit,
        default=DEFAULT_FAST_STATE_LIMIT,
        metavar="N",
        help="leave a candidate out when solving it exactly could settle more states: its time (default %(default)s)",
    )
    parser.add_argument(
        "--memory-limit",
        type=positive_int,
        default=DEFAULT_MEMORY_LIMIT,
        metavar="MB",
        help="leave a candidate out when solving it exactly could hold more megabytes at once (default %(default)s)",
    )
    return parser
