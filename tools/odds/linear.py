"""Exact solution of a small square linear system over fractions."""


def solve(rows, constants):
    """The x with ``rows`` · x = ``constants``, for a non-singular system of Fractions.

    Gauss-Jordan elimination on a copy; ``rows`` is a list of equal-length lists.
    """
    augmented = [row + [constant] for row, constant in zip(rows, constants)]
    size = len(augmented)
    for column in range(size):
        pivot = next(r for r in range(column, size) if augmented[r][column])
        augmented[column], augmented[pivot] = augmented[pivot], augmented[column]
        leading = augmented[column]
        scale = leading[column]
        leading[:] = [entry / scale for entry in leading]
        for r, row in enumerate(augmented):
            factor = row[column]
            if r != column and factor:
                row[:] = [entry - factor * lead for entry, lead in zip(row, leading)]
    return [row[-1] for row in augmented]
