"""The command's words and numbers, one case a fault once printed: what a line must say, and
what no line may say."""

import json
import re

import pytest

from tools.odds.command import main

ONE = ("--initial-balance", "1000", "--goal", "100", "--max-loss", "500")


def output(capsys, *arguments):
    assert main(list(arguments)) == 0
    return capsys.readouterr().out


@pytest.mark.parametrize(
    "arguments, said, unsaid",
    [
        # A loss share off the edge by float noise alone is the edge.
        (
            ("--initial-balance", "100", "--goal", "10", "--max-loss", "20", "--base-units", "0.2", "--no-estimate"),
            "Base unit 0.2 loses 2.7027% of what is staked on average: the wheel's edge, 1 in 37.",
            "not the wheel's",
        ),
        # Plurals.
        (
            (*ONE, "--base-units", "5", "--table-limit", "5", "--no-estimate"),
            "  On average a session loses 3.62 and lasts 1 bet, about 36 seconds.",
            " 1 bets",
        ),
        (
            (*ONE, "--base-units", "5", "--table-limit", "5", "--no-estimate"),
            "  From the start a session can lose only its first bet: the table limit 5 a number stops it there.",
            "lose 1 bet in a row",
        ),
        # The estimate's sentence only when estimates run; a sweep says it runs none.
        ((*ONE, "--base-units", "1", "--no-estimate"), "The plug-in's own estimate is not run", "plays the simulator"),
        (
            ("--initial-balance", "1000", "--goal", "50", "100", "--max-loss", "500", "--base-units", "1"),
            "The plug-in's own estimate is not run (a sweep computes the exact figures only; give one goal and one "
            "loss limit for it): every chance shown is exact.",
            "plays the simulator",
        ),
        # A table limit passed only by float arithmetic says so.
        (
            ("--initial-balance", "100", "--goal", "10", "--max-loss", "50", "--base-units", "0.1")
            + ("--table-limit", "0.3", "--no-estimate"),
            "though only by float arithmetic: the next stake a number, 3 × 0.1, comes to 0.30000000000000004 in the "
            "plug-in's doubles, not 0.3.",
            None,
        ),
        # Counts of states with thousands separators, as everywhere else.
        ((*ONE, "--base-units", "0.1", "--no-estimate", "--details"), "Base unit 0.1: 8,628 states", "8628"),
        # The plug-in's "Tied" at the floor with the balance at the start.
        (
            ("--initial-balance", "1000", "--goal", "1000", "--max-loss", "50", "--base-units", "2")
            + ("--table-limit", "500", "--no-estimate"),
            '31 stop on the loss limit exactly at the start, 1000: the plug-in names these "Tied".',
            "0.0000%  0.0000%",
        ),
        # The ceiling beside the plug-in's chance.
        (
            (*ONE, "--base-units", "1", "--no-estimate"),
            "  No way of betting half the wheel reaches 1100 more often than 80.4107%; the plug-in reaches it 71.7332%.",
            None,
        ),
    ],
)
def test_says_it_right(capsys, arguments, said, unsaid):
    text = output(capsys, *arguments)
    assert said in text
    assert unsaid is None or unsaid not in text


def test_a_left_out_candidate_says_why_under_its_own_heading(capsys):
    arguments = ("--initial-balance", "100", "--goal", "50", "--max-loss", "100", "--base-units", "0.01", "1")
    lines = output(capsys, *arguments, "--no-estimate", "--state-limit", "5000", "--chips", "0.01").splitlines()
    heading = next(i for i, line in enumerate(lines) if line.startswith("Base unit 0.01 "))
    assert lines[heading].startswith("Base unit 0.01 is left out of the exact figures: a session could settle up to")
    assert lines[heading + 1].startswith("  Stake after 0, 1, 2 … losses in a row: 0.18, 0.36,")


@pytest.mark.parametrize("details", [False, True])
def test_amounts_for_other_programs_are_those_the_text_shows_unless_details(capsys, details):
    options = ("--details",) if details else ()
    record = json.loads(output(capsys, *ONE, "--base-units", "0.1", "--no-estimate", "--format", "json", *options))
    candidate = record["candidates"][0]
    amounts = ("expected_staked", "expected_final_balance", "expected_profit", "ceiling_expected_staked")
    cents = [candidate[name] == round(candidate[name], 2) for name in amounts]
    assert cents == [not details] * len(amounts) if details else all(cents)
    assert candidate["ceiling_strategy"] == "bold" and candidate["ceiling_chance_goal"] > candidate["chance_goal"]


def test_settings_of_the_same_chance_and_loss_per_hour_are_both_on_the_frontier(capsys):
    arguments = ("--initial-balance", "1000", "--goal", "50", "--max-loss", "600", "700", "--base-units", "1")
    cells = json.loads(output(capsys, *arguments, "--format", "json"))["cells"]
    assert [(c["max_loss"], c["frontier"]) for c in cells] == [(600, True), (700, True)]
    assert cells[0]["chance_goal"] == cells[1]["chance_goal"]


def test_a_base_unit_the_chips_cannot_make_is_marked_and_never_chosen(capsys):
    text = output(capsys, *ONE, "--base-units", "0.05", "1", "--no-estimate")
    assert "  Not at this table: the table's chips cannot make 0.05 a number (a multiple of 0.1 is)" in text
    assert re.search(r"Highest exact chance, the plug-in's rule on exact figures: 1 \(", text)
    candidates = json.loads(output(capsys, *ONE, "--base-units", "0.05", "1", "--no-estimate", "--format", "json"))
    assert [c["table_takes"] for c in candidates["candidates"]] == [False, True]
