#include "modules/title_defects_resolver/engine/rules.hpp"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "modules/title_defects_resolver/engine/catalogue.hpp"

namespace tb::title {

WipSummary compute_wip(const std::vector<InvestigationItem>& items, const std::vector<TitleDefect>& defects,
                       std::int32_t draft_count, std::int32_t pushed_count) {
    WipSummary w;
    w.total_investigation_items = static_cast<std::int32_t>(items.size());
    for (const auto& i : items) {
        if (i.status == InvestigationItemStatus::clear || i.status == InvestigationItemStatus::not_applicable)
            ++w.items_clear;
        if (i.status == InvestigationItemStatus::issue_found) ++w.items_with_issues;
    }
    w.total_defects = static_cast<std::int32_t>(defects.size());
    for (const auto& d : defects) {
        if (!is_open(d.status)) continue;
        ++w.open_defects;
        if (d.risk_level == DefectRiskLevel::critical) ++w.critical_defects;
    }
    w.resolutions_draft = draft_count;
    w.resolutions_pushed = pushed_count;
    return w;
}

std::vector<DocumentSuggestion> suggest_templates(const std::vector<TdrTemplate>& templates,
                                                  const std::vector<TitleDefect>& defects) {
    int open = 0;
    bool critical = false;
    for (const auto& d : defects) {
        if (!is_open(d.status)) continue;
        ++open;
        critical = critical || d.risk_level == DefectRiskLevel::critical;
    }
    std::vector<DocumentSuggestion> out;
    auto offer = [&](std::string_view key, std::string_view reason, std::int32_t priority) {
        auto it = std::find_if(templates.begin(), templates.end(), [&](const auto& t) { return t.template_key == key; });
        if (it == templates.end()) return;
        out.push_back({it->id, it->template_key, it->title, it->category, std::string(reason), priority});
    };
    if (open > 0) {
        offer("investigation_report", "Open title defects require investigation report", 95);
        offer("targeted_requisitions", "Open defects may require requisitions", 90);
    }
    if (critical) {
        offer("partner_review_note", "Critical defects require partner review", 100);
        offer("risk_advice_client", "Critical defects — advise client", 92);
    }
    if (open > 2) offer("title_indemnity_memo", "Multiple defects — consider indemnity", 80);
    if (open == 0 && !defects.empty())
        offer("investigation_summary", "All defects resolved — internal summary", 70);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.priority > b.priority; });
    return out;
}

std::vector<CommonLibraryEntry> suggested_library_entries(const std::vector<CommonLibraryEntry>& library,
                                                          const TitleDefect& defect) {
    std::vector<CommonLibraryEntry> out;
    for (const auto& e : library)
        if (std::find(e.defect_keys.begin(), e.defect_keys.end(), defect.defect_key) != e.defect_keys.end())
            out.push_back(e);
    if (!out.empty()) return out;
    std::string category = "general";
    if (defect.investigation_item_key) {
        const std::string& key = *defect.investigation_item_key;
        category = key.substr(0, key.find('_'));
    }
    for (const auto& e : library) {
        if (out.size() >= 3) break;
        if (e.category == category) out.push_back(e);
    }
    return out;
}

ScenarioResult run_scenario(const TdrScenario& scenario, const std::vector<TitleDefect>& defects) {
    bool all_resolved = false;
    std::set<std::string> waived;
    nlohmann::json input = nlohmann::json::parse(scenario.input_json, nullptr, false);
    if (input.is_object()) {
        auto sim = input.find("simulate_all_resolved");
        all_resolved = sim != input.end() && sim->is_boolean() && sim->get<bool>();
        auto keys = input.find("waive_defect_keys");
        if (keys != input.end() && keys->is_array()) {
            for (const auto& k : *keys)
                if (k.is_string()) waived.insert(k.get<std::string>());
        }
    }
    ScenarioResult r;
    r.scenario_id = scenario.id;
    r.label = scenario.label;
    r.input_summary = scenario.input_json;
    r.defect_count = static_cast<std::int32_t>(defects.size());
    for (const auto& d : defects) {
        if (all_resolved || waived.count(d.defect_key) || !is_open(d.status)) continue;
        ++r.open_defect_count;
        if (d.risk_level == DefectRiskLevel::critical) ++r.critical_defect_count;
        r.recommended_actions.push_back("Address " + d.title + " [" + std::string(json::enum_name(d.risk_level)) +
                                        "]: requires resolution");
    }
    r.estimated_completion_risk = r.critical_defect_count > 0 ? DefectRiskLevel::critical
                                  : r.open_defect_count > 3   ? DefectRiskLevel::high
                                  : r.open_defect_count > 0   ? DefectRiskLevel::medium
                                                              : DefectRiskLevel::low;
    r.risk_summary = std::to_string(r.open_defect_count) + " open defects, " + std::to_string(r.critical_defect_count) +
                     " critical after scenario adjustments";
    return r;
}

std::vector<Finding> collect_findings(const published::SearchFacts& searches) {
    std::vector<Finding> out;
    for (const auto& f : searches.findings)
        out.push_back({f.search_key.value_or(""), f.title.value_or("Finding"), f.description.value_or("")});
    for (const auto& s : searches.searches)
        if (s.status == std::string("issues_found"))
            out.push_back({s.key.value_or(""), s.title.value_or("Search issue"), s.result_summary.value_or("")});
    return out;
}

DetectionResult detect_defects(const std::string& matter_id, const std::vector<Finding>& findings,
                               const std::vector<TitleDefect>& existing, std::vector<InvestigationItem>& items) {
    DetectionResult result;
    std::set<std::string> keys;
    for (const auto& d : existing) keys.insert(d.defect_key);
    for (const auto& f : findings) {
        std::string text = f.search_key + " " + f.title + " " + f.description;
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        for (const auto& rule : detection_rules()) {
            if (text.find(rule.pattern) == std::string::npos && f.search_key != rule.pattern) continue;
            if (keys.count(std::string(rule.defect_key))) continue;
            auto defect = build_defect_from_catalogue(matter_id, rule.defect_key, DefectSource::auto_detect, std::nullopt);
            if (!defect) continue;
            defect->description += "\n\nSearch finding: " + f.title + " — " + f.description;
            keys.insert(defect->defect_key);
            result.new_defects.push_back(std::move(*defect));
            auto item = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.item_key == rule.item_key; });
            if (item != items.end() && item->status == InvestigationItemStatus::pending) {
                item->status = InvestigationItemStatus::issue_found;
                result.updated_items.push_back(*item);
            }
        }
    }
    for (const auto& f : findings) {
        const bool known = defect_definition_for_key(f.search_key) != nullptr ||
                           std::any_of(detection_rules().begin(), detection_rules().end(),
                                       [&](const auto& r) { return r.pattern == f.search_key; });
        if (!known) result.warnings.push_back("Unmapped SDD finding: " + f.title + " (" + f.search_key + ")");
    }
    return result;
}

}  // namespace tb::title
