"""Writing a file whole or not at all: into a scratch file beside it, then moved over it."""

import os
import tempfile
from contextlib import contextmanager


@contextmanager
def replaced(path, like=None):
    """A binary file to write; on leaving, it becomes ``path`` with the permissions of
    ``like`` when given, else those a file written in place would have. On any error
    ``path`` is left as it was."""
    descriptor, scratch = tempfile.mkstemp(dir=path.parent, prefix=f".{path.stem}-", suffix=path.suffix)
    try:
        with os.fdopen(descriptor, "wb") as file:
            yield file
        os.chmod(scratch, _mode_for(like or path))
        os.replace(scratch, path)
    except BaseException:
        os.unlink(scratch)
        raise


def _mode_for(path):
    """The old file's permissions, or the default."""
    try:
        return os.stat(path).st_mode & 0o7777
    except FileNotFoundError:
        umask = os.umask(0)
        os.umask(umask)
        return 0o666 & ~umask
