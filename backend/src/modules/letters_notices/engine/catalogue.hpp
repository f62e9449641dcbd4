#pragma once
// The 25 built-in letters and notices the tool ships, in catalogue order
// (the order is the seeded sort order).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/letters_notices/records/records.hpp"

namespace tb::letters {

struct BuiltinLetterTemplate {
    std::string_view template_key;
    std::string_view title;
    std::string body;
    std::vector<std::string> matter_types;
    LetterCategory category = LetterCategory::general_practice;
};

const std::vector<BuiltinLetterTemplate>& builtin_letter_templates();
// The entry of exactly that key; never the once-off slot.
const BuiltinLetterTemplate* find_builtin_letter_template(std::string_view template_key);

inline constexpr std::string_view kOnceOffKey = "once_off";
inline constexpr std::string_view kToolId = "letters-notices";
inline constexpr std::string_view kCatalogVersion = "2026.1";

}  // namespace tb::letters
