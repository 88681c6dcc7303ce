"""One simulated session of the stake progression, on scripted spins."""

import itertools
import random
import re

import pytest

from tests import ending_cases
from tests.logged import Logged
from tests.wheels import ScriptedWheel, percentages
from tools import ending

LOSS, WIN = 19, 1


class Exact(int):
    """An int the native paths do not take: it runs on the interpreter's arithmetic."""


class Real(float):
    """A float the native paths do not take."""


# (settings, spins, answer): the goal is chosen so that the session stops exactly
# where the balance first reaches it, which checks the balance after every spin.
SESSIONS = [
    # Losses at 18, 36, 54, then wins of 90 and 54 at the multipliers 5 and 3: 892, 982, 1036.
    ((1, 1000, 36, 500), [LOSS, LOSS, LOSS, WIN, WIN], "yes"),
    # A first win sets a new high and resets: the next stake is 18 again, and 1036 needs two wins.
    ((1, 1000, 36, 500), [WIN, WIN], "yes"),
    # After three losses the next stake is 18 * 5; a floor of exactly 892 - 90 still plays it.
    ((1, 1000, 100, 198), [LOSS, LOSS, LOSS, LOSS], "no"),
    ((1, 1000, 100, 197), [LOSS, LOSS, LOSS], "no"),
    # 0 and 19 lose, 1 and 18 win.
    ((1, 1000, 18, 18), [0], "no"),
    ((1, 1000, 18, 18), [19], "no"),
    ((1, 1000, 18, 18), [18], "yes"),
    # 982, 946, then a win at the multiplier 3 back to 1000 sets no new high and steps back;
    # the next win at the multiplier 2 makes 1036 and resets, so 1037 takes one more win at 1.
    ((1, 1000, 37, 200), [LOSS, LOSS, WIN, WIN, WIN], "yes"),
    # Fractional stakes: 0.1 * 18 is taken unrounded, a win is rounded to cents.
    ((0.1, 10.0, 1.8, 1.8), [WIN], "yes"),
    ((0.1, 10.0, 1.8, 5.4), [LOSS, WIN], "yes"),
]


@pytest.mark.parametrize("settings, spins, answer", SESSIONS)
@pytest.mark.parametrize("kind", ["native", "interpreter"])
def test_session_follows_the_progression(quillan, scripted_wheel, settings, spins, answer, kind):
    if kind == "interpreter":
        settings = tuple(Exact(x) if isinstance(x, int) else Real(x) for x in settings)
    wheel = scripted_wheel(spins)
    assert quillan.Quillan_Simulator(*settings) == answer
    assert wheel.drawn == spins


@pytest.mark.parametrize(
    "settings, answer",
    [
        ((1, 1000, 0, 500), "yes"),  # goal reached before the first spin
        ((1, 1000, -5, 500), "yes"),
        ((1, 1000, 100, 17), "no"),  # the first stake of 18 cannot be afforded
        ((0, 1000, 0, 500), "yes"),
    ],
)
def test_a_session_that_cannot_start_draws_nothing(quillan, scripted_wheel, settings, answer):
    wheel = scripted_wheel([])
    assert quillan.Quillan_Simulator(*settings) == answer
    assert wheel.drawn == []


@pytest.mark.parametrize("zero", [0, 0.0, Exact(0)])
def test_a_zero_base_unit_is_refused_before_any_spin(quillan, scripted_wheel, zero):
    wheel = scripted_wheel([])
    with pytest.raises(ValueError, match="base_unit must not be 0"):
        quillan.Quillan_Simulator(zero, 1000, 100, 500)
    assert wheel.drawn == []


class OutOfSpins(Exception):
    """The wheel's script is over: ends a session that would go on."""


def played(simulator, module, monkeypatch, settings, spins):
    """The answer of one session on the given spins (or OutOfSpins), and how many it drew."""
    wheel = ScriptedWheel(spins, past_the_end=OutOfSpins)
    monkeypatch.setattr(module, "Percentages", wheel.module)
    try:
        return simulator(*settings), len(wheel.drawn)
    except OutOfSpins:
        return OutOfSpins, len(wheel.drawn)


