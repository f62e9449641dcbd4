#pragma once
// Filling the Word forms: placeholder replacement for the forms that carry
// placeholders, and injection at the printed texts of the land registry's
// LR Form 2 and LR Form 3, which carry none. Works on bytes.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.hpp"
#include "modules/official_forms/records/official_form.hpp"

namespace tb::official_forms {

// Whether the DOCX holds a "{{…}}" placeholder. Unreadable bytes: false.
bool docx_has_brace_placeholders(std::string_view docx);

// Replaces the printed texts of LR Form 2 / LR Form 3 with the matter's data,
// in the rule table's order, each only where it stands whole. Errors:
// Validation "Live form <code> has no autofill mapping yet.", "Matter has no
// data to inject into this form.", "Could not write matter data onto <code>.";
// Other for an unreadable document.
Result<std::pair<std::string, FormFillReport>> inject_live_form(std::string_view short_code, std::string_view docx,
                                                                const MergeFields& merge);
// The dry run, with the form's bytes when they could be had.
FormFillReport plan_live_injection(std::string_view short_code, const std::optional<std::string>& docx,
                                   const MergeFields& merge);

// A Word form filled: live injection for LR Form 2 / 3, else every whole
// placeholder of the value map (mapped tokens, then "{{key}}" and "{key}").
Result<std::pair<std::string, FormFillReport>> fill_word_form(std::string_view short_code, std::string_view docx,
                                                              const PlaceholderMap& map, const MergeFields& merge);

// Whether the form has a fill of its own (and so no particulars block).
bool has_dedicated_fill(std::string_view short_code, std::string_view bytes);

}  // namespace tb::official_forms
