"""What the benchmark measures: four money settings, each on two wheels."""

# (base_unit, initial_balance, goal, max_loss): ints, floats, and sessions of
# different lengths, from about 2 to about 11 spins on average.
SETTINGS = (
    (1, 1000, 100, 500),
    (0.5, 250.0, 50.0, 200.0),
    (2, 500, 20, 300),
    (1, 100, 50, 100),
)

# Every run of every variant starts the stand-in wheel from this seed.
SEED = 1
