#pragma once
// What a placeholder written in a declaration template stands for: the
// alias table from a placeholder's key to a merge field, the tool's view of
// the shared tokeniser, and the automatic placeholder map.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/statutory_declarations/records/templates.hpp"

namespace tb::declarations {

// The merge field a key names ("Client Name" and "client_name" alike), or none.
std::optional<std::string> resolve_sda_placeholder_alias(std::string_view key);
// Every placeholder of a text, in the tokeniser's order, mapped by the alias table.
std::vector<DetectedPlaceholder> placeholder_patterns(std::string_view text);
// One "plain" mapping per placeholder that names a merge field, keyed by raw token.
PlaceholderMap build_sda_placeholder_map(const std::vector<DetectedPlaceholder>& detected);

// Whether a template is still the program's own text (the shared rule of the
// template tools): a firm Word file is "firm_docx", a built-in whose body
// differs from its catalogue text, or a firm's own text template, "firm_text";
// the custom blank slot never counts as customised.
void apply_sda_customisation_status(SdaTemplate& t);

}  // namespace tb::declarations
