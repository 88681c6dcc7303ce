"""The simulated live table the demo plays on, as the analysis assumes it too."""

from decimal import Decimal

OPEN_SECONDS = 15.0
"""Betting is open."""
CLOSED_SECONDS = 5.0
"""Betting is closed while the ball runs."""
RESULT_SECONDS = 4.0
"""The winning number is shown and bets are settled."""
SECONDS_PER_GAME = OPEN_SECONDS + CLOSED_SECONDS + RESULT_SECONDS
"""One game at the table: a bet of the session takes one game."""
TABLE_LIMIT = 500
"""The largest stake the table takes on one number."""


CHIPS = (0.1, 0.2, 0.5, 1, 2, 5, 10, 25, 100, 500)
"""The chip values the demo's table takes, and the analysis's --chips unless told."""


def chips_refusal(values):
    """Why a table with these chip values could not make every stake of a multiple of its
    smallest chip, or None. The table splits a stake largest chip first: that always works
    when every chip is a multiple of the smallest one, and can fail otherwise."""
    smallest = min(_exact(value) for value in values)
    uneven = [value for value in values if _exact(value) % smallest]
    if uneven:
        return (
            f"--chips {' '.join(map(str, values))}: {uneven[0]} is not a multiple of the smallest chip {smallest}, "
            f"so the table's split, largest chip first, could not make every stake"
        )
    return None


def unmade(base_unit, values):
    """Why the table's chips cannot make this base unit on a number, or None: every stake a
    number is a whole number of base units, so a base unit the chips make is all it takes."""
    if not values:
        return None
    smallest = min(_exact(value) for value in values)
    if _exact(base_unit) % smallest:
        return f"the table's chips cannot make {base_unit} a number (a multiple of {smallest} is)"
    return None


def _exact(amount):
    """An amount as the decimal it is written as."""
    return Decimal(repr(amount))
