#pragma once
// What a filled PDF form carries besides the form itself: the one-page
// "Matter particulars (autofill)" put in front of it, the join of that page
// with the form, and the Word schedule of the matter's fields written beside
// it. All in memory.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "modules/official_forms/records/official_form.hpp"

namespace tb::official_forms {

// One A4 page: the heading, the form's name, a line of guidance, then up to
// 43 "label: value" lines (particulars keys first, then the rest by label).
// Text in Helvetica with the WinAnsi encoding. Errors: Other.
Result<std::string> write_schedule_pdf(std::string_view display_name, const MergeFields& merge);

// The first PDF's pages followed by the second's, the first's catalogue kept.
// Errors: Other ("Merge load failed: ..." and the other merge texts).
Result<std::string> merge_two_pdfs(std::string_view first, std::string_view second);

// "Autofill schedule — <name>", a line of guidance, then "label: value" for
// every field with a value, in key order. Errors: Other.
Result<std::string> build_schedule_docx(std::string_view display_name, const MergeFields& merge);

}  // namespace tb::official_forms
