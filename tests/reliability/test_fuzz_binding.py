"""Random argument lists for every function, against a small model of the
binding rules and their messages."""

import contextlib
import io
import types

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

from tests.functions import INSTALLER, QUILLAN

MISSING_FILE = "/nonexistent/form_data.txt"

# For each function one value for all of its parameters with which its body
# is quick and certain, and what the body then gives (a result, or the type
# of the error it raises).
QUICK_CALLS = {
    "read_data_from_file": (MISSING_FILE, FileNotFoundError),
    "process_quillan": ({}, None),
    "Quillan_Strategy": (0, ValueError),  # a zero base unit
    "Quillan_Simulator": (0, "yes"),
    "Quillan_Percentage": (0, 100.0),
    "Quillan_Optimal_Base_Unit": (0, ValueError),  # no candidates
    "add_code_after_line": (MISSING_FILE, None),
    "add_code_after_two_lines": (MISSING_FILE, None),
    "add_code_after_three_lines": (MISSING_FILE, None),
}

# Each function with its parameters, the quick value and what the body gives.
FUNCTIONS = {name: (list(parameters), *QUICK_CALLS[name]) for name, parameters in {**QUILLAN, **INSTALLER}.items()}

BOUNDED = settings(max_examples=600, deadline=1000, derandomize=True)


def expected_refusal(name, parameters, positional, keywords):
    """The TypeError text the call must raise, or None when it binds."""
    count = len(parameters)

    def count_message(given):
        return f"{name}() takes exactly {count} positional argument{'' if count == 1 else 's'} ({given} given)"

    if len(positional) > count:
        return count_message(len(positional))
    bound = set(range(len(positional)))
    fault = None
    for keyword in keywords:
        if not isinstance(keyword, str):
            fault = fault or f"{name}() keywords must be strings"
        elif keyword not in parameters:
            fault = fault or f"{name}() got an unexpected keyword argument '{keyword}'"
        elif parameters.index(keyword) < len(positional):
            fault = fault or f"{name}() got multiple values for keyword argument '{keyword}'"
        else:
            bound.add(parameters.index(keyword))
    missing = [index for index in range(len(positional), count) if index not in bound]
    return count_message(missing[0]) if missing else fault


@st.composite
def calls(draw):
    """Calls that bind about as often as not: some parameters by position, the
    rest (or some of them) by keyword in any order, and now and then a
    keyword too many, repeated, or not a string."""
    name = draw(st.sampled_from(sorted(FUNCTIONS)))
    parameters, value, _ = FUNCTIONS[name]
    positional = [value] * draw(st.integers(0, len(parameters) + 1))
    named = draw(st.permutations(parameters[len(positional) :]))
    if draw(st.booleans()):
        named = named[: draw(st.integers(0, len(named)))]
    extra_keys = st.one_of(st.sampled_from(parameters), st.text(min_size=1, max_size=6), st.integers(-3, 3))
    extras = [key for key in draw(st.lists(extra_keys, max_size=2, unique=True)) if key not in named]
    keys = extras + named if draw(st.booleans()) else named + extras
    return name, positional, {key: value for key in keys}


@pytest.fixture(scope="module")
def modules(installer):
    import Quillan

    return {"Quillan": Quillan, "Add_strategy_Quillan": installer}


@BOUNDED
@given(call=calls())
def test_binding_follows_the_model(modules, call):
    name, positional, keywords = call
    parameters, _, body_gives = FUNCTIONS[name]
    module = modules["Add_strategy_Quillan" if name.startswith("add_code") else "Quillan"]
    refusal = expected_refusal(name, parameters, positional, keywords)
    no_candidates = types.SimpleNamespace(get_base_units=lambda *table: [])
    quillan = modules["Quillan"]
    saved = quillan.Tavarin
    quillan.Tavarin = no_candidates
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            answer = getattr(module, name)(*positional, **keywords)
    except TypeError as error:
        assert str(error) == refusal
    except Exception as error:
        assert refusal is None and isinstance(body_gives, type) and isinstance(error, body_gives), error
    else:
        assert refusal is None and answer == body_gives
    finally:
        quillan.Tavarin = saved
