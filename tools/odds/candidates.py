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
    """The candidate each rule chooses, by rule: "host", the highest estimate (the host's
    search); "chance", the highest exact chance; "loss", the highest expected profit among
    the candidates that play at all. A rule that lacks a figure it needs is left out."""
    chosen = {}
    if all(c.estimate is not None for c in candidates):
        chosen["host"] = _first_best_candidate(candidates, [c.estimate for c in candidates])
    if all(c.ineligible or c.profile for c in candidates):
        chosen["chance"] = _first_best_candidate(candidates, [c.profile.goal if c.profile else 0 for c in candidates])
        playing = [c for c in candidates if c.profile and c.profile.spins > 0]
        if playing:
            chosen["loss"] = _first_best_candidate(playing, [c.profile.profit for c in playing])
    return chosen


def _first_best_candidate(candidates, scores):
    """Ties go to the earlier candidate, as in the host's search."""
    return candidates[scores.index(max(scores))]
