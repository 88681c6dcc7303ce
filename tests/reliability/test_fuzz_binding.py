"""Random argument lists against a small model of the binding rules."""

from hypothesis import given, settings
from hypothesis import strategies as st

# Each function with its parameters and a value for which its body is quick
# and certain: (parameters, harmless value, result with every parameter bound to it).
FUNCTIONS = {
    "Quillan_Simulator": (["base_unit", "initial_balance", "goal", "max_loss"], 0, "yes"),
    "Quillan_Percentage": (["base_unit", "initial_balance", "goal", "max_loss", "username", "already_checked"],
                           0, 100.0),
    "process_quillan": (["data"], {}, None),
}

BOUNDED = settings(max_examples=400, deadline=1000, derandomize=True)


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
    name = draw(st.sampled_from(sorted(FUNCTIONS)))
    parameters, value, _ = FUNCTIONS[name]
    positional = [value] * draw(st.integers(0, len(parameters) + 2))
    keys = st.one_of(st.sampled_from(parameters), st.text(min_size=1, max_size=6), st.integers(-3, 3))
    keywords = {key: value for key in draw(st.lists(keys, max_size=len(parameters) + 2, unique=True))}
    return name, positional, keywords


@BOUNDED
@given(calls())
def test_binding_follows_the_model(call):
    import Quillan as quillan

    name, positional, keywords = call
    parameters, _, result = FUNCTIONS[name]
    refusal = expected_refusal(name, parameters, positional, keywords)
    try:
        answer = getattr(quillan, name)(*positional, **keywords)
    except TypeError as error:
        assert str(error) == refusal
    else:
        assert refusal is None and answer == result
