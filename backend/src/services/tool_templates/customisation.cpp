/*
 * Answers from the first fact that settles the matter, so the order of the tests is itself the
 * rule.
 */
#include "services/tool_templates/customisation.hpp"

namespace tb::tool_templates {

Customisation customisation_of(std::string_view template_key, bool uploaded_docx, bool is_system,
                               std::string_view body, const std::optional<std::string_view>& builtin_body,
                               std::string_view blank_slot_key) {
    if (template_key == blank_slot_key) return {false, "default"};
    if (uploaded_docx) return {true, "firm_docx"};
    if (builtin_body) return *builtin_body == body ? Customisation{false, "default"} : Customisation{true, "firm_text"};
    // With no catalogue body to compare, the system flag alone decides and the text is not looked
    // at.
    return is_system ? Customisation{false, "default"} : Customisation{true, "firm_text"};
}

}  // namespace tb::tool_templates
