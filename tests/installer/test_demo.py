"""The demo's installation: into a copy of the sample front end, which never
replaces a user's own pages, and into a front end where it stands, which can
be undone to the byte."""

import pytest

from demo import install
from tests.installer.frontend import installed_page, installed_script, sample

USERS_PAGE = "<html><body>my own page</body></html>\n"
USERS_SCRIPT = "// my own script\n"


def folder_with(folder, **pages):
    """`folder` holding the pages given (index_html=..., scripts_js=...), made if need be."""
    folder.mkdir(parents=True, exist_ok=True)
    for key, text in pages.items():
        (folder / key.replace("_", ".")).write_text(text)
    return folder


def snapshot(folder):
    """Every file in `folder`, with its bytes and permission bits."""
    return {path.name: (path.read_bytes(), path.stat().st_mode) for path in sorted(folder.iterdir())}


def refusal(capsys, *argv):
    with pytest.raises(SystemExit) as stop:
        install.main(list(argv))
    assert stop.value.code == 2
    (line,) = capsys.readouterr().err.splitlines()
    return line


INSTALLED = dict(index_html=installed_page(sample("index.html")), scripts_js=installed_script(sample("scripts.js")))


@pytest.mark.parametrize(
    "pages",
    [
        {},
        dict(index_html=sample("index.html"), scripts_js=sample("scripts.js")),
        INSTALLED,  # what an earlier run left
        dict(scripts_js=sample("scripts.js")),
    ],
    ids=["empty", "the sample", "installed before", "one page missing"],
)
def test_output_installs_into_a_copy_of_the_sample_over_the_samples_own_pages(tmp_path, capfd, pages):
    folder = folder_with(tmp_path / "frontend", **pages)
    assert install.main(["--output", str(folder)]) == 0
    assert (folder / "index.html").read_text() == INSTALLED["index_html"]
    assert (folder / "scripts.js").read_text() == INSTALLED["scripts_js"]
    assert f"Open it in a browser: {(folder / 'index.html').as_uri()}\n" in capfd.readouterr().out


@pytest.mark.parametrize(
    "pages",
    [
        dict(index_html=USERS_PAGE, scripts_js=USERS_SCRIPT),
        dict(index_html=sample("index.html"), scripts_js=USERS_SCRIPT),
        dict(index_html=sample("index.html") + "<!-- changed by hand -->\n"),
    ],
    ids=["both the user's", "one the user's", "the sample changed"],
)
def test_output_never_replaces_a_users_pages(tmp_path, capsys, pages):
    folder = folder_with(tmp_path / "frontend", **pages)
    before = snapshot(folder)
    line = refusal(capsys, "--output", str(folder))
    assert "is not the sample's, so nothing was written" in line and f"install --into {folder}" in line
    assert snapshot(folder) == before


@pytest.mark.parametrize(
    "argv, complaint",
    [
        (["--output", ""], "--output: an empty folder name is not taken"),
        (["--into", " "], "--into: an empty folder name is not taken"),
        (["--output", "a-file/frontend"], "cannot write the front end's files there"),
        (["--output", "a-file"], "not a folder"),
        (["--into", "empty"], "no index.html there"),
        (["--undo", "empty"], "no page kept by an installation there"),
        (["--into", "a-file"], "no index.html there"),
    ],
)
def test_unusable_folders_get_one_line_and_exit_2_with_nothing_changed(tmp_path, monkeypatch, capsys, argv, complaint):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "a-file").write_text("")
    (tmp_path / "empty").mkdir()
    assert complaint in refusal(capsys, *argv)
    assert sorted(path.name for path in tmp_path.iterdir()) == ["a-file", "empty"]
    assert not any((tmp_path / "empty").iterdir())


def users_front_end(folder):
    """The sample's pages as a user has made them their own: other line ends, a line more."""
    return folder_with(
        folder,
        index_html=sample("index.html").replace("\n", "\r\n"),
        scripts_js=sample("scripts.js") + "// my own addition\n",
    )


@pytest.mark.parametrize(
    "make, installed, kept",
    [
        (users_front_end, ["index.html", "scripts.js"], ["index.html", "scripts.js"]),
        (lambda folder: folder_with(folder, **INSTALLED), [], []),  # installed before: nothing to keep
        (lambda folder: folder_with(folder, index_html=sample("index.html")), ["index.html"], ["index.html"]),
    ],
    ids=["the user's own", "already installed", "no scripts.js"],
)
def test_into_installs_where_it_stands_and_undo_leaves_the_folder_as_it_was(tmp_path, capfd, make, installed, kept):
    folder = make(tmp_path / "frontend")
    (folder / "index.html").chmod(0o640)
    before = snapshot(folder)
    status = install.main(["--into", str(folder)])
    # one line per page, after any of the installer's own
    lines = [line for line in capfd.readouterr().out.splitlines() if line.startswith(str(folder))]
    assert status == (0 if (folder / "scripts.js").exists() else 1)
    after = snapshot(folder)
    for name in ("index.html", "scripts.js"):
        assert (after.get(name) != before.get(name)) is (name in installed)
        assert (folder / f"{name}.before-quillan").exists() is (name in kept)
    assert [line.split(": ")[0] for line in lines] == [str(folder / name) for name in ("index.html", "scripts.js")]
    if kept:
        assert install.main(["--undo", str(folder)]) == 0
        assert len(capfd.readouterr().out.splitlines()) == len(kept)
    assert snapshot(folder) == before


def test_a_later_installation_keeps_the_first_copy_of_each_page(tmp_path, capfd):
    folder = users_front_end(tmp_path / "frontend")
    before = snapshot(folder)
    assert install.main(["--into", str(folder)]) == 0
    for name in ("index.html", "scripts.js"):  # the user takes the strategy out by hand
        (folder / name).write_bytes(before[name][0] + b"\n")
    assert install.main(["--into", str(folder)]) == 0
    assert "(kept by an earlier installation)" in capfd.readouterr().out
    assert install.main(["--undo", str(folder)]) == 0
    assert snapshot(folder) == before
