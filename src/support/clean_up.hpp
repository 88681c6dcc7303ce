// Clean-ups after a failure: what a step must undo once it has failed, done
// once the handler has ended (see fails), without losing the failure.
#pragma once

#include "support/call.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/pending_error.hpp"
#include "support/ref.hpp"

#include <Python.h>

namespace support {

// Keeps the error pending now, raised by a clean-up, on `failure` as a note
// ("while cleaning up: OSError: ...", named as a traceback would name it),
// and clears it. Should even the note fail, the failure goes on without it.
inline void note_clean_up_error(Borrowed failure)
{
    const Ref error = take_pending_error();
    if (failure.get() == nullptr) {
        return;
    }
    if (fails([&] {
            const Ref kind = check(PyType_GetQualName(Py_TYPE(error.get())));
            const Ref text = check(PyObject_Str(error.get()));
            const Ref note = check(PyUnicode_GetLength(text.get()) == 0
                                       ? PyUnicode_FromFormat("while cleaning up: %U", kind.get())
                                       : PyUnicode_FromFormat("while cleaning up: %U: %U", kind.get(), text.get()));
            static_cast<void>(call_method(failure, str<"add_note">(), note));
        })) {
        PyErr_Clear();
    }
}

// Runs `cleanup` after a failure, which is pending: the failure stays the
// error that goes on, and whatever the clean-up throws is kept on it as a note.
// A note, not its context: as context the traceback would tell the failure as
// raised while the clean-up's error was handled, the wrong way round.
// A thread that the C library ends meanwhile unwinds on without the
// interpreter's lock, so nothing here touches the failure then: it is left to
// the exiting process.
template <class Cleanup> void clean_up_after_failure(Cleanup&& cleanup)
{
    const ErrorScope failure; // set again at its end, in place of the clean-up's error
    if (fails_as_python_error(cleanup)) {
        note_clean_up_error(failure.error());
    }
}

// Runs `block`; should it fail with a Python error, `cleanup` runs as above
// and the failure goes on.
template <class Block, class Cleanup> void cleaning_up_on_failure(Block&& block, Cleanup&& cleanup)
{
    if (fails(block)) {
        clean_up_after_failure(cleanup);
        throw_python_error();
    }
}

} // namespace support
