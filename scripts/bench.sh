#!/usr/bin/env bash
# Runs the benchmark on a fresh machine: environment, build, the benchmark's
# floor module, benchmark. Arguments go to the benchmark (--help lists them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib/usage.sh"
if any_asks_for_help "$@"; then
    source "$root/scripts/lib/python312.sh"
    command_help "$0" "bash scripts/bench.sh [OPTIONS...]" "${QUILLAN_VENV:-$root/.venv}" "$root" \
        -c 'import sys; from bench.options import arguments; arguments(sys.argv[1:])' "$@"
    exit 0
fi
source "$root/scripts/setup.sh" bench
floor_build="$root/build/bench-floor"
# Configured once; the build step itself reconfigures when the CMake files change.
if [[ ! -f $floor_build/CMakeCache.txt ]]; then
    "$CMAKE" -S "$root/bench" -B "$floor_build" -DPython_EXECUTABLE="$PYTHON" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
"$CMAKE" --build "$floor_build" >/dev/null
QUILLAN_COMMAND="bash $0" PYTHONPATH="$floor_build:$root${PYTHONPATH:+:$PYTHONPATH}" \
    exec "$PYTHON" -P -m bench "$@"
