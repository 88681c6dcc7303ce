"""The chain solver's limits and refusals, and the roundings behind its bound counted by hand."""

import argparse
import math
import re
from fractions import Fraction

import pytest

from tools.odds.command import main
from tools.odds.exact import exact_outcome
from tools.odds.session import Settings
from tools.odds.solving import (
    DEFAULT_FAST_STATE_LIMIT,
    DEFAULT_MEMORY_LIMIT,
    MEGABYTE,
    EndlessCycle,
    Refused,
    TooMuchMemory,
    chain_bound,
    fast_outcome,
    gamma,
    solve,
    state_limit,
)


@pytest.mark.parametrize(
    "settings, limits, option",
    [
        (Settings(0.01, 1000, 100, 500), {"state_limit": 1000}, "state"),
        (Settings(0.01, 1000, 100, 500), {"state_limit": 10**9, "memory_limit": 1}, "memory"),
        (Settings(0.0005, 100.0, 1.0, 50.0), {"state_limit": 10**9, "memory_limit": 1}, "memory"),  # cycles
    ],
)
def test_a_refusal_names_the_limit_that_lets_the_chain_through(settings, limits, option):
    with pytest.raises(Refused) as refused:
        solve(settings, **limits)
    lifted = re.search(rf"--{option}-limit ([\d,]+) lets it through$", str(refused.value))
    assert lifted, refused.value
    outcome = solve(settings, **dict(limits, **{f"{option}_limit": int(lifted[1].replace(",", ""))}))
    assert outcome.bound is not None and outcome.bound.certified


def test_what_passes_both_limits_is_named_once_for_each():
    with pytest.raises(Refused) as refused:
        solve(Settings(0.01, 1e7, 0.01, 1e7), 50_000_000)
    assert re.fullmatch(
        r"a session could settle up to [\d,]+ states \(about \d+ minutes\), over --state-limit 50,000,000 and hold up "
        r"to [\d.,]+ GB at once, over --memory-limit 2,000 \(MB\): --state-limit [\d,]+ and --memory-limit [\d,]+ "
        r"let it through",
        str(refused.value),
    )


