"""The functions each native module binds, in the order it binds them, with
their parameters."""

QUILLAN = {
    "read_data_from_file": ("file_path",),
    "process_quillan": ("data",),
    "Quillan_Strategy": (
        "casino",
        "table",
        "currency",
        "base_unit",
        "initial_balance",
        "goal",
        "max_loss",
        "number",
        "to_addr",
        "version",
        "liveStats",
    ),
    "Quillan_Simulator": ("base_unit", "initial_balance", "goal", "max_loss"),
    "Quillan_Percentage": ("base_unit", "initial_balance", "goal", "max_loss", "username", "already_checked"),
    "Quillan_Optimal_Base_Unit": ("casino", "table", "currency", "initial_balance", "goal", "max_loss", "username"),
}

INSTALLER = {
    "add_code_after_line": ("file_path", "code_to_add", "target_line"),
    "add_code_after_two_lines": ("file_path", "code_to_add", "target_line"),
    "add_code_after_three_lines": ("file_path", "code_to_add", "target_line"),
}
