"""Installs the strategy into a front end, and takes it out again.

--output FOLDER installs into a copy of the sample front end (host/frontend)
made there; files in FOLDER that are neither the sample's nor an installed
copy of it are the user's and are never replaced. --into FOLDER installs into
the front end that FOLDER holds, where it stands, after keeping each page it
changes as PAGE.before-quillan; --undo FOLDER puts those pages back, and
refuses when a page changed since the installation (--force keeps that page
as PAGE.after-quillan first). A page that is a link stays a link: the file it
names is the one read and written.

The installation is what importing Add_strategy_Quillan does, once per
process, into the folder that a frozen host names in sys._MEIPASS: so it runs
in a fresh interpreter that names the folder there, on copies of the pages in
a scratch folder, and the pages are written only once all of it went well.
"""

import argparse
import os
import pathlib
import subprocess
import sys
import tempfile
from typing import NamedTuple

from tools.files import replaced
from tools.options import Parser, command, user_path

ROOT = pathlib.Path(__file__).resolve().parent.parent
SAMPLE = ROOT / "host" / "frontend"
DEFAULT_OUTPUT = ROOT / "demo" / "output" / "frontend"
FILES = ("index.html", "scripts.js")
KEPT = ".before-quillan"
AFTER = ".after-quillan"
# What each page holds once the strategy is in it.
INSTALLED_MARK = {"index.html": b'id="quillan_number_container"', "scripts.js": b"function toggleQuillanOptions()"}

INSTALL = "import sys; sys._MEIPASS = sys.argv[1]; import Add_strategy_Quillan"


class Refused(Exception):
    """A folder the command will not touch; the message says why."""


def folder_argument(text):
    """A folder as the user wrote it; an empty name would mean the folder the
    command runs in, which nobody means by it."""
    if not text.strip():
        raise argparse.ArgumentTypeError("an empty folder name is not taken")
    return user_path(text)


def run_installer(folder, quiet=False):
    """The installer's own lines (a missing anchor, a failed insertion) go
    straight to the output, unless `quiet`."""
    return subprocess.run([sys.executable, "-c", INSTALL, str(folder)], capture_output=quiet).returncode


def contents(folder):
    """The pages in `folder`, as bytes; None for a missing one."""
    return {name: (folder / name).read_bytes() if (folder / name).exists() else None for name in FILES}


def installation_of(pages, quiet=False):
    """The pages (name: bytes) as the installation leaves them, made in a
    scratch folder; None when the installation failed there."""
    with tempfile.TemporaryDirectory(prefix="quillan-install-") as scratch:
        scratch = pathlib.Path(scratch)
        for name, data in pages.items():
            (scratch / name).write_bytes(data)
        return contents(scratch) if run_installer(scratch, quiet) == 0 else None


def replace_with(path, data, like):
    """Writes `data` as `path` in one step, with the permissions of `like`."""
    with replaced(path, like) as file:
        file.write(data)


def require_folder(option, folder):
    if not folder.exists():
        raise Refused(f"{option} {folder}: no such folder")
    if not folder.is_dir():
        raise Refused(f"{option} {folder}: not a folder")


def install_copy(folder):
    wanted = installation_of({name: (SAMPLE / name).read_bytes() for name in FILES})
    if wanted is None:
        print("The installation into a copy of the sample front end failed.", file=sys.stderr)
        return 1
    ours = {name: {(SAMPLE / name).read_bytes(), wanted[name]} for name in FILES}
    if folder.exists() and not folder.is_dir():
        raise Refused(f"--output {folder}: not a folder")
    for name in FILES:
        path = folder / name
        if path.exists() and (not path.is_file() or path.read_bytes() not in ours[name]):
            raise Refused(
                f"--output {folder}: its {name} is not the sample's, so nothing was written "
                f"(install --into {folder} installs into a front end of your own)"
            )
    try:
        folder.mkdir(parents=True, exist_ok=True)
        for name in FILES:
            replace_with(folder / name, wanted[name], SAMPLE / name)
    except OSError as error:
        raise Refused(f"--output {folder}: cannot write the front end's files there ({error.strerror})") from None
    print(f"Installed the Corvane Mark strategy into the front end in {folder}")
    print(f"Open it in a browser: {(folder / 'index.html').as_uri()}")
    print('Then choose "Corvane Mark" in the Strategy list to see its number of spins.')
    return 0


class Page(NamedTuple):
    """A page of the front end in `folder`: `path` as the folder names it, a
    link perhaps; `target`, the file written, which a link names."""

    name: str
    path: pathlib.Path
    target: pathlib.Path
    kept: pathlib.Path

    @classmethod
    def of(cls, folder, name):
        path = folder / name
        return cls(name, path, pathlib.Path(os.path.realpath(path)), folder / (name + KEPT))

    def shown(self):
        return f"{self.path} (a link to {self.target})" if self.path.is_symlink() else str(self.path)


def is_kept_copy(path):
    """A copy kept by an installation is a regular file; a link or anything
    else at its name is not one, and is never read or put back."""
    return path.is_file() and not path.is_symlink()


def free_name(path):
    """`path`, or the first of `path`.1, `path`.2 ... that nothing stands at."""
    candidate, n = path, 0
    while os.path.lexists(candidate):
        n += 1
        candidate = path.with_name(f"{path.name}.{n}")
    return candidate


