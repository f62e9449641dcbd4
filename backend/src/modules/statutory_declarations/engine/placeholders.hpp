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

// Whether a template counts as the firm's own, by its source and body alone:
// a firm Word file is "firm_docx", a text template with a body "firm_text"
// ("firm_docx" while it still names a file), an empty text "default".
void apply_sda_customisation_status(SdaTemplate& t);

}  // namespace tb::declarations
