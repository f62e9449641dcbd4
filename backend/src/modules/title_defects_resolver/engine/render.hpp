#pragma once
// Between a template and finished text: the fourteen merge fields templates
// are offered, the fields the matter's defects give, and the merge itself
// (the shared placeholder rendering with the tool's own field names). Pure.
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

// The defect fields: counts, lists and actions of the open defects, and the
// first open defect's title and risk level (absent without an open defect).
void add_defect_fields(RenderContext& ctx, const std::vector<TitleDefect>& defects);

// The placeholders of a text as the tool sees them (its own field names).
std::vector<templates::DetectedPlaceholder> tdr_detect_text_placeholders(std::string_view text);

// The template text (or the override, when given, even empty) with every
// placeholder filled from the context, the map's fallback, or removed and
// reported unresolved.
RenderResult merge_template_text(std::string_view text, const std::optional<std::string>& override_text,
                                 const RenderContext& ctx, const templates::PlaceholderMap& map);

// The Word tokens that fill an uploaded template: each mapped token, each
// placeholder the file holds, and every field under its "{{key}}" form.
docgen::TokenMap docx_tokens(const RenderContext& ctx, const templates::PlaceholderMap& map,
                             const std::vector<templates::DetectedPlaceholder>& detected);

}  // namespace tb::title
