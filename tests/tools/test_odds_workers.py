"""The command's workers: results by key, a task's error raised where it is waited for, a lost
worker said so, and every worker ended at once when the command stops."""

import os
import time

import pytest

from tools.odds.workers import WorkerLost, Workers


def square(n):
    return n * n


def fail(message):
    raise ValueError(message)


def vanish():
    os._exit(3)


def collect(workers):
    found = {}
    while workers.pending():
        found.update(workers.finished(timeout=30))
    return found


def test_tasks_come_back_by_key_on_reused_workers():
    with Workers(2) as workers:
        for n in range(6):
            workers.submit(n, square, n)
        assert collect(workers) == {n: n * n for n in range(6)}
        assert len(workers.idle) == 2  # two processes did all six


@pytest.mark.parametrize("task, raised", [((fail, "no"), ValueError), ((vanish,), WorkerLost)])
def test_a_failed_task_is_raised_where_it_is_waited_for(task, raised):
    with pytest.raises(raised), Workers(1) as workers:
        workers.submit("task", *task)
        collect(workers)


def test_stopping_ends_busy_workers_at_once():
    workers = Workers(2)
    workers.submit("long", time.sleep, 600)
    workers.submit("longer", time.sleep, 600)
    processes = [worker.process for worker, _ in workers.busy.values()]
    began = time.monotonic()
    workers.stop()
    assert time.monotonic() - began < 60  # a guard only: the sleeps would take ten minutes
    assert [p.is_alive() for p in processes] == [False, False]
