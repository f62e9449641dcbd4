/*
 * Sets LR Form 17 widgets through the PDF module and reports what was set and what was not.
 * fill_acroform builds the values, has them applied, then adds the notes and missing-data lines
 * that the byte-level fill cannot know.
 */
#include "modules/official_forms/docgen/acroform_fill.hpp"

#include <algorithm>
#include <vector>

#include "services/docgen/pdf_module.hpp"

namespace tb::official_forms {

bool pdf_has_acroform_fields(std::string_view bytes) {
    // A PDF module that cannot be loaded also answers false, which sends fill_pdf_form to page
    // stamping instead.
    auto pdf = pdf_module::table();
    return pdf.ok() && pdf.value()->has_form_fields(bytes);
}

Result<std::pair<std::string, FormFillReport>> apply_acroform_values(std::string_view bytes,
                                                                     const FieldValueMap& values) {
    TB_TRY(const pdf_module::Table* pdf, pdf_module::table());
    std::string out, error;
    std::vector<std::string> applied;
    if (!pdf->fill_form_fields(bytes, values, &out, &applied, &error)) return AppError::other(error);

    FormFillReport report;
    report.tier = "acroform";
    report.applied = applied;
    // A partial fill succeeds: with ten values and seven widgets found, three are reported here.
    // Only an empty applied list is refused below.
    for (const auto& [key, value] : values)
        if (std::find(applied.begin(), applied.end(), key) == applied.end())
            report.skipped_needle_not_found.push_back("widget not found: " + key);
    if (applied.empty())
        return AppError::validation(
            "No AcroForm fields were filled \xE2\x80\x94 check the PDF has widgets and matter data is present.");
    return std::make_pair(std::move(out), std::move(report));
}

Result<std::pair<std::string, FormFillReport>> fill_acroform(std::string_view pdf_bytes, const MergeFields& merge) {
    auto map = build_lr17_field_map(merge);
    TB_TRY(auto filled, apply_acroform_values(pdf_bytes, map.fields));
    auto& report = filled.second;
    for (auto& n : map.notes) report.notes.push_back(std::move(n));
    // The search keeps a line the plan gives twice from appearing twice.
    for (auto& line : plan_acroform_fill(merge).skipped_missing_data)
        if (std::find(report.skipped_missing_data.begin(), report.skipped_missing_data.end(), line) ==
            report.skipped_missing_data.end())
            report.skipped_missing_data.push_back(std::move(line));
    return filled;
}

}  // namespace tb::official_forms
