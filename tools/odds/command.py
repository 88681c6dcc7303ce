"""``python -m tools.odds``: for each candidate base unit the plug-in's estimate and the exact
risk profile of a session; over several goals and loss limits a grid; over many sessions the
total and the bankroll's fate."""

import argparse
import itertools
import os
import sys
from typing import NamedTuple

from tqdm import tqdm

from tools import files, money
from tools.arguments import Parser, command, number_within, positive_int
from tools.odds import formats
from tools.odds.analysis import Options, analyse
from tools.odds.estimator import quillan_estimator
from tools.odds.fast import DEFAULT_FAST_STATE_LIMIT
from tools.odds.grid_report import grid_lines
from tools.odds.repeated import TooWide, bankroll_play, session_steps, total
from tools.odds.repeated_report import bankroll_lines, total_lines
from tools.odds.report import report_lines
from tools.odds.session import Settings
from tools.odds.sweep import frontier, sweep
from tools.odds.values import STANDARD_OUTPUT, amounts, output_path, picture_path
from tools.table import SECONDS_PER_GAME

SECONDS_PER_GAME_RANGE = (0.1, 3600)
"""The game lengths taken: from a machine's quick spin to an hour a game."""
LARGEST_SESSIONS = 100_000
"""Sessions in a row taken: a bankroll's play is one convolution per session."""


class Rules(NamedTuple):
    table_limit: int | float | None
    live: bool


class Produced(NamedTuple):
    text: list
    records: list
    """One record of figures per candidate or grid cell, for CSV."""
    document: dict
    """Everything, for JSON."""
    draw: object
    """(path) -> None: writes the picture."""


def main(argv=None, load_estimator=quillan_estimator):
    parser = _parser()
    arguments = parser.parse_args(argv)
    arguments.goal = _flat(arguments.goal)
    arguments.max_loss = _flat(arguments.max_loss)
    refusal = _refusal(arguments)
    if refusal:
        parser.error(refusal)
    try:
        return _run(arguments, load_estimator)
    except KeyboardInterrupt:
        print("odds: interrupted; nothing was written.", file=sys.stderr)
        return 130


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
    if not arguments.force:
        refusal = _existing_file("--output", arguments.output) or _existing_file("--plot", arguments.plot)
        if refusal:
            return refusal
    for goal, max_loss in itertools.product(goals, max_losses):
        refusal = money.settings_refusal(arguments.initial_balance, goal, max_loss)
        if refusal:
            return refusal
        if arguments.bankroll is not None and arguments.bankroll < max_loss:
            return f"--bankroll {arguments.bankroll} does not cover one session's loss limit, {max_loss}"
        for base_unit in arguments.base_units:
            refusal = money.base_unit_refusal(
                base_unit, arguments.initial_balance, goal, max_loss, option="--base-units"
            )
            if refusal:
                return refusal
    return None


def _run(arguments, load_estimator):
    rules = Rules(arguments.table_limit, arguments.live or arguments.table_limit is not None)
    live = {"table_limit": rules.table_limit, "live": True} if rules.live else {}
    settings = Settings(None, arguments.initial_balance, arguments.goal[0], arguments.max_loss[0], **live)
    base_units = list(dict.fromkeys(arguments.base_units))
    grid = len(arguments.goal) > 1 or len(arguments.max_loss) > 1
    options = Options(
        not arguments.no_estimate and not grid,
        not arguments.no_exact,
        arguments.state_limit,
        arguments.seconds_per_spin,
    )
    if grid:
        produced = _grids(settings, base_units, arguments, options, rules)
    else:
        estimator = None
        if options.estimate:
            try:
                estimator = load_estimator()
            except ImportError as error:
                print(
                    f"odds: the strategy module cannot be loaded ({error}); build and install it first.",
                    file=sys.stderr,
                )
                return 2
        produced = _candidates(settings, base_units, estimator, arguments, options, rules)
    return _deliver(produced, arguments)


def _candidates(settings, base_units, estimator, arguments, options, rules):
    candidates = []
    for base_unit in base_units:
        if estimator and arguments.seed is not None:
            estimator.seed(candidate_seed(arguments.seed, base_unit))
        with _progress(f"base unit {base_unit}", "states") as bar:
            candidates.append(analyse(settings._replace(base_unit=base_unit), estimator, options, _counter(bar)))
    text = list(report_lines(settings, candidates, options, rules, arguments.details))
    records = [
        dict(goal=settings.goal, max_loss=settings.max_loss, **formats.candidate_record(c, options.seconds_per_game))
        for c in candidates
    ]
    repeated = _repeated(settings, candidates, arguments) if arguments.sessions else []
    for record, many in zip(records, repeated):
        record.update(many.figures)
        text += many.lines
    document = {
        "settings": _settings_record(settings, rules),
        "candidates": [dict(record, end_balances=formats.end_balances(c)) for record, c in zip(records, candidates)],
    }

    def draw(path):
        from tools.odds.plot import write_plot

        write_plot(path, settings, candidates, repeated)

    return Produced(text, records, document, draw)


