"""The demo's installation into a copy of the sample front end."""

import pytest

from demo import install
from tests.installer.frontend import installed_page, installed_script, sample


def test_the_demo_installs_into_a_fresh_copy_and_tells_how_to_open_it(tmp_path, capfd):
    folder = tmp_path / "frontend"
    for _ in range(2):  # a second run starts again from the sample
        assert install.main(["--output", str(folder)]) == 0
    assert (folder / "index.html").read_text() == installed_page(sample("index.html"))
    assert (folder / "scripts.js").read_text() == installed_script(sample("scripts.js"))
    output = capfd.readouterr().out
    assert f"Open it in a browser: {(folder / 'index.html').as_uri()}\n" in output


def test_an_unusable_output_gets_one_line_and_exit_2(tmp_path, capsys):
    (tmp_path / "a-file").write_text("")
    with pytest.raises(SystemExit) as stop:
        install.main(["--output", str(tmp_path / "a-file" / "frontend")])
    assert stop.value.code == 2
    (line,) = capsys.readouterr().err.splitlines()
    assert "cannot write the front end's files there" in line
