"""Amounts as the stand-in host writes them for a user to read."""


def amount_text(value):
    """An amount as a user reads it: 1000, 982.5, 0.3."""
    return f"{value:.2f}".rstrip("0").rstrip(".") if isinstance(value, float) else str(value)
