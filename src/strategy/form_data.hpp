// The user's form data: a small JSON file that the host's settings form
// writes and that a session started without a spin count reads.
#pragma once

#include "support/function.hpp"

namespace strategy {

support::Ref read_data_from_file_body(support::Arguments arguments);
support::Ref process_quillan_body(support::Arguments arguments);

inline constexpr const char* read_data_from_file_parameters[] = {"file_path"};
inline constexpr support::FunctionDefinition read_data_from_file{
    {"read_data_from_file", read_data_from_file_parameters}, &read_data_from_file_body};

inline constexpr const char* process_quillan_parameters[] = {"data"};
inline constexpr support::FunctionDefinition process_quillan{{"process_quillan", process_quillan_parameters},
                                                             &process_quillan_body};

} // namespace strategy
