#pragma once
// Whether a library template is still the program's own text, worked out on
// every read: "default", "firm_text" (the body was edited) or "firm_docx"
// (the firm's Word file stands in for it).
#include <optional>
#include <string>
#include <string_view>

#include "records/templates/template_records.hpp"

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

// The status of a library that keeps no record of which built-in text a
// stored body started from (the drafting tools'): a text template counts as
// the firm's own once it holds any text, so the seeded texts report
// "firm_text" too and only an empty text is "default"; a firm Word file is
// "firm_docx".
template <class Template>
void derive_text_customisation(Template& t) {
    using S = templates::TemplateSourceType;
    switch (t.source_type) {
        case S::uploaded_docx:
            t.is_customised = true;
            t.customisation_status = "firm_docx";
            return;
        case S::builtin_docx:
            t.is_customised = false;
            t.customisation_status = "default";
            return;
        case S::builtin_text:
            if (t.is_customised || !t.body_template.empty()) {
                t.is_customised = true;
                t.customisation_status = t.file_path ? "firm_docx" : "firm_text";
            } else {
                t.customisation_status = "default";
            }
            return;
    }
}

}  // namespace tb::tool_templates
