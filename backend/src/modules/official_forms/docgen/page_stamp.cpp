/*
 * Gets matter data onto an LR_17_3 PDF by the first route whose output still parses: its form
 * fields, then text drawn at fixed page positions, then the input bytes as they came. Drawing and
 * the parse check both go through the PDF module's function table. When that table cannot be had,
 * stamping returns the error, while pdf_loads just answers false.
 */
#include "modules/official_forms/docgen/page_stamp.hpp"

#include "modules/official_forms/docgen/acroform_fill.hpp"
#include "services/docgen/pdf_module.hpp"

namespace tb::official_forms {

const std::vector<PagePlacement> LR_17_PAGE_PLACEMENTS = {
    {"folio_number", 0, 72, 74, 9},        {"client_name", 1, 98, 736, 8.5f},
    {"property_address", 1, 98, 708, 8.5f}, {"vendor_name", 1, 98, 622, 8.5f},
    {"firm_name", 1, 168, 386, 8.5f},       {"solicitor_name", 1, 130, 352, 8.5f},
    {"matter_reference", 1, 95, 318, 8.5f}, {"date", 1, 430, 122, 8.5f},
};

Result<std::string> stamp_matter_data_on_pages(std::string_view bytes, const std::vector<PagePlacement>& placements,
                                               const MergeFields& merge) {
    TB_TRY(const pdf_module::Table* pdf, pdf_module::table());
    // Only the placements with a value are drawn.
    std::vector<pdf_module::Placement> drawn;
    for (const auto& p : placements) {
        auto it = merge.find(p.key);
        // A missing key and an empty value are treated alike, so a matter without a folio number
        // leaves that spot on the form blank.
        if (it == merge.end() || it->second.empty()) continue;
        drawn.push_back({it->second, p.page, p.x, p.y, p.size});
    }
    std::string out, error;
    if (!pdf->stamp_pages(bytes, drawn, &out, &error)) return AppError::other(error);
    return out;
}

Result<std::string> fill_official_pdf(std::string_view short_code, std::string_view bytes, const MergeFields& merge) {
    if (short_code != "LR_17_3") return std::string(bytes);
    if (pdf_has_acroform_fields(bytes)) {
        // An error from the fill is returned at once; only a fill that succeeds but yields bytes
        // that do not load falls through to stamping.
        TB_TRY(auto filled, fill_acroform(bytes, merge));
        if (pdf_loads(filled.first)) return std::move(filled.first);
    }
    TB_TRY(auto stamped, stamp_matter_data_on_pages(bytes, LR_17_PAGE_PLACEMENTS, merge));
    if (pdf_loads(stamped)) return stamped;
    return std::string(bytes);
}

bool pdf_loads(std::string_view bytes) {
    auto pdf = pdf_module::table();
    return pdf.ok() && pdf.value()->loads(bytes);
}

}  // namespace tb::official_forms
