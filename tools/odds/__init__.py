"""Win odds and risk of the money settings: the module's estimate beside the exact risk
profile of a session.

``python -m tools.odds --help`` shows the command; :func:`tools.odds.exact.exact_outcome`
(fractions) and :func:`tools.odds.solving.fast_outcome` (doubles with a proved error bound) are
the solvers on their own.
"""
