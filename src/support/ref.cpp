#include "support/ref.hpp"

namespace support {

// While this thread has given up the lock the interpreter keeps no thread
// state current for it (PyGILState_Check is no help once subinterpreters
// exist).
void Ref::release_if_lock_held(PyObject* object)
{
    if (_PyThreadState_UncheckedGet() != nullptr) {
        Py_DECREF(object);
    }
}

} // namespace support
