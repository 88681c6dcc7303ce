"""Command-line values as the host would pass them."""


def amount(text):
    """A money amount as the host passes it: an int when written as one, else a float."""
    try:
        return int(text)
    except ValueError:
        return float(text)
