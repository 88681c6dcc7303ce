"""Interleaved timing: every round times each variant once on each case, in an
order that rotates from round to round, so that a machine that speeds up or
slows down touches all variants alike."""

import gc
import time


def time_once(variant, case):
    """Nanoseconds for one call of `variant`, checked against the case."""
    case.wheel.install()
    gc.disable()
    try:
        start = time.perf_counter_ns()
        count = variant.count(case.settings)
        elapsed = time.perf_counter_ns() - start
    finally:
        gc.enable()
    case.check(variant, count)
    return elapsed


def time_rounds(cases, variants, rounds, progress):
    """{(case index, variant key): [nanoseconds of each round]}."""
    times = {(index, variant.key): [] for index in range(len(cases)) for variant in variants}
    for round_number in range(rounds):
        progress(f"round {round_number + 1} of {rounds}")
        shift = round_number % len(variants)
        order = variants[shift:] + variants[:shift]
        for index, case in enumerate(cases):
            for variant in order:
                times[index, variant.key].append(time_once(variant, case))
    return times
