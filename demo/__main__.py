"""python -m demo [session] [options]   play one session on the simulated table
python -m demo install [options]     install the strategy into a sample front end
"""

import importlib
import importlib.util
import sys

COMMANDS = {"session": "demo.session", "install": "demo.install"}


def main(argv):
    name = argv[0] if argv and argv[0] in COMMANDS else "session"
    arguments = argv[1:] if argv and argv[0] == name else argv
    if importlib.util.find_spec(COMMANDS[name]) is None:
        print(f"python -m demo {name}: not available yet")
        return 1
    return importlib.import_module(COMMANDS[name]).main(arguments)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
