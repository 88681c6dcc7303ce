"""Runs the benchmark (bench.options describes it): the variants' agreement
first, then the timing and the instruction counts asked for, their tables and
the verdicts against the targets."""

import sys

from bench import report
from bench.agreement import Disagreement, agreed_cases
from bench.callgrind import count_instructions
from bench.cases import SEED, SETTINGS
from bench.options import arguments
from bench.timing import time_rounds
from bench.variants import VARIANTS
from bench.wheels import restore


def progress(message):
    print(message, file=sys.stderr, flush=True)


def main(argv=None):
    options = arguments(argv)
    try:
        met = measure_and_report(options)
    except KeyboardInterrupt:
        print("\nInterrupted: nothing was written.", file=sys.stderr)
        return 130
    return 1 if options.check and not met else 0


def measure_and_report(options):
    """Whether the target is met by what was measured (True when nothing was)."""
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
    if not (times or instructions):
        return True
    print("\n" + report.mixed_table(cases, VARIANTS, times, instructions))
    verdicts = [
        report.verdict(cases, VARIANTS, times, instructions),
        report.mixed_verdict(cases, VARIANTS, times, instructions),
    ]
    print("\n" + "\n".join(text for text, _ in verdicts))
    return all(met for _, met in verdicts)


if __name__ == "__main__":
    sys.exit(main())
