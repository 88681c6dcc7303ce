#!/usr/bin/env bash
# Runs the demo on a fresh machine: environment, build, demo. Arguments go to the demo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup.sh" demo
cd "$root"
"$PYTHON" -m demo "$@"
