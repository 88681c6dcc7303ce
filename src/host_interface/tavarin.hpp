// The host application's main module: table automation, storage, reporting.
#pragma once

#include "host_interface/host_call.hpp"

namespace host_interface::tavarin {

using support::Borrowed;
using support::LoadedModule;
using support::Ref;

// One table the host plays on, bound once with the module whose call plays
// it: every table operation takes the casino and the table first.
class Table {
public:
    // Stores a reference and two borrowed objects and takes ownership of none, so a Table must not
    // outlive the call that binds it, and the module must not be a temporary.
    Table(const LoadedModule& module, Borrowed casino, Borrowed table) noexcept
        : module_(module), casino_(casino), table_(table)
    {}

    // The results here are the host's own objects, handed on unconverted: a caller that wants a
    // truth value or a number has to convert it and deal with a failure of that conversion.
    Ref max_bets() const { return operation<"max_bets">(); }
    Ref is_light() const { return operation<"is_light">(); }
    Ref mute() const { return operation<"mute">(); }
    Ref can_I_bet() const { return operation<"can_I_bet">(); }
    Ref bet_time_closed() const { return operation<"bet_time_closed">(); }
    Ref adjust_length_section(Borrowed length) const { return operation<"adjust_length_section">(length); }
    Ref chat_opened() const { return operation<"chat_opened">(); }
    Ref click_at_chat() const { return operation<"click_at_chat">(); }
    Ref write_on_chat() const { return operation<"write_on_chat">(); }

    // The parameters share one type, so two swapped arguments still compile. The order here is the
    // order in which the host function receives them, after the casino and the table.
    Ref scan_data(Borrowed currency, Borrowed balance, Borrowed initial_balance, Borrowed version,
                  Borrowed number) const
    {
        return operation<"scan_data">(currency, balance, initial_balance, version, number);
    }

    Ref detect_dealer() const { return operation<"detect_dealer">(); }
    Ref result_check(Borrowed one) const { return operation<"result_check">(one); }

    Ref find_best_combination(Borrowed currency, Borrowed stake_per_number, Borrowed version) const
    {
        return operation<"find_best_combination">(currency, stake_per_number, version);
    }

    // The balance precedes the initial balance here as in scan_data, whereas send_email takes the
    // initial balance first.
    Ref click_at_base_unit(Borrowed currency, Borrowed chip_value, Borrowed balance, Borrowed initial_balance,
                           Borrowed version) const
    {
        return operation<"click_at_base_unit">(currency, chip_value, balance, initial_balance, version);
    }

    Ref click_on_the_wheel(Borrowed number) const { return operation<"click_on_the_wheel">(number); }
    Ref click_on_number(Borrowed number) const { return operation<"click_on_number">(number); }

    // The session report: eleven arguments by position and the sender by keyword.
    Ref send_email(Borrowed to_addr, Borrowed result, Borrowed currency, Borrowed base_unit, Borrowed initial_balance,
                   Borrowed balance, Borrowed goal, Borrowed total_time, Borrowed strategy_name,
                   Borrowed from_addr) const
    {
        // Goes round operation(), which passes arguments by position only. The casino and the
        // table therefore have to be listed by hand, and the keyword's name and value come before
        // the positional arguments in this helper's own parameter order.
        return support::call_with_keyword(host_operation<"Tavarin", "send_email">(module_), support::str<"from_addr">(),
                                          from_addr, casino_, table_, to_addr, result, currency, base_unit,
                                          initial_balance, balance, goal, total_time, strategy_name);
    }

    Ref get_base_units(Borrowed currency) const { return operation<"get_base_units">(currency); }

private:
    // The operation's name is a template argument, so it is fixed at compile time, while the
    // function behind it is looked up at each call. For example, click_on_number(n) calls
    // Tavarin.click_on_number(casino, table, n).
    template <support::Literal Operation, class... Arguments> Ref operation(const Arguments&... arguments) const
    {
        return call_host<"Tavarin", Operation>(module_, casino_, table_, arguments...);
    }

    // A reference rather than a copy: lookups go through the caller's module object, which has to
    // stay alive as long as the Table.
    const LoadedModule& module_;
    Borrowed casino_; // the call that binds the table keeps both alive
    Borrowed table_;
};

// This function and those after it stand outside Table because the host takes no casino or table
// for them.
inline Ref speak_message(const LoadedModule& module) { return call_host<"Tavarin", "speak_message">(module); }
inline Ref format_time(const LoadedModule& module, Borrowed seconds)
{
    return call_host<"Tavarin", "format_time">(module, seconds);
}
// The values go over as one argument and are not unpacked.
inline Ref save_balance(const LoadedModule& module, Borrowed values)
{
    return call_host<"Tavarin", "save_balance">(module, values);
}
inline Ref save_data(const LoadedModule& module, Borrowed record)
{
    return call_host<"Tavarin", "save_data">(module, record);
}

} // namespace host_interface::tavarin
