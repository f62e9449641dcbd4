#pragma once
// A finding put as a requisition on title, ready to paste into the
// requisitions tool's checklist.
#include <optional>
#include <string>

#include "modules/searches_due_diligence/records/finding.hpp"

namespace tb::sdd {

// The text, naming the search twice when its title is known and the
// "due diligence search" otherwise; values are inserted unchanged.
std::string format_requisition_clipboard(const Finding& f, const std::optional<std::string>& search_title);

}  // namespace tb::sdd
