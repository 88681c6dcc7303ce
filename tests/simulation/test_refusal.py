"""The simulator's refusal of settings whose sessions would not end: the
bounds that stop nothing, and a check that meets an error the session may
never meet, or meet later."""

import pytest

from tests import ending_cases
from tests.logged import Logged
from tests.wheels import ScriptedWheel

LOSS, WIN = 19, 1


@pytest.mark.parametrize("settings", ending_cases.NO_BOUNDS)
def test_settings_that_nothing_stops_are_refused_before_any_spin(quillan, scripted_wheel, settings):
    scripted_wheel([])  # a draw would end it with an error of the wheel instead
    message = "^goal and max_loss leave nothing to stop it: the simulated session never ends$"
    with pytest.raises(ValueError, match=message):
        quillan.Quillan_Simulator(*settings)
    with pytest.raises(ValueError, match=message):
        quillan.Quillan_Percentage(*settings, "player", True)


class Brittle(Logged):
    """A number whose rounding fails below 990: the check meets it on its first
    run of losses, a session only after three losses and a win."""

    error = TypeError

    def __round__(self, digits):
        if self.value < 990:
            raise self.error("no rounding below 990")
        return Brittle(round(self.value, digits), self.log)

    def _wrap(operation):
        def method(self, other):
            result = operation(self, other)
            return Brittle(result.value, result.log) if isinstance(result, Logged) else result

        return method

    for _name in ("__add__", "__radd__", "__iadd__", "__sub__", "__rsub__", "__mul__", "__rmul__"):
        locals()[_name] = _wrap(getattr(Logged, _name))


class BrittleOrder(Brittle):
    error = ArithmeticError


def session_of(simulator, module, monkeypatch, settings, spins):
    """The answer or the error, and how many spins were drawn first."""
    wheel = ScriptedWheel(spins, past_the_end=StopIteration)
    monkeypatch.setattr(module, "Percentages", wheel.module)
    try:
        return simulator(*settings), len(wheel.drawn)
    except (TypeError, ArithmeticError) as error:
        return (type(error), str(error)), len(wheel.drawn)


@pytest.mark.parametrize("kind", [Brittle, BrittleOrder])
@pytest.mark.parametrize(
    "spins",
    [
        [WIN, WIN, WIN, WIN, WIN, WIN],  # the goal of 100 reached without a rounding below 990
        [LOSS, LOSS, LOSS, WIN],  # 892 - 90 + 180: the rounding of 982 fails at the fourth spin
        [WIN, LOSS, LOSS, LOSS, LOSS, WIN, WIN],  # from 1018: 1018 - 18 - 36 - 54 - 90 - 144 + 288 = 964
    ],
)
def test_a_check_that_meets_an_error_leaves_the_session_to_get_as_far_as_plain_python(
    quillan, monkeypatch, kind, spins
):
    from tools import reference

    def settings():
        log = []
        return (kind(1, log), kind(1000, log), kind(100, log), kind(500, log))

    expected = session_of(reference.Quillan_Simulator, reference, monkeypatch, settings(), spins)
    assert session_of(quillan.Quillan_Simulator, quillan, monkeypatch, settings(), spins) == expected
