#pragma once
// The pure rules of a defect register, for any tool's records of the shape
// rows_impl.hpp reads: the work-in-progress counts, the checklist a matter
// shows over the tool's catalogue, the template suggestions, the library's
// suggestions for a defect, a what-if scenario's outcome and a detection run
// over search findings. No SQL. Instantiated by the tool that uses them.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "services/defect_register/detection.hpp"

namespace tb::defect_register {

// Resolved and waived are the closed states; every other status is open.
template <class Status>
bool is_open_status(Status s) {
    return s != Status::resolved && s != Status::waived;
}

template <class Wip, class Item, class Defect>
Wip compute_wip(const std::vector<Item>& items, const std::vector<Defect>& defects, std::int32_t draft_count,
                std::int32_t pushed_count) {
    using ItemStatus = decltype(Item{}.status);
    using Risk = decltype(Defect{}.risk_level);
    Wip w;
    w.total_investigation_items = static_cast<std::int32_t>(items.size());
    for (const auto& i : items) {
        if (i.status == ItemStatus::clear || i.status == ItemStatus::not_applicable) ++w.items_clear;
        if (i.status == ItemStatus::issue_found) ++w.items_with_issues;
    }
    w.total_defects = static_cast<std::int32_t>(defects.size());
    for (const auto& d : defects) {
        if (!is_open_status(d.status)) continue;
        ++w.open_defects;
        if (d.risk_level == Risk::critical) ++w.critical_defects;
    }
    w.resolutions_draft = draft_count;
    w.resolutions_pushed = pushed_count;
    return w;
}

// ---- the checklist over a catalogue
// A catalogue row has `item_key`, `section`, `title`, `quick` (in the quick
// checklist too; every row is in the full one) and `risk_level`; its
// position is its items' sort order.

template <class Row>
bool row_in_mode(const Row& r, bool full) {
    return full || r.quick;
}

template <class Item, class Row>
Item fresh_item(const Row& d, std::int32_t position, const json::UtcDateTime& now) {
    Item item;
    item.id = db::new_uuid_v4();
    item.item_key = d.item_key;
    item.section = d.section;
    item.title = d.title;
    item.status = decltype(item.status)::pending;
    item.risk_level = d.risk_level;
    item.sort_order = position;
    item.created_at = now;
    item.updated_at = now;
    return item;
}

// The default checklist of a mode, each item new (random id, no matter,
// pending) and stamped with `now`.
template <class Item, class Row>
std::vector<Item> default_items(const std::vector<Row>& rows, bool full, const json::UtcDateTime& now) {
    std::vector<Item> out;
    for (std::size_t n = 0; n < rows.size(); ++n)
        if (row_in_mode(rows[n], full)) out.push_back(fresh_item<Item>(rows[n], static_cast<std::int32_t>(n), now));
    return out;
}

// The checklist a matter shows: each catalogue row of the mode, taken from
// the first stored item of its key (matter and sort order set) or fresh;
// stored items of keys outside the mode are left out.
template <class Item, class Row>
std::vector<Item> merge_checklist(const std::vector<Row>& rows, bool full, const std::string& matter_id,
                                  const std::vector<Item>& stored) {
    const json::UtcDateTime now = db::stored_utc(db::now_rfc3339());
    std::vector<Item> out;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        if (!row_in_mode(rows[n], full)) continue;
        const auto position = static_cast<std::int32_t>(n);
        auto it = std::find_if(stored.begin(), stored.end(), [&](const Item& s) { return s.item_key == rows[n].item_key; });
        Item item = it != stored.end() ? *it : fresh_item<Item>(rows[n], position, now);
        item.matter_id = matter_id;
        item.sort_order = position;
        out.push_back(std::move(item));
    }
    return out;
}

// ---- defects of a catalogue
// A catalogue row has `defect_key`, `title`, `description`,
// `investigation_item_key` and `risk_level`.

// The row of that key, or none.
template <class Row>
const Row* definition_for_key(const std::vector<Row>& rows, std::string_view defect_key) {
    for (const auto& d : rows)
        if (d.defect_key == defect_key) return &d;
    return nullptr;
}

