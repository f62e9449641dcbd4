/*
 * Scores a matter's defects and words the result as plain text. One pass over the defects adds up
 * the possible weight, the weight still counting, the status counts, the categories and the rows.
 * The rows and categories are sorted, and only then are the band and summary drawn from the
 * finished totals. The text report reads that score alone for its figures, so it must be computed
 * first.
 */
#include "modules/title_defects_resolver/engine/severity.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "services/defect_register/report_files.hpp"

namespace tb::title {

// Weights rise faster than the levels: one critical defect weighs as much as eight low ones. A
// value outside the enum falls past the switch and weighs as medium.
std::int32_t severity_weight(DefectRiskLevel risk) {
    switch (risk) {
        case DefectRiskLevel::low: return 5;
        case DefectRiskLevel::medium: return 10;
        case DefectRiskLevel::high: return 25;
        case DefectRiskLevel::critical: return 40;
    }
    return 10;
}

// Rounding goes to the nearest whole number, halves upwards, so defects being worked on count 4,
// 9, 21 or 34 instead of 5, 10, 25 or 40. A status outside the enum counts in full.
std::int32_t severity_contribution(DefectRiskLevel risk, DefectStatus status) {
    const std::int32_t w = severity_weight(risk);
    switch (status) {
        case DefectStatus::open:
        case DefectStatus::escalated: return w;
        case DefectStatus::investigating:
        case DefectStatus::proposed_resolution: return static_cast<std::int32_t>(std::lround(w * 0.85));
        case DefectStatus::resolved:
        case DefectStatus::waived: return 0;
    }
    return w;
}

const char* risk_display_name(DefectRiskLevel risk) { return defect_register::risk_label(risk); }

namespace {

// A defect's category: the section of its checklist point when it names one
// of the forty, else the checklist key its catalogue entry names, else
// "general".
std::string category_of(const TitleDefect& d) {
    // A key that matches no checklist row does not end the search; the catalogue entry is still
    // tried.
    if (d.investigation_item_key) {
        for (const auto& row : DEFAULT_INVESTIGATION_ITEMS)
            if (row.item_key == *d.investigation_item_key) return std::string(row.section);
    }
    if (const auto* def = defect_definition_for_key(d.defect_key)) return std::string(def->investigation_item_key);
    return "general";
}

}  // namespace

// The maximum takes each defect's full weight whatever its status, so resolving a defect lowers
// the score but not the maximum. Each defect adds to exactly one of the open, resolved and waived
// counts, so these sum to the number of defects.
TdrSeverityScore compute_tdr_severity(const std::vector<TitleDefect>& defects) {
    TdrSeverityScore s;
    std::map<std::string, SeverityCategoryStat> categories;
    for (const auto& d : defects) {
        s.max_score += severity_weight(d.risk_level);
        const std::int32_t contribution = severity_contribution(d.risk_level, d.status);
        s.score += contribution;
        const bool open = is_open(d.status);
        if (open) {
            ++s.open;
            switch (d.risk_level) {
                case DefectRiskLevel::critical: ++s.critical_open; break;
                case DefectRiskLevel::high: ++s.high_open; break;
                case DefectRiskLevel::medium: ++s.medium_open; break;
                case DefectRiskLevel::low: ++s.low_open; break;
            }
        } else if (d.status == DefectStatus::resolved) {
            ++s.resolved;
        } else {
            ++s.waived;
        }
        const std::string name = category_of(d);
        // The first defect of a category creates its entry with zero counts; later ones add to it.
        auto& cat = categories[name];
        cat.name = name;
        ++cat.defects;
        if (open) ++cat.open;
        cat.score += contribution;
        s.rows.push_back({d.defect_key, d.title, std::string(json::enum_name(d.risk_level)),
                          std::string(json::enum_name(d.status)), d.rot_item_key, contribution});
    }
    std::stable_sort(s.rows.begin(), s.rows.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    // The map yields categories in name order and the stable sort keeps that order on equal
    // scores, so the breakdown does not depend on the order of the defects. The map is not used
    // again, so its entries can be moved out.
    for (auto& [name, cat] : categories) s.categories.push_back(std::move(cat));
    std::stable_sort(s.categories.begin(), s.categories.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });

    // With no defects the maximum is 0; skipping the division leaves the band at low. Limits
    // belong to the higher band, so exactly 40 % is high. For example, one critical defect under
    // investigation and one resolved give 34 of 80, or 42.5 %, which is high.
    if (s.max_score > 0) {
        const double p = static_cast<double>(s.score) / static_cast<double>(s.max_score) * 100.0;
        s.band = p >= 60 ? DefectRiskLevel::critical
                 : p >= 40 ? DefectRiskLevel::high
                 : p >= 20 ? DefectRiskLevel::medium
                           : DefectRiskLevel::low;
    }
    // The first matching case wins, so the order must run from worst to mildest. One critical and
    // three high defects give a text about the critical one only. The choice rests on the open
    // counts, not on the band.
    if (s.critical_open > 0)
        s.summary = std::to_string(s.critical_open) +
                    " critical defect(s) require immediate resolution before completion. Review linked ROT "
                    "requisitions and resolution packs.";
    else if (s.high_open > 0)
        s.summary = std::to_string(s.high_open) +
                    " high-risk defect(s) remain open. Confirm vendor replies and lender requirements before exchange.";
    else if (s.open > 0)
        s.summary = "Open defects are manageable; monitor investigation items and confirm replies on linked requisitions.";
    else
        s.summary = "No open title defects — title risk profile is acceptable subject to final investigation sign-off.";
    return s;
}

std::string tdr_severity_report_text(const TdrSeverityScore& s, InvestigationStatus status,
                                     const std::optional<std::string>& reference,
                                     const std::optional<std::string>& property_address) {
    using std::to_string;
    std::vector<std::string> lines;
    lines.push_back("TITLE DEFECT SEVERITY SCORING REPORT");
    lines.push_back("");
    lines.push_back("Matter: " + reference.value_or("—"));
    lines.push_back("Property: " + property_address.value_or("—"));
    lines.push_back("Investigation status: " + std::string(json::enum_name(status)));
    lines.push_back("");
    lines.push_back("OVERALL ASSESSMENT");
    lines.push_back("Weighted severity score: " + to_string(s.score) + " / " + to_string(s.max_score) + " (" +
                    risk_display_name(s.band) + " risk)");
    lines.push_back("Open defects: " + to_string(s.open) + " (Critical: " + to_string(s.critical_open) +
                    ", High: " + to_string(s.high_open) + ", Medium: " + to_string(s.medium_open) +
                    ", Low: " + to_string(s.low_open) + ")");
    lines.push_back("Resolved: " + to_string(s.resolved) + " | Waived: " + to_string(s.waived));
    lines.push_back("");
    lines.push_back(s.summary);
    lines.push_back("");
    lines.push_back("CATEGORY BREAKDOWN");
    // An empty list gets a line of its own, so the heading never stands over nothing.
    if (s.categories.empty()) lines.push_back("No defects recorded.");
    for (const auto& c : s.categories)
        lines.push_back("- " + c.name + ": " + to_string(c.defects) + " defect(s), " + to_string(c.open) +
                        " open, score " + to_string(c.score));
    lines.push_back("");
    lines.push_back("DEFECT SCORES");
    if (s.rows.empty()) lines.push_back("None.");
    // Numbering starts at 1 and follows the sorted rows, so number 1 is the defect with the
    // highest contribution. The arrow and ROT key appear inside the brackets only when the row has
    // a key.
    int n = 0;
    for (const auto& r : s.rows)
        lines.push_back(to_string(++n) + ". " + r.title + " [" + r.risk + "] — " + r.status + " (score " +
                        to_string(r.score) + (r.rot_item_key ? " → ROT: " + *r.rot_item_key : std::string()) + ")");
    std::string out;
    // The line feed goes before each line except the first, so the text does not end with one.
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace tb::title
