#pragma once
// The words a letter may use for a merge field: "{{vendor}}" fills with the
// seller names, "{{stamp_duty}}" with the stamp duty amount.
#include "services/letters_context.hpp"

namespace tb::letters {

letters_context::PlaceholderAliases letter_placeholder_aliases();

}  // namespace tb::letters
