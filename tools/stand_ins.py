"""The project's stand-ins for the host modules (``Tavarin``, ``Live_Graph``,
``Percentages``) live in ``host/``; this is the one way to make them
importable by the plain names the plug-in imports them by."""

import sys
from pathlib import Path

HOST = Path(__file__).resolve().parent.parent / "host"


def put_on_path():
    """Makes the stand-ins importable. They are found last, so that the modules
    of a real host already on the path take precedence."""
    if str(HOST) not in sys.path:
        sys.path.append(str(HOST))
