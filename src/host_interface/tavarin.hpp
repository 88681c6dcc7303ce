// The host application's main module: table automation, storage, reporting.
// Every table operation takes the session's casino and table first.
#pragma once

#include "host_interface/host_call.hpp"

namespace host_interface::tavarin {

using support::Borrowed;
using support::Ref;

inline Ref max_bets(Borrowed casino, Borrowed table) { return call_host<"Tavarin", "max_bets">(casino, table); }
inline Ref is_light(Borrowed casino, Borrowed table) { return call_host<"Tavarin", "is_light">(casino, table); }
inline Ref mute(Borrowed casino, Borrowed table) { return call_host<"Tavarin", "mute">(casino, table); }
inline Ref speak_message() { return call_host<"Tavarin", "speak_message">(); }
inline Ref can_I_bet(Borrowed casino, Borrowed table) { return call_host<"Tavarin", "can_I_bet">(casino, table); }

inline Ref bet_time_closed(Borrowed casino, Borrowed table)
{
    return call_host<"Tavarin", "bet_time_closed">(casino, table);
}

inline Ref adjust_length_section(Borrowed casino, Borrowed table, Borrowed length)
{
    return call_host<"Tavarin", "adjust_length_section">(casino, table, length);
}

inline Ref chat_opened(Borrowed casino, Borrowed table) { return call_host<"Tavarin", "chat_opened">(casino, table); }
inline Ref click_at_chat(Borrowed casino, Borrowed table)
{
    return call_host<"Tavarin", "click_at_chat">(casino, table);
}
inline Ref write_on_chat(Borrowed casino, Borrowed table)
{
    return call_host<"Tavarin", "write_on_chat">(casino, table);
}

inline Ref scan_data(Borrowed casino, Borrowed table, Borrowed currency, Borrowed balance, Borrowed initial_balance,
                     Borrowed version, Borrowed number)
{
    return call_host<"Tavarin", "scan_data">(casino, table, currency, balance, initial_balance, version, number);
}

inline Ref detect_dealer(Borrowed casino, Borrowed table)
{
    return call_host<"Tavarin", "detect_dealer">(casino, table);
}

inline Ref result_check(Borrowed casino, Borrowed table, Borrowed one)
{
    return call_host<"Tavarin", "result_check">(casino, table, one);
}

inline Ref find_best_combination(Borrowed casino, Borrowed table, Borrowed currency, Borrowed stake_per_number,
                                 Borrowed version)
{
    return call_host<"Tavarin", "find_best_combination">(casino, table, currency, stake_per_number, version);
}

inline Ref click_at_base_unit(Borrowed casino, Borrowed table, Borrowed currency, Borrowed chip_value, Borrowed balance,
                              Borrowed initial_balance, Borrowed version)
{
    return call_host<"Tavarin", "click_at_base_unit">(casino, table, currency, chip_value, balance, initial_balance,
                                                      version);
}

inline Ref click_on_the_wheel(Borrowed casino, Borrowed table, Borrowed number)
{
    return call_host<"Tavarin", "click_on_the_wheel">(casino, table, number);
}

inline Ref click_on_number(Borrowed casino, Borrowed table, Borrowed number)
{
    return call_host<"Tavarin", "click_on_number">(casino, table, number);
}

inline Ref format_time(Borrowed seconds) { return call_host<"Tavarin", "format_time">(seconds); }
inline Ref save_balance(Borrowed values) { return call_host<"Tavarin", "save_balance">(values); }
inline Ref save_data(Borrowed record) { return call_host<"Tavarin", "save_data">(record); }

// The session report: eleven arguments by position and the sender by keyword.
inline Ref send_email(Borrowed casino, Borrowed table, Borrowed to_addr, Borrowed result, Borrowed currency,
                      Borrowed base_unit, Borrowed initial_balance, Borrowed balance, Borrowed goal,
                      Borrowed total_time, Borrowed strategy_name, Borrowed from_addr)
{
    return support::call_with_keyword(host_operation<"Tavarin", "send_email">(), support::str<"from_addr">(), from_addr,
                                      casino, table, to_addr, result, currency, base_unit, initial_balance, balance,
                                      goal, total_time, strategy_name);
}

inline Ref get_base_units(Borrowed casino, Borrowed table, Borrowed currency)
{
    return call_host<"Tavarin", "get_base_units">(casino, table, currency);
}

} // namespace host_interface::tavarin
