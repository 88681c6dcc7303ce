"""Instruction counts under callgrind, repeatable on a shared machine where
timings are not. Each variant runs once per case in a child process of its
own (``python -m bench.measure``); a child that prepares the same case and
runs nothing is counted as well and subtracted. The analysis command's exact
chain solver is counted the same way on one chain, less a child that only
imports it."""

import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from bench.measure import BASELINE
from bench.report import SOLVER, SOLVER_CHAIN


def under_callgrind(valgrind, out_file, arguments):
    """What a child interpreter run with `arguments` printed, its instructions counted into `out_file`."""
    command = [valgrind, "--tool=callgrind", "-q", f"--callgrind-out-file={out_file}", sys.executable, *arguments]
    # The same search path as this process, and the same string hashing in every child.
    environment = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path), PYTHONHASHSEED="0")
    return subprocess.run(command, env=environment, capture_output=True, text=True, check=True).stdout


def counted_instructions(valgrind, folder, index, case, key):
    """Instructions of the whole child process, after checking its answer."""
    out_file = folder / f"{index}-{key}.out"
    arguments = ["-m", "bench.measure", key, repr(case.settings), case.wheel.name, str(folder / f"{index}.spins")]
    answer = under_callgrind(valgrind, out_file, arguments).split()
    if key != BASELINE and answer != [str(case.count), "True"]:
        raise RuntimeError(f"{key} answered {answer} under callgrind: {case.title}")
    return total_of(out_file)


def solver_instructions(valgrind, folder):
    """The chain solver's instructions a state after a win on SOLVER_CHAIN."""
    solve = f"from quillan_tools import odds_chain; print(odds_chain.solve(*{SOLVER_CHAIN!r}, None)[0]['states'])"
    states = int(under_callgrind(valgrind, folder / "solver.out", ["-c", solve]))
    under_callgrind(valgrind, folder / "solver-import.out", ["-c", "from quillan_tools import odds_chain"])
    return (total_of(folder / "solver.out") - total_of(folder / "solver-import.out")) / states


def total_of(out_file):
    for line in out_file.read_text().splitlines():
        if line.startswith(("summary:", "totals:")):
            return int(line.split()[1])
    raise RuntimeError(f"no instruction total in {out_file}")


def count_instructions(cases, variants, jobs, progress):
    """{(case index, variant key): instructions of one call}, and the chain
    solver's instructions a state under the key SOLVER."""
    valgrind = shutil.which("valgrind")
    if valgrind is None:
        raise SystemExit("--callgrind needs valgrind (the Debian package 'valgrind')")
    keys = [BASELINE] + [variant.key for variant in variants]
    runs = len(cases) * len(keys) + 2
    progress(f"counting instructions: {runs} runs under callgrind (2 of them the chain solver), {jobs} at a time")
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        for index, case in enumerate(cases):
            (folder / f"{index}.spins").write_bytes(bytes(case.wheel.recorded))
        with ThreadPoolExecutor(jobs) as pool:
            solver = pool.submit(solver_instructions, valgrind, folder)
            futures = {
                (index, key): pool.submit(counted_instructions, valgrind, folder, index, case, key)
                for index, case in enumerate(cases)
                for key in keys
            }
            totals = {run: future.result() for run, future in futures.items()}
            per_state = solver.result()
    counts = {
        (index, key): total - totals[index, BASELINE] for (index, key), total in totals.items() if key != BASELINE
    }
    return counts | {SOLVER: per_state}
