#pragma once
// The weighted severity score of a matter's defects: each defect weighs by
// its risk level and counts fully while open, 85 % while being worked on and
// nothing once resolved or waived; the band is the share of the weight still
// open. Also the plain-text report built from it. Pure, no SQL.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/title_defects_resolver/records/records.hpp"

namespace tb::title {

struct SeverityCategoryStat {
    std::string name;
    std::uint32_t defects = 0;
    std::uint32_t open = 0;
    std::int32_t score = 0;
};

struct DefectScoreRow {
    std::string defect_key;
    std::string title;
    std::string risk;
    std::string status;
    std::optional<std::string> rot_item_key;
    std::int32_t score = 0;
};

struct TdrSeverityScore {
    std::vector<SeverityCategoryStat> categories;  // highest score first
    std::vector<DefectScoreRow> rows;              // highest contribution first, register order on ties
    std::string summary;
    std::int32_t score = 0;
    std::int32_t max_score = 0;
    std::int32_t open = 0;
    std::int32_t critical_open = 0, high_open = 0, medium_open = 0, low_open = 0;
    std::int32_t resolved = 0, waived = 0;
    DefectRiskLevel band = DefectRiskLevel::low;
};

std::int32_t severity_weight(DefectRiskLevel risk);
// The defect's contribution to the score under its status.
std::int32_t severity_contribution(DefectRiskLevel risk, DefectStatus status);
// "Low", "Medium", "High", "Critical".
const char* risk_display_name(DefectRiskLevel risk);

TdrSeverityScore compute_tdr_severity(const std::vector<TitleDefect>& defects);

// The report as lines joined by line feeds; an absent reference or address
// prints as "—".
std::string tdr_severity_report_text(const TdrSeverityScore& score, InvestigationStatus status,
                                     const std::optional<std::string>& reference,
                                     const std::optional<std::string>& property_address);

}  // namespace tb::title
