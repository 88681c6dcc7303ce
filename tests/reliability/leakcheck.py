"""Growth of memory and objects over repeated calls.

A call is repeated in rounds, with the collector run between them. After each
round three readings are taken: the blocks the interpreter's allocator holds
(the extension allocates its objects through it), the objects the collector
tracks, and the reference counts of the objects handed in. A leak is declared
when the blocks or the objects grew in each of the last several rounds
(by more than one per ten calls), after
warm-up rounds that fill caches and free lists, or when any reference count
handed in moves at all.
"""

import array
import gc
import sys

WARM_UP_ROUNDS = 3
MEASURED_ROUNDS = 7
GROWING_ROUNDS_FOR_A_LEAK = 4


def grows_steadily(readings, calls_per_round):
    """Whether the last rounds all grew by more than one per ten calls: a leak
    grows with every round, by at least one block for each call that takes
    its path, while a cache that is still filling up settles, and the test
    runner's own output buffers move by a few blocks now and then."""
    last = readings[-GROWING_ROUNDS_FOR_A_LEAK - 1 :]
    allowance = calls_per_round // 10
    return all(after - before > allowance for before, after in zip(last, last[1:]))


class Readings:
    """The readings of every round, kept in preallocated arrays so that taking
    them allocates nothing that outlives the round."""

    def __init__(self, rounds):
        self.blocks = array.array("q", [0] * rounds)
        self.objects = array.array("q", [0] * rounds)
        self.refcounts = array.array("q", [0] * rounds)

    def take(self, round_index, watched):
        gc.collect()
        self.refcounts[round_index] = sum(sys.getrefcount(item) for item in watched)
        self.objects[round_index] = len(gc.get_objects())
        self.blocks[round_index] = sys.getallocatedblocks()


def assert_no_leak(call, calls_per_round, watched=()):
    """Repeats `call()` (which must swallow the errors it expects) in rounds
    and fails when a reading shows a leak; answers the readings."""
    for _ in range(WARM_UP_ROUNDS):
        for _ in range(calls_per_round):
            call()
    readings = Readings(MEASURED_ROUNDS + 1)
    readings.take(0, watched)
    for round_index in range(1, MEASURED_ROUNDS + 1):
        for _ in range(calls_per_round):
            call()
        readings.take(round_index, watched)
    assert not grows_steadily(readings.blocks, calls_per_round), f"allocated blocks grow: {list(readings.blocks)}"
    assert not grows_steadily(readings.objects, calls_per_round), f"live objects grow: {list(readings.objects)}"
    assert len(set(readings.refcounts)) == 1, f"reference counts handed in move: {list(readings.refcounts)}"
    return readings


def raising(error, call):
    """`call` with the expected error swallowed."""

    def swallowed():
        try:
            call()
        except error:
            pass

    return swallowed
