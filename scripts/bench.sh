#!/usr/bin/env bash
# Runs the benchmark on a fresh machine: environment, build, the benchmark's
# floor module, benchmark. Arguments go to the benchmark (--help lists them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup.sh" bench
floor_build="$root/build/bench-floor"
cmake="$(dirname "$PYTHON")/cmake"
"$cmake" -S "$root/bench" -B "$floor_build" -DPython_EXECUTABLE="$PYTHON" -DCMAKE_BUILD_TYPE=Release >/dev/null
"$cmake" --build "$floor_build" >/dev/null
cd "$root"
PYTHONPATH="$floor_build${PYTHONPATH:+:$PYTHONPATH}" "$PYTHON" -m bench "$@"
