"""Which base units are estimated, and which one each rule picks."""


def ineligibility(settings):
    """Why the host scores a base unit 0 unplayed (above the goal, the initial balance or the
    loss limit), or None when it is eligible."""
    base_unit = settings.base_unit
    for name, limit in (
        ("goal", settings.goal),
        ("initial balance", settings.initial_balance),
        ("loss limit", settings.max_loss),
    ):
        if not base_unit <= limit:
            return f"above the {name} {limit}"
    return None


def choices(candidates):
    """The candidate each rule chooses, by rule: "host", the highest estimate (the plug-in's
    own search); "chance", the highest exact chance; "loss", the highest expected profit. Only
    a candidate that places a bet is ever chosen; a rule that lacks a figure it needs, or
    finds no candidate that plays, is left out."""
    chosen = {}
    playing = [c for c in candidates if c.plays]
    if not playing:
        return chosen
    if all(c.estimate is not None for c in playing):
        chosen["host"] = _first_best_candidate(playing, [c.estimate for c in playing])
    if all(c.profile for c in playing):
        chosen["chance"] = _first_best_candidate(playing, [c.profile.goal for c in playing])
        chosen["loss"] = _first_best_candidate(playing, [c.profile.profit for c in playing])
    return chosen


def _first_best_candidate(candidates, scores):
    """Ties go to the earlier candidate, as in the plug-in's search."""
    return candidates[scores.index(max(scores))]
