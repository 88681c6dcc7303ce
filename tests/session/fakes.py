"""Recording fakes of the host for the live session: a table whose answers are
scripted, a virtual clock, the live graph and the window toolkit. They all
write to one log, so that a test sees the order of everything the session did."""

import types


class Script:
    """Answers given in turn; past the end, `then` (a value or a function of the
    call's arguments) or, without it, an AssertionError, so that a session that
    should have stopped cannot run on unnoticed."""

    _none = object()

    def __init__(self, *answers, then=_none):
        self._answers = list(answers)
        self._then = then

    def __call__(self, *args):
        if self._answers:
            return self._answers.pop(0)
        if self._then is Script._none:
            raise AssertionError("the session asked for more answers than scripted")
        return self._then(*args) if callable(self._then) else self._then


def default_answers():
    """A quiet table that is always open, dealt by Anna, whose history counts
    +1 and whose every stake is one chip; its results must be scripted."""
    return {
        "max_bets": [100, 200],
        "is_light": False,
        "can_I_bet": True,
        "bet_time_closed": True,
        "chat_opened": True,
        "scan_data": [[32], "Anna"],
        "detect_dealer": "Anna",
        "result_check": Script(),
        "find_best_combination": lambda casino, table, currency, stake, version: {stake: 1},
        "format_time": lambda seconds: f"{seconds}s",
    }


class Log(list):
    """Events as tuples: (operation, *arguments)."""

    def of(self, name):
        return [event[1:] for event in self if event[0] == name]

    def names(self):
        return [event[0] for event in self]


class ScriptedTable:
    """Stands in for Tavarin: every operation is recorded, then answered from
    `answers` (a constant, a Script or a function of the arguments)."""

    def __init__(self, log, answers):
        self._log = log
        self._answers = answers

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)

        def operation(*args, **keywords):
            self._log.append((name, *args, *keywords.items()))
            answer = self._answers.get(name)
            return answer(*args) if callable(answer) else answer

        return operation


class Clock:
    """Stands in for the time module: virtual seconds, each sleep logged.
    time() answers the `readings` first, in turn."""

    def __init__(self, log):
        self._log = log
        self.readings = []
        self.now = 0.0

    def time(self):
        self._log.append(("time",))
        return self.readings.pop(0) if self.readings else self.now

    def sleep(self, seconds):
        self._log.append(("sleep", seconds))
        self.now += seconds


class Graph:
    """One live graph; the lists are copied as they are at each update."""

    def __init__(self, log):
        self._log = log

    def update_graph(self, label, xs, ys, stake):
        self._log.append(("update_graph", label, list(xs), list(ys), stake))

    def keep_alive(self):
        self._log.append(("keep_alive",))

    def run(self):
        self._log.append(("run",))


def graph_point(xs, ys, stake):
    """The events of the session drawing one point of its balance graph."""
    return [("update_graph", "Corvane mark", xs, ys, stake), ("keep_alive",)]


def graph_module(log):
    def live_graph(*args):
        log.append(("LiveGraph", *args))
        return Graph(log)

    return types.SimpleNamespace(LiveGraph=live_graph)


class Exited(Exception):
    """Raised by the fake process exit, which must not end the test run."""


class Root:
    """The toolkit's root window."""

    def __init__(self, log):
        self._log = log

    def withdraw(self):
        self._log.append(("withdraw",))

    def attributes(self, *args):
        self._log.append(("attributes", *args))

    def destroy(self):
        self._log.append(("destroy",))


def window_toolkit(log, exit_raises=True):
    """Fakes of tk, messagebox and os for the refusal of a table, and the root
    window that tk makes."""
    root = Root(log)

    def make_root():
        log.append(("Tk",))
        return root

    def show_error(title, message, **options):
        log.append(("showerror", title, message, *options.items()))

    def exit_now(status):
        log.append(("_exit", status))
        if exit_raises:
            raise Exited(status)

    tk = types.SimpleNamespace(Tk=make_root)
    messagebox = types.SimpleNamespace(showerror=show_error)
    return tk, messagebox, types.SimpleNamespace(_exit=exit_now), root
