#pragma once
// How one placeholder of a template is filled: the merge field it takes its
// value from, the text used when that field is empty, and a format hint.
// Stored with every template record and read by the text renderer.
#include <map>
#include <string>

#include "json/json.hpp"

namespace tb::docgen {

struct PlaceholderMapping {
    std::string field_key;
    std::string fallback;
    std::string format;  // a hint stored with the mapping; rendering ignores it
    bool operator==(const PlaceholderMapping&) const = default;
};
// Read from an object (the three keys required, others ignored) or an array
// of the three texts in that order; always written as an object.
TB_JSON_RECORD(PlaceholderMapping)

using PlaceholderMap = std::map<std::string, PlaceholderMapping>;  // raw token -> mapping

}  // namespace tb::docgen
