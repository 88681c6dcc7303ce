"""Win odds of the money settings: the module's estimate beside the exact probability.

``python -m tools.odds --help`` shows the command; :func:`tools.odds.exact.exact_probability`
is the solver on its own.
"""
