"""Writing a file whole or not at all, at a path as it stands: a regular file is written into a
scratch file beside it and moved over it; a link is followed and the file it names written so;
a FIFO or a device is opened and written, never replaced by a file."""

import errno
import os
import stat
import tempfile
from contextlib import contextmanager


class Unwritable(OSError):
    """The path names something no file can be written to (a folder, a socket)."""


def target(path):
    """The file ``path`` names, every link followed."""
    return os.path.realpath(path)


def kind(path):
    """What is at ``path``, its links followed: "missing", "file", "stream" (a FIFO or a
    device, written as it stands), or a word for what cannot be written ("folder", "socket",
    "special file")."""
    try:
        mode = os.stat(path).st_mode
    except FileNotFoundError:
        return "missing"
    if stat.S_ISREG(mode):
        return "file"
    if stat.S_ISFIFO(mode) or stat.S_ISCHR(mode) or stat.S_ISBLK(mode):
        return "stream"
    if stat.S_ISDIR(mode):
        return "folder"
    return "socket" if stat.S_ISSOCK(mode) else "special file"


@contextmanager
def replaced(path, like=None, overwrite=True):
    """A binary file to write; on leaving, what it holds is what ``path`` names: a regular
    file (a link's target) gets it whole or, on any error, is left as it was, with the
    permissions of ``like`` when given, else its own or those of a new file; a FIFO or a
    device is written as it stands. ``overwrite=False``: an existing file is never replaced
    (FileExistsError), not even one made while this was written."""
    found = kind(path)
    if found == "stream":
        with open(path, "wb") as stream:
            yield stream
        return
    if found not in ("file", "missing"):
        raise Unwritable(errno.EINVAL, f"it is a {found}", path)
    path = target(path)
    folder, name = os.path.split(path)
    stem, suffix = os.path.splitext(name)
    descriptor, scratch = tempfile.mkstemp(dir=folder, prefix=f".{stem}-", suffix=suffix)
    try:
        with os.fdopen(descriptor, "wb") as file:
            yield file
        os.chmod(scratch, _mode_for(like or path))
        _move(scratch, path, overwrite)
    except BaseException:
        _remove(scratch)
        raise


def _move(scratch, path, overwrite):
    if overwrite:
        os.replace(scratch, path)
        return
    # A second name made only where none is, then the scratch name dropped: no file that
    # appeared meanwhile is lost.
    try:
        os.link(scratch, path)
    except FileExistsError:
        raise
    except OSError:
        # A file system without hard links: there the check and the move are apart.
        if os.path.lexists(path):
            raise FileExistsError(errno.EEXIST, os.strerror(errno.EEXIST), path) from None
        os.replace(scratch, path)
        return
    os.unlink(scratch)


def _remove(scratch):
    try:
        os.unlink(scratch)
    except FileNotFoundError:
        pass


def _mode_for(path):
    """The old file's permissions, or the default."""
    try:
        return os.stat(path).st_mode & 0o7777
    except FileNotFoundError:
        umask = os.umask(0)
        os.umask(umask)
        return 0o666 & ~umask