@pytest.mark.parametrize(
    "settings",
    [
        Settings(0.01, 1000, 100, 500),
        Settings(0.0005, 100.0, 1.0, 50.0),  # cycles closed by rounding
        Settings(0.01, 1000, 100, 500, table_limit=5, live=True),
        Settings(0.2, 1000, 100, 500),
    ],
)
def test_the_bound_holds_what_the_solver_settles_and_holds(settings):
    bound = chain_bound(settings)
    outcome = fast_outcome(settings, memory_limit=bound.held)
    assert outcome.states <= bound.settled
    # What it holds is measured as it goes: far less than the bound, but not nothing.
    with pytest.raises(TooMuchMemory):
        fast_outcome(settings, memory_limit=bound.held // 100)


@pytest.mark.parametrize(
    "settings, states",
    [(Settings(0.01, 10000, 1000, 5000), 97_912_080), (Settings(0.01, 20000, 2000, 10000), 361_964_924)],
)
def test_large_chains_pass_the_default_limits_without_much_to_spare_on_time(settings, states):
    # Their states as solved (about 10 s and 40 s, too long for a test): the bound is close.
    bound = chain_bound(settings)
    assert states <= bound.settled <= 1.2 * states <= DEFAULT_FAST_STATE_LIMIT
    assert bound.held <= DEFAULT_MEMORY_LIMIT * MEGABYTE


@pytest.mark.parametrize(
    "settings",
    [
        # The first win rounds the balance to 1000.01: losses then move it by an ulp or two,
        # and only a run of some forty losses leaves the few balances it circles among.
        Settings(1e-14, 1000.006, 1.0, 1e-9),
        Settings(1.281642027276554e-12, 1000000.0050001, 100.0, 0.004),
    ],
)
def test_a_cycle_that_would_not_settle_is_refused_soon(settings):
    with pytest.raises(EndlessCycle, match="circle among a few balances"):
        fast_outcome(settings)
    with pytest.raises(Refused, match=r"(circle among a few balances|states).* \(?--state-limit 1,000,000,000"):
        solve(settings, DEFAULT_FAST_STATE_LIMIT)


def test_the_state_limit_is_what_the_solver_counts_to():
    from quillan_tools import odds_chain

    assert state_limit(str(2**64 - 1)) == 2**64 - 1
    with pytest.raises(argparse.ArgumentTypeError, match="more than the 18,446,744,073,709,551,615 states"):
        state_limit(str(2**64))
    with pytest.raises(OverflowError):
        odds_chain.solve(1, 1000, 100, 500, 2**64)
    answer, refusal, _ = odds_chain.solve(1, 1000, 100, 500, 2**64 - 1)
    assert refusal is None and answer["states"] == 83


def test_the_command_refuses_a_state_limit_above_it_in_one_line(capsys):
    money = ["--initial-balance", "100", "--goal", "50", "--max-loss", "100", "--base-units", "1", "--no-estimate"]
    with pytest.raises(SystemExit) as ended:
        main([*money, "--state-limit", "18446744073709551616"])
    assert ended.value.code == 2
    message = capsys.readouterr().err.splitlines()[-1]
    assert message.startswith("python -m tools.odds: ")
    assert (
        "argument --state-limit: '18446744073709551616' is more than the "
        "18,446,744,073,709,551,615 states the solver counts"
    ) in message


@pytest.mark.parametrize(
    "base_unit, limit, multipliers",
    [
        # 3 × 0.25 is exactly 0.75: a stake of exactly the limit a number is placed.
        (0.25, 0.75, 3),
        (1, 5, 4),
        (1, 5.0, 4),  # the int stake per number against a float limit
    ],
)
def test_a_stake_per_number_exactly_at_the_table_limit_is_placed(base_unit, limit, multipliers):
    def outcome(table_limit):
        settings = Settings(base_unit, 1000 * base_unit, 50 * base_unit, 600 * base_unit, table_limit, True)
        return fast_outcome(settings), exact_outcome(settings)

    (at, exact_at), (above, _), (below, exact_below) = (
        outcome(table_limit) for table_limit in (limit, math.nextafter(limit, math.inf), math.nextafter(limit, 0))
    )
    # At the limit the session plays as with any limit above it, up to the same multiplier;
    # a hair below, the stake of that multiplier stops it.
    assert at == above and at != below
    assert exact_at.tied_ends and exact_at.tied < exact_below.tied
    assert float(exact_at.goal) == pytest.approx(at.goal, rel=1e-12)
    # The last stake placed is that of the multiplier at the limit: the run of losses from
    # the start stops after it, tied, at the start less every stake up to it.
    start_run = 1000 * base_unit - 18 * base_unit * sum((1, 2, 3, 5, 8)[:multipliers])
    assert start_run in [balance for balance, _ in exact_at.tied_ends]


@pytest.mark.parametrize(
    "settings, rounds, relative",
    [
        # One spin: a win (18/37, rounded once, times 1.0, once more) ends at 118, a loss
        # (likewise) at 82. Every probability has been through 2 roundings; the expected final
        # balance adds one product for each end and one addition: 4.
        (
            Settings(1, 100, 10, 18),
            {"goal": 2, "below": 2, "spins": 0, "staked": 1, "final_balance": 4},
            2,
        ),
        # Two spins: a win ends at 118 (2 roundings); a loss, then a win, ends there too
        # (loss 2, times the win's 2: 4), and the two add up (5); two losses end at 46 (4).
        # The spins add the start's 1.0 and the loss's 19/37 (3); the stakes add 18 × 1.0 (1)
        # and 36 × 19/37 (3): 4. The final balance: 46 × (4) is 5, 118 × (5) is 6, added: 7.
        (
            Settings(1, 100, 10, 54),
            {"goal": 5, "below": 4, "spins": 3, "staked": 4, "final_balance": 7},
            5,
        ),
    ],
)
def test_the_roundings_behind_the_bound_are_those_counted_by_hand(settings, rounds, relative):
    from quillan_tools import odds_chain

    answer, refusal, _ = odds_chain.solve(*settings[:4], 10**6)
    assert refusal is None
    assert {name: answer[name][1] for name in rounds} == rounds
    bound = fast_outcome(settings).bound
    assert bound.relative == gamma(relative) / (1 - gamma(relative))
    exact = exact_outcome(settings)
    assert abs(Fraction(answer["goal"][0]) - exact.goal) <= bound.relative * Fraction(answer["goal"][0])
