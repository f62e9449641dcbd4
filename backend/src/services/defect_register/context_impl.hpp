#pragma once
// What a defect register takes in from the matter and the tools that publish
// context (services/published/context.hpp): one candidate per source (the case
// hub, the searches, the raised requisitions the checklist shows, the contract; the matter alone
// when none offers anything), and the application of one candidate's findings
// and checklist entries to the register. For any tool's import record of the
// shape read here; instantiated by the tool that uses it.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/templates/tool_record_utils.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/defect_register/detection.hpp"
#include "services/defect_register/findings.hpp"
#include "services/published/context.hpp"

namespace tb::defect_register {

namespace detail {

inline std::optional<std::string> non_empty(std::string s) {
    return s.empty() ? std::nullopt : std::optional<std::string>(std::move(s));
}

template <class Import>
Import from_case_hub(const matter::Matter& m, const char* source) {
    Import e;
    e.source_tool = source;
    e.client_name = m.client_name;
    e.reference = m.reference;
    e.property_address = m.case_profile.property_address;
    e.folios = m.case_profile.folios;
    if (m.case_profile.purchaser_name) e.buyers = {*m.case_profile.purchaser_name};
    if (m.case_profile.vendor_name) e.sellers = {*m.case_profile.vendor_name};
    e.completion_date = m.key_dates.completion;
    return e;
}

}  // namespace detail

// The candidates in source order: case hub, searches, requisitions, contract;
// "core" (the matter alone) only when none offers anything. A source whose
// data cannot be read offers nothing.
template <class Import>
Result<std::vector<Import>> gather_context(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    std::vector<Import> out;
    if (m.case_profile.property_address || !m.case_profile.folios.empty()) out.push_back(detail::from_case_hub<Import>(m, "case-hub"));

    // The searches as their tool loads them: a document it refuses, or one it
    // does not hold in its own row, offers nothing here.
    auto searches = published::offered(published::searches(c, matter_id));
    if (searches && searches->facts.loads_in_tool) {
        const published::SearchFacts& d = searches->facts;
        Import e;
        e.source_tool = searches->tool_id;
        e.findings = convert_sdd_findings(d.findings);
        const std::string address = d.property_address.value_or("");
        if (!e.findings.empty() || !address.empty()) {
            if (!d.buyers.empty()) e.client_name = d.buyers.front();
            e.property_address = detail::non_empty(address);
            e.property_type = d.property_type;
            e.tenure = d.tenure;
            e.county = d.county;
            e.folios = d.folios;
            e.buyers = d.buyers;
            e.sellers = d.sellers;
            e.completion_date = d.completion_date;
            out.push_back(std::move(e));
        }
    }

    if (auto offer = published::offered(published::requisitions(c, matter_id))) {
        const published::RequisitionFacts& d = offer->facts;
        std::vector<templates::RequisitionView> views;
        for (const auto& i : d.items) {
            // A requisition the checklist hides (a quick checklist keeps the
            // full mode's) is on no list the requisitions give, raised or not.
            if (!i.visible) continue;
            std::string status = i.status.value_or("");
            std::string display = status.empty() ? status : std::string(1, static_cast<char>(std::toupper(status[0]))) + status.substr(1);
            views.push_back({i.key.value_or(""), i.section.value_or(""), i.text.value_or(""), i.raised, display});
        }
        auto raised = templates::collect_raised_requisitions(views);
        if (!raised.empty()) {
            Import e;
            e.source_tool = offer->tool_id;
            e.property_address = detail::non_empty(d.property_address.value_or(""));
            e.property_type = d.property_type;
            e.tenure = d.tenure;
            e.county = d.county;
            e.folios = d.folios;
            e.buyers = d.buyers;
            e.sellers = d.sellers;
            e.checklist_items = std::move(raised);
            out.push_back(std::move(e));
        }
    }

    if (auto offer = published::offered(published::contract(c, matter_id))) {
        const published::ContractFacts& k = offer->facts;
        Import e;
        e.source_tool = offer->tool_id;
        e.property_address = k.property_address;
        e.property_type = k.property_type;
        e.tenure = k.tenure;
        e.county = k.county;
        e.folios = k.folios;
        e.buyers = k.buyers;
        e.sellers = k.sellers;
        e.completion_date = k.completion_date;
        out.push_back(std::move(e));
    }
    if (out.empty()) out.push_back(detail::from_case_hub<Import>(m, "core"));
    return out;
}


// The search key's defect under the tool's rules (the whole key must match).
inline std::optional<std::string_view> import_defect_key(const std::vector<DetectionRule>& rules,
                                                         std::string_view search_key) {
    for (const auto& rule : rules)
        if (rule.pattern == search_key) return rule.defect_key;
    return std::nullopt;
}

// Applies a candidate's findings (each mapped finding becomes one new defect
// of its key, none for a key the register already holds) and checklist
// entries (a pending item takes the entry's status when it is one of the
// item's own; any other leaves the item as stored). `build(key, finding)`
// answers the tool's new defect or none; `save_defect` and `save_item` store
// and answer the record as stored.
template <class Defect, class Item, class Import, class Build, class SaveDefect, class SaveItem>
Result<void> apply_import(const Import& import, const std::vector<DetectionRule>& rules, std::vector<Defect>& defects,
                          std::vector<Item>& items, Build&& build, SaveDefect&& save_defect, SaveItem&& save_item) {
    using Status = decltype(Item{}.status);
    for (const auto& f : import.findings) {
        auto key = import_defect_key(rules, f.search_key);
        if (!key) continue;
        if (std::any_of(defects.begin(), defects.end(), [&](const auto& x) { return x.defect_key == *key; })) continue;
        std::optional<Defect> defect = build(*key, f);
        if (!defect) continue;
        defect->description += "\n\n" + f.description;
        TB_TRY(Defect stored, save_defect(std::move(*defect)));
        defects.push_back(std::move(stored));
    }
    for (const auto& ci : import.checklist_items) {
        auto item = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.item_key == ci.item_key; });
        if (item == items.end() || item->status != Status::pending) continue;
        const Status status = ci.status == "clear"            ? Status::clear
                              : ci.status == "not_applicable" ? Status::not_applicable
                              : ci.status == "in_progress"    ? Status::in_progress
                              : ci.status == "issue_found"    ? Status::issue_found
                                                              : Status::pending;
        // A requisition's own words ("raised", "answered") leave the item as
        // it stands, unwritten.
        if (status == Status::pending) continue;
        item->status = status;
        TB_TRY(*item, save_item(*item));
    }
    return {};
}

}  // namespace tb::defect_register
