"""The tables of ratios to the floor, as Markdown."""

import statistics

# The project's estimate may take at most this many times the floor's time
# (minimum and median over the rounds) and instructions, on every case.
TARGET = 1.05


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
    return title + "\n\n" + markdown_table(header, rows)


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
