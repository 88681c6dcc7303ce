// One pass of the main loop: the dealer, the count, and the bet it points to,
// placed and settled.
#include "strategy/builtins.hpp"
#include "strategy/session/state.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/iteration.hpp"

#include <utility>

namespace strategy::live {

namespace {

// "Dealer:Anna", "count:-3": the label directly followed by the value's text.
void print_line(const LoadedModule& module, Borrowed label, Borrowed value)
{
    const Ref text = support::check(PyObject_Str(value.get()));
    const Ref line = support::check(PyUnicode_Concat(label.get(), text.get()));
    support::call(builtin<"print">(module), line);
}

} // namespace

bool LiveSession::may_go_on() const
{
    return stop_rule().may_play(balance_, progression_, base_unit(), max_straight_up_);
}

void LiveSession::play_pass()
{
    const Ref dealing = table_.detect_dealer();
    if (!support::equal(dealing, dealer_)) {
        rescan();
        return;
    }
    follow_dealer();
    if (count_ != 0) {
        bet();
    } else {
        observe();
    }
}

void LiveSession::scan()
{
    const Ref answer =
        table_.scan_data(arguments_.currency, balance_, initial_balance_, arguments_.version, spin_count_);
    auto [results, dealer] = support::unpack<2>(answer);
    dealer_ = std::move(dealer);
    std::int64_t count = 0;
    const Ref iterator = support::iterator_of(results);
    while (const Ref number = support::next_item(iterator)) {
        count += sections_.counted(number);
    }
    count_ = count;
}

// The steps below are defined inline: only this file calls them, so the
// compiler may fold them into the pass as it does local helpers, and the
// loop costs what it did as free functions.

// Betting has closed on the current game and opened on the next: the game
// has been played and its result can be read.
inline bool LiveSession::game_played() const
{
    return support::is_true(table_.bet_time_closed()) && support::is_true(table_.can_I_bet());
}

inline void LiveSession::follow_dealer()
{
    ++passes_with_dealer_;
    if (passes_with_dealer_ == 1) {
        print_line(module_, support::str<"Dealer:">(), dealer_);
    }
    print_line(module_, support::str<"count:">(), support::make_int(count_));
}

inline void LiveSession::observe()
{
    if (!game_played()) {
        return;
    }
    const Ref result = table_.result_check(support::make_int(1));
    count_ += sections_.counted(result);
}

inline void LiveSession::bet()
{
    if (const auto placed = place_bet()) {
        settle(*placed);
    }
}

// The count of the old dealer's results says nothing about the new one's.
inline void LiveSession::rescan()
{
    if (!game_played()) {
        return;
    }
    scan();
    passes_with_dealer_ = 0;
}

inline std::optional<LiveSession::PlacedBet> LiveSession::place_bet()
{
    if (!support::is_true(table_.can_I_bet())) {
        return std::nullopt;
    }
    // The start finds betting closed at times; the first bet must still cover exactly its half.
    if (!section_length_set_) {
        set_section_length();
    }
    record_point();
    if (shows_live_graph()) {
        redraw(progression_.next_stake_in_cents(arithmetic_, base_unit()));
    }
    const Ref combination = table_.find_best_combination(
        arguments_.currency, arithmetic_.round_cents(progression_.stake_per_number(base_unit())), arguments_.version);
    Ref bet_amount = progression_.placed_stake(arithmetic_, base_unit());
    const Target& target = count_ > 0 ? first_target : second_target;
    if (!place_combination(combination, target)) {
        return std::nullopt;
    }
    return PlacedBet{target.section_nb, std::move(bet_amount)};
}

// Whether the combination held any pair at all.
inline bool LiveSession::place_combination(Borrowed combination, const Target& target) const
{
    const Ref pairs = support::iterator_of(support::call_method(combination, support::str<"items">()));
    bool placed = false;
    while (const Ref pair = support::next_item(pairs)) {
        const auto [chip_value, chips] = support::unpack<2>(pair);
        place_chips(chip_value, chips, target);
        placed = true;
    }
    return placed;
}

// Selects the chip and covers the half once per chip; a count that is no
// integer fails as range() would.
inline void LiveSession::place_chips(Borrowed chip_value, Borrowed chips, const Target& target) const
{
    table_.click_at_base_unit(arguments_.currency, chip_value, balance_, initial_balance_, arguments_.version);
    const Ref repetitions = support::iterator_of(support::call(builtin<"range">(module_), chips));
    while (support::next_item(repetitions)) {
        cover_section(target);
    }
}

// One chip of the selected value on each of the half's 18 numbers.
inline void LiveSession::cover_section(const Target& target) const
{
    table_.click_on_the_wheel(support::make_int(target.wheel_centre));
    sleep(module_, 0.01);
    table_.click_on_number(support::make_int(target.last_number));
}

// The stake comes off the balance, the game is played, its result moves the
// count and the progression.
inline void LiveSession::settle(const PlacedBet& bet)
{
    take_stake(bet.bet_amount);
    sleep(module_, 1);
    if (!game_played()) {
        return;
    }
    ++settled_bets_;
    const Ref result = table_.result_check(support::make_int(1));
    count_ += sections_.counted(result);
    if (sections_.is_won(result, bet.section_nb)) {
        balance_ = progression_.win(arithmetic_, balance_, Ref::own(base_unit()));
    } else {
        progression_.lose();
    }
}

inline void LiveSession::take_stake(Borrowed bet_amount)
{
    const Ref after_stake = Arithmetic::subtract(balance_, arithmetic_.round_cents(bet_amount));
    balance_ = arithmetic_.round_cents(after_stake);
}

} // namespace strategy::live
