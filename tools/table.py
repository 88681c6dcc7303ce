"""The simulated live table the demo plays on, as the analysis assumes it too."""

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
