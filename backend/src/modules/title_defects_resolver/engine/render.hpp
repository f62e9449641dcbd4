#pragma once
// The fourteen merge fields templates are offered and the placeholders of a
// text under the tool's own field names (the merge itself is the defect
// register's, services/defect_register/documents.hpp). Pure.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/title_defects_resolver/records/records.hpp"
#include "records/firm_templates/firm_templates.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::title {

using RenderContext = docgen::ValueMap;  // field key -> value
using docgen::RenderResult;

// The fourteen fields the template editor offers, values empty.
std::vector<firm_templates::FieldCatalogEntry> tdr_available_fields();

// The placeholders of a text as the tool sees them (its own field names).
std::vector<templates::DetectedPlaceholder> tdr_detect_text_placeholders(std::string_view text);


}  // namespace tb::title