@pytest.mark.parametrize("settings, ends", ending_cases.rows(live=False))
def test_only_a_session_that_would_not_end_is_refused_before_any_spin(quillan, monkeypatch, settings, ends):
    from tools import reference

    reason = ending.never_ends(*settings)
    assert (reason is None) == ends
    spins = [random.Random(7).randrange(37) for _ in range(300)]
    if ends:
        expected = played(reference.Quillan_Simulator, reference, monkeypatch, settings, spins)
        assert played(quillan.Quillan_Simulator, quillan, monkeypatch, settings, spins) == expected
        return
    message = f"^{re.escape(f'base_unit is too small: {reason}, so the simulated session never ends in practice')}$"
    for call in (quillan.Quillan_Simulator, lambda *money: quillan.Quillan_Percentage(*money, "player", True)):
        with pytest.raises(ValueError, match=message):
            played(call, quillan, monkeypatch, settings, [])  # a draw would end it with OutOfSpins instead


@pytest.mark.parametrize(
    "spin, outcome",
    [(5.0, "yes"), (True, "yes"), (18.5, "no"), (2**80, "no"), ("7", TypeError)],
)
def test_spin_results_are_compared_as_the_interpreter_does(quillan, scripted_wheel, spin, outcome):
    scripted_wheel([spin])
    if outcome is TypeError:
        with pytest.raises(TypeError):
            quillan.Quillan_Simulator(1, 1000, 18, 18)
    else:
        assert quillan.Quillan_Simulator(1, 1000, 18, 18) == outcome


def test_an_error_from_the_wheel_propagates(quillan, monkeypatch):
    class Broken:
        @staticmethod
        def spin_wheel():
            raise OSError("wheel jammed")

    monkeypatch.setattr(quillan, "Percentages", Broken)
    with pytest.raises(OSError, match="wheel jammed"):
        quillan.Quillan_Simulator(1, 1000, 100, 500)


def test_the_wheel_is_looked_up_at_every_spin(quillan, scripted_wheel, monkeypatch):
    first = scripted_wheel([LOSS])
    replacement = []

    def replace_after_first_spin():
        spin = first.spin_wheel()
        monkeypatch.setattr(quillan.Percentages, "spin_wheel", lambda: replacement.append(WIN) or WIN)
        return spin

    monkeypatch.setattr(quillan.Percentages, "spin_wheel", replace_after_first_spin)
    assert quillan.Quillan_Simulator(1, 1000, 18, 500) == "yes"  # 982, then a win at 2 makes 1018
    assert replacement == [WIN]


def test_a_missing_wheel_module_is_a_name_error(quillan, monkeypatch):
    monkeypatch.delattr(quillan, "Percentages")
    with pytest.raises(NameError, match="^name 'Percentages' is not defined$"):
        quillan.Quillan_Simulator(1, 1000, 100, 500)
    monkeypatch.setattr(
        "builtins.Percentages", type("Wheel", (), {"spin_wheel": staticmethod(lambda: 1)}), raising=False
    )
    assert quillan.Quillan_Simulator(1, 1000, 18, 500) == "yes"


@pytest.mark.parametrize(
    "settings, spins",
    [
        # Stakes that leave 64 bits after a few losses: ints must stay exact.
        ((2**57, 2**62, 2**61, 2**62), [LOSS] * 3 + [WIN] * 4),
        # Floats whose loss limit lets 95 losses in a row play: the multipliers themselves leave 64 bits.
        ((0.01, 1.0, 1.0, 1e19), [LOSS] * 200),
    ],
)
def test_sessions_beyond_native_range_match_the_interpreter(quillan, scripted_wheel, settings, spins):
    answers = []
    draws = []
    for values in (settings, tuple(Exact(x) if isinstance(x, int) else Real(x) for x in settings)):
        wheel = scripted_wheel(spins)
        answers.append(quillan.Quillan_Simulator(*values))
        draws.append(len(wheel.drawn))
    assert answers[0] == answers[1] and draws[0] == draws[1]


