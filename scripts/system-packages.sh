#!/usr/bin/env bash
# Installs Debian packages that are missing: the arguments are pairs of a
# command and the package that provides it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/usage.sh"
if asks_for_help "$@"; then
    show_usage "$0" "bash scripts/system-packages.sh [COMMAND PACKAGE]..."
    exit 0
fi

missing=()
while (($#)); do
    command -v "$1" >/dev/null 2>&1 || missing+=("$2")
    shift 2
done
if ((${#missing[@]})); then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    echo "Installing from Debian's packages: ${missing[*]}" >&2
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
