"""The benchmark's command line and its verdict against the target."""

import pytest

from bench.options import arguments
from bench.report import TARGET, verdict


@pytest.mark.parametrize(
    "argv, complaint",
    [
        (["--rounds", "-1"], "--rounds: '-1' is not a whole number of 0 or more"),
        (["--jobs", "0"], "--jobs: '0' is not a whole number above 0"),
        (["--check", "--rounds", "0"], "--check needs something measured"),
    ],
)
def test_bad_options_are_refused_in_one_line(capsys, argv, complaint):
    with pytest.raises(SystemExit) as stop:
        arguments(argv)
    assert stop.value.code == 2
    (line,) = capsys.readouterr().err.splitlines()
    assert complaint in line


class Variant:
    def __init__(self, key):
        self.key = self.label = key


@pytest.mark.parametrize("slower, met", [(TARGET, True), (TARGET + 0.01, False)])
def test_the_verdict_holds_the_worst_ratio_against_the_target(slower, met):
    floor, project = Variant("floor"), Variant("project")
    times = {(0, "floor"): [100, 100, 100], (0, "project"): [100 * slower] * 3}
    text, answer = verdict([None], [floor, project], times, {(0, "floor"): 10, (0, "project"): 10})
    assert answer is met
    assert text.endswith("met") and ("NOT met" in text) is not met