def random_settings(rng):
    """Money settings of every kind the host may pass: ints, two-decimal floats, and a mix."""
    kind = rng.choice(["int", "float", "mixed"])
    base = rng.choice([1, 2, 5]) if kind == "int" else rng.choice([0.1, 0.2, 0.25, 0.5, 1.5, 0.07])
    amounts = [rng.randint(20, 2000) for _ in range(3)]
    if kind != "int":
        amounts = [a + rng.randint(0, 99) / 100 for a in amounts]
    if kind == "mixed":
        amounts[rng.randrange(3)] = int(amounts[0])
    return (base, *amounts)


def test_random_sessions_agree_with_the_plain_python_progression(quillan, scripted_wheel, monkeypatch):
    import random

    from tools import reference

    rng = random.Random(20261222)
    for _ in range(300):
        settings = random_settings(rng)
        spins = [rng.randrange(37) for _ in range(3000)]
        expected_wheel = iter(spins)
        monkeypatch.setattr(reference, "Percentages", percentages(expected_wheel.__next__))
        expected = reference.Quillan_Simulator(*settings)
        expected_draws = 3000 - sum(1 for _ in expected_wheel)
        wheel = scripted_wheel(spins)
        assert (quillan.Quillan_Simulator(*settings), len(wheel.drawn)) == (expected, expected_draws), settings


EXACT_INTS = 2**53  # every int up to this far from 0 is exact in a float
MIXED_SPINS = [random.Random(53).randrange(37) for _ in range(3000)]

# Ints and floats mixed, each session held to the plain Python progression on
# the same spins: the native path for ints within 2**53, the interpreter's
# beyond, and the two meeting where an int result leaves that range.
MIXED = [
    # An int balance with a float base unit: an int until the first bet, a float after it.
    ((0.05, 1000, 100, 500), MIXED_SPINS),
    ((0.1, 1000, 100.5, 500), MIXED_SPINS),
    # A float balance with an int base unit: int stakes and wins, float sums rounded to cents.
    ((2, 500.0, 20.0, 300.0), MIXED_SPINS),
    ((1, 1000.005, 100, 500), MIXED_SPINS),
    # Int balance and stakes against a float goal or loss floor, compared exactly.
    ((1, 1000, 99.5, 500), MIXED_SPINS),
    ((3, 1000, 100, 499.5), MIXED_SPINS),
    # 2**53 - 17 + 18 is 2**53 + 1, an int past the range: from there on the balance stays an exact int,
    # which after a loss can still afford the next stake on a floor of exactly 2**53 - 53 (a float balance
    # 2**53 would be one short), while the float goal 2**53 + 2 is not reached.
    ((1, EXACT_INTS - 17, 19.0, 36), [WIN, LOSS, LOSS, WIN]),
    # The stake taken from a balance of 1 - 2**53 leaves the range below it: the win after it is back at
    # 19 - 2**53, from where a loss cannot afford the next stake, 2 - 2**53 on the float floor.
    ((1, 1 - EXACT_INTS, 20.5, 35.0), [WIN, LOSS, WIN, WIN]),
    # Goals of 2**53 + 1, ints past the range: a balance of 2**53, an int or a float, has not reached them.
    ((1, EXACT_INTS, 1, 18), [LOSS]),
    ((1.0, EXACT_INTS - 18, 19, 1000), [WIN, LOSS, LOSS, WIN, WIN]),
    # Balances past the range: 2**53 + 1 is below the int goal 2**53 + 2, and 2**53 + 3 below the
    # float goal 2**53 + 4 (its own float): both sessions play.
    ((0.5, EXACT_INTS + 1, 1, 100), [LOSS, WIN]),
    ((0.5, EXACT_INTS + 3, 0.0, 100), [LOSS, LOSS, WIN, WIN]),
    # Within the range: the goal is the int 2**53 itself.
    ((0.5, EXACT_INTS - 1, 1, 100), [LOSS, WIN]),
    # 95 losses in a row: the multipliers leave 64 bits while the high-water mark is still the int balance.
    ((0.01, 1, 1.0, 1e19), [LOSS] * 200),
]


