/*
 * Resolves a name through two dictionaries, globals first, so a module's own binding shadows a
 * builtin.
 */
#include "support/names.hpp"

#include "support/error.hpp"
#include "support/pending_error.hpp"

namespace support {

Ref Namespace::lookup(Borrowed name) const
{
    if (Borrowed found = item_if_present(globals_, name)) {
        // A strong reference keeps the object alive if the name is rebound while the caller uses
        // it.
        return Ref::own(found);
    }
    if (Borrowed found = item_if_present(builtins_, name)) {
        return Ref::own(found);
    }
    raise(PyExc_NameError, "name '%U' is not defined", name.get());
}

} // namespace support
