"""The benchmark of the win-probability estimate against the least work any
implementation must do (the floor) and against the same estimate in plain
Python. Run it with ``bash scripts/bench.sh``; ``--help`` lists its options.
``python -m bench.scale`` times the analysis's two chain solvers on large settings."""

from tools import stand_ins

# The benchmark plays on the stand-in host modules, imported by their plain
# names as the plug-in imports them.
stand_ins.put_on_path()