@pytest.mark.parametrize("settings, spins", MIXED)
def test_mixed_ints_and_floats_match_the_plain_python_progression(quillan, monkeypatch, settings, spins):
    from tools import reference

    expected = played(reference.Quillan_Simulator, reference, monkeypatch, settings, spins)
    assert played(quillan.Quillan_Simulator, quillan, monkeypatch, settings, spins) == expected


def test_every_mix_of_ints_and_floats_agrees_with_the_plain_python_progression(quillan, monkeypatch):
    from tools import reference

    rng = random.Random(20270102)
    for kinds in itertools.product((int, float), repeat=4):
        for _ in range(20):
            base = rng.choice([1, 2, 5]) if kinds[0] is int else rng.choice([0.1, 0.25, 0.5, 1.5, 0.07, 2.0])
            amounts = [rng.randint(20, 2000) + (0 if kind is int else rng.randint(0, 99) / 100) for kind in kinds[1:]]
            settings = (base, *amounts)
            spins = [rng.randrange(37) for _ in range(3000)]
            expected = played(reference.Quillan_Simulator, reference, monkeypatch, settings, spins)
            assert played(quillan.Quillan_Simulator, quillan, monkeypatch, settings, spins) == expected, settings


def logged_run(simulator, settings, spins, monkeypatch, module):
    """The answer (or the error) and the log of one session on logged numbers; each draw is logged too."""
    log = []
    wheel = iter(spins)

    def spin_wheel():
        spin = next(wheel, None)
        if spin is None:
            raise OutOfSpins
        log.append(("spin", spin))
        return spin

    monkeypatch.setattr(module, "Percentages", percentages(spin_wheel))
    try:
        answer = simulator(*(Logged(value, log) for value in settings))
    except (TypeError, ValueError, OutOfSpins) as error:
        answer = (type(error), str(error))
    return answer, log


def ending_log(settings):
    """What the rule that refuses a session that cannot end does on logged numbers, as tools.ending does it."""
    log = []
    ending.never_ends(*(Logged(value, log) for value in settings))
    return log


@pytest.mark.parametrize(
    "settings, spins",
    [(settings, spins) for settings, spins, _ in SESSIONS] + [((1, 1000, 100, 17), []), ((1, 1000, 0, 500), [])],
)
def test_logged_numbers_see_the_operations_of_the_plain_python_formulas(quillan, monkeypatch, settings, spins):
    from tools import reference

    expected, expected_log = logged_run(reference.Quillan_Simulator, settings, spins, monkeypatch, reference)
    answer, log = logged_run(quillan.Quillan_Simulator, settings, spins, monkeypatch, quillan)
    if spins:
        # The refusal is the module's own addition: it runs once the guard first holds, before the first draw.
        first_draw = expected_log.index(("spin", spins[0]))
        expected_log[first_draw:first_draw] = ending_log(settings)
    assert (answer, log) == (expected, expected_log)


@pytest.mark.parametrize(
    "settings", [ending_cases.NEVER_END[i] for i in (0, 4, 5, 7)] + ending_cases.NEVER_END_SIMULATED[:1]
)
def test_a_refusal_sees_the_guard_then_the_operations_of_the_plain_rule(quillan, monkeypatch, settings):
    from tools import reference

    _, guard_log = logged_run(reference.Quillan_Simulator, settings, [], monkeypatch, reference)
    answer, log = logged_run(quillan.Quillan_Simulator, settings, [], monkeypatch, quillan)
    assert answer[0] is ValueError
    assert log == guard_log + ending_log(settings)


@pytest.mark.parametrize(
    "settings",
    [(None, 1000, 100, None), (1, None, 100, 500), (1, 1000, None, 500), ("1", 1000, 100, 500), (1, 1000, 100, [5])],
)
def test_with_bad_arguments_the_first_error_is_the_interpreters(quillan, scripted_wheel, monkeypatch, settings):
    from tools import reference

    monkeypatch.setattr(reference, "Percentages", percentages(lambda: 19))
    with pytest.raises(TypeError) as expected:
        reference.Quillan_Simulator(*settings)
    scripted_wheel([])
    with pytest.raises(TypeError, match=f"^{re.escape(str(expected.value))}$"):
        quillan.Quillan_Simulator(*settings)
