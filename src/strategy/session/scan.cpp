/*
 * Takes the recent results and the dealer from one answer of the table, so that both belong to the
 * same scan, and overwrites the session's dealer and count with them.
 */
#include "strategy/session/scan.hpp"

#include "support/iteration.hpp"

namespace strategy::live {

namespace {

// First-half results minus second-half results: 32, 15, 5 and 0 give 1 + 1 - 1 + 0 = 1.
std::int64_t count_of(const Sections& sections, Borrowed results)
{
    std::int64_t count = 0;
    const Ref iterator = support::iterator_of(results);
    while (const Ref number = support::next_item(iterator)) {
        count += counted(sections, number);
    }
    return count;
}

} // namespace

void scan_table(Session& session)
{
    const Ref answer = session.table.scan_data(session.call.currency, session.balance, session.initial_balance,
                                               session.call.version, session.number);
    auto [results, dealer] = support::unpack<2>(answer);
    session.dealer = std::move(dealer);
    session.count = count_of(session.sections, results);
}

} // namespace strategy::live
