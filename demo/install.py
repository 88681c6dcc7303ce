"""Installs the strategy into a front end, and takes it out again.

--output FOLDER installs into a copy of the sample front end (host/frontend)
made there; files in FOLDER that are neither the sample's nor an installed
copy of it are the user's and are never replaced. --into FOLDER installs into
the front end that FOLDER holds, where it stands, after keeping each page it
changes as PAGE.before-quillan; --undo FOLDER puts those pages back.

The installation is what importing Add_strategy_Quillan does, once per
process, into the folder that a frozen host names in sys._MEIPASS: so it runs
in a fresh interpreter that names the folder there.
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from tools.arguments import Parser, command, user_path
from tools.files import replaced

ROOT = pathlib.Path(__file__).resolve().parent.parent
SAMPLE = ROOT / "host" / "frontend"
DEFAULT_OUTPUT = ROOT / "demo" / "output" / "frontend"
FILES = ("index.html", "scripts.js")
KEPT = ".before-quillan"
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


def run_installer(folder):
    """The installer's own lines (a missing anchor, a failed insertion) go straight to the output."""
    return subprocess.run([sys.executable, "-c", INSTALL, str(folder)]).returncode


def contents(folder):
    """The pages in `folder`, as bytes; None for a missing one."""
    return {name: (folder / name).read_bytes() if (folder / name).exists() else None for name in FILES}


def installed_sample():
    """The sample's pages as the installation leaves them, made in a scratch
    folder; None when the installation failed there."""
    with tempfile.TemporaryDirectory(prefix="quillan-sample-") as scratch:
        scratch = pathlib.Path(scratch)
        for name in FILES:
            shutil.copyfile(SAMPLE / name, scratch / name)
        return contents(scratch) if run_installer(scratch) == 0 else None


def replace_with(path, data, like):
    """Writes `data` as `path` in one step, with the permissions of `like`."""
    with replaced(path, like) as file:
        file.write(data)


def install_copy(folder):
    wanted = installed_sample()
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


def keep_pages(folder, before):
    """Keeps a copy of each page beside it, unless an earlier run kept one;
    answers the copies made now."""
    made = []
    try:
        for name, data in before.items():
            kept = folder / (name + KEPT)
            if data is not None and not kept.exists():
                replace_with(kept, data, folder / name)
                made.append(kept)
    except OSError as error:
        for kept in made:
            kept.unlink()
        raise Refused(f"--into {folder}: cannot keep a copy of its pages there ({error.strerror})") from None
    return made


def install_into(folder):
    if not (folder / "index.html").is_file():
        raise Refused(f"--into {folder}: no index.html there, so it is not a front end")
    before = contents(folder)
    made = keep_pages(folder, before)
    status = run_installer(folder)
    after = contents(folder)
    for name in FILES:
        page, kept = folder / name, folder / (name + KEPT)
        if before[name] is None:
            print(f"{page}: not there, so nothing of the strategy went into it")
            status = status or 1
        elif after[name] != before[name]:
            earlier = "" if kept in made else " (kept by an earlier installation)"
            print(f"{page}: the strategy installed; the page as it was before is in {kept.name}{earlier}")
        else:
            if kept in made:
                kept.unlink()  # nothing changed, so nothing to put back
            if INSTALLED_MARK[name] in after[name]:
                print(f"{page}: already holds the strategy, left as it was")
            else:
                print(f"{page}: left as it was, the strategy could not go in (the lines above say why)")
                status = status or 1
    return status


def undo(folder):
    pages = [(folder / name, folder / (name + KEPT)) for name in FILES if (folder / (name + KEPT)).is_file()]
    if not pages:
        raise Refused(
            f"--undo {folder}: no page kept by an installation there ({' or '.join(n + KEPT for n in FILES)})"
        )
    for page, kept in pages:
        os.replace(kept, page)
        print(f"{page}: put back as it was before the installation")
    return 0


def parser():
    p = Parser(
        prog=f"{command('python -m demo')} install",
        description="Install the strategy into a front end: a copy of the sample, or your own.",
        epilog=__doc__.split("\n\n")[1],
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
    return p


def main(argv):
    p = parser()
    options = p.parse_args(argv)
    try:
        if options.undo is not None:
            return undo(options.undo)
        if options.into is not None:
            return install_into(options.into)
        return install_copy(options.output)
    except Refused as refusal:
        p.error(str(refusal))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
