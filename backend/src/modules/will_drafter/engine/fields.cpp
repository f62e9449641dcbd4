/*
 * Maps placeholder names to fields, finds placeholders in a text and lists the catalogue, all
 * through the shared drafting vocabulary.
 */
#include "modules/will_drafter/engine/fields.hpp"

#include "services/drafting/field_names.hpp"

namespace tb::wills {

// The vocabulary is the drafting tools' shared one.

std::optional<std::string> will_field_for_placeholder(std::string_view name) {
    return drafting::draft_field_for_placeholder(name);
}

std::vector<templates::DetectedPlaceholder> will_text_placeholders(std::string_view text) {
    return drafting::draft_text_placeholders(text);
}

std::vector<AvailableField> will_placeholder_catalog() {
    // The name passed here is the only thing particular to this tool.
    return drafting::draft_placeholder_catalog("Will Drafter");
}

}  // namespace tb::wills