// A new open defect of the row (random id, not yet stored), stamped now.
template <class Defect, class Row, class Source>
Defect defect_of_definition(const Row& d, const std::string& matter_id, Source source,
                            const std::optional<std::string>& finding_id) {
    Defect t;
    t.id = db::new_uuid_v4();
    t.matter_id = matter_id;
    t.defect_key = d.defect_key;
    t.title = d.title;
    t.description = d.description;
    t.risk_level = d.risk_level;
    t.investigation_item_key = std::string(d.investigation_item_key);
    t.sdd_finding_id = finding_id;
    t.source = source;
    t.status = decltype(t.status)::open;
    t.created_at = db::stored_utc(db::now_rfc3339());
    t.updated_at = t.created_at;
    return t;
}

// A fresh record of a built-in template definition (new id, version 1,
// system, active, the sort order given, stamped now).
template <class Template, class Row>
Template builtin_template_from(const Row& d, std::int32_t sort_order) {
    Template t;
    t.id = db::new_uuid_v4();
    t.template_key = std::string(d.template_key);
    t.title = std::string(d.title);
    t.body_template = std::string(d.body);
    t.category = d.category;
    t.source_type = decltype(t.source_type)::builtin_text;
    t.version_number = 1;
    t.sort_order = sort_order;
    t.is_system = true;
    t.is_active = true;
    t.created_at = json::format_date_time(db::stored_utc(db::now_rfc3339()));
    t.updated_at = t.created_at;
    return t;
}

// A fresh record of the built-in template of exactly that key among `rows`
// (its place in the rows as its sort order), or none.
template <class Template, class Row>
std::optional<Template> builtin_template_of(const std::vector<Row>& rows, std::string_view template_key) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& d) { return d.template_key == template_key; });
    if (it == rows.end()) return std::nullopt;
    return builtin_template_from<Template>(*it, static_cast<std::int32_t>(it - rows.begin()));
}

// ---- suggestions

// Appends a suggestion of the first of `templates` (in their order) whose
// key is exactly `key`; none when no template has it. An earlier suggestion
// of the same template is not looked for.
template <class Suggestion, class Template>
void find_template_by_key(std::vector<Suggestion>& suggestions, const std::vector<Template>& templates,
                          std::string_view key, std::string_view reason, std::int32_t priority) {
    auto it = std::find_if(templates.begin(), templates.end(), [&](const auto& t) { return t.template_key == key; });
    if (it == templates.end()) return;
    suggestions.push_back({it->id, it->template_key, it->title, it->category, std::string(reason), priority});
}

// Suggested templates for the defects, highest priority first; only keys
// the library holds (first template of the key in list order).
// `open_reason` words the investigation report's suggestion.
template <class Suggestion, class Template, class Defect>
std::vector<Suggestion> suggest_templates(const std::vector<Template>& templates, const std::vector<Defect>& defects,
                                          std::string_view open_reason) {
    using Risk = decltype(Defect{}.risk_level);
    int open = 0;
    bool critical = false;
    for (const auto& d : defects) {
        if (!is_open_status(d.status)) continue;
        ++open;
        critical = critical || d.risk_level == Risk::critical;
    }
    std::vector<Suggestion> out;
    auto offer = [&](std::string_view key, std::string_view reason, std::int32_t priority) {
        find_template_by_key(out, templates, key, reason, priority);
    };
    if (open > 0) {
        offer("investigation_report", open_reason, 95);
        offer("targeted_requisitions", "Open defects may require requisitions", 90);
    }
    if (critical) {
        offer("partner_review_note", "Critical defects require partner review", 100);
        offer("risk_advice_client", "Critical defects — advise client", 92);
    }
    if (open > 2) offer("title_indemnity_memo", "Multiple defects — consider indemnity", 80);
    if (open == 0 && !defects.empty()) offer("investigation_summary", "All defects resolved — internal summary", 70);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.priority > b.priority; });
    return out;
}

// Copies of the entries that list the defect's key (byte for byte), in
// library order, each once however often it lists the key.
template <class Entry, class Defect>
std::vector<Entry> filter_catalogue_by_tag(const std::vector<Entry>& library, const Defect& defect) {
    std::vector<Entry> out;
    for (const auto& e : library)
        if (std::find(e.defect_keys.begin(), e.defect_keys.end(), defect.defect_key) != e.defect_keys.end())
            out.push_back(e);
    return out;
}

// Copies of the first `limit` entries of the category (byte for byte), in
// library order.
template <class Entry>
std::vector<Entry> filter_catalogue_by_category(const std::vector<Entry>& library, std::string_view category,
                                                std::size_t limit) {
    std::vector<Entry> out;
    for (const auto& e : library) {
        if (out.size() >= limit) break;
        if (e.category == category) out.push_back(e);
    }
    return out;
}

