"""python -m demo [session] [options]   play sessions on the simulated table
python -m demo install [options]     install the strategy into a front end
"""

import importlib
import sys

from demo.stopping import status_of, terminate_on_sigterm

COMMANDS = {"session": "demo.session", "install": "demo.install"}


def main(argv):
    name = argv[0] if argv and argv[0] in COMMANDS else "session"
    arguments = argv[1:] if argv and argv[0] == name else argv
    try:
        terminate_on_sigterm()
        return importlib.import_module(COMMANDS[name]).main(arguments)
    except KeyboardInterrupt as stop:
        # A command that was writing catches this itself and says what it kept.
        print("\nInterrupted: nothing was written.", file=sys.stderr)
        return status_of(stop)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
