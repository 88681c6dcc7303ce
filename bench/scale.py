"""``python -m bench.scale``: time and peak memory of the two solvers on the scale
settings, in one run, each solve in a fresh interpreter of its own so that neither inherits
the other's memory; ``--commands``: instead, the time of whole analysis commands (the help,
the README's example, its sweep), each the best of a few runs, on the cores this process
may use (``taskset -c 0,1`` gives two).

The fraction solver gives up past its state limit, as the command's does; the fast solver
answers: on a chain of a million states, on one whose cent rounding closes cycles, and at a
table with a limit on one number. The time is the solve's alone; the peak is the
interpreter's largest resident set (start-up and imports included).
"""

import json
import subprocess
import sys
import time

SETTINGS = [
    (0.01, 1000, 100, 500),
    (0.1, 10000, 1000, 5000),
]

DOUBLES_ONLY = [
    (0.0005, 100.0, 1.0, 50.0),  # cycles closed by rounding below a cent: ten minutes in fractions
    (0.01, 1000, 100, 500, 5),  # a table limit of 5 on one number, the live rules
]

CHILD = """
import json, resource, time
from tools.odds.session import Settings
from tools.odds.{module} import {function} as solve
began = time.perf_counter()
try:
    outcome = solve(Settings(*{settings!r}))
    said = f"chance {{float(outcome.goal):.10f}} over {{outcome.states}} states"
except Exception as refusal:
    said = f"gave up: {{refusal}}"
seconds = time.perf_counter() - began
print(json.dumps([seconds, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024, said]))
"""

COMMANDS = {
    "--help": ["--help"],
    "the example, estimates included": [
        *("--initial-balance", "1000", "--goal", "100", "--max-loss", "500"),
        *("--base-units", "0.05", "1", "2", "5", "--seed", "1"),
    ],
    "the sweep of 10 by 10 at base unit 1": [
        *("--initial-balance", "1000", "--goal", "50:500:50", "--max-loss", "100:1000:100", "--base-units", "1"),
    ],
}
COMMAND_RUNS = 3

SOLVERS = {"fractions": ("exact", "exact_outcome"), "doubles": ("solving", "fast_outcome")}


def measure(solver, settings):
    """(seconds, peak megabytes, what it said) of one solve in a fresh interpreter."""
    module, function = SOLVERS[solver]
    code = CHILD.format(module=module, function=function, settings=settings)
    answer = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    return json.loads(answer.stdout)


def _heading(settings):
    limit = f", table limit {settings[4]}" if len(settings) > 4 else ""
    return f"base unit {settings[0]} at (initial balance, goal, max loss) {settings[1:4]}{limit}:"


def time_commands():
    from tools.odds.workers import cores

    print(f"python -m tools.odds on {cores()} cores, the best of {COMMAND_RUNS} runs:")
    for name, arguments in COMMANDS.items():
        best = min(_command_seconds(arguments) for _ in range(COMMAND_RUNS))
        print(f"  {best:6.2f} s  {name}")


def _command_seconds(arguments):
    began = time.perf_counter()
    subprocess.run([sys.executable, "-m", "tools.odds", *arguments], capture_output=True, check=True)
    return time.perf_counter() - began


def main():
    if sys.argv[1:] == ["--commands"]:
        time_commands()
        return
    for settings in SETTINGS:
        print(_heading(settings))
        timings = []
        for solver in SOLVERS:
            seconds, megabytes, said = measure(solver, settings)
            timings.append(seconds)
            print(f"  {solver:9} {seconds:7.2f} s  {megabytes:7.1f} MB peak  {said}")
        print(f"  time of the fractions over the doubles: {timings[0] / timings[1]:.0f}")
    for settings in DOUBLES_ONLY:
        print(_heading(settings))
        seconds, megabytes, said = measure("doubles", settings)
        print(f"  doubles   {seconds:7.2f} s  {megabytes:7.1f} MB peak  {said}")


if __name__ == "__main__":
    main()
