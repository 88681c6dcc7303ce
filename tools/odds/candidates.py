"""Which base units are estimated, and which one a search over them picks."""


def eligible(settings):
    """A base unit above the goal, the initial balance or the loss limit scores 0 unplayed."""
    base_unit = settings.base_unit
    return (base_unit <= settings.goal and base_unit <= settings.initial_balance
            and base_unit <= settings.max_loss)


def first_best(base_units, scores):
    """The base unit with the highest score and that score; ties go to the earlier one."""
    best = max(scores)
    return base_units[scores.index(best)], best
