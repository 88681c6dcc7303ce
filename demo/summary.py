"""What a played session left with the host, and whether the table agrees."""

import dataclasses
import email
import os
from decimal import Decimal

from demo.stand_ins import Tavarin


def exact(amount):
    """An amount as the table keeps it: a float at its shortest decimal form."""
    return Decimal(repr(amount)) if isinstance(amount, float) else Decimal(amount)


def readable(amount):
    """An exact amount with its thousands marked and no trailing zeros: 14,940, 17.5."""
    whole = amount.to_integral_value()
    return f"{whole if amount == whole else amount.normalize():,f}"


def sender_of(path):
    with open(path, "rb") as file:
        return email.message_from_binary_file(file)["From"]


@dataclasses.dataclass
class Summary:
    outcome: str
    reason: str
    balance: object
    profit: Decimal
    duration: str
    bets: int
    unsettled: int
    ledger: Decimal
    folder: str
    email: str
    graph: str | None
    real_seconds: float

    @classmethod
    def of(cls, table, graphs, real_seconds):
        records = Tavarin.records()
        record = records["data"][-1]
        spins, _ = records["lists"][-2:]
        # Written now, with the outcome under its title: the window may stay open long after.
        graph = graphs[-1].save_svg() if graphs else None
        return cls(
            outcome=record[7],
            reason=records["reasons"][-1].text,
            balance=record[6],
            profit=exact(record[6]) - exact(record[4]),
            duration=record[8],
            bets=spins[-1],
            unsettled=len(table.bets),
            ledger=Tavarin.ledger(),
            folder=Tavarin.output_folder(),
            email=records["emails"][-1],
            graph=graph,
            real_seconds=real_seconds,
        )

    def ledger_agrees(self):
        return self.unsettled == 0 and exact(self.balance) == self.ledger

    def balance_against_start(self):
        if self.profit == 0:
            return "the balance ended at the start"
        side = "above" if self.profit > 0 else "below"
        return f"the balance ended {readable(abs(self.profit))} {side} the start"

    def report(self, options):
        ledger = (
            "agrees with the session's balance"
            if self.ledger_agrees()
            else f"DISAGREES: the table holds {self.ledger}, {self.unsettled} bet(s) unsettled"
        )
        lines = [
            ("outcome", f"{self.outcome}: {self.reason}; {self.balance_against_start()}"),
            (
                "balance",
                (
                    f"{self.balance} (started at {options.initial_balance}, goal +{options.goal}, "
                    f"loss limit {options.max_loss}, base unit {options.base_unit})"
                ),
            ),
            ("bets settled", self.bets),
            ("duration", f"{self.duration} on the table's clock ({self.real_seconds:.1f} s real)"),
            (
                "record",
                f"{self.folder}/sessions.csv and balance_lists.jsonl "
                f"(every run's rows: {os.path.dirname(self.folder)}/sessions.csv)",
            ),
            ("e-mail", f"{self.email} (from {sender_of(self.email)})"),
            ("graph", self.graph or "not shown (--no-graph)"),
            ("ledger", f"{self.ledger}: {ledger}"),
        ]
        return "\n".join(["Session report"] + [f"  {name:<15}{value}" for name, value in lines])
