# Finding a Python 3.12 interpreter: on PATH as python3.12, else through pyenv.
# Sourced; defines functions only.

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
