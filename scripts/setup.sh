#!/usr/bin/env bash
# Prepares a Python 3.12 virtual environment in .venv (or $QUILLAN_VENV), with
# the given requirement files installed and the plug-in built by its own
# build; for the sets that run the analysis (tools, and test, which includes
# it) the analysis's package too (tools/pyproject.toml: the analysis and its
# native solver). $QUILLAN_BUILD_SETTINGS holds extra build settings
# ("-C key=value"), given to both builds, and each set of them builds in its
# own folders of build/.
# Meant to be sourced by the other scripts: it leaves $PYTHON pointing at the
# environment's interpreter and $CMAKE at the environment's cmake, the one the
# project's build uses (requirements/build.txt).
#
# A second run with nothing changed does no pip work at all: each step leaves a
# stamp in the environment holding a digest of what it used (requirement files,
# sources, build settings) and is skipped while the digest still matches. The
# build runs without pip's isolated build environment, so CMake and the
# compiler see the same command lines every time and a changed source file
# recompiles that file only.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib/usage.sh"
if asks_for_help "$@"; then
    show_usage "${BASH_SOURCE[0]}" "source scripts/setup.sh [REQUIREMENTS...]   (REQUIREMENTS: names of requirements/*.txt)"
    return 0 2>/dev/null || exit 0
fi
source "$root/scripts/lib/python312.sh"

# Digest of the named files' contents (paths relative to the project) and of
# the further words given after "--".
digest() {
    local files=()
    while (($#)) && [[ $1 != -- ]]; do
        files+=("$1")
        shift
    done
    (($#)) && shift
    {
        (cd "$root" && find "${files[@]}" -type f -not -path '*/__pycache__/*' -print0 |
            LC_ALL=C sort -z | xargs -0 sha256sum)
        printf '%s\n' "$@"
    } | sha256sum | cut -d' ' -f1
}

# Runs the rest of the arguments unless $venv/$1 already holds the digest $2.
unless_stamped() {
    local stamp="$venv/.stamp-$1" value="$2"
    shift 2
    [[ -f $stamp && $(<"$stamp") == "$value" ]] && return 0
    rm -f "$stamp"
    "$@"
    echo "$value" >"$stamp"
}

pip_install() {
    "$PYTHON" -m pip install --quiet --disable-pip-version-check "$@"
}

venv="${QUILLAN_VENV:-$root/.venv}"
if [[ ! -x "$venv/bin/python" ]] || ! is_python_312 "$venv/bin/python"; then
    python_312="$(find_python_312)" || return 1 2>/dev/null || exit 1
    # The first run is silent for a while otherwise: say why, on stderr, which
    # leaves the command's own output as it is.
    echo "Preparing the environment in $venv (packages and the project's build): about a minute, once." >&2
    rm -rf "$venv"
    "$python_312" -m venv "$venv"
fi
PYTHON="$venv/bin/python"

requirements=(-r "$root/requirements/build.txt")
for file in "$@"; do
    requirements+=(-r "$root/requirements/$file.txt")
done
unless_stamped "requirements$(printf -- '-%s' build "$@")" \
    "$(digest requirements)" pip_install "${requirements[@]}"

site_packages="$venv/lib/python3.12/site-packages"
# Each set of build settings builds in a folder of its own: CMake keeps the
# options of a folder's first configuration in its cache, so a folder shared
# with another set would carry them into this build (a test build's options
# and module into the user's). Settings that name their own folder keep it.
effective_settings="${QUILLAN_BUILD_SETTINGS:-}"
if [[ $effective_settings != *build-dir=* ]]; then
    # shellcheck disable=SC2086 # one word a line, however the settings were spaced
    settings_id="$(printf '%s\n' $effective_settings | sha256sum | cut -c1-12)"
    effective_settings+=" -C build-dir=$root/build/settings-$settings_id"
fi
compiler="$("${CXX:-c++}" --version 2>/dev/null | head -n 1)" || true

compgen -G "$site_packages/Quillan*.so" >/dev/null || rm -f "$venv/.stamp-build"
build_digest="$(digest CMakeLists.txt cmake pyproject.toml src stubs -- "$effective_settings" "$PYTHON" "$compiler")"
# shellcheck disable=SC2086 # the settings are separate words on purpose
unless_stamped build "$build_digest" \
    pip_install --no-build-isolation --no-deps $effective_settings "$root"

# The analysis's package, with the same settings in a folder beside the
# plug-in's (one CMake project a folder): for the analysis, the tests, the
# demo's sum of several sessions and the benchmark's count of the solver;
# only where the tree holds it.
if [[ " $* " =~ \ (tools|test|demo|bench)\  ]] && [[ -f $root/tools/pyproject.toml ]]; then
    analysis_settings=""
    for word in $effective_settings; do
        [[ $word == build-dir=* ]] && word+="-tools"
        analysis_settings+=" $word"
    done
    compgen -G "$site_packages/quillan_tools/odds_chain*.so" >/dev/null || rm -f "$venv/.stamp-tools-build"
    tools_digest="$(digest cmake src tools -- "$analysis_settings" "$PYTHON" "$compiler")"
    # shellcheck disable=SC2086 # the settings are separate words on purpose
    unless_stamped tools-build "$tools_digest" \
        pip_install --no-build-isolation --no-deps $analysis_settings "$root/tools"
fi
CMAKE="$venv/bin/cmake"
export PYTHON CMAKE
