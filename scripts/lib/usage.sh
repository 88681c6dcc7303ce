# --help for the scripts, answered before any set-up, so that it is quick and
# changes nothing: the usage line and the opening comment of the script, and
# for a command the options its Python side lists. Sourced; defines functions only.

# Whether the first word asks for help.
asks_for_help() {
    [[ ${1:-} == -h || ${1:-} == --help ]]
}

# Whether any word asks for help, as a command's options may come in any order.
any_asks_for_help() {
    local word
    for word in "$@"; do
        [[ $word == -h || $word == --help ]] && return 0
    done
    return 1
}

# Prints "usage: $2" and the opening comment of the script $1.
show_usage() {
    printf 'usage: %s\n\n' "$2"
    sed -n '2,/^[^#]/{/^#/{s/^# \{0,1\}//;p}}' "$1"
}

# The help of a Python command: its arguments after the first four are what
# `python` is given, with the project importable and no file written. The
# environment's interpreter answers, else any Python 3.12; where none can
# show it yet (a fresh machine, before the command's requirements are
# installed), the script's own usage stands in.
command_help() {
    local script="$1" usage="$2" venv="$3" root="$4"
    shift 4
    local text
    if text="$(python_help "$venv/bin/python" "$@")" ||
        text="$(python_help "$(find_python_312 2>/dev/null)" "$@")"; then
        printf '%s\n' "$text"
        return
    fi
    show_usage "$script" "$usage"
    printf '\nIts options are listed here once its environment is set up (any run of it does that).\n'
}

# The output of `$1 -P ARGUMENTS...` with the project importable, when it succeeds.
python_help() {
    local python="$1"
    shift
    [[ -n $python && -x $python ]] &&
        QUILLAN_COMMAND="bash $script" PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$root" "$python" -P "$@" 2>/dev/null
}
