"""The benchmark's command line, checked before anything is measured."""

import os

from bench.report import MIXED_TARGET, TARGET
from tools.options import Parser, command, non_negative_int, positive_int

DESCRIPTION = """Times Quillan_Percentage, the floor and the estimate in plain Python on
seven money settings (ints, floats, and the two mixed), each with the seeded
random wheel and with a cheap wheel of recorded spins, in interleaved rounds,
after checking that all of them draw the same spins and reach the same count;
prints the ratios to the floor, and of mixed money to the same amounts in
floats."""


def arguments(argv):
    parser = Parser(
        prog=command("python -m bench"),
        description=DESCRIPTION,
        epilog=f"The targets: on every setting and wheel, Quillan_Percentage takes at most {TARGET} times "
        "the floor's time (ratio of minima and ratio of medians) and instructions; on mixed ints and floats, "
        f"at most {MIXED_TARGET:.2f} times its own on the same amounts in floats, by each measure, per spin.",
    )
    parser.add_argument(
        "--rounds", type=non_negative_int, default=15, help="interleaved rounds of timing (default 15; 0 times nothing)"
    )
    parser.add_argument(
        "--callgrind", action="store_true", help="also count instructions, one call of each variant under callgrind"
    )
    parser.add_argument(
        "--jobs",
        type=positive_int,
        default=min(8, os.cpu_count() or 1),
        help="callgrind runs at a time (default: up to 8)",
    )
    parser.add_argument(
        "--check",
        action="store_true",
        help="exit with status 1 when a worst ratio is over its target",
    )
    options = parser.parse_args(argv)
    if options.check and not (options.rounds or options.callgrind):
        parser.error("--check needs something measured: --rounds above 0 or --callgrind")
    return options
