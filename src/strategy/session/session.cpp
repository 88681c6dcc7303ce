/*
 * Runs one session from the host's call to its report. The refusals come first, then the
 * constructor gathers the starting state, the table is prepared and scanned, and passes are played
 * until the stop check says no. Building the session already has outside effects: when the spin
 * count is 0 it waits for the form file and empties it, so refusals must stay ahead of it.
 */
#include "strategy/session/session.hpp"

#include "strategy/builtins.hpp"
#include "strategy/session/refusal.hpp"
#include "strategy/session/state.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/lists.hpp"

namespace strategy::live {

namespace tavarin = host_interface::tavarin;
using support::str;

namespace {

// APPDATA/Orvelle/form_data.txt, its folder made if missing.
Ref form_data_path(const LoadedModule& module)
{
    const Ref app_data = support::environment_variable(module, str<"APPDATA">());
    // An unset variable arrives as None and is reported here by name, before any path is joined
    // from it.
    if (app_data.get() == Py_None) {
        support::raise(PyExc_RuntimeError,
                       "APPDATA is not set: the form data file (Orvelle/form_data.txt under APPDATA) cannot be found");
    }
    const Ref folder = support::call_method(support::os_path(module), str<"join">(), app_data, str<"Orvelle">());
    const Ref make_folders = support::attribute(support::os(module), str<"makedirs">());
    support::call_with_keyword(make_folders, str<"exist_ok">(), support::borrow(Py_True), folder);
    return support::call_method(support::os_path(module), str<"join">(), folder, str<"form_data.txt">());
}

Ref read_form_data(const LoadedModule& module, Borrowed file_path)
{
    return support::call(support::global<"read_data_from_file">(module), file_path);
}

// The data read stays with this session; the host writes the next.
void consume_form_data(const LoadedModule& module, Borrowed file_path)
{
    // Opening for writing truncates the file, so closing it at once leaves it empty.
    const Ref file = support::call(builtin<"open">(module), file_path, str<"w">());
    support::call_method(file, str<"close">());
}

// How many past spins the scans read: `number` itself, or for 0 the count the
// user entered in the host's settings form. The form data is read, consumed
// (the file is emptied) and, while none is waiting, read again until the
// host writes it.
Ref chosen_spin_count(const LoadedModule& module, Borrowed number)
{
    // A nonzero count is returned as it came, and neither the file nor its folder is touched.
    if (!support::equal(number, support::make_int(0))) {
        return Ref::own(number);
    }
    const Ref file_path = form_data_path(module);
    Ref data = read_form_data(module, file_path);
    // The file is emptied only after the read; the other way round, settings already waiting would
    // be lost.
    consume_form_data(module, file_path);
    while (support::equal(data, support::borrow(Py_None))) {
        data = read_form_data(module, file_path);
    }
    const Ref number_value = support::call(support::global<"process_quillan">(module), data);
    // Conversion to int drops a fraction, so 12.7 would become 12.
    return support::check(PyNumber_Long(number_value.get()));
}

Ref max_straight_up(const tavarin::Table& table)
{
    const Ref max_bets = table.max_bets();
    return support::check(PyObject_GetItem(max_bets.get(), support::make_int(0).get()));
}

} // namespace

Ref session_body(const LoadedModule& module, const Arguments& arguments)
{
    if (is_refused_table(arguments.table)) {
        refuse_table(module);
        return Ref::own(support::borrow(Py_None));
    }
    refuse_live_session_that_cannot_end(module, arguments);
    LiveSession live_session(module, arguments);
    live_session.prepare_table();
    live_session.scan();
    live_session.open_live_graph();
    // The check runs before each pass, the first included, so a session may play nothing and still
    // be reported. An exception from a pass skips the report.
    while (live_session.may_go_on()) {
        live_session.play_pass();
    }
    live_session.report();
    return Ref::own(support::borrow(Py_None));
}

// Members are initialised in the order the class declares them, not the order written here. So
// arithmetic_ must be declared before the rounded amounts, initial_balance_ before balance_ and
// progression_, and table_ before max_straight_up_.
LiveSession::LiveSession(const LoadedModule& module, const Arguments& arguments)
    : module_(module), arguments_(arguments), table_(module, arguments.casino, arguments.table),
      arithmetic_(builtin<"round">(module)), start_time_(now(module)),
      spin_count_(chosen_spin_count(module, arguments.number)),
      initial_balance_(arithmetic_.round_cents(arguments.initial_balance)),
      balance_(arithmetic_.round_cents(initial_balance_)), max_loss_(arithmetic_.round_cents(arguments.max_loss)),
      goal_(arithmetic_.round_cents(arguments.goal)), progression_(initial_balance_),
      max_straight_up_(max_straight_up(table_)), graph_spins_(support::make_list({})),
      graph_balances_(support::make_list({}))
{}

void LiveSession::prepare_table()
{
    wait_out_light_check();
    // With betting closed the length is left alone and section_length_set_ is not set, which shows
    // that the step is still due.
    if (support::is_true(table_.can_I_bet())) {
        sleep(module_, 0.01);
        set_section_length();
    }
    greet_in_chat();
}

// Mutes the table and speaks the message pair once, then asks again at once
// until the check is over.
void LiveSession::wait_out_light_check() const
{
    // The two flags outlive the loop's turns, so later turns only ask the table again.
    bool mute_called = false;
    bool message_told = false;
    while (support::is_true(table_.is_light())) {
        if (!mute_called) {
            table_.mute();
            mute_called = true;
        }
        if (!message_told) {
            tavarin::speak_message(module_);
            sleep(module_, 7);
            tavarin::speak_message(module_);
            message_told = true;
        }
    }
}

void LiveSession::greet_in_chat() const
{
    if (!support::is_true(table_.chat_opened())) {
        table_.click_at_chat();
    }
    sleep(module_, 0.5);
    table_.write_on_chat();
    sleep(module_, 0.1);
}

void LiveSession::set_section_length()
{
    // The length of 17 matches the wheel click of a bet: centred on 34, it reaches eight numbers
    // to each side, from 32 to 23, and the half's last number, 10, gets its own click. The flag
    // follows the call, so a call that throws leaves it unset.
    table_.adjust_length_section(support::make_int(17));
    section_length_set_ = true;
}

} // namespace strategy::live
