#pragma once
// The merge-field vocabulary of a drafted document's templates (the wills and
// the separation agreements alike): the names a placeholder may use for each
// field, and the fields the placeholder panel lists.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/firm_templates/firm_templates.hpp"
#include "records/templates/template_records.hpp"

namespace tb::drafting {

// The field a placeholder name stands for ("client", "Client Name" and
// "testator" all give testator_name): lower-cased, spaces as "_", then
// looked up exactly; none for a name the drafting tools do not know.
std::optional<std::string> draft_field_for_placeholder(std::string_view name);

// The placeholders of a text, each mapped to its field where it has one.
std::vector<templates::DetectedPlaceholder> draft_text_placeholders(std::string_view text);

// The 28 fields the placeholder panel lists, in its order, values empty; the
// document's own fields name `tool_source` (the tool's display name) as their source.
std::vector<firm_templates::FieldCatalogEntry> draft_placeholder_catalog(std::string_view tool_source);

}  // namespace tb::drafting
