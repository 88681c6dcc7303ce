#!/usr/bin/env bash
# Static checks: clang-format and clang-tidy over the C++ sources, ruff's lint
# and format check over the Python sources, all clean. Needs a configured build
# folder with compile_commands.json as $1, $CMAKE, and ruff in the environment
# of $PYTHON (requirements/test.txt). The benchmark's floor is a CMake project
# of its own (bench/): it is configured into BUILD_FOLDER/bench for its
# compile commands.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib/usage.sh"
if asks_for_help "$@"; then
    show_usage "$0" "bash scripts/check.sh BUILD_FOLDER"
    exit 0
fi
if (($# != 1)); then
    echo "usage: bash scripts/check.sh BUILD_FOLDER (--help tells more)" >&2
    exit 2
fi
build="$1"
cd "$root"
mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.hpp' 'bench/*.cpp' 'tools/*.cpp' 'tools/*.hpp')
clang-format --dry-run --Werror "${sources[@]}"
mapfile -t units < <(git ls-files 'src/*.cpp' 'tools/*.cpp')
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
"$CMAKE" -S bench -B "$build/bench" -DQUILLAN_TESTING=ON -DPython_EXECUTABLE="$PYTHON" >/dev/null
mapfile -t bench_units < <(git ls-files 'bench/*.cpp')
clang-tidy -p "$build/bench" --quiet "${bench_units[@]}" 2>/dev/null
echo "clang-format and clang-tidy: clean"

python_sources=(host demo bench tools tests)
"$PYTHON" -m ruff check --quiet "${python_sources[@]}"
"$PYTHON" -m ruff format --check --quiet "${python_sources[@]}"
echo "ruff check and ruff format: clean"
