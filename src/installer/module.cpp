// The Add_strategy_Quillan module: importing it installs the strategy into
// the host's front end.
#include "installer/builtins.hpp"
#include "installer/frame.hpp"
#include "installer/insertion.hpp"
#include "installer/installation.hpp"
#include "support/method.hpp"

namespace installer {

namespace {

using support::method_definition;

constexpr support::Import imports[] = {
    {"os", "os"},
    {"sys", "sys"},
};

// The installation looks these up by name in the module's globals, so a missing entry would fail
// the import.
PyMethodDef* const functions[] = {
    &method_definition<frame, add_code_after_line>,
    &method_definition<frame, add_code_after_two_lines>,
    &method_definition<frame, add_code_after_three_lines>,
};

constexpr support::ModuleDefinition add_strategy{"Add_strategy_Quillan", captured_builtins, imports, functions,
                                                 &install};

} // namespace

// Process-wide state, the module's only: the one frame of this module, which
// keeps its load. Functions reach the load only through their `self` (see
// ModuleFrame::enter); one object for the whole process is safe because the
// module loads into one interpreter per process and refuses a second.
support::ModuleFrame frame(add_strategy);

namespace {

// Needs static storage: the interpreter goes on using the definition after the init function has
// returned.
constinit PyModuleDef definition = support::MultiPhaseInit<frame>::make("Add_strategy_Quillan");

} // namespace

} // namespace installer

// Hands over the definition alone: in multi-phase initialization the import machinery creates the
// module and runs its body afterwards, so no page is touched here.
PyMODINIT_FUNC PyInit_Add_strategy_Quillan() { return PyModuleDef_Init(&installer::definition); }
