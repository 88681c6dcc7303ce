#!/usr/bin/env bash
# Runs the analysis command on a fresh machine: environment, build, analysis.
# Arguments go to `python -m tools.odds`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup.sh" tools
cd "$root"
"$PYTHON" -m tools.odds "$@"
