"""The calling rules every function shares: parameters by position or by
keyword, and the interpreter's TypeError texts for a wrong call, raised
before the function's body runs."""

import pytest

from tests.functions import QUILLAN

COUNT = "{}() takes exactly {} positional argument{} ({} given)"


def count_message(name, expected, given):
    return COUNT.format(name, expected, "" if expected == 1 else "s", given)


SIMULATOR = "Quillan_Simulator"

WRONG_CALLS = [
    # (function, positional, keywords, message)
    (SIMULATOR, (1, 2), {}, count_message(SIMULATOR, 4, 2)),
    (SIMULATOR, (1, 2, 3, 4, 5), {}, count_message(SIMULATOR, 4, 5)),
    (SIMULATOR, (1, 2, 3, 4, 5), {"goal": 1}, count_message(SIMULATOR, 4, 5)),
    ("read_data_from_file", (), {}, count_message("read_data_from_file", 1, 0)),
    ("process_quillan", ("a", "b"), {}, count_message("process_quillan", 1, 2)),
    (SIMULATOR, (1, 2), {"goal": 3}, count_message(SIMULATOR, 4, 3)),
    (SIMULATOR, (), {"base_unit": 1, "goal": 3, "max_loss": 4}, count_message(SIMULATOR, 4, 1)),
    # A missing parameter is reported before a faulty keyword.
    (SIMULATOR, (1, 2), {"goal": 3, "stake": 5}, count_message(SIMULATOR, 4, 3)),
    (SIMULATOR, (1,), {"base_unit": 1}, count_message(SIMULATOR, 4, 1)),
    (SIMULATOR, (1, 2, 3, 4), {"goal": 1}, "Quillan_Simulator() got multiple values for keyword argument 'goal'"),
    (SIMULATOR, (1, 2, 3, 4), {"stake": 1}, "Quillan_Simulator() got an unexpected keyword argument 'stake'"),
    (SIMULATOR, (1, 2, 3, 4), {1: 2}, "Quillan_Simulator() keywords must be strings"),
    (SIMULATOR, (1, 2, 3), {"max_loss": 4, 1: 2}, "Quillan_Simulator() keywords must be strings"),
    # The first faulty keyword in the call's order is the one reported.
    (
        SIMULATOR,
        (1, 2, 3, 4),
        {"stake": 1, "goal": 2},
        "Quillan_Simulator() got an unexpected keyword argument 'stake'",
    ),
    (
        SIMULATOR,
        (1, 2, 3, 4),
        {"goal": 2, "stake": 1},
        "Quillan_Simulator() got multiple values for keyword argument 'goal'",
    ),
    (
        "Quillan_Optimal_Base_Unit",
        ("c", "t", "EUR", 1000, 100, 500),
        {},
        count_message("Quillan_Optimal_Base_Unit", 7, 6),
    ),
    ("Quillan_Strategy", (), {}, count_message("Quillan_Strategy", 11, 0)),
    (
        "Quillan_Percentage",
        (1, 1000, 100, 500, "u"),
        {"already_checked": 1, "user": 2},
        "Quillan_Percentage() got an unexpected keyword argument 'user'",
    ),
]


@pytest.mark.parametrize("name, positional, keywords, message", WRONG_CALLS)
def test_a_wrong_call_is_refused_before_the_body_runs(quillan, scripted_wheel, name, positional, keywords, message):
    wheel = scripted_wheel([])
    with pytest.raises(TypeError) as raised:
        getattr(quillan, name)(*positional, **keywords)
    assert str(raised.value) == message
    assert wheel.drawn == []


@pytest.mark.parametrize(
    "positional, keywords",
    [
        ((1, 1000, 18, 500), {}),
        ((), {"max_loss": 500, "goal": 18, "initial_balance": 1000, "base_unit": 1}),
        ((1, 1000), {"max_loss": 500, "goal": 18}),
    ],
)
def test_parameters_are_accepted_by_position_or_keyword(quillan, scripted_wheel, positional, keywords):
    wheel = scripted_wheel([1])  # one win reaches the goal
    assert quillan.Quillan_Simulator(*positional, **keywords) == "yes"
    assert wheel.drawn == [1]


def test_functions_carry_their_names_and_module(quillan):
    for name in QUILLAN:
        function = getattr(quillan, name)
        assert (function.__name__, function.__qualname__, function.__module__) == (name, name, "Quillan")
