#!/usr/bin/env bash
# Runs a command with the sanitizer runtimes preloaded, as an interpreter that
# was not built with them needs, and the interpreter's allocator switched to
# malloc so that AddressSanitizer sees every object.
#
# Leak detection is off: the interpreter deliberately keeps its objects at
# exit, so a report would list its own allocations, not the project's;
# references the project leaks are measured by tests/reliability instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/usage.sh"
if asks_for_help "$@"; then
    show_usage "$0" "bash scripts/sanitized.sh COMMAND [ARGUMENTS...]"
    exit 0
fi
runtimes="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libubsan.so)"
export LD_PRELOAD="$runtimes${LD_PRELOAD:+ $LD_PRELOAD}"
export PYTHONMALLOC=malloc
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$@"