// Entries listing the defect's key; else up to three of the category named
// by its item key (before the first "_"), "general" when it has none.
template <class Entry, class Defect>
std::vector<Entry> suggested_library_entries(const std::vector<Entry>& library, const Defect& defect) {
    std::vector<Entry> out = filter_catalogue_by_tag(library, defect);
    if (!out.empty()) return out;
    std::string category = "general";
    if (defect.investigation_item_key) {
        const std::string& key = *defect.investigation_item_key;
        category = key.substr(0, key.find('_'));
    }
    return filter_catalogue_by_category(library, category, 3);
}

// ---- scenarios
// The input names `simulate_all_resolved` (true counts every defect as
// closed) and `waive_defect_keys` (defects of those keys count as closed; an
// element that is no text is passed over); anything else in it, or input that
// does not parse, changes nothing.
template <class Result, class Scenario, class Defect>
Result run_scenario(const Scenario& scenario, const std::vector<Defect>& defects) {
    using Risk = decltype(Defect{}.risk_level);
    bool all_resolved = false;
    std::set<std::string> waived;
    nlohmann::json input = nlohmann::json::parse(scenario.input_json, nullptr, false);
    if (input.is_object()) {
        auto sim = input.find("simulate_all_resolved");
        all_resolved = sim != input.end() && sim->is_boolean() && sim->template get<bool>();
        auto keys = input.find("waive_defect_keys");
        if (keys != input.end() && keys->is_array())
            for (const auto& k : *keys)
                if (k.is_string()) waived.insert(k.template get<std::string>());
    }
    Result r;
    r.scenario_id = scenario.id;
    r.label = scenario.label;
    r.input_summary = scenario.input_json;
    r.defect_count = static_cast<std::int32_t>(defects.size());
    for (const auto& d : defects) {
        if (all_resolved || waived.count(d.defect_key) || !is_open_status(d.status)) continue;
        ++r.open_defect_count;
        if (d.risk_level == Risk::critical) ++r.critical_defect_count;
        r.recommended_actions.push_back("Address " + d.title + " [" + std::string(json::enum_name(d.risk_level)) +
                                        "]: requires resolution");
    }
    r.estimated_completion_risk = r.critical_defect_count > 0 ? Risk::critical
                                  : r.open_defect_count > 3   ? Risk::high
                                  : r.open_defect_count > 0   ? Risk::medium
                                                              : Risk::low;
    r.risk_summary = std::to_string(r.open_defect_count) + " open defects, " + std::to_string(r.critical_defect_count) +
                     " critical after scenario adjustments";
    return r;
}

// ---- detection over search findings

// New defects and the pending items moved to issue_found (changed in place);
// one defect per key, the existing ones included. `build(key, finding)`
// answers the tool's new defect of that key or none; `known(search_key)`
// says whether a finding's key is mapped (else `unmapped(finding)` words a
// warning).
template <class Detection, class Defect, class Item, class Build, class Known, class Unmapped>
Detection detect_defects(const std::vector<Finding>& findings, const std::vector<DetectionRule>& rules,
                         const std::vector<Defect>& existing, std::vector<Item>& items, Build&& build, Known&& known,
                         Unmapped&& unmapped) {
    using ItemStatus = decltype(Item{}.status);
    Detection result;
    std::set<std::string> keys;
    for (const auto& d : existing) keys.insert(d.defect_key);
    for (const auto& f : findings) {
        std::string text = f.search_key + " " + f.title + " " + f.description;
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        for (const auto& rule : rules) {
            if (text.find(rule.pattern) == std::string::npos && f.search_key != rule.pattern) continue;
            if (keys.count(std::string(rule.defect_key))) continue;
            std::optional<Defect> defect = build(rule.defect_key, f);
            if (!defect) continue;
            keys.insert(defect->defect_key);
            result.new_defects.push_back(std::move(*defect));
            auto item = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.item_key == rule.item_key; });
            if (item != items.end() && item->status == ItemStatus::pending) {
                item->status = ItemStatus::issue_found;
                result.updated_items.push_back(*item);
            }
        }
    }
    for (const auto& f : findings) {
        const bool mapped = known(f.search_key) || std::any_of(rules.begin(), rules.end(), [&](const auto& r) {
                                return r.pattern == f.search_key;
                            });
        if (!mapped) result.warnings.push_back(unmapped(f));
    }
    return result;
}

}  // namespace tb::defect_register
