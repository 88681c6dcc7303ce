#include "strategy/session/start.hpp"

#include "host_interface/tavarin.hpp"
#include "strategy/session/clock.hpp"
#include "strategy/session/spin_count.hpp"
#include "support/lists.hpp"
#include "support/numbers.hpp"

#include <utility>

namespace strategy::live {

namespace tavarin = host_interface::tavarin;

namespace {

Ref max_straight_up(const Call& call)
{
    const Ref max_bets = tavarin::max_bets(call.casino, call.table);
    return support::check(PyObject_GetItem(max_bets.get(), support::make_int(0).get()));
}

// Mutes the table and speaks the message pair once, then asks again at once
// until the check is over.
void wait_out_light_check(const Session& session)
{
    bool mute_called = false;
    bool message_told = false;
    while (support::is_true(tavarin::is_light(session.casino(), session.table()))) {
        if (!mute_called) {
            tavarin::mute(session.casino(), session.table());
            mute_called = true;
        }
        if (!message_told) {
            tavarin::speak_message();
            sleep(7);
            tavarin::speak_message();
            message_told = true;
        }
    }
}

void greet_in_chat(const Session& session)
{
    if (!support::is_true(tavarin::chat_opened(session.casino(), session.table()))) {
        tavarin::click_at_chat(session.casino(), session.table());
    }
    sleep(0.5);
    tavarin::write_on_chat(session.casino(), session.table());
    sleep(0.1);
}

} // namespace

Session start_session(const Call& call)
{
    Ref start = now();
    Ref number = spin_count(call.number);
    Ref initial_balance = Money::round_cents(call.initial_balance);
    Ref balance = Money::round_cents(initial_balance);
    Ref max_loss = Money::round_cents(call.max_loss);
    Ref goal = Money::round_cents(call.goal);
    Progression<Money> progression(initial_balance);
    Ref limit = max_straight_up(call);
    return Session{
        .call = call,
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
    tavarin::adjust_length_section(session.casino(), session.table(), support::make_int(17));
    session.section_length_set = true;
}

void prepare_table(Session& session)
{
    wait_out_light_check(session);
    if (support::is_true(tavarin::can_I_bet(session.casino(), session.table()))) {
        sleep(0.01);
        set_section_length(session);
    }
    greet_in_chat(session);
}

} // namespace strategy::live
