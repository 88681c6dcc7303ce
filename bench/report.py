"""The tables of ratios to the floor, and of mixed money to the same amounts
in floats, as Markdown."""

import statistics

from bench.cases import in_floats, is_mixed

# The project's estimate may take at most this many times the floor's time
# (minimum and median over the rounds) and instructions, on every case.
TARGET = 1.05
# On mixed ints and floats it may take at most this many times its own time
# per spin on the same amounts in floats, on the same wheel.
MIXED_TARGET = 1.10

# The analysis command's exact chain solver is counted beside the plug-in on
# this chain (base unit, initial balance, goal, maximum loss); its entry among
# the instruction counts is its instructions a state after a win.
SOLVER_CHAIN = (0.01, 1000, 100, 500)
SOLVER = "chain solver"


def markdown_table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def setting_cells(case):
    return [", ".join(map(str, case.settings)), case.wheel.name]


def time_table(cases, variants, times, rounds):
    """Each variant's minimum and median over the rounds, divided by the floor's."""
    floor, *others = variants
    header = ["setting", "wheel", "spins per call", "floor, ns per spin"]
    header += [
        f"{variant.label}, {statistic}" for variant in others for statistic in ("ratio of minima", "ratio of medians")
    ]
    rows = []
    for index, case in enumerate(cases):
        floor_times = times[index, floor.key]
        row = setting_cells(case) + [str(case.spins), f"{min(floor_times) / case.spins:.1f}"]
        for variant in others:
            own = times[index, variant.key]
            row += [
                f"{min(own) / min(floor_times):.3f}",
                f"{statistics.median(own) / statistics.median(floor_times):.3f}",
            ]
        rows.append(row)
    title = f"Time as a ratio to the floor: minimum and median of {rounds} interleaved rounds"
    return title + "\n\n" + markdown_table(header, rows)


def instruction_table(cases, variants, instructions):
    floor, *others = variants
    header = ["setting", "wheel", "floor, instructions per spin"]
    header += [f"{variant.label}, ratio of instructions" for variant in others]
    rows = []
    for index, case in enumerate(cases):
        floor_count = instructions[index, floor.key]
        row = setting_cells(case) + [f"{floor_count / case.spins:.0f}"]
        row += [f"{instructions[index, variant.key] / floor_count:.3f}" for variant in others]
        rows.append(row)
    title = "Instructions (callgrind) as a ratio to the floor, one call each"
    text = title + "\n\n" + markdown_table(header, rows)
    if SOLVER in instructions:
        chain = ", ".join(map(str, SOLVER_CHAIN))
        text += (
            f"\n\nThe analysis command's exact chain solver on {chain}: {instructions[SOLVER]:.0f} instructions a state"
        )
    return text


def worst_ratio(cases, variant, floor, measure):
    return max(measure(index, variant) / measure(index, floor) for index in range(len(cases)))


def verdict(cases, variants, times, instructions):
    """The worst ratio of the project's estimate against the target, and
    whether the target is met."""
    floor, project = variants[0], variants[1]
    worst = []
    if times:
        worst.append(("time, min", worst_ratio(cases, project, floor, lambda i, v: min(times[i, v.key]))))
        worst.append(
            ("time, median", worst_ratio(cases, project, floor, lambda i, v: statistics.median(times[i, v.key])))
        )
    if instructions:
        worst.append(("instructions", worst_ratio(cases, project, floor, lambda i, v: instructions[i, v.key])))
    figures = ", ".join(f"{ratio:.3f} ({what})" for what, ratio in worst)
    met = all(ratio <= TARGET for _, ratio in worst)
    text = f"{project.label}, worst ratio to the floor: {figures}; target: at most {TARGET}: "
    return text + ("met" if met else "NOT met"), met


def mixed_pairs(cases):
    """(index of a mixed case, index of the same amounts in floats on the same wheel)."""
    # By the text of the amounts: 250 and 250.0 are equal keys of a dictionary.
    where = {(repr(case.settings), case.wheel.name): index for index, case in enumerate(cases)}
    pairs = []
    for index, case in enumerate(cases):
        if is_mixed(case.settings):
            twin = (repr(in_floats(case.settings)), case.wheel.name)
            if twin not in where:
                raise ValueError(f"{case.settings} is timed without {twin[0]}, the same amounts in floats")
            pairs.append((index, where[twin]))
    return pairs


def per_spin_measures(cases, times, instructions):
    """(column, verdict's name, measure of a case index and variant, per spin)."""
    measures = []
    if times:
        measures.append(("ratio of minima", "time, min", lambda i, v: min(times[i, v.key]) / cases[i].spins))
        measures.append(
            ("ratio of medians", "time, median", lambda i, v: statistics.median(times[i, v.key]) / cases[i].spins)
        )
    if instructions:
        measures.append(("ratio of instructions", "instructions", lambda i, v: instructions[i, v.key] / cases[i].spins))
    return measures


def mixed_table(cases, variants, times, instructions):
    """Each variant per spin on mixed money, divided by the same on the amounts in floats."""
    measures = per_spin_measures(cases, times, instructions)
    header = ["setting", "wheel", "in floats"]
    header += [f"{variant.label}, {column}" for variant in variants for column, _, _ in measures]
    rows = []
    for mixed, floats in mixed_pairs(cases):
        row = setting_cells(cases[mixed]) + [", ".join(map(str, cases[floats].settings))]
        row += [
            f"{measure(mixed, variant) / measure(floats, variant):.3f}"
            for variant in variants
            for _, _, measure in measures
        ]
        rows.append(row)
    title = "Mixed ints and floats as a ratio to the same amounts in floats, per spin"
    return title + "\n\n" + markdown_table(header, rows)


def mixed_verdict(cases, variants, times, instructions):
    """The project's worst ratio of mixed money to the same amounts in floats,
    against its target, and whether the target is met."""
    project = variants[1]
    pairs = mixed_pairs(cases)
    worst = [
        (what, max(measure(mixed, project) / measure(floats, project) for mixed, floats in pairs))
        for _, what, measure in per_spin_measures(cases, times, instructions)
    ]
    figures = ", ".join(f"{ratio:.3f} ({what})" for what, ratio in worst)
    met = all(ratio <= MIXED_TARGET for _, ratio in worst)
    text = f"{project.label} on mixed money, worst ratio to the same amounts in floats: {figures}; "
    return text + f"target: at most {MIXED_TARGET:.2f}: " + ("met" if met else "NOT met"), met
