"""The project's stand-ins for the host modules, importable by the names the
plug-in imports them by; Quillan binds them when it loads."""

import pathlib
import sys

HOST = pathlib.Path(__file__).resolve().parent.parent / "host"
if str(HOST) not in sys.path:
    sys.path.insert(0, str(HOST))

import Live_Graph  # noqa: E402
import Tavarin  # noqa: E402

__all__ = ["Live_Graph", "Tavarin"]
