"""The command's worker processes: started as tasks come, up to one a core, and reused by
every estimate and every cell of a sweep; ended at once, mid-task, when the command is
interrupted.

Each worker has a pipe of its own to this process: one ended while it hands back a result
leaves nothing half-read that another would wait on (a shared result queue would)."""

import multiprocessing
import os
import signal
import threading
import time
from collections import deque
from contextlib import contextmanager
from multiprocessing.connection import wait
from typing import NamedTuple


def cores():
    """The cores this process may run on (all of them where that cannot be asked)."""
    if hasattr(os, "sched_getaffinity"):
        return len(os.sched_getaffinity(0))
    return os.cpu_count() or 1


class WorkerLost(Exception):
    """A worker ended without handing back its task's result."""


class _Worker(NamedTuple):
    process: object
    connection: object


class Workers:
    def __init__(self, count=None):
        self.count = max(1, count or cores())
        # Fresh interpreters, not forks: a fork of a process with threads can deadlock, and it
        # is what other platforms do anyway.
        self.context = multiprocessing.get_context("spawn")
        self.idle, self.busy, self.queued = [], {}, deque()
        self.started = {}

    def __enter__(self):
        return self

    def __exit__(self, kind, *_):
        if kind is None:
            self.close()
        else:
            self.stop()

    def submit(self, key, function, *arguments):
        """Runs ``function(*arguments)`` on a worker; :meth:`finished` hands back its result
        under ``key``."""
        self.queued.append((key, function, arguments))
        self._dispatch()

    def pending(self):
        return len(self.queued) + len(self.busy)

    def finished(self, timeout):
        """(key, result) of each task that ends within ``timeout`` seconds; a task's exception
        is raised here."""
        found = []
        for connection in wait(list(self.busy), timeout):
            worker, key = self.busy.pop(connection)
            self.started.pop(key, None)
            try:
                failed, value = connection.recv()
            except (EOFError, ConnectionResetError):
                raise WorkerLost(f"a worker ended with status {worker.process.exitcode}") from None
            self.idle.append(worker)
            if failed:
                raise value
            found.append((key, value))
        self._dispatch()
        return found

    def _dispatch(self):
        while self.queued and (self.idle or len(self.busy) < self.count):
            worker = self.idle.pop() if self.idle else self._start()
            key, function, arguments = self.queued.popleft()
            worker.connection.send((function, arguments))
            self.busy[worker.connection] = (worker, key)
            self.started[key] = time.monotonic()

    def running_for(self, key):
        """Seconds the task of ``key`` has run on a worker; None while it waits for one."""
        began = self.started.get(key)
        return None if began is None else time.monotonic() - began

    def cancel(self, key):
        """Ends the task of ``key``, its worker with it where it runs."""
        self.queued = deque(task for task in self.queued if task[0] != key)
        for connection, (worker, running) in list(self.busy.items()):
            if running == key:
                worker.process.kill()
                worker.process.join()
                connection.close()
                del self.busy[connection]
        self.started.pop(key, None)
        self._dispatch()

    def _start(self):
        here, there = self.context.Pipe()
        process = self.context.Process(target=_serve, args=(there,), daemon=True)
        with _stops_held():
            process.start()
        there.close()
        return _Worker(process, here)

    def _all(self):
        return self.idle + [worker for worker, _ in self.busy.values()]

    def close(self):
        """Lets every worker end once it is idle (they all are when the work is done)."""
        for worker in self._all():
            try:
                worker.connection.send(None)
            except OSError:
                pass
        self._join()

    def stop(self):
        """Ends every worker now, whatever it is doing (a native solve may not look up for
        minutes)."""
        for worker in self._all():
            worker.process.kill()
        self._join()

    def _join(self):
        for worker in self._all():
            worker.process.join()
            worker.connection.close()
        self.idle, self.busy = [], {}
        self.queued.clear()


STOPS = {signal.SIGINT, signal.SIGTERM}
"""The signals that end the command: each unwinds wherever the main thread is."""


@contextmanager
def _stops_held():
    """Ctrl-C and SIGTERM held back while a worker is started: one that cut the start short
    would leave the new interpreter half-told what to run, and it would print a traceback of
    its own. They are answered the moment the start is over."""
    if not hasattr(signal, "pthread_sigmask") or threading.current_thread() is not threading.main_thread():
        yield
        return
    before = signal.pthread_sigmask(signal.SIG_BLOCK, STOPS)
    try:
        yield
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, before)


def _serve(connection):
    # Ctrl-C reaches every process of the terminal's group: the command ends the workers
    # itself, so that none prints a traceback of its own. The mask the start held them
    # back with is inherited: SIGTERM is let through again.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    if hasattr(signal, "pthread_sigmask"):
        signal.pthread_sigmask(signal.SIG_UNBLOCK, STOPS)
    while True:
        try:
            task = connection.recv()
        except EOFError:  # the command has gone
            return
        if task is None:
            return
        function, arguments = task
        try:
            answer = (False, function(*arguments))
        except Exception as error:
            answer = (True, error)
        connection.send(answer)
