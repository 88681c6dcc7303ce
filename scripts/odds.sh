#!/usr/bin/env bash
# Runs the analysis command on a fresh machine: environment, build, analysis.
# Arguments go to `python -m tools.odds`; paths in them are taken from the
# folder the command is run in.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib/usage.sh"
if any_asks_for_help "$@"; then
    source "$root/scripts/lib/python312.sh"
    command_help "$0" "bash scripts/odds.sh [OPTIONS...]" "${QUILLAN_VENV:-$root/.venv}" "$root" -m tools.odds "$@"
    exit 0
fi
source "$root/scripts/setup.sh" tools
# -P: the user's folder is not searched for modules, the project is.
QUILLAN_COMMAND="bash $0" PYTHONPATH="$root${PYTHONPATH:+:$PYTHONPATH}" exec "$PYTHON" -P -m tools.odds "$@"
