// Binds a call's positional tuple and keyword dictionary to a fixed list of
// required parameters, each accepted by position or by keyword, with the
// interpreter's own TypeError messages for a wrong call.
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
};

// Fills `bound` (as long as the parameter list) or raises TypeError.
void bind(const Signature& signature, PyObject* positional, PyObject* keywords, std::span<Borrowed> bound);

// The parameters of one function: a struct of one borrowed member per
// parameter, in order, whose `names` spell them as callers give them by
// keyword, e.g.
//
//     struct Parameters {
//         Borrowed file_path;
//         static constexpr const char* names[] = {"file_path"};
//     };
template <class Parameters>
concept ParameterList = std::is_aggregate_v<Parameters> &&
                        sizeof(Parameters) == std::size(Parameters::names) * sizeof(Borrowed);

// The call's arguments as the members of `Parameters`, borrowed from the call.
template <ParameterList Parameters> Parameters bind(const char* function, PyObject* positional, PyObject* keywords)
{
    constexpr std::size_t count = std::size(Parameters::names);
    std::array<Borrowed, count> bound;
    bind(Signature{function, Parameters::names}, positional, keywords, bound);
    return [&]<std::size_t... Index>(std::index_sequence<Index...>) { return Parameters{bound[Index]...}; }
    (std::make_index_sequence<count>());
}

} // namespace support
