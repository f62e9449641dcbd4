/*
 * Supplies the template editor's field list and finds placeholders in a text.
 */
#include "modules/title_defects_resolver/engine/render.hpp"

#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "services/defect_register/firm_fields.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::title {

std::vector<firm_templates::FieldCatalogEntry> tdr_available_fields() {
    return defect_register::register_field_catalogue("TDR");
}

std::vector<templates::DetectedPlaceholder> tdr_detect_text_placeholders(std::string_view text) {
    // The mapping function is passed along so that found names resolve to this tool's fields
    // through the catalogue.
    return docgen::detect_text_placeholders(text, map_placeholder_to_field);
}

}  // namespace tb::title
