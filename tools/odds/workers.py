"""The command's worker processes: started once, on the first task, and used by every estimate
and every cell of a sweep; ended at once, mid-task, when the command is interrupted."""

import multiprocessing
import os
import signal
from concurrent.futures import ProcessPoolExecutor


def cores():
    """The cores this process may run on (all of them where that cannot be asked)."""
    if hasattr(os, "sched_getaffinity"):
        return len(os.sched_getaffinity(0))
    return os.cpu_count() or 1


class Workers:
    def __init__(self, count=None):
        self.count = max(1, count or cores())
        self.pool = None

    def __enter__(self):
        return self

    def __exit__(self, kind, *_):
        if kind is None:
            self.close()
        else:
            self.stop()

    def submit(self, function, *arguments):
        if self.pool is None:
            # Fresh workers, not forks: a fork of a process with threads can deadlock, and it
            # is what other platforms do anyway.
            self.pool = ProcessPoolExecutor(
                self.count, mp_context=multiprocessing.get_context("spawn"), initializer=_leave_signals_to_the_command
            )
        return self.pool.submit(function, *arguments)

    def close(self):
        if self.pool:
            self.pool.shutdown()

    def stop(self):
        """Ends every worker now, whatever it is doing (a native solve may not look up for
        minutes), and waits for the pool to let go of them."""
        if self.pool is None:
            return
        for process in multiprocessing.active_children():
            process.kill()
        self.pool.shutdown(wait=True, cancel_futures=True)


def _leave_signals_to_the_command():
    """Ctrl-C reaches every process of the terminal's group: the command ends the workers
    itself, so that none prints a traceback of its own."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)
