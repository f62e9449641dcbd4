#pragma once
// Filling the AcroForm fields of the land registry's transfer form (LR Form
// 17) from a matter's data. Works on bytes: the form in, the filled form and
// a report out; touches no file and no table.
#include <string>
#include <string_view>
#include <utility>

#include "base/error.hpp"
#include "modules/official_forms/engine/lr17_fields.hpp"
#include "modules/official_forms/records/official_form.hpp"

namespace tb::official_forms {

// Whether any dictionary of the PDF carries both "T" and "FT". Unreadable
// bytes answer false.
bool pdf_has_acroform_fields(std::string_view pdf);

// Sets the named fields (matched by their partial names, wherever they sit in
// the field tree). Text values are stored as PDF text strings and drawn with
// Helvetica in the WinAnsi encoding; check boxes take their own "on" state.
// Errors: Other (unreadable PDF, broken catalogue, save failure);
// Validation "No AcroForm fields were filled — ..." when nothing matched.
Result<std::pair<std::string, FormFillReport>> apply_acroform_values(std::string_view pdf, const FieldValueMap& values);

// The LR Form 17 fill: the field map of the matter, applied, with the map's
// notes and the dry run's missing-data lines added to the report.
Result<std::pair<std::string, FormFillReport>> fill_acroform(std::string_view pdf, const MergeFields& merge);

}  // namespace tb::official_forms
