#pragma once
// A template row's detected-placeholder column as the template rows read it.
#include <string_view>
#include <vector>

#include "records/matter/matter.hpp"

namespace tb::matter {

// Read through parse_detected_placeholders; a damaged column must not hide
// its template, so text that does not read is an empty list.
std::vector<DetectedPlaceholder> detected_placeholders_from_column(std::string_view text);

}  // namespace tb::matter
