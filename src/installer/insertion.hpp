// Insertion of a text after the first line of a file that holds an anchor.
#pragma once

#include "support/function.hpp"

namespace installer {

struct InsertionParameters {
    support::Borrowed file_path;
    support::Borrowed code_to_add;
    support::Borrowed target_line;
    static constexpr const char* names[] = {"file_path", "code_to_add", "target_line"};
};

// The text takes the place of the anchor line's own line feed, so it must begin with one to start
// a new line: "a\n" and "b" give "ab".
support::Ref add_code_after_line_body(const support::LoadedModule& module, const InsertionParameters& arguments);
// Lines A, B, C with the anchor in A become A, B, text, B, C; when nothing follows A, the text
// comes right after it.
support::Ref add_code_after_two_lines_body(const support::LoadedModule& module, const InsertionParameters& arguments);
// Copies nothing unless three lines follow the anchor line; with two, the text comes right after
// it.
support::Ref add_code_after_three_lines_body(const support::LoadedModule& module, const InsertionParameters& arguments);

inline constexpr support::FunctionDefinition<InsertionParameters> add_code_after_line{"add_code_after_line",
                                                                                      &add_code_after_line_body};
inline constexpr support::FunctionDefinition<InsertionParameters> add_code_after_two_lines{
    "add_code_after_two_lines", &add_code_after_two_lines_body};
inline constexpr support::FunctionDefinition<InsertionParameters> add_code_after_three_lines{
    "add_code_after_three_lines", &add_code_after_three_lines_body};

} // namespace installer
