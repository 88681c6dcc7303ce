"""A module-level name is looked up at each use; an error that the lookup
itself raises (a key of the namespace whose comparison fails) reaches the
caller as it was raised, not as a NameError."""

import pytest

from tests.processes import run_python

COLLIDING_KEY = """
import builtins
import Quillan

class Colliding:
    \"\"\"Hashed as the name, so that looking the name up compares it with this key.\"\"\"

    def __hash__(self):
        return hash("Percentages")

    def __eq__(self, other):
        raise failure

failure = LookupError("the comparison failed")
del Quillan.Percentages  # the lookup then meets the colliding key
vars({where})[Colliding()] = None
try:
    Quillan.Quillan_Simulator(1, 1000, 100, 500)
except LookupError as raised:
    print(raised is failure)
"""


@pytest.mark.parametrize("where", ["Quillan", "builtins"], ids=["module namespace", "builtins"])
def test_an_error_raised_by_a_name_lookup_propagates_as_it_is(where):
    result = run_python(COLLIDING_KEY.format(where=where))
    assert (result.returncode, result.stdout, result.stderr) == (0, "True\n", "")
