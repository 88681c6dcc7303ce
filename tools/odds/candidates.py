"""Which base units are estimated, and which one a search over them picks."""


def ineligibility(settings):
    """Why the host scores a base unit 0 unplayed (above the goal, the initial balance or the
    loss limit), or None when it is eligible."""
    base_unit = settings.base_unit
    for name, limit in (("goal", settings.goal), ("initial balance", settings.initial_balance),
                        ("loss limit", settings.max_loss)):
        if not base_unit <= limit:
            return f"above the {name} {limit}"
    return None


def first_best(base_units, scores):
    """The base unit with the highest score and that score; ties go to the earlier one."""
    best = max(scores)
    return base_units[scores.index(best)], best
