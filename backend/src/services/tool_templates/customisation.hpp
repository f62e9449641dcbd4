#pragma once
// Whether a library template is still the program's own text, worked out on
// every read: "default", "firm_text" (the body was edited) or "firm_docx"
// (the firm's Word file stands in for it).
#include <optional>
#include <string>
#include <string_view>

namespace tb::tool_templates {

struct Customisation {
    bool is_customised = false;
    std::string status = "default";
};

// `builtin_body` is the catalogue body of the template's key, none when the
// key has no catalogue entry; `blank_slot_key` the key of the tool's blank
// system slot (never customised). Bodies are compared byte for byte.
Customisation customisation_of(std::string_view template_key, bool uploaded_docx, bool is_system,
                               std::string_view body, const std::optional<std::string_view>& builtin_body,
                               std::string_view blank_slot_key);

// Sets `is_customised` and `customisation_status` of a template record.
template <class Template>
void apply_customisation(Template& t, const std::optional<std::string_view>& builtin_body,
                         std::string_view blank_slot_key, bool uploaded_docx) {
    auto c = customisation_of(t.template_key, uploaded_docx, t.is_system, t.body_template, builtin_body,
                              blank_slot_key);
    t.is_customised = c.is_customised;
    t.customisation_status = std::move(c.status);
}

}  // namespace tb::tool_templates
