"""``python -m tools.odds``: the module's estimate of each base unit beside its exact value."""

import argparse
import sys

from tqdm import tqdm

from tools.arguments import amount
from tools.odds.analysis import analyse
from tools.odds.estimator import quillan_estimator
from tools.odds.plot import write_plot
from tools.odds.report import report_lines
from tools.odds.session import Settings
from tools.odds.state_graph import DEFAULT_STATE_LIMIT


def main(argv=None, load_estimator=quillan_estimator):
    arguments = _parser().parse_args(argv)
    try:
        estimator = load_estimator()
    except ImportError as error:
        print(f"odds: the strategy module cannot be loaded ({error}); build and install it first.",
              file=sys.stderr)
        return 2
    if arguments.seed is not None:
        estimator.seed(arguments.seed)
    money = Settings(None, arguments.initial_balance, arguments.goal, arguments.max_loss)
    with_exact = not arguments.no_exact
    progress = tqdm(arguments.base_units, desc="base units", file=sys.stderr, leave=False)
    candidates = [analyse(money._replace(base_unit=base_unit), estimator, with_exact, arguments.state_limit)
                  for base_unit in progress]
    for line in report_lines(money, candidates, with_exact):
        print(line)
    if arguments.plot:
        write_plot(arguments.plot, money, candidates)
        print(f"Plot written to {arguments.plot}.")
    return 0


def _parser():
    parser = argparse.ArgumentParser(
        prog="python -m tools.odds",
        description="For each candidate base unit: the strategy module's estimate of the chance to "
                    "reach the goal, its 95% Wilson interval and the exact probability.")
    parser.add_argument("--initial-balance", type=amount, required=True, help="balance at the start")
    parser.add_argument("--goal", type=amount, required=True, help="profit target")
    parser.add_argument("--max-loss", type=amount, required=True, help="loss limit")
    parser.add_argument("--base-units", type=amount, nargs="+", required=True, metavar="BASE_UNIT",
                        help="candidates, in the order a search would try them")
    parser.add_argument("--plot", metavar="FILE.svg", help="also draw the values into this SVG file")
    parser.add_argument("--no-exact", action="store_true", help="estimates only")
    parser.add_argument("--seed", type=int, help="seed the simulated wheel, for repeatable estimates")
    parser.add_argument("--state-limit", type=int, default=DEFAULT_STATE_LIMIT, metavar="N",
                        help="give up an exact value when a session can reach more states "
                             "(default %(default)s)")
    return parser
