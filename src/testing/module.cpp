// The quillan_testing module, built only for the project's own tests: a way
// into native code that the shipped modules do not expose, through the same
// frame and boundary they use.
#include "strategy/rounding.hpp"
#include "support/clean_up.hpp"
#include "support/error.hpp"
#include "support/frame.hpp"
#include "support/function.hpp"
#include "support/method.hpp"
#include "support/numbers.hpp"

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string_view>

namespace testing {

namespace {

using support::LoadedModule;
using support::Ref;

struct XParameter {
    support::Borrowed x;
    static constexpr const char* names[] = {"x"};
};

struct FunctionAndSelfParameters {
    support::Borrowed function;
    support::Borrowed self;
    static constexpr const char* names[] = {"function", "self"};
};

struct KindParameter {
    support::Borrowed kind;
    static constexpr const char* names[] = {"kind"};
};

Ref round_to_cents_body(const LoadedModule& /*module*/, const XParameter& arguments)
{
    const double x = PyFloat_AsDouble(arguments.x.get());
    if (x == -1.0 && PyErr_Occurred() != nullptr) {
        support::throw_python_error();
    }
    return support::make_float(strategy::round_to_cents(x));
}

// A built-in function of the same method table as `function`, bound to
// `self`: how a host that kept a function object bound to a module whose load
// failed would hold it.
Ref bound_to_body(const LoadedModule& /*module*/, const FunctionAndSelfParameters& arguments)
{
    if (!PyCFunction_Check(arguments.function.get())) {
        support::raise(PyExc_TypeError, "bound_to() needs a built-in function");
    }
    PyMethodDef* table = reinterpret_cast<PyCFunctionObject*>(arguments.function.get())->m_ml;
    return support::check(PyCFunction_NewEx(table, arguments.self.get(), nullptr));
}

// What a body may throw besides a Python error: each must come out as a
// Python exception, never end the process.
[[noreturn]] void throw_kind(std::string_view kind)
{
    if (kind == "bad_alloc") {
        throw std::bad_alloc();
    }
    if (kind == "standard") {
        throw std::runtime_error("a standard exception from native code");
    }
    throw 7;
}

Ref throw_body(const LoadedModule& /*module*/, const KindParameter& arguments)
{
    const char* kind = PyUnicode_AsUTF8(arguments.kind.get());
    if (kind == nullptr) {
        support::throw_python_error();
    }
    throw_kind(kind);
}

// A failure whose clean-up throws `kind` ("python" for a Python error): the
// failure must come out, with what the clean-up threw as its note.
Ref clean_up_throwing_body(const LoadedModule& /*module*/, const KindParameter& arguments)
{
    const char* kind = PyUnicode_AsUTF8(arguments.kind.get());
    if (kind == nullptr) {
        support::throw_python_error();
    }
    PyErr_SetString(PyExc_ValueError, "the failure");
    support::clean_up_after_failure([kind] {
        if (std::string_view(kind) == "python") {
            support::raise(PyExc_OSError, "the clean-up failed");
        }
        throw_kind(kind);
    });
    support::throw_python_error();
}

// The exec step throws too when the environment asks for it at import.
void rest_of_body(const LoadedModule& /*module*/)
{
    if (const char* kind = std::getenv("QUILLAN_TESTING_EXEC_THROWS")) {
        throw_kind(kind);
    }
}

constexpr support::FunctionDefinition<XParameter> round_to_cents{"round_to_cents", &round_to_cents_body};
constexpr support::FunctionDefinition<FunctionAndSelfParameters> bound_to{"bound_to", &bound_to_body};
constexpr support::FunctionDefinition<KindParameter> throw_from_body{"throw_from_body", &throw_body};
constexpr support::FunctionDefinition<KindParameter> clean_up_throwing{"clean_up_throwing", &clean_up_throwing_body};

} // namespace

extern support::ModuleFrame frame;

namespace {

PyMethodDef* const functions[] = {
    &support::method_definition<frame, round_to_cents>,
    &support::method_definition<frame, bound_to>,
    &support::method_definition<frame, throw_from_body>,
    &support::method_definition<frame, clean_up_throwing>,
};

constexpr support::ModuleDefinition quillan_testing{"quillan_testing", {}, {}, functions, &rest_of_body};

} // namespace

// Process-wide state, the module's only: the one frame of this module, which
// keeps its load. Functions reach the load only through their `self` (see
// ModuleFrame::enter); one object for the whole process is safe because the
// module loads into one interpreter per process and refuses a second.
support::ModuleFrame frame(quillan_testing);

namespace {

constinit PyModuleDef definition = support::MultiPhaseInit<frame>::make("quillan_testing");

} // namespace

} // namespace testing

PyMODINIT_FUNC PyInit_quillan_testing() { return PyModuleDef_Init(&testing::definition); }
