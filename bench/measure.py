"""One call of one variant on one case, to be counted under callgrind:

    python -m bench.measure VARIANT SETTINGS WHEEL SPIN_FILE

SETTINGS is the tuple of the four money settings as Python writes it, WHEEL
'random' or 'cheap', and SPIN_FILE holds, one byte each, the spins the wheel
checks the call against (see bench.wheels). Prints the count and whether
exactly those spins were drawn. VARIANT 'baseline' prepares the same and
calls nothing, so that its instructions can be subtracted."""

import ast
import sys
from pathlib import Path

from bench.cases import SEED
from bench.variants import BY_KEY
from bench.wheels import CheapWheel, RandomWheel

BASELINE = "baseline"


def wheel_of(name, recorded):
    return CheapWheel(recorded) if name == "cheap" else RandomWheel(SEED, recorded)


def main(key, settings, wheel_name, spin_file):
    settings = ast.literal_eval(settings)
    wheel = wheel_of(wheel_name, list(Path(spin_file).read_bytes()))
    run = None if key == BASELINE else BY_KEY[key].count
    wheel.install()
    count = run(settings) if run else None
    print(count, wheel.drew_all())


if __name__ == "__main__":
    main(*sys.argv[1:])
