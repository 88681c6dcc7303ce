#!/usr/bin/env bash
# Runs the whole test suite on a fresh machine: environment, build, tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup.sh" test
cd "$root"
"$PYTHON" -m pytest tests "$@"
