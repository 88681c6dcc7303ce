// Binds a call's positional tuple and keyword dictionary to a fixed list of
// parameters, each accepted by position or by keyword, the last `optional` of
// them left out as the call pleases, with the interpreter's own TypeError
// messages for a wrong call.
#pragma once

#include "support/ref.hpp"

#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <type_traits>
#include <utility>

namespace support {

struct Signature {
    const char* name = nullptr;
    std::span<const char* const> parameters;
    std::size_t optional = 0; // how many of the last parameters a call may leave out
};

// Fills `bound` (as long as the parameter list; an optional parameter left out
// stays empty) or raises TypeError.
void bind(const Signature& signature, PyObject* positional, PyObject* keywords, std::span<Borrowed> bound);

// The parameters of one function: a struct of one borrowed member per
// parameter, in order, whose `names` spell them as callers give them by
// keyword, e.g.
//
//     struct Parameters {
//         Borrowed file_path;
//         static constexpr const char* names[] = {"file_path"};
//     };
//
// and, where the last parameters may be left out, how many, e.g.
// `static constexpr std::size_t optional = 1;`.
template <class Parameters>
concept ParameterList = std::is_aggregate_v<Parameters> &&
                        sizeof(Parameters) == std::size(Parameters::names) * sizeof(Borrowed);

template <ParameterList Parameters> constexpr std::size_t optional_count()
{
    if constexpr (requires { Parameters::optional; }) {
        static_assert(Parameters::optional <= std::size(Parameters::names));
        return Parameters::optional;
    } else {
        return 0;
    }
}

// The call's arguments as the members of `Parameters`, borrowed from the call.
template <ParameterList Parameters> Parameters bind(const char* function, PyObject* positional, PyObject* keywords)
{
    constexpr std::size_t count = std::size(Parameters::names);
    std::array<Borrowed, count> bound;
    // Qualified: the array would bring std::bind in by argument-dependent
    // lookup wherever <functional> is included, and it would take the call.
    support::bind(Signature{function, Parameters::names, optional_count<Parameters>()}, positional, keywords,
                  std::span<Borrowed>(bound));
    return [&]<std::size_t... Index>(std::index_sequence<Index...>) { return Parameters{bound[Index]...}; }
    (std::make_index_sequence<count>());
}

} // namespace support
