#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb::docgen {

// A text's lines, split at each line break: "\n", "\r\n" or a lone "\r"
// (a bare CR in a Word run is no break, and the PDF writer breaks there, so
// both documents print a text's lines alike). Two breaks give an empty line
// between them; a final break adds no line.
std::vector<std::string> split_body_lines(std::string_view body);

}  // namespace tb::docgen
