"""The optimal base-unit search over the host's candidates."""

import types

import pytest

WAITING = "Please wait while calculating the optimal base unit ...\n"


@pytest.fixture
def estimated():
    """The base units estimated by the search, in order."""
    return []


@pytest.fixture
def search(quillan, monkeypatch, capsys, estimated):
    """Runs the search with the given candidates and a replaced estimate
    `estimates[base_unit]`; answers (result, estimated base units, output)."""

    def run(candidates, estimates, limits=(1000, 3, 500)):
        def estimate(base_unit, initial_balance, goal, max_loss, username, already_checked):
            assert (initial_balance, goal, max_loss, username, already_checked) == (*limits, "user", True)
            estimated.append(base_unit)
            return estimates[base_unit]

        host = types.SimpleNamespace(get_base_units=lambda *table: candidates if table == ("c", "t", "EUR") else None)
        monkeypatch.setattr(quillan, "Tavarin", host)
        monkeypatch.setattr(quillan, "Quillan_Percentage", estimate)
        try:
            result = quillan.Quillan_Optimal_Base_Unit("c", "t", "EUR", *limits, "user")
        finally:
            output = capsys.readouterr().out
        return result, estimated, output

    return run


@pytest.mark.parametrize(
    "candidates, estimates, result, estimated",
    [
        # 5 is above the goal of 3: it scores 0.0 and is never estimated.
        ([1, 2, 5], {1: 40.0, 2: 55.5}, (2, 55.5), [1, 2]),
        # A candidate equal to a limit is estimated.
        ([3, 1], {3: 10.0, 1: 9.0}, (3, 10.0), [3, 1]),
        # Ties go to the earliest candidate.
        ((1, 2, 0.5), {1: 30.0, 2: 30.0, 0.5: 12.0}, (1, 30.0), [1, 2, 0.5]),
        # With nothing above 0.0 the first candidate wins, eligible or not.
        ([7, 1], {1: 0.0}, (7, 0.0), [1]),
    ],
)
def test_the_best_estimate_chooses_the_host_candidate(search, candidates, estimates, result, estimated):
    answer, made, output = search(candidates, estimates)
    assert answer == result and made == estimated
    assert output == WAITING


def test_the_host_element_itself_is_returned(search):
    chosen = 2.0
    (base_unit, _), _, _ = search([1, chosen], {1: 1.0, 2.0: 2.0})
    assert base_unit is chosen


@pytest.mark.parametrize(
    "limits, candidate",
    [((1000, 3, 500), 4), ((2, 3, 500), 2.5), ((1000, 3, 1), 2)],
)
def test_each_limit_excludes_a_candidate(search, limits, candidate):
    _, estimated, _ = search([candidate], {}, limits)
    assert estimated == []


def test_an_empty_candidate_list_fails_after_the_waiting_line(search):
    with pytest.raises(ValueError):
        search([], {})


def test_candidates_that_cannot_be_indexed_fail_after_every_estimate(search, estimated):
    with pytest.raises(TypeError):
        search(iter([1, 2]), {1: 5.0, 2: 6.0})
    assert estimated == [1, 2]


def test_a_candidate_that_cannot_be_compared_fails(search):
    with pytest.raises(TypeError):
        search(["one"], {})
