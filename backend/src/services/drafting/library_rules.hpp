#pragma once
// What a drafting tool's library refuses to change, and the words it says
// so in: the once-off slot is never edited, replaced or restored, a firm
// Word file's template has no text to edit, and only a built-in template
// has a default to go back to. The letters tool keeps its once-off slot
// under a key of its own, so the slot's key can be named.
#include <string_view>

#include "base/error.hpp"
#include "records/templates/template_records.hpp"

namespace tb::drafting {

inline constexpr std::string_view kCustomBlankKey = "custom_blank";

template <class Template>
Result<void> check_body_edit(const Template& t, std::string_view blank_key = kCustomBlankKey) {
    if (t.template_key == blank_key) return AppError::validation("Cannot edit the once-off letter slot");
    if (t.source_type == templates::TemplateSourceType::uploaded_docx)
        return AppError::validation(
            "This letter type uses a firm DOCX template. Restore default or replace the DOCX file.");
    return {};
}

template <class Template>
Result<void> check_replacement(const Template& t, std::string_view blank_key = kCustomBlankKey) {
    if (t.template_key == blank_key) return AppError::validation("Cannot replace the once-off letter slot");
    return {};
}

template <class Template>
Result<void> check_restore(const Template& t) {
    if (!t.is_system) return AppError::validation("Only built-in letter types can be restored");
    return {};
}

}  // namespace tb::drafting
