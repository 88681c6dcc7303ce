"""What the benchmark measures: seven money settings, each on two wheels."""

# (base_unit, initial_balance, goal, max_loss): ints, floats, and sessions of
# different lengths, from about 2 to about 11 spins on average; then ints and
# floats mixed, as a player types them, each beside the same amounts all in
# floats.
SETTINGS = (
    (1, 1000, 100, 500),
    (0.5, 250.0, 50.0, 200.0),
    (2, 500, 20, 300),
    (1, 100, 50, 100),
    (0.5, 250, 50, 200),  # an int balance with a float base unit
    (2, 500.0, 20.0, 300.0),  # a float balance with an int base unit
    (2.0, 500.0, 20.0, 300.0),
)

# Every run of every variant starts the stand-in wheel from this seed.
SEED = 1


def is_mixed(settings):
    return len({type(amount) for amount in settings}) > 1


def in_floats(settings):
    """The same amounts, every one a float."""
    return tuple(float(amount) for amount in settings)
