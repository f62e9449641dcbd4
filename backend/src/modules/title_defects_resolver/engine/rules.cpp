/*
 * Applies the defect register's generic rules to this tool's record types. The callers' lists go
 * in and the tool's own result types come out. Detection needs the most adapting: it passes the
 * rule table and three small functions that build a defect, test a key and word a warning.
 */
#include "modules/title_defects_resolver/engine/rules.hpp"

#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "services/defect_register/findings.hpp"
#include "services/defect_register/rules_impl.hpp"

namespace tb::title {

WipSummary compute_wip(const std::vector<InvestigationItem>& items, const std::vector<TitleDefect>& defects,
                       std::int32_t draft_count, std::int32_t pushed_count) {
    return defect_register::compute_wip<WipSummary>(items, defects, draft_count, pushed_count);
}

std::vector<DocumentSuggestion> suggest_templates(const std::vector<TdrTemplate>& templates,
                                                  const std::vector<TitleDefect>& defects) {
    return defect_register::suggest_templates<DocumentSuggestion>(templates, defects,
                                                                  "Open title defects require investigation report");
}

std::vector<Finding> collect_findings(const published::SearchFacts& searches) {
    return defect_register::collect_findings(searches);
}

// The callbacks capture by reference, which holds because they are used only during the call
// below. Items are passed on as a mutable list, so the caller's own list is changed.
DetectionResult detect_defects(const std::string& matter_id, const std::vector<Finding>& findings,
                               const std::vector<TitleDefect>& existing, std::vector<InvestigationItem>& items) {
    auto build = [&](std::string_view key, const Finding& f) {
        auto defect = build_defect_from_catalogue(matter_id, key, DefectSource::auto_detect, std::nullopt);
        // The finding's text is added after the catalogue description, separated by a blank line,
        // so the defect shows what raised it. The check comes first because an unknown key gives
        // no defect to extend.
        if (defect) defect->description += "\n\nSearch finding: " + f.title + " — " + f.description;
        return defect;
    };
    auto known = [](const std::string& key) { return defect_definition_for_key(key) != nullptr; };
    auto unmapped = [](const Finding& f) { return "Unmapped SDD finding: " + f.title + " (" + f.search_key + ")"; };
    return defect_register::detect_defects<DetectionResult>(findings, detection_rules(), existing, items, build, known,
                                                            unmapped);
}

}  // namespace tb::title
