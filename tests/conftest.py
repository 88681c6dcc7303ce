"""The stand-in host modules are importable by their plain names, as the
plug-in expects them, without being installed."""

import pathlib
import sys

HOST = pathlib.Path(__file__).resolve().parent.parent / "host"
if str(HOST) not in sys.path:
    sys.path.insert(0, str(HOST))
