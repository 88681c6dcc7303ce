"""Ctrl-C at a terminal, or SIGTERM, ends the command with one line and no process left: the
workers are ended mid-task, no traceback is printed, no semaphore is left behind."""

import os
import pty
import select
import signal
import sys
import time

import pytest

from tools.stand_ins import HOST

ROOT = HOST.parent
SWEEP = ["--initial-balance", "1000", "--goal", "10:1000:10", "--max-loss", "10:1000:10", "--base-units", "0.25"]
ESTIMATES = [
    "--initial-balance",
    "10000",
    "--goal",
    "1000",
    "--max-loss",
    "5000",
    "--base-units",
    "0.02",
    "0.05",
    "0.1",
]
GUARD_SECONDS = 60
"""Only against a hang: the outcome is asserted, not its time."""


def start(arguments):
    """The command in a terminal of its own, as a session leader; (pid, terminal)."""
    command = [sys.executable, "-m", "tools.odds", *arguments, "--grid-limit", "100000"]
    environment = dict(os.environ, PYTHONPATH=str(ROOT))
    # Everything the child needs is made before the fork: it only replaces itself.
    pid, terminal = pty.fork()
    if pid == 0:
        os.execve(sys.executable, command, environment)
    return pid, terminal


def read_until(terminal, wanted, deadline):
    """What the terminal shows until ``wanted`` appears (or it closes, or time runs out)."""
    seen = b""
    while wanted not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([terminal], [], [], 0.5)
        if ready:
            try:
                chunk = os.read(terminal, 4096)
            except OSError:  # every process holding the terminal has ended
                break
            if not chunk:
                break
            seen += chunk
    return seen


def in_session(session):
    """The processes still in ``session``."""
    found = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open(f"/proc/{name}/stat") as file:
                    fields = file.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[3]) == session and fields[0] != "Z":
                found.append(int(name))
    return found


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="reads the processes from /proc")
@pytest.mark.filterwarnings("ignore:This process .* is multi-threaded:DeprecationWarning")
@pytest.mark.parametrize(
    "arguments, shown, stop, status, said",
    [
        (SWEEP, b"settings: ", "ctrl-c", 130, b"odds: interrupted; nothing was written."),
        (SWEEP, b"settings: ", "sigterm", 143, b"odds: ended by SIGTERM; nothing was written."),
        (ESTIMATES, b": estimate, ", "ctrl-c", 130, b"odds: interrupted; nothing was written."),
    ],
)
def test_the_command_ends_at_once_with_one_line_and_no_process_left(arguments, shown, stop, status, said):
    pid, terminal = start(arguments)
    deadline = time.monotonic() + GUARD_SECONDS
    try:
        before = read_until(terminal, shown, deadline)
        assert shown in before, before
        time.sleep(0.5)  # the workers busy
        if stop == "ctrl-c":
            os.write(terminal, b"\x03")  # the terminal sends SIGINT to the whole group
        else:
            os.kill(pid, signal.SIGTERM)
        after = read_until(terminal, b"\0never", deadline)
        _, code = os.waitpid(pid, 0)
    finally:
        os.close(terminal)
    assert os.waitstatus_to_exitcode(code) == status
    lines = [line.strip(b"\r") for line in after.split(b"\n")]
    messages = [line.rsplit(b"\x1b[K", 1)[-1] for line in lines if line.rsplit(b"\x1b[K", 1)[-1].strip()]
    assert messages[-1:] == [said], after
    assert b"Traceback" not in after and b"leaked" not in after, after
    for _ in range(50):  # the processes it ended are gone by now; a moment for the kernel's accounts
        if not in_session(pid):
            break
        time.sleep(0.1)
    assert in_session(pid) == []
