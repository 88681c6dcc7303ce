/*
 * Stops a session before it starts, in one of two ways. A table with the refused name brings up an
 * error box, after which the whole process exits. Other settings are judged by the ending computed
 * from them, and that result goes to the strategy's common check along with the wording for live
 * play.
 */
#include "strategy/session/refusal.hpp"

#include "strategy/builtins.hpp"
#include "strategy/ending.hpp"

namespace strategy::live {

namespace {

using support::Borrowed;
using support::Ref;
using support::str;

constexpr EndingRefusals refusals{
    "base_unit must not be 0: with no stake the session would never end",
    "goal and max_loss leave nothing to stop the session: it would never end",
    "base_unit is too small: from a balance of %S its sessions would last about %s spins on average, so the session "
    "would never end in practice",
};

// A root window that shows nothing itself but keeps the box above the host.
Ref hidden_topmost_root(const LoadedModule& module)
{
    // The box needs a root window as its parent; withdrawn, the root stays out of sight while its
    // topmost setting still applies.
    Ref root = support::call_method(support::global<"tk">(module), str<"Tk">());
    support::call_method(root, str<"withdraw">());
    support::call_method(root, str<"attributes">(), str<"-topmost">(), support::borrow(Py_True));
    return root;
}

void show_refusal(const LoadedModule& module, Borrowed root)
{
    const Ref show_error = support::attribute(support::global<"messagebox">(module), str<"showerror">());
    support::call_with_keyword(show_error, str<"parent">(), root, str<strategy_name>(),
                               str<"This strategy works only on live tables. ">());
}

} // namespace

bool is_refused_table(Borrowed table) { return support::equal(table, str<"Instant Roulette">()); }

void refuse_table(const LoadedModule& module)
{
    const Ref root = hidden_topmost_root(module);
    show_refusal(module, root);
    sleep(module, 1);
    // The window is destroyed by hand because os._exit ends the process without running finally
    // blocks or exit handlers.
    support::call_method(root, str<"destroy">());
    support::call_method(support::os(module), str<"_exit">(), support::make_int(0));
}

void refuse_live_session_that_cannot_end(const LoadedModule& module, const Arguments& arguments)
{
    // These are the amounts as the caller passed them; the session rounds its own copies to cents
    // only later, in its constructor.
    const Ending ending = ending_of<ObjectArithmetic, MoneyRules::live>(
        ObjectArithmetic(builtin<"round">(module)), Ref::own(arguments.base_unit), Ref::own(arguments.initial_balance),
        Ref::own(arguments.goal), Ref::own(arguments.max_loss));
    strategy::refuse_session_that_cannot_end(ending, refusals);
}

} // namespace strategy::live
