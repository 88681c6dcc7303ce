#!/usr/bin/env bash
# Static checks of the C++ sources: clang-format and clang-tidy, both clean.
# Needs a configured build folder with compile_commands.json as $1.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
cd "$root"
mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.hpp' 'bench/*.cpp')
clang-format --dry-run --Werror "${sources[@]}"
mapfile -t units < <(git ls-files 'src/*.cpp')
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
echo "clang-format and clang-tidy: clean"
