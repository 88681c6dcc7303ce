"""Installs the strategy into a copy of the sample host front end and tells
how to open the result in a browser.

The installation is what importing Add_strategy_Quillan does, once per
process, into the folder that a frozen host names in sys._MEIPASS: so it runs
in a fresh interpreter that names the copy's folder there.
"""

import pathlib
import shutil
import subprocess
import sys

from tools.arguments import Parser, command, user_path

ROOT = pathlib.Path(__file__).resolve().parent.parent
SAMPLE = ROOT / "host" / "frontend"
DEFAULT_OUTPUT = ROOT / "demo" / "output" / "frontend"
FILES = ("index.html", "scripts.js")

INSTALL = "import sys; sys._MEIPASS = sys.argv[1]; import Add_strategy_Quillan"


def copy_sample(folder):
    """A fresh copy of the sample's two files; anything else in the folder stays."""
    folder.mkdir(parents=True, exist_ok=True)
    for name in FILES:
        shutil.copyfile(SAMPLE / name, folder / name)


def install_into(folder):
    """The installer's own lines (a missing anchor, a failed insertion) go straight to the output."""
    return subprocess.run([sys.executable, "-c", INSTALL, str(folder)]).returncode


def main(argv):
    parser = Parser(
        prog=f"{command('python -m demo')} install",
        description="Install the strategy into a copy of the sample front end.",
    )
    parser.add_argument(
        "--output", type=user_path, default=DEFAULT_OUTPUT, help="folder for the installed copy (default: %(default)s)"
    )
    folder = parser.parse_args(argv).output
    try:
        copy_sample(folder)
    except OSError as error:
        parser.error(f"--output {folder}: cannot write the front end's files there ({error.strerror})")
    status = install_into(folder)
    if status != 0:
        print(f"The installation into {folder} failed.", file=sys.stderr)
        return status
    page = folder / "index.html"
    print(f"Installed the Corvane Mark strategy into the front end in {folder}")
    print(f"Open it in a browser: {page.as_uri()}")
    print('Then choose "Corvane Mark" in the Strategy list to see its number of spins.')
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
