#pragma once
// What a register's documents and reports share, whichever tool keeps the
// register: the firm's heading and the tool's disclaimer from its document
// settings, a risk level's label, and a workbook's "Summary" sheet.
#include <string_view>
#include <utility>
#include <vector>

#include "records/templates/template_records.hpp"
#include "services/defect_register/enums.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/xlsx_book.hpp"

namespace tb::defect_register {

template <class ToolSettings>
docgen::DocLetterhead letterhead_of(const templates::DocSettings<ToolSettings>& s) {
    return docgen::letterhead_of(s, s.settings.disclaimer_text);
}

// "Low", "Medium", "High", "Critical".
const char* risk_label(DefectRiskLevel risk);

// The heading in bold, the matter's title under it, then from the fourth
// row each figure's label and value.
docgen::XlsxSheet summary_sheet(std::string_view heading, std::string_view matter_title,
                                const std::vector<std::pair<const char*, double>>& figures);

}  // namespace tb::defect_register
