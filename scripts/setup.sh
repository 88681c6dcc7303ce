#!/usr/bin/env bash
# Prepares a Python 3.12 virtual environment in .venv (or $QUILLAN_VENV), with
# the given requirement files installed and the project built by its own
# build; $QUILLAN_BUILD_SETTINGS holds extra build settings ("-C key=value").
# Meant to be sourced by the other scripts: it leaves $PYTHON pointing at the
# environment's interpreter.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

is_python_312() {
    "$1" -c 'import sys; sys.exit(sys.version_info[:2] != (3, 12))' >/dev/null 2>&1
}

find_python_312() {
    if is_python_312 python3.12; then
        command -v python3.12
        return
    fi
    if command -v pyenv >/dev/null 2>&1; then
        local version
        for version in $(pyenv versions --bare 2>/dev/null | grep -E '^3\.12(\.[0-9]+)?$' | sort -V -r); do
            local candidate
            candidate="$(pyenv prefix "$version")/bin/python3.12"
            if is_python_312 "$candidate"; then
                echo "$candidate"
                return
            fi
        done
    fi
    echo "Python 3.12 was not found: install it (e.g. 'pyenv install 3.12') or put python3.12 on PATH." >&2
    return 1
}

venv="${QUILLAN_VENV:-$root/.venv}"
if [[ ! -x "$venv/bin/python" ]] || ! is_python_312 "$venv/bin/python"; then
    rm -rf "$venv"
    "$(find_python_312)" -m venv "$venv"
fi
PYTHON="$venv/bin/python"

"$PYTHON" -m pip install --quiet --disable-pip-version-check --upgrade pip
requirements=()
for file in "$@"; do
    requirements+=(-r "$root/requirements/$file.txt")
done
if ((${#requirements[@]})); then
    "$PYTHON" -m pip install --quiet --disable-pip-version-check "${requirements[@]}"
fi
# shellcheck disable=SC2086 # the settings are separate words on purpose
"$PYTHON" -m pip install --quiet --disable-pip-version-check ${QUILLAN_BUILD_SETTINGS:-} "$root"
export PYTHON
