"""The project's stand-ins for the host modules, importable by the names the
plug-in imports them by; Quillan binds them when it loads."""

from tools import stand_ins

stand_ins.put_on_path()

import Live_Graph  # noqa: E402
import Tavarin  # noqa: E402

__all__ = ["Live_Graph", "Tavarin"]
