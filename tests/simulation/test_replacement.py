"""Replacing the wheel module, its spin_wheel or Quillan_Simulator takes effect
at the very next spin or run, however fast the estimate runs; and the
estimate's native path answers exactly as calling the simulator does."""

import functools
import types

import pytest

LOSS, WIN = 0, 1

# The goal is 1018; five losses in a row end a session at 658, a first win ends it at once.
SETTINGS = (1, 1000, 18, 500)


class Wheel:
    """Answers `spin` and counts its draws; at the draw numbered `replace_at`
    it first calls `replace`."""

    def __init__(self, spin, replace_at=None, replace=None):
        self.spin = spin
        self.replace_at = replace_at
        self.replace = replace
        self.draws = 0

    def __call__(self):
        self.draws += 1
        if self.draws == self.replace_at:
            self.replace()
        return self.spin


class WheelModule(types.ModuleType):
    pass


# Each holder of spin_wheel, with the way to replace its spin_wheel.
def plain_module(spin):
    wheel = types.ModuleType("Percentages")
    wheel.spin_wheel = spin
    return wheel, functools.partial(setattr, wheel, "spin_wheel")


def module_subclass(spin):
    wheel = WheelModule("Percentages")
    wheel.spin_wheel = spin
    return wheel, functools.partial(setattr, wheel, "spin_wheel")


def module_serving_from_getattr(spin):
    served = types.SimpleNamespace(spin_wheel=spin)
    wheel = types.ModuleType("Percentages")
    wheel.__getattr__ = lambda name: getattr(served, name)
    return wheel, functools.partial(setattr, served, "spin_wheel")


def namespace(spin):
    wheel = types.SimpleNamespace(spin_wheel=spin)
    return wheel, functools.partial(setattr, wheel, "spin_wheel")


@pytest.mark.parametrize("holder", [plain_module, module_subclass, module_serving_from_getattr, namespace])
@pytest.mark.parametrize(
    "replaced, estimate, first_draws, later_draws",
    [
        # The first run's third loss swaps in a winning wheel: its fourth and fifth spins win
        # (982, then 1036), and every later run wins at once.
        ("Percentages", 100.0, 3, 2 + 9999),
        ("spin_wheel", 100.0, 3, 2 + 9999),
        # The first run plays on to its fifth loss; every later run calls the replacement.
        ("Quillan_Simulator", 99.99, 5, 9999),
    ],
)
def test_a_replacement_from_inside_a_spin_takes_effect_at_once(
    quillan, monkeypatch, holder, replaced, estimate, first_draws, later_draws
):
    later = Wheel(WIN)

    def later_simulator(*settings):
        assert settings == SETTINGS
        later()
        return "yes"

    def replace():
        if replaced == "Percentages":
            quillan.Percentages = holder(later)[0]
        elif replaced == "spin_wheel":
            replace_spin(later)
        else:
            quillan.Quillan_Simulator = later_simulator

    first = Wheel(LOSS, replace_at=3, replace=replace)
    wheel, replace_spin = holder(first)
    monkeypatch.setattr(quillan, "Percentages", wheel)
    monkeypatch.setattr(quillan, "Quillan_Simulator", quillan.Quillan_Simulator)  # restored afterwards

    assert quillan.Quillan_Percentage(*SETTINGS, "user", True) == estimate
    assert (first.draws, later.draws) == (first_draws, later_draws)


def test_a_simulator_missing_from_the_module_is_looked_up_in_the_builtins(quillan, monkeypatch):
    monkeypatch.delattr(quillan, "Quillan_Simulator")
    with pytest.raises(NameError, match="^name 'Quillan_Simulator' is not defined$"):
        quillan.Quillan_Percentage(*SETTINGS, "user", True)
    calls = []
    monkeypatch.setattr("builtins.Quillan_Simulator", lambda *settings: calls.append(settings) or "yes", raising=False)
    assert quillan.Quillan_Percentage(*SETTINGS, "user", True) == 100.0
    assert calls == [SETTINGS] * 10000


@pytest.fixture
def seeded_draws(monkeypatch):
    """What a call answers on the stand-in wheel seeded afresh, and how many spins it draws."""
    import Percentages

    def measure(call):
        draws = []
        spin = Percentages.spin_wheel
        monkeypatch.setattr(Percentages, "spin_wheel", lambda: draws.append(None) or spin())
        Percentages.seed(2026)
        try:
            return call(), len(draws)
        finally:
            monkeypatch.setattr(Percentages, "spin_wheel", spin)

    return measure


@pytest.mark.parametrize(
    "settings",
    [
        (2, 500, 20, 300),
        (1, 100, 50, 100),
        (0.5, 250.0, 50.0, 200.0),
        (0.1, 20.0, 3.0, 10.0),  # a win is rounded to cents, a loss is not
        (1, 100.0, 50, 100),  # mixed: the interpreter's arithmetic
        (1000, 2**63 - 20, 10, 10**6),  # a win leaves 64 bits mid-session
    ],
)
def test_the_native_path_answers_as_calling_the_simulator(quillan, monkeypatch, seeded_draws, settings):
    from tools import reference

    native = seeded_draws(lambda: quillan.Quillan_Percentage(*settings, "user", True))
    original = quillan.Quillan_Simulator
    monkeypatch.setattr(quillan, "Quillan_Simulator", lambda *arguments: original(*arguments))
    through_a_call = seeded_draws(lambda: quillan.Quillan_Percentage(*settings, "user", True))
    plain_python = seeded_draws(lambda: reference.Quillan_Percentage(*settings, "user", True))

    assert native == through_a_call == plain_python
    assert 0 < native[0] < 100
