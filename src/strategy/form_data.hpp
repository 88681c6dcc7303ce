// The user's form data: a small JSON file that the host's settings form
// writes and that a session started without a spin count reads.
#pragma once

#include "support/function.hpp"

namespace strategy {

struct ReadDataParameters {
    support::Borrowed file_path;
    static constexpr const char* names[] = {"file_path"};
};

struct ProcessQuillanParameters {
    support::Borrowed data;
    static constexpr const char* names[] = {"data"};
};

support::Ref read_data_from_file_body(const support::LoadedModule& module, const ReadDataParameters& arguments);
support::Ref process_quillan_body(const support::LoadedModule& module, const ProcessQuillanParameters& arguments);

inline constexpr support::FunctionDefinition<ReadDataParameters> read_data_from_file{"read_data_from_file",
                                                                                     &read_data_from_file_body};
inline constexpr support::FunctionDefinition<ProcessQuillanParameters> process_quillan{"process_quillan",
                                                                                       &process_quillan_body};

} // namespace strategy
