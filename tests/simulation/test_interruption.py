"""The native loops stay responsive with a wheel written in C, which runs no
Python code of its own: a signal handler's exception arrives at once, other
threads keep running, and the module works on afterwards."""

import itertools
import signal
import sys
import threading
import time

import pytest

pytestmark = pytest.mark.skipif(not hasattr(signal, "setitimer"), reason="needs interval timers")

# With a wheel that alternates a loss and a win the balance climbs by 18 every
# two spins: one session to a goal of 10**9 takes about 10**8 spins, 10000 to a
# goal of 150000 about as many. Either call lasts seconds if nothing stops it.
CALLS = {
    "simulator": lambda quillan: quillan.Quillan_Simulator(1, 1000, 10**9, 500),
    "estimate": lambda quillan: quillan.Quillan_Percentage(1, 1000, 150000, 500, "player", True),
}


@pytest.fixture
def c_wheel(quillan, monkeypatch):
    monkeypatch.setattr(quillan.Percentages, "spin_wheel", itertools.cycle([19, 1]).__next__)


@pytest.fixture
def interrupt_after():
    """Arms a timer whose handler raises KeyboardInterrupt; answers when it fired."""

    def handler(signum, frame):
        raise KeyboardInterrupt

    previous = signal.signal(signal.SIGALRM, handler)

    def arm(delay):
        fires = time.monotonic() + delay
        signal.setitimer(signal.ITIMER_REAL, delay)
        return fires

    yield arm
    signal.setitimer(signal.ITIMER_REAL, 0)
    signal.signal(signal.SIGALRM, previous)


@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_a_keyboard_interrupt_arrives_at_once_and_the_module_works_on(
    quillan, c_wheel, interrupt_after, scripted_wheel, call
):
    fired = interrupt_after(0.05)
    with pytest.raises(KeyboardInterrupt):
        call(quillan)
    assert time.monotonic() - fired < 0.1
    scripted_wheel([1])
    assert quillan.Quillan_Simulator(1, 1000, 18, 500) == "yes"
    assert quillan.Quillan_Percentage(1, 1000, 0, 500, "player", True) == 100.0


@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_other_threads_keep_running_during_the_call(quillan, c_wheel, interrupt_after, call):
    ticks = []
    stop = threading.Event()

    def ticker():
        while not stop.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.001)

    thread = threading.Thread(target=ticker)
    thread.start()
    try:
        started = time.monotonic()
        interrupt_after(0.5)
        with pytest.raises(KeyboardInterrupt):
            call(quillan)
        ended = time.monotonic()
    finally:
        stop.set()
        thread.join()
    assert sum(started < tick < ended for tick in ticks) >= 10


@pytest.fixture
def switch_interval():
    """Sets the interpreter's switch interval for one test."""
    previous = sys.getswitchinterval()
    yield sys.setswitchinterval
    sys.setswitchinterval(previous)


# The shortest the interpreter keeps above 0, a long one, and the longest it
# takes (2**64 microseconds, less what does not survive the conversion).
@pytest.mark.parametrize("interval", [1e-6, 1e10, 18446744073709.0])
def test_any_switch_interval_the_interpreter_takes_paces_the_loops(quillan, c_wheel, switch_interval, interval):
    switch_interval(interval)
    assert sys.getswitchinterval() == interval
    # About 11000 spins, during which the loop pauses several times.
    assert quillan.Quillan_Simulator(1, 1000, 100000, 500) == "yes"
    assert quillan.Quillan_Percentage(1, 1000, 100, 500, "player", True) == 100.0
