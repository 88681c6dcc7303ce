"""The benchmark of the win-probability estimate against the least work any
implementation must do (the floor) and against the same estimate in plain
Python. Run it with ``bash scripts/bench.sh``; ``--help`` lists its options."""

import pathlib
import sys

# The benchmark plays on the stand-in host modules, imported by their plain
# names as the plug-in imports them.
HOST = pathlib.Path(__file__).resolve().parent.parent / "host"
if str(HOST) not in sys.path:
    sys.path.insert(0, str(HOST))
