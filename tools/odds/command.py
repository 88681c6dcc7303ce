"""``python -m tools.odds``: for each candidate base unit the strategy module's estimate and
the exact risk profile of a session."""

import sys

from tqdm import tqdm

from tools.arguments import Parser, command, positive_amount, positive_int, positive_number
from tools.odds.analysis import Options, analyse
from tools.odds.estimator import quillan_estimator
from tools.odds.fast import DEFAULT_FAST_STATE_LIMIT
from tools.odds.profile import DEFAULT_SECONDS_PER_SPIN
from tools.odds.report import report_lines
from tools.odds.session import Settings
from tools.odds.values import picture_path


def main(argv=None, load_estimator=quillan_estimator):
    parser = _parser()
    arguments = parser.parse_args(argv)
    if arguments.no_exact and arguments.no_estimate:
        parser.error("--no-exact and --no-estimate leave nothing to compute")
    try:
        return _run(arguments, load_estimator)
    except KeyboardInterrupt:
        print("odds: interrupted; nothing was written.", file=sys.stderr)
        return 130


def _run(arguments, load_estimator):
    options = Options(
        not arguments.no_estimate, not arguments.no_exact, arguments.state_limit, arguments.seconds_per_spin
    )
    estimator = None
    if options.estimate:
        try:
            estimator = load_estimator()
        except ImportError as error:
            print(f"odds: the strategy module cannot be loaded ({error}); build and install it first.", file=sys.stderr)
            return 2
    money = Settings(None, arguments.initial_balance, arguments.goal, arguments.max_loss)
    progress = tqdm(
        arguments.base_units, desc="base units", file=sys.stderr, leave=False, disable=not sys.stderr.isatty()
    )
    candidates = []
    for base_unit in progress:
        if estimator and arguments.seed is not None:
            estimator.seed(candidate_seed(arguments.seed, base_unit))
        candidates.append(analyse(money._replace(base_unit=base_unit), estimator, options))
    for line in report_lines(money, candidates, options):
        print(line)
    if arguments.plot:
        # Drawing takes most of a second to import: only when a picture is asked for.
        from tools.odds.plot import write_plot

        try:
            write_plot(arguments.plot, money, candidates)
        except OSError as error:
            print(f"odds: the plot cannot be written to {arguments.plot}: {error.strerror or error}.", file=sys.stderr)
            return 1
        print(f"Plot written to {arguments.plot}.")
    return 0


def candidate_seed(seed, base_unit):
    """The wheel's seed for one candidate: the same whatever the other candidates are."""
    return f"{seed}:{base_unit!r}"


def _parser():
    parser = Parser(
        prog=command("python -m tools.odds"),
        description="For each candidate base unit: the strategy module's estimate of the chance to "
        "reach the goal with its 95% Wilson interval, and the exact risk profile of a "
        "session (chances, expected final balance, profit, stake, spins and time, the "
        "losing ends).",
    )
    parser.add_argument("--initial-balance", type=positive_amount, required=True, help="balance at the start")
    parser.add_argument("--goal", type=positive_amount, required=True, help="profit target")
    parser.add_argument("--max-loss", type=positive_amount, required=True, help="loss limit")
    parser.add_argument(
        "--base-units",
        type=positive_amount,
        nargs="+",
        required=True,
        metavar="BASE_UNIT",
        help="candidates, in the order a search would try them",
    )
    parser.add_argument(
        "--plot",
        type=picture_path,
        metavar="FILE",
        help="also draw the figures into this file: SVG or PNG by its suffix (relative to the current folder)",
    )
    parser.add_argument(
        "--seconds-per-spin",
        type=positive_number,
        default=DEFAULT_SECONDS_PER_SPIN,
        metavar="S",
        help="how long a game at a live table lasts (default %(default)s)",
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
        help="give up a risk profile when a session can reach more states after a win (default %(default)s)",
    )
    return parser
