/*
 * Two independent, stateless helpers for register reports: one maps a risk level to fixed text,
 * the other builds a sheet cell by cell from its arguments.
 */
#include "services/defect_register/report_files.hpp"

#include <string>

namespace tb::defect_register {

const char* risk_label(DefectRiskLevel risk) {
    switch (risk) {
        case DefectRiskLevel::low: return "Low";
        case DefectRiskLevel::medium: return "Medium";
        case DefectRiskLevel::high: return "High";
        case DefectRiskLevel::critical: return "Critical";
    }
    // Reached only by a value outside the four enumerators; medium is also the row readers'
    // fallback.
    return "Medium";
}

docgen::XlsxSheet summary_sheet(std::string_view heading, std::string_view matter_title,
                                const std::vector<std::pair<const char*, double>>& figures) {
    docgen::XlsxSheet summary{"Summary", {}};
    summary.cells.push_back({0, 0, std::string(heading), true});
    summary.cells.push_back({1, 0, std::string(matter_title), false});
    // Rows count from zero, so row 2 stays blank and a third figure lands on row 5.
    int row = 3;
    for (const auto& [label, value] : figures) {
        summary.cells.push_back({row, 0, std::string(label), false});
        summary.cells.push_back({row, 1, value, false});
        ++row;
    }
    return summary;
}

}  // namespace tb::defect_register
