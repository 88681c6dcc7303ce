"""Instruction counts under callgrind, repeatable on a shared machine where
timings are not. Each variant runs once per case in a child process of its
own (``python -m bench.measure``); a child that prepares the same case and
runs nothing is counted as well and subtracted."""

import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from bench.measure import BASELINE


def counted_instructions(valgrind, folder, index, case, key):
    """Instructions of the whole child process, after checking its answer."""
    out_file = folder / f"{index}-{key}.out"
    command = [
        valgrind,
        "--tool=callgrind",
        "-q",
        f"--callgrind-out-file={out_file}",
        sys.executable,
        "-m",
        "bench.measure",
        key,
        repr(case.settings),
        case.wheel.name,
        str(folder / f"{index}.spins"),
    ]
    # The same search path as this process, and the same string hashing in every child.
    environment = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path), PYTHONHASHSEED="0")
    answer = subprocess.run(command, env=environment, capture_output=True, text=True, check=True).stdout.split()
    if key != BASELINE and answer != [str(case.count), "True"]:
        raise RuntimeError(f"{key} answered {answer} under callgrind: {case.title}")
    return total_of(out_file)


def total_of(out_file):
    for line in out_file.read_text().splitlines():
        if line.startswith(("summary:", "totals:")):
            return int(line.split()[1])
    raise RuntimeError(f"no instruction total in {out_file}")


def count_instructions(cases, variants, jobs, progress):
    """{(case index, variant key): instructions of one call}."""
    valgrind = shutil.which("valgrind")
    if valgrind is None:
        raise SystemExit("--callgrind needs valgrind (the Debian package 'valgrind')")
    keys = [BASELINE] + [variant.key for variant in variants]
    progress(f"counting instructions: {len(cases) * len(keys)} runs under callgrind, {jobs} at a time")
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        for index, case in enumerate(cases):
            (folder / f"{index}.spins").write_bytes(bytes(case.wheel.recorded))
        with ThreadPoolExecutor(jobs) as pool:
            futures = {
                (index, key): pool.submit(counted_instructions, valgrind, folder, index, case, key)
                for index, case in enumerate(cases)
                for key in keys
            }
            totals = {run: future.result() for run, future in futures.items()}
    return {(index, key): total - totals[index, BASELINE] for (index, key), total in totals.items() if key != BASELINE}
