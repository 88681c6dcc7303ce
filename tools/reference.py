"""The simulator and the estimate in plain Python, as a user would otherwise
run them: the yardstick the native module is measured against, and the
reference its results are checked against.

Module-level names are looked up at each use, as in the native module:
``Percentages`` at every spin, ``Quillan_Simulator`` at every run.
"""

import Percentages


def Quillan_Simulator(base_unit, initial_balance, goal, max_loss, with_balance=False):
    """The answer, "yes" when the session reaches its goal and "no" otherwise;
    with `with_balance`, the answer and the balance the session ended with
    (a flag rather than a wrapper: the benchmark counts this function's work)."""
    balance = initial_balance
    initial_balance_1 = initial_balance
    fibonacci = [1, 2]
    bet_sequence_index = 0
    successive_wins = 0
    while (
        balance >= (initial_balance - max_loss) + 18 * fibonacci[bet_sequence_index] * base_unit
        and balance < initial_balance + goal
    ):
        result = Percentages.spin_wheel()
        balance = balance - 18 * fibonacci[bet_sequence_index] * base_unit
        if 1 <= result <= 18:
            successive_wins += 1
            balance += round(36 * fibonacci[bet_sequence_index] * base_unit, 2)
            balance = round(balance, 2)
            if balance > initial_balance_1:
                initial_balance_1 = balance
                successive_wins = 2
            if successive_wins == 2:
                fibonacci = [1, 2]
                successive_wins = 0
                bet_sequence_index = 0
            elif successive_wins == 1:
                if bet_sequence_index - 1 < 0:
                    bet_sequence_index = 0
                    successive_wins = 0
                else:
                    bet_sequence_index -= 1
                    if bet_sequence_index == 0:
                        successive_wins = 0
        else:
            successive_wins = 0
            if bet_sequence_index + 1 >= len(fibonacci):
                fibonacci.append(fibonacci[-1] + fibonacci[-2])
            bet_sequence_index += 1
    answer = "yes" if balance >= initial_balance + goal else "no"
    return (answer, balance) if with_balance else answer


def Quillan_Percentage(base_unit, initial_balance, goal, max_loss, username, already_checked):
    if not already_checked:
        print("Please wait while calculating the probability ...")
    result = 0
    repetition = 10000
    for _ in range(repetition):
        if Quillan_Simulator(base_unit, initial_balance, goal, max_loss) == "yes":
            result += 1
    return result * 100 / repetition
