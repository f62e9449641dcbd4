#pragma once
// The will drafter's merge-field vocabulary: the names a template's
// placeholder may use for each of its fields.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/firm_templates/firm_templates.hpp"
#include "records/templates/template_records.hpp"

namespace tb::wills {

// One row of the placeholder panel or of a matter's merge fields: key,
// label, value (empty in the catalogue), source and group.
using AvailableField = firm_templates::FieldCatalogEntry;

// The field a placeholder name stands for ("client", "Client Name" and
// "testator" all give testator_name): lower-cased, spaces as "_", then
// looked up exactly; none for a name the will drafter does not know.
std::optional<std::string> will_field_for_placeholder(std::string_view name);

// The placeholders of a will text, each mapped to its field where it has one.
std::vector<templates::DetectedPlaceholder> will_text_placeholders(std::string_view text);

// The 28 fields the placeholder panel lists, in its order, values empty.
std::vector<AvailableField> will_placeholder_catalog();

}  // namespace tb::wills
