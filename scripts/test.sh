#!/usr/bin/env bash
# The whole test suite on a fresh machine: the tests on the normal build, the
# same tests on a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# and the static checks. Arguments go to every pytest run. The live graph's
# window tests run on a virtual display (Xvfb) when there is no real one.
#
# First it installs those of Debian's packages chromium, clang-tidy,
# clang-format and xvfb whose commands are missing (through sudo unless run as
# root). Both builds take -C cmake.define.QUILLAN_TESTING=ON and the caller's
# $QUILLAN_BUILD_SETTINGS ("-C cmake.define.NAME=VALUE ..."); the sanitizer
# build adds its own, and each builds in a folder of its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib/usage.sh"
if asks_for_help "$@"; then
    show_usage "$0" "bash scripts/test.sh [PYTEST ARGUMENTS...]"
    exit 0
fi
bash "$root/scripts/system-packages.sh" chromium chromium clang-tidy clang-tidy clang-format clang-format Xvfb xvfb setfacl acl
# The project's own builds treat warnings as errors and add the test-only module.
build_settings="-C cmake.define.QUILLAN_TESTING=ON ${QUILLAN_BUILD_SETTINGS:-}"

echo "== tests on the normal build"
QUILLAN_BUILD_SETTINGS="$build_settings"
source "$root/scripts/setup.sh" test
cd "$root"
"$PYTHON" -m pytest tests -rs "$@"

echo "== tests on the sanitizer build"
QUILLAN_VENV="$root/.venv-sanitize"
QUILLAN_BUILD_SETTINGS="$build_settings -C cmake.define.QUILLAN_SANITIZE=ON -C build-dir=$root/build/sanitize"
source "$root/scripts/setup.sh" test
bash "$root/scripts/sanitized.sh" "$PYTHON" -m pytest tests -rs -p no:cacheprovider "$@"

echo "== static checks"
"$CMAKE" -S "$root" -B "$root/build/checks" -DQUILLAN_TESTING=ON -DPython_EXECUTABLE="$PYTHON" >/dev/null
bash "$root/scripts/check.sh" "$root/build/checks"
