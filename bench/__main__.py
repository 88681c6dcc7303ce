"""Times Quillan_Percentage, the floor and the estimate in plain Python on
four money settings, each with the seeded random wheel and with a cheap wheel
of recorded spins, in interleaved rounds, after checking that all of them draw
the same spins and reach the same count; prints the ratios to the floor."""

import argparse
import os
import sys

from bench import report
from bench.agreement import Disagreement, agreed_cases
from bench.callgrind import count_instructions
from bench.cases import SEED, SETTINGS
from bench.timing import time_rounds
from bench.variants import VARIANTS
from bench.wheels import restore


def arguments(argv):
    parser = argparse.ArgumentParser(prog="python -m bench", description=__doc__)
    parser.add_argument("--rounds", type=int, default=15,
                        help="interleaved rounds of timing (default 15; 0 times nothing)")
    parser.add_argument("--callgrind", action="store_true",
                        help="also count instructions, one call of each variant under callgrind")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1),
                        help="callgrind runs at a time (default: up to 8)")
    return parser.parse_args(argv)


def progress(message):
    print(message, file=sys.stderr, flush=True)


def main(argv=None):
    options = arguments(argv)
    print(f"Python {sys.version.split()[0]}; every call runs 10000 simulated sessions", flush=True)
    try:
        progress("checking that all variants draw the same spins and give the same count")
        cases = agreed_cases(SETTINGS, VARIANTS, SEED)
        times = time_rounds(cases, VARIANTS, options.rounds, progress) if options.rounds > 0 else None
        instructions = count_instructions(cases, VARIANTS, options.jobs, progress) if options.callgrind else None
    except Disagreement as error:
        raise SystemExit(f"the variants disagree: {error}") from None
    finally:
        restore()
    if times:
        print("\n" + report.time_table(cases, VARIANTS, times, options.rounds))
    if instructions:
        print("\n" + report.instruction_table(cases, VARIANTS, instructions))
    if times or instructions:
        print("\n" + report.verdict(cases, VARIANTS, times, instructions))


if __name__ == "__main__":
    main()
