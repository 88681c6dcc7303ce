// The Quillan module: its load-time bindings and its six functions.
#include "strategy/builtins.hpp"
#include "strategy/estimate.hpp"
#include "strategy/form_data.hpp"
#include "strategy/frame.hpp"
#include "strategy/search.hpp"
#include "strategy/session/session.hpp"
#include "strategy/simulator.hpp"
#include "support/method.hpp"

namespace strategy {

namespace {

using support::method_definition;

// Two strings name a module and its binding, so tkinter is bound as tk; three take a name out of a
// module, as with messagebox.
constexpr support::Import imports[] = {
    {"Tavarin", "Tavarin"},         {"time", "time"},  {"datetime", "datetime", "datetime"},    {"os", "os"},
    {"Percentages", "Percentages"}, {"tkinter", "tk"}, {"tkinter", "messagebox", "messagebox"}, {"json", "json"},
    {"Live_Graph", "Live_Graph"},
};

PyMethodDef* const functions[] = {
    &method_definition<frame, read_data_from_file>,
    &method_definition<frame, process_quillan>,
    &method_definition<frame, live::session>,
    &method_definition<frame, simulator>,
    &method_definition<frame, estimate>,
    &method_definition<frame, search>,
};

constexpr support::ModuleDefinition quillan{"Quillan", captured_builtins, imports, functions, nullptr};

} // namespace

// Process-wide state, the module's only: the one frame of this module, which
// keeps its load. Functions reach the load only through their `self` (see
// ModuleFrame::enter); one object for the whole process is safe because the
// module loads into one interpreter per process and refuses a second.
support::ModuleFrame frame(quillan);

namespace {

constinit PyModuleDef definition = support::MultiPhaseInit<frame>::make("Quillan");

} // namespace

} // namespace strategy

// Multi-phase initialisation: this hands back only the definition, and the interpreter creates and
// executes the module afterwards.
PyMODINIT_FUNC PyInit_Quillan() { return PyModuleDef_Init(&strategy::definition); }
