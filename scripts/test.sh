#!/usr/bin/env bash
# The whole test suite on a fresh machine: the tests on the normal build, the
# same tests on a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# and the static checks. Arguments go to every pytest run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/system-packages.sh" chromium chromium clang-tidy clang-tidy clang-format clang-format

testing="-C cmake.define.QUILLAN_TESTING=ON"

echo "== tests on the normal build"
QUILLAN_BUILD_SETTINGS="$testing"
source "$root/scripts/setup.sh" test
cd "$root"
"$PYTHON" -m pytest tests "$@"

echo "== tests on the sanitizer build"
QUILLAN_VENV="$root/.venv-sanitize"
QUILLAN_BUILD_SETTINGS="$testing -C cmake.define.QUILLAN_SANITIZE=ON -C build-dir=$root/build/sanitize"
source "$root/scripts/setup.sh" test
bash "$root/scripts/sanitized.sh" "$PYTHON" -m pytest tests -p no:cacheprovider "$@"

echo "== static checks"
cmake -S "$root" -B "$root/build/checks" -DQUILLAN_TESTING=ON -DPython_EXECUTABLE="$PYTHON" >/dev/null
bash "$root/scripts/check.sh" "$root/build/checks"
