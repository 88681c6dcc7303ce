#include "strategy/session/start.hpp"

#include "strategy/builtins.hpp"
#include "strategy/session/spin_count.hpp"
#include "support/lists.hpp"

#include <utility>

namespace strategy::live {

namespace tavarin = host_interface::tavarin;

namespace {

Ref max_straight_up(const tavarin::Table& table)
{
    const Ref max_bets = table.max_bets();
    return support::check(PyObject_GetItem(max_bets.get(), support::make_int(0).get()));
}

// Mutes the table and speaks the message pair once, then asks again at once
// until the check is over.
void wait_out_light_check(const Session& session)
{
    bool mute_called = false;
    bool message_told = false;
    while (support::is_true(session.table.is_light())) {
        if (!mute_called) {
            session.table.mute();
            mute_called = true;
        }
        if (!message_told) {
            tavarin::speak_message(session.module);
            sleep(session.module, 7);
            tavarin::speak_message(session.module);
            message_told = true;
        }
    }
}

void greet_in_chat(const Session& session)
{
    if (!support::is_true(session.table.chat_opened())) {
        session.table.click_at_chat();
    }
    sleep(session.module, 0.5);
    session.table.write_on_chat();
    sleep(session.module, 0.1);
}

} // namespace

Session start_session(const LoadedModule& module, const Call& call)
{
    const tavarin::Table table(module, call.casino, call.table);
    const Money money(builtin<"round">(module));
    Ref start = now(module);
    Ref number = spin_count(module, call.number);
    Ref initial_balance = money.round_cents(call.initial_balance);
    Ref balance = money.round_cents(initial_balance);
    Ref max_loss = money.round_cents(call.max_loss);
    Ref goal = money.round_cents(call.goal);
    Progression<Money> progression(initial_balance);
    Ref limit = max_straight_up(table);
    return Session{
        .module = module,
        .call = call,
        .table = table,
        .money = money,
        .start = std::move(start),
        .number = std::move(number),
        .initial_balance = std::move(initial_balance),
        .goal = std::move(goal),
        .max_loss = std::move(max_loss),
        .balance = std::move(balance),
        .progression = std::move(progression),
        .max_straight_up = std::move(limit),
        .sections = make_sections(),
        .spins = support::make_list({}),
        .balances = support::make_list({}),
    };
}

void set_section_length(Session& session)
{
    session.table.adjust_length_section(support::make_int(17));
    session.section_length_set = true;
}

void prepare_table(Session& session)
{
    wait_out_light_check(session);
    if (support::is_true(session.table.can_I_bet())) {
        sleep(session.module, 0.01);
        set_section_length(session);
    }
    greet_in_chat(session);
}

} // namespace strategy::live
