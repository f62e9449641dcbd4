#pragma once
// Why a call's argument text does not parse, for the caller that refuses it.
#include <string>
#include <string_view>

namespace tb {

// What is wrong in an argument text that parse_call_args (lib/dispatch.hpp)
// refused, in the JSON reader's words with their place ("number out of
// range at line 1 column 79"): the caller is told what in the text is wrong,
// not only that no object came of it.
std::string argument_text_fault(std::string_view text);

}  // namespace tb
