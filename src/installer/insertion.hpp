// Insertion of a text after the first line of a file that holds an anchor.
#pragma once

#include "support/function.hpp"

namespace installer {

support::Ref add_code_after_line_body(support::Arguments arguments);
support::Ref add_code_after_two_lines_body(support::Arguments arguments);
support::Ref add_code_after_three_lines_body(support::Arguments arguments);

inline constexpr const char* insertion_parameters[] = {"file_path", "code_to_add", "target_line"};
inline constexpr support::FunctionDefinition add_code_after_line{{"add_code_after_line", insertion_parameters},
                                                                 &add_code_after_line_body};
inline constexpr support::FunctionDefinition add_code_after_two_lines{
    {"add_code_after_two_lines", insertion_parameters}, &add_code_after_two_lines_body};
inline constexpr support::FunctionDefinition add_code_after_three_lines{
    {"add_code_after_three_lines", insertion_parameters}, &add_code_after_three_lines_body};

} // namespace installer