class Repeated(NamedTuple):
    lines: list
    figures: dict
    total: object
    """The :class:`tools.odds.repeated.Total`, None when not computed."""
    bankroll: object
    """The :class:`tools.odds.repeated.Bankroll`, None when not asked for or not computed."""


def _repeated(settings, candidates, arguments):
    """For each candidate: the figures of many sessions."""
    found = []
    for c in candidates:
        if not (c.profile and c.plays):
            found.append(Repeated([], {}, None, None))
            continue
        steps = session_steps(c.profile.ends, settings.initial_balance)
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
        lines, figures = ["", *total_lines(c.base_unit, summed)], formats.total_record(summed)
        if play:
            lines += bankroll_lines(c.base_unit, play, settings.max_loss)
            figures.update(formats.bankroll_record(play))
        found.append(Repeated(lines, figures, summed, play))
    return found


def _grids(settings, base_units, arguments, options, rules):
    cells = len(base_units) * len(arguments.goal) * len(arguments.max_loss)
    with _progress("settings", "settings", cells) as bar:
        grids = sweep(settings, base_units, arguments.goal, arguments.max_loss, options, bar.update)
    text = list(grid_lines(settings, grids, rules, options.seconds_per_game))
    records, ends = [], []
    for grid in grids:
        best = set(frontier(grid))
        for key, cell in grid.cells.items():
            record = {"goal": cell.goal, "max_loss": cell.max_loss, "frontier": key in best}
            records.append(dict(record, **formats.candidate_record(cell.candidate, options.seconds_per_game)))
            ends.append(formats.end_balances(cell.candidate))
    document = {
        "settings": _settings_record(settings, rules),
        "cells": [dict(record, end_balances=balances) for record, balances in zip(records, ends)],
    }

    def draw(path):
        from tools.odds.plot import write_grid_plot

        write_grid_plot(path, settings, grids)

    return Produced(text, records, document, draw)


def _settings_record(settings, rules):
    return {
        "initial_balance": settings.initial_balance,
        "table_limit": rules.table_limit,
        "live_rules": rules.live,
    }


def _deliver(produced, arguments):
    if arguments.format == "csv":
        output = formats.as_csv(produced.records)
    elif arguments.format == "json":
        output = formats.as_json(produced.document)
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


def _progress(description, unit, total=None):
    """A bar of work done, on standard error, only when that is a terminal."""
    return tqdm(total=total, desc=description, unit=unit, file=sys.stderr, leave=False, disable=not sys.stderr.isatty())


def _counter(bar):
    def progress(done):
        bar.update(done - bar.n)

    return progress


def candidate_seed(seed, base_unit):
    """The wheel's seed for one candidate: the same whatever the other candidates are."""
    return f"{seed}:{base_unit!r}"


def _parser():
    low, high = SECONDS_PER_GAME_RANGE
    parser = Parser(
        prog=command("python -m tools.odds"),
        description="For each candidate base unit: the plug-in's estimate of the chance to reach the "
        "goal with its 95% Wilson interval, and the exact risk profile of a session. Several goals "
        "or loss limits give a grid; --sessions the figures of many sessions.",
    )
    parser.add_argument("--initial-balance", type=money.amount, required=True, help="balance at the start")
    for option, metavar, text, multiple in (
        ("--goal", "GOAL", "profit target; several, or START:STOP:STEP, give a grid", amounts),
        ("--max-loss", "MAX_LOSS", "loss limit; several, or START:STOP:STEP, give a grid", amounts),
        ("--base-units", "BASE_UNIT", "candidates, in the order the plug-in's search would try them", money.amount),
    ):
        parser.add_argument(option, type=multiple, nargs="+", required=True, metavar=metavar, help=text)
    parser.add_argument(
        "--table-limit", type=money.amount, metavar="L", help="the largest stake on one number (implies --live)"
    )
    parser.add_argument("--live", action="store_true", help="the live session's rules: each stake rounded to the cent")
    parser.add_argument(
        "--sessions",
        type=_sessions,
        metavar="N",
        help="also the total profit of N independent sessions, each from the initial balance",
    )
    parser.add_argument(
        "--bankroll",
        type=money.amount,
        metavar="B",
        help="with --sessions: play at most N sessions from B while it covers the loss limit",
    )
    parser.add_argument("--format", choices=("text", "csv", "json"), default="text", help="(default %(default)s)")
    parser.add_argument(
        "--output",
        type=output_path,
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
        type=picture_path,
        metavar="FILE",
        help="also draw the figures into this file: SVG or PNG by its suffix (relative to the current folder)",
    )
    parser.add_argument(
        "--seconds-per-spin",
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
        "--state-limit",
        type=positive_int,
        default=DEFAULT_FAST_STATE_LIMIT,
        metavar="N",
        help="leave a candidate out when its session can reach more states (default %(default)s)",
    )
    return parser


def _sessions(text):
    value = positive_int(text)
    if value > LARGEST_SESSIONS:
        raise argparse.ArgumentTypeError(f"{text!r} is more than the {LARGEST_SESSIONS:,} sessions taken")
    return value
