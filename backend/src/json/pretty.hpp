#pragma once
// Pretty layout of JSON text the program's writers produced: two-space
// indentation, one member or element per line, ": " after each key, empty
// objects and arrays kept as "{}" and "[]", no trailing newline. Only the
// layout changes: member order, strings and numbers stay byte for byte.
#include <string>
#include <string_view>

namespace tb::json {

// `compact` must be valid compact JSON (no whitespace outside strings), as
// write_value, to_text and to_text_sorted give it.
std::string pretty_text(std::string_view compact);

}  // namespace tb::json
