"""The win-probability estimate: 10000 runs through whatever the module's
Quillan_Simulator is bound to, counted as a percentage."""

import pytest

WAITING = "Please wait while calculating the probability ...\n"


@pytest.fixture
def replaced_simulator(quillan, monkeypatch):
    """Replaces Quillan_Simulator by a recorder answering from `answers(run)`."""

    def install(answers):
        calls = []

        def simulator(*arguments):
            calls.append(arguments)
            return answers(len(calls) - 1)

        monkeypatch.setattr(quillan, "Quillan_Simulator", simulator)
        return calls

    return install


@pytest.mark.parametrize(
    "already_checked, prints",
    [(False, True), (0, True), (None, True), ("", True), (True, False), (1, False), ("yes", False)],
)
def test_the_waiting_line_depends_on_the_truth_of_already_checked(
    quillan, replaced_simulator, capsys, already_checked, prints
):
    replaced_simulator(lambda run: "no")
    quillan.Quillan_Percentage(1, 1000, 100, 500, "user", already_checked)
    assert capsys.readouterr().out == (WAITING if prints else "")


@pytest.mark.parametrize(
    "answers, estimate",
    [
        (lambda run: "yes", 100.0),
        (lambda run: "no", 0.0),
        (lambda run: "yes" if run == 7 else "no", 0.01),
        (lambda run: "yes" if run % 10000 < 5234 else "no", 52.34),
        # Only the string "yes" counts.
        (lambda run: "YES" if run % 2 else True, 0.0),
    ],
)
def test_every_run_is_counted_as_a_percentage(quillan, replaced_simulator, answers, estimate):
    calls = replaced_simulator(answers)
    result = quillan.Quillan_Percentage(2, 500.0, 20, 300, None, True)
    assert type(result) is float and result == estimate
    assert calls == [(2, 500.0, 20, 300)] * 10000


def test_an_error_in_a_run_propagates_with_no_result(quillan, replaced_simulator):
    def answers(run):
        if run == 41:
            raise ArithmeticError("run 41")
        return "yes"

    calls = replaced_simulator(answers)
    with pytest.raises(ArithmeticError, match="run 41"):
        quillan.Quillan_Percentage(1, 1000, 100, 500, "user", True)
    assert len(calls) == 42


def test_the_estimate_of_the_modules_own_simulator_on_a_certain_setting(quillan, scripted_wheel):
    wheel = scripted_wheel([])
    assert quillan.Quillan_Percentage(1, 1000, 0, 500, "user", True) == 100.0
    assert quillan.Quillan_Percentage(1, 1000, 100, 17, "user", True) == 0.0
    assert wheel.drawn == []


@pytest.mark.parametrize("money", [(0.5, 250, 50, 200), (2, 500.0, 20.0, 300.0)])
def test_mixed_ints_and_floats_give_the_plain_python_estimate(quillan, money):
    import Percentages

    from tools import reference

    estimates = []
    for estimate in (quillan.Quillan_Percentage, reference.Quillan_Percentage):
        Percentages.seed(22)
        estimates.append(estimate(*money, "user", True))
    assert estimates[0] == estimates[1]