def checked_pages(folder):
    """The two pages, each a regular file (through a link or not), with no
    stranger at the name of its kept copy; refused before any change otherwise."""
    require_folder("--into", folder)
    pages = [Page.of(folder, name) for name in FILES]
    for page in pages:
        if not page.path.exists():
            missing = (
                "no index.html there, so it is not a front end" if page.name == "index.html" else "no scripts.js there"
            )
            raise Refused(f"--into {folder}: {missing} (it needs index.html and scripts.js); nothing was changed")
        if not page.target.is_file():
            raise Refused(f"--into {folder}: its {page.name} is not a regular file; nothing was changed")
        if os.path.lexists(page.kept) and not is_kept_copy(page.kept):
            raise Refused(
                f"--into {folder}: {page.kept.name} is not a regular file, so it is no copy kept by an "
                "installation; move it away first; nothing was changed"
            )
    return pages


def install_into(folder):
    pages = checked_pages(folder)
    before = {page.name: page.target.read_bytes() for page in pages}
    after = installation_of(before)
    if after is None:
        raise Refused(f"--into {folder}: the installation failed (the lines above say why); nothing was changed")
    changed = [page for page in pages if after[page.name] != before[page.name]]
    moved = write_installation(folder, changed, before, after)
    status = 0
    for page in pages:
        if page in changed:
            earlier = (
                f"; the copy an earlier installation kept is now {moved[page.name].name}" if page.name in moved else ""
            )
            print(f"{page.shown()}: the strategy installed; the page as it was before is in {page.kept.name}{earlier}")
        elif INSTALLED_MARK[page.name] in after[page.name]:
            print(f"{page.shown()}: already holds the strategy, left as it was")
        else:
            print(f"{page.shown()}: left as it was, the strategy could not go in (the lines above say why)")
            status = 1
    return status


def write_installation(folder, changed, before, after):
    """Keeps each changed page (a page that no longer holds the strategy is a
    new original: an older kept copy moves to a numbered name), then writes the
    installed pages; on a failure every step already made is taken back.
    Answers the numbered names the older copies moved to."""
    moved, undo = {}, []
    try:
        for page in changed:
            if is_kept_copy(page.kept):
                moved[page.name] = free_name(page.kept)
                os.rename(page.kept, moved[page.name])
                undo.append(lambda page=page: os.rename(moved[page.name], page.kept))
            replace_with(page.kept, before[page.name], page.target)
            undo.append(lambda page=page: page.kept.unlink())
        for page in changed:
            replace_with(page.target, after[page.name], page.target)
            undo.append(lambda page=page: replace_with(page.target, before[page.name], page.target))
    except OSError as error:
        for step in reversed(undo):
            step()
        raise Refused(f"--into {folder}: cannot write its pages ({error.strerror}); nothing was changed") from None
    return moved


def undo(folder, force):
    require_folder("--undo", folder)
    pages = [page for page in (Page.of(folder, name) for name in FILES) if is_kept_copy(page.kept)]
    if not pages:
        raise Refused(
            f"--undo {folder}: no page kept by an installation there ({' or '.join(n + KEPT for n in FILES)})"
        )
    kept = {page.name: page.kept.read_bytes() for page in pages}
    now = {page.name: page.target.read_bytes() if page.target.is_file() else None for page in pages}
    made = installation_of({name: kept.get(name, now.get(name) or b"") for name in FILES}, quiet=True) or {}
    changed = [page for page in pages if now[page.name] != made.get(page.name)]
    if changed and not force:
        names = " and ".join(page.name for page in changed)
        raise Refused(
            f"--undo {folder}: {names} changed since the installation, so nothing was put back "
            f"(--force keeps each as it is now as PAGE{AFTER}, then puts the kept copy back)"
        )
    for page in pages:
        saved = ""
        if page in changed and now[page.name] is not None:
            after = free_name(folder / (page.name + AFTER))
            replace_with(after, now[page.name], page.target)
            saved = f"; the page as it was is in {after.name}"
        replace_with(page.target, kept[page.name], page.kept)
        page.kept.unlink()
        print(f"{page.shown()}: put back as it was before the installation{saved}")
    return 0


def parser():
    p = Parser(
        prog=f"{command('python -m demo')} install",
        description="Install the strategy into a front end: a copy of the sample, or your own.",
        epilog=" ".join(__doc__.split("\n\n")[1].split()),
    )
    where = p.add_mutually_exclusive_group()
    where.add_argument(
        "--output",
        type=folder_argument,
        default=DEFAULT_OUTPUT,
        metavar="FOLDER",
        help="install into a copy of the sample front end made there (default: %(default)s)",
    )
    where.add_argument("--into", type=folder_argument, metavar="FOLDER", help="install into the front end there")
    where.add_argument("--undo", type=folder_argument, metavar="FOLDER", help="put back the pages --into changed")
    p.add_argument(
        "--force",
        action="store_true",
        help=f"with --undo: put them back over later changes too, each changed page kept first as PAGE{AFTER}",
    )
    return p


def main(argv):
    p = parser()
    options = p.parse_args(argv)
    if options.force and options.undo is None:
        p.error("--force goes with --undo only")
    try:
        if options.undo is not None:
            return undo(options.undo, options.force)
        if options.into is not None:
            return install_into(options.into)
        return install_copy(options.output)
    except Refused as refusal:
        p.error(str(refusal))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
