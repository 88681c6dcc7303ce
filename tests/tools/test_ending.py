"""The plain rule that refuses settings whose sessions would not end, and the
command line's refusal of a base unit by it: one line, for exactly the
settings the module refuses."""

import math
from fractions import Fraction

import pytest

from tests import ending_cases
from tools import ending, options

CASES = [
    pytest.param(*row.values, live, id=f"{'live' if live else 'simulated'}-{row.id}")
    for live in (False, True)
    for row in ending_cases.rows(live)
]


@pytest.mark.parametrize("settings, ends, live", CASES)
def test_a_base_unit_is_refused_exactly_when_the_session_would_not_end(settings, ends, live):
    refusal = options.base_unit_refusal(*settings, live=live)
    if ends:
        assert refusal is None
    else:
        assert refusal.startswith(f"--base-unit {settings[0]} is too small: from a balance of ")
        assert refusal.endswith(" spins on average")
        assert "\n" not in refusal


@pytest.mark.parametrize(
    "settings, live, refusal",
    [
        # The first win rounds the start up to a new high, whose loss floor is far away.
        (
            (1e-14, 1000.006, 1.0, 1e-9),
            False,
            "from a balance of 1000.01 its sessions would last about 4.5e+08 spins on average",
        ),
        # Every stake and win below a cent by far: no index the chain follows moves the balance.
        (
            (1e-300, 1000.0, 100.0, 500.0),
            True,
            "from a balance of 1000.0 its sessions would last about 8.3e+13 spins on average",
        ),
        (
            (1, 1000.0, math.inf, math.inf),
            False,
            "neither the goal nor the loss limit can stop the session, so it would never end",
        ),
    ],
)
def test_the_refusal_names_the_balance_and_the_length_it_found(settings, live, refusal):
    assert ending.never_ends(*settings, live=live) == refusal


def exact_expected_spins(chain):
    """The expected spins from each state by Gauss-Jordan elimination in fractions."""
    states = ending._States(chain[1], chain[2])
    count = len(states.order)
    win, loss = Fraction(18, 37), Fraction(19, 37)
    rows = []
    for state in states.order:
        balance, mark, first, wins = state
        runs = chain[1][balance]
        run = runs[first] if first < len(runs) else []
        row = [Fraction(0)] * count + [Fraction(0)]
        row[states.number[state]] += 1
        reach = Fraction(1)
        for step, left in enumerate(run):
            row[-1] += reach
            if left is not None:
                following = states._after_win(left, mark, first + step, wins if step == 0 else 0)
                row[states.number[following]] -= reach * win
            reach *= loss
        rows.append(row)
    for column in range(count):
        pivot = next(r for r in range(column, count) if rows[r][column] != 0)
        rows[column], rows[pivot] = rows[pivot], rows[column]
        rows[column] = [value / rows[column][column] for value in rows[column]]
        for r in range(count):
            if r != column and rows[r][column] != 0:
                factor = rows[r][column]
                rows[r] = [a - factor * b for a, b in zip(rows[r], rows[column])]
    return [row[-1] for row in rows]


@pytest.mark.parametrize(
    "settings",
    [(1e-9, 1000.0, 1.0, 1e-6), (0.5, 250.0, 50.0, 200.0), (1e-13, 1000.0, 1.0, 1e-11), (4e-8, 1000.0, 0.01, 0.5)],
)
def test_the_solved_expectation_is_the_exact_one_to_twelve_digits(settings):
    chain = ending._Session(*settings, live=False).chain()
    states = ending._States(chain[1], chain[2])
    assert len(states.order) < 400  # small enough for fractions
    solved = ending._expected_spins(states)
    exact = exact_expected_spins(chain)
    assert all(math.isclose(a, float(b), rel_tol=1e-12) for a, b in zip(solved, exact))


def test_the_analysis_leaves_out_a_setting_whose_sessions_would_not_end(monkeypatch):
    from tools.odds import analysis
    from tools.odds.session import Settings

    def never(*arguments):
        raise AssertionError("a session that does not end was estimated or solved")

    monkeypatch.setattr(analysis, "solve", never)
    estimator = type("Estimator", (), {"percentage": staticmethod(never)})
    settings = Settings(1.281642027276554e-12, 1000000.0050001, 100.0, 0.004)
    found = analysis.analyse(settings, estimator, analysis.Options(True, True, 10**6, 30.0))
    assert (found.estimate, found.profile) == (None, None)
    assert found.failure == f"its sessions would not end: {ending.never_ends(*settings[:4])}"
