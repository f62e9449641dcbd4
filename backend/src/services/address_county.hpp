#pragma once
// The county named in a free-text Irish address ("12 Main St, Co. Wicklow"
// -> "Wicklow"), as letters and forms print it in their county fields.
#include <optional>
#include <string>
#include <string_view>

namespace tb::text {

// Tries, in order, the markers "co.", "co " and "county " (in any letter
// case), then a last comma-separated part that is one of the 26 counties;
// the county comes back title-cased. Nothing when no county is named.
std::optional<std::string> county_from_address(std::string_view address);

}  // namespace tb::text
