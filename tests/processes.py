"""Fresh interpreters for behaviour that happens once per process (loading,
the installation that an import performs)."""

import os
import subprocess
import sys
import textwrap

from tools.stand_ins import HOST


def run_python(code, *path, cwd=None):
    """Runs `code` in a fresh interpreter with `path` in front of the stand-in host."""
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join([*map(str, path), str(HOST), env.get("PYTHONPATH", "")])
    return subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)], env=env, cwd=cwd, capture_output=True, text=True, timeout=120
    )
