#pragma once
// The county named in a free-text Irish address ("12 Main St, Co. Wicklow"
// -> "Wicklow"), as letters and forms print it in their county fields.
#include <optional>
#include <string>
#include <string_view>

namespace tb::text {

// Tries, in order, the markers "co.", "co " and "county " (in any letter
// case, only where a word starts, and only when a county's name follows:
// "Deco. Lane, Co. Meath" gives Meath), then a last comma-separated part that
// is one of the 26 counties; the county comes back title-cased. Nothing when
// no county is named.
std::optional<std::string> county_from_address(std::string_view address);

// One of the 26 counties of the Republic, ignoring ASCII case and the spaces
// around it; no "County" prefix, no postal districts.
bool is_irish_county(std::string_view text);

}  // namespace tb::text
