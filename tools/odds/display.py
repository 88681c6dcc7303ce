"""How figures are written for a reader: chances in percent with four decimals, money with
two decimals unless that would hide a small amount or claim digits a bound does not give."""

import math
from fractions import Fraction


def percent(probability):
    return f"{float(probability) * 100:.4f}%"


def money(amount, bound=None):
    """Two decimals; two significant digits below 0.1, where two decimals would lose most of
    a small amount or round it to 0.00; fewer where ``bound``, the largest error of the figure, reaches past them:
    the figure is then rounded to the bound's leading digit and the bound stated."""
    value = float(amount)
    if bound is not None and bound >= Fraction(1, 200):
        place = math.floor(math.log10(bound))
        shown = round(value, -place)
        return f"{shown:,.{max(0, -place)}f} (± {rounded_up(bound)})"
    places = decimals(value)
    if places != 2:
        return f"{value:.{places}f}"
    return f"{value:,.2f}"


def decimals(value):
    """The decimals an amount of money is shown with: two, and two significant digits below 0.1."""
    if value and abs(value) < 0.1:
        return 1 - math.floor(math.log10(abs(value)))
    return 2


def plain(amount):
    """An amount as a user writes it: 661.44, 514, 0.0002; computed sums such as
    366.65999999999997 shown as the money they are."""
    if isinstance(amount, int):
        return str(amount)
    return format(float(amount), ".12g")


def rounded_up(bound):
    """A positive Fraction with two significant digits, never below it."""
    if bound <= 0:
        return "0"
    exponent = math.floor(math.log10(bound))
    mantissa = math.ceil(bound / Fraction(10) ** (exponent - 1))
    if mantissa >= 100:
        mantissa, exponent = math.ceil(Fraction(mantissa, 10)), exponent + 1
    return f"{mantissa // 10}.{mantissa % 10}e{exponent:+03d}"


def duration(seconds):
    """About how long, in the unit a reader expects."""
    seconds = float(seconds)
    if seconds < 90:
        return f"about {counted(max(1, round(seconds)), 'second')}"
    minutes = round(seconds / 60)
    if minutes < 90:
        return f"about {minutes} minutes"
    return f"about {minutes // 60} h {minutes % 60:02d} min"


def counted(count, noun):
    """``count`` of ``noun``, in the plural unless one."""
    return f"{count:,} {noun}" if count == 1 else f"{count:,} {noun}s"


def table(rows):
    """Rows of cells as aligned columns."""
    widths = [max(len(row[column]) for row in rows) for column in range(len(rows[0]))]
    for row in rows:
        yield "  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()


def timed(expected, elapsed):
    """ "about 11 s, 4 s so far": what a wait is expected to take beside what it has taken."""
    so_far = f"{elapsed:.0f} s so far"
    if expected is None:
        return so_far
    return f"{duration(expected)}, {so_far}".replace(" seconds", " s")
