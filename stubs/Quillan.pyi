"""The Corvane Mark strategy: the live session, its form data and the offline analysis."""

from types import ModuleType
from typing import Any, Literal

Tavarin: ModuleType
time: ModuleType
datetime: type
os: ModuleType
Percentages: ModuleType
tk: ModuleType
messagebox: ModuleType
json: ModuleType
Live_Graph: ModuleType

def read_data_from_file(file_path: str) -> Any: ...
def process_quillan(data: dict[str, Any]) -> Any: ...
def Quillan_Strategy(
    casino: Any,
    table: Any,
    currency: Any,
    base_unit: float,
    initial_balance: float,
    goal: float,
    max_loss: float,
    number: int,
    to_addr: str,
    version: Any,
    liveStats: object,
) -> None: ...
def Quillan_Simulator(base_unit: float, initial_balance: float, goal: float, max_loss: float) -> Literal["yes", "no"]: ...
def Quillan_Percentage(
    base_unit: float, initial_balance: float, goal: float, max_loss: float, username: Any, already_checked: object
) -> float: ...
def Quillan_Optimal_Base_Unit(
    casino: Any, table: Any, currency: Any, initial_balance: float, goal: float, max_loss: float, username: Any
) -> tuple[Any, float]: ...
