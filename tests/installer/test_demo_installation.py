"""The demo's installation: into a copy of the sample front end, which never
replaces a user's own pages, and into a front end where it stands, which can
be undone to the byte."""

import os
import stat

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
        (["--into", "a-file"], "--into a-file: not a folder"),
        (["--into", "nowhere"], "--into nowhere: no such folder"),
        (["--undo", "nowhere"], "--undo nowhere: no such folder"),
        (["--undo", "a-file"], "--undo a-file: not a folder"),
        (["--force"], "--force goes with --undo only"),
        (["--into", "empty", "--force"], "--force goes with --undo only"),
    ],
)
def test_unusable_folders_get_one_line_and_exit_2_with_nothing_changed(tmp_path, monkeypatch, capsys, argv, complaint):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "a-file").write_text("")
    (tmp_path / "empty").mkdir()
    assert complaint.replace(" a-file", f" {tmp_path}/a-file").replace(" nowhere", f" {tmp_path}/nowhere") in refusal(
        capsys, *argv
    )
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
    ],
    ids=["the user's own", "already installed"],
)
def test_into_installs_where_it_stands_and_undo_leaves_the_folder_as_it_was(tmp_path, capfd, make, installed, kept):
    folder = make(tmp_path / "frontend")
    (folder / "index.html").chmod(0o640)
    before = snapshot(folder)
    status = install.main(["--into", str(folder)])
    # one line per page, after any of the installer's own
    lines = [line for line in capfd.readouterr().out.splitlines() if line.startswith(str(folder))]
    assert status == 0
    after = snapshot(folder)
    for name in ("index.html", "scripts.js"):
        assert (after.get(name) != before.get(name)) is (name in installed)
        assert (folder / f"{name}.before-quillan").exists() is (name in kept)
    assert [line.split(": ")[0] for line in lines] == [str(folder / name) for name in ("index.html", "scripts.js")]
    if kept:
        assert install.main(["--undo", str(folder)]) == 0
        assert len(capfd.readouterr().out.splitlines()) == len(kept)
    assert snapshot(folder) == before


def listing(folder):
    """Every name in `folder` as it stands: a link by where it points, a regular
    file by its bytes and permission bits, anything else by its kind."""
    out = {}
    for path in sorted(folder.iterdir()):
        if path.is_symlink():
            out[path.name] = ("link", os.readlink(path))
        elif path.is_file():
            out[path.name] = (path.read_bytes(), path.stat().st_mode)
        else:
            out[path.name] = ("not a file", stat.S_IFMT(path.lstat().st_mode))
    return out


def no_scripts(folder):
    folder_with(folder, index_html=sample("index.html"))


def scripts_a_folder(folder):
    no_scripts(folder)
    (folder / "scripts.js").mkdir()


def page_a_link_to_a_fifo(folder):
    folder_with(folder, scripts_js=sample("scripts.js"))
    os.mkfifo(folder.parent / "pipe")
    (folder / "index.html").symlink_to(folder.parent / "pipe")


def page_a_broken_link(folder):
    folder_with(folder, scripts_js=sample("scripts.js"))
    (folder / "index.html").symlink_to(folder.parent / "gone.html")


def kept_copy_a_link(folder):
    users_front_end(folder)
    (folder.parent / "precious.html").write_text("the user's\n")
    (folder / "index.html.before-quillan").symlink_to(folder.parent / "precious.html")


@pytest.mark.parametrize(
    "make, complaint",
    [
        (no_scripts, "no scripts.js there"),
        (scripts_a_folder, "its scripts.js is not a regular file"),
        (page_a_link_to_a_fifo, "its index.html is not a regular file"),
        (page_a_broken_link, "no index.html there"),
        (kept_copy_a_link, "index.html.before-quillan is not a regular file, so it is no copy kept"),
    ],
)
def test_into_refuses_a_front_end_it_cannot_install_whole_before_any_change(tmp_path, capsys, make, complaint):
    folder = tmp_path / "frontend"
    folder.mkdir()
    make(folder)
    before = listing(folder), listing(tmp_path)
    line = refusal(capsys, "--into", str(folder))
    assert complaint in line and line.endswith("nothing was changed (--help lists the options)")
    assert (listing(folder), listing(tmp_path)) == before


def test_undo_takes_no_link_for_a_kept_copy(tmp_path, capsys):
    folder = users_front_end(tmp_path / "frontend")
    (tmp_path / "precious.html").write_text("the user's\n")
    (folder / "index.html.before-quillan").symlink_to(tmp_path / "precious.html")
    before = listing(folder)
    assert "no page kept by an installation there" in refusal(capsys, "--undo", str(folder))
    assert listing(folder) == before and (tmp_path / "precious.html").read_text() == "the user's\n"


def test_install_and_undo_through_links_write_the_files_they_name_and_leave_the_links(tmp_path, capfd):
    real = users_front_end(tmp_path / "real")
    folder = tmp_path / "frontend"
    folder.mkdir()
    for name in ("index.html", "scripts.js"):
        (folder / name).symlink_to(real / name)
    before = listing(folder), listing(real)
    assert install.main(["--into", str(folder)]) == 0
    assert (
        f"{folder / 'index.html'} (a link to {real / 'index.html'}): the strategy installed" in capfd.readouterr().out
    )
    for name in ("index.html", "scripts.js"):
        assert listing(folder)[name] == before[0][name]  # still the same link
        assert INSTALLED_MARK[name] in (real / name).read_bytes()
        assert listing(folder)[f"{name}.before-quillan"][0] == before[1][name][0]  # a regular file: the bytes
    assert install.main(["--undo", str(folder)]) == 0
    assert (listing(folder), listing(real)) == before


INSTALLED_MARK = install.INSTALLED_MARK


def test_undo_refuses_to_put_back_over_an_edit_and_force_keeps_the_edit_first(tmp_path, capfd):
    folder = users_front_end(tmp_path / "frontend")
    before = snapshot(folder)
    assert install.main(["--into", str(folder)]) == 0
    edited = (folder / "index.html").read_bytes() + b"<!-- my edit after the installation -->\n"
    (folder / "index.html").write_bytes(edited)
    capfd.readouterr()
    installed = snapshot(folder)
    with pytest.raises(SystemExit) as stop:
        install.main(["--undo", str(folder)])
    assert stop.value.code == 2
    (line,) = capfd.readouterr().err.splitlines()
    assert "index.html changed since the installation, so nothing was put back" in line and "--force" in line
    assert snapshot(folder) == installed
    assert install.main(["--force", "--undo", str(folder)]) == 0
    assert "the page as it was is in index.html.after-quillan" in capfd.readouterr().out
    after = snapshot(folder)
    assert after.pop("index.html.after-quillan")[0] == edited
    assert after == before


def test_a_host_update_between_two_installations_loses_no_byte(tmp_path, capfd):
    folder = users_front_end(tmp_path / "frontend")
    first = snapshot(folder)
    assert install.main(["--into", str(folder)]) == 0
    update = sample("index.html").replace("</body>", "<p>version 2</p>\n</body>")
    (folder / "index.html").write_text(update)  # the host's new version, without the strategy
    capfd.readouterr()
    assert install.main(["--into", str(folder)]) == 0
    out = capfd.readouterr().out
    assert "the copy an earlier installation kept is now index.html.before-quillan.1" in out
    assert "scripts.js: already holds the strategy" in out
    assert (folder / "index.html.before-quillan.1").read_bytes() == first["index.html"][0]
    assert install.main(["--undo", str(folder)]) == 0
    assert (folder / "index.html").read_text() == update
    assert (folder / "scripts.js").read_bytes() == first["scripts.js"][0]
