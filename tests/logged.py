"""Numbers that write every operation they take part in to a shared log, so a
test can hold the module's order of evaluation against plain Python's."""


class Logged:
    """A number that records each operation on it, and on the numbers made
    from it, in a log it shares with them."""

    def __init__(self, value, log):
        self.value = value
        self.log = log

    def _record(self, name, other):
        self.log.append((name, self.value, getattr(other, "value", other)))

    def _arithmetic(name, operation):
        def method(self, other):
            self._record(name, other)
            return Logged(operation(self.value, getattr(other, "value", other)), self.log)

        return method

    def _comparison(name, operation):
        def method(self, other):
            self._record(name, other)
            return operation(self.value, getattr(other, "value", other))

        return method

    __add__ = _arithmetic("+", lambda a, b: a + b)
    __radd__ = _arithmetic("r+", lambda a, b: b + a)
    __iadd__ = _arithmetic("+=", lambda a, b: a + b)
    __sub__ = _arithmetic("-", lambda a, b: a - b)
    __rsub__ = _arithmetic("r-", lambda a, b: b - a)
    __mul__ = _arithmetic("*", lambda a, b: a * b)
    __rmul__ = _arithmetic("r*", lambda a, b: b * a)
    __round__ = _arithmetic("round", round)
    __eq__ = _comparison("==", lambda a, b: a == b)
    __ne__ = _comparison("!=", lambda a, b: a != b)
    __lt__ = _comparison("<", lambda a, b: a < b)
    __le__ = _comparison("<=", lambda a, b: a <= b)
    __gt__ = _comparison(">", lambda a, b: a > b)
    __ge__ = _comparison(">=", lambda a, b: a >= b)

    def __hash__(self):
        return hash(self.value)
