"""The project's stand-ins for the host modules, importable by the names the
plug-in imports them by, and the plug-in itself: Quillan binds the host
modules when it loads, so it is imported here, after them. ``amount_text``
writes an amount as the host's records do."""

from tools import stand_ins

stand_ins.put_on_path()

import Live_Graph  # noqa: E402
import Quillan  # noqa: E402
import Tavarin  # noqa: E402
from amount_text import amount_text  # noqa: E402

__all__ = ["Live_Graph", "Quillan", "Tavarin", "amount_text"]
