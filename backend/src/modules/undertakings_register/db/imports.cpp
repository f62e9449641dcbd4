#include "modules/undertakings_register/db/imports.hpp"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "base/text_trim.hpp"
#include "modules/undertakings_register/db/library.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/engine/letters.hpp"
#include "modules/undertakings_register/engine/clock.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::undertakings {

namespace {

using nlohmann::json;

constexpr const char* kCfsTool = "contract-for-sale";
constexpr const char* kRotTool = "requisitions-on-title";

std::optional<std::string> text_at(const json& v, std::initializer_list<const char*> path) {
    const json* at = &v;
    for (const char* key : path) {
        if (!at->is_object()) return std::nullopt;
        auto it = at->find(key);
        if (it == at->end()) return std::nullopt;
        at = &*it;
    }
    if (!at->is_string()) return std::nullopt;
    return at->get<std::string>();
}

// The text member `key` of each object element, in order.
std::vector<std::string> member_texts(const json& v, std::initializer_list<const char*> path, const char* key) {
    const json* at = &v;
    for (const char* k : path) {
        if (!at->is_object() || !at->contains(k)) return {};
        at = &(*at)[k];
    }
    std::vector<std::string> out;
    if (!at->is_array()) return out;
    for (const auto& e : *at)
        if (e.is_object() && e.contains(key) && e[key].is_string()) out.push_back(e[key].get<std::string>());
    return out;
}

std::vector<std::string> string_elements(const json& v, std::initializer_list<const char*> path) {
    const json* at = &v;
    for (const char* k : path) {
        if (!at->is_object() || !at->contains(k)) return {};
        at = &(*at)[k];
    }
    std::vector<std::string> out;
    if (at->is_array())
        for (const auto& e : *at)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

Result<std::optional<std::string>> cfs_text(db::Connection& c, const std::string& matter_id) {
    return c.scalar_text(
        "SELECT data_json FROM matter_tool_data WHERE matter_id = ?1 AND tool_id = 'contract-for-sale' AND deleted_at "
        "IS NULL",
        matter_id);
}
Result<std::optional<std::string>> rot_text(db::Connection& c, const std::string& matter_id) {
    return c.scalar_text("SELECT data_json FROM rot_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                         matter_id);
}

const json& cfs_payload(const json& doc) {
    if (doc.is_object() && doc.contains("data") && doc["data"].is_object()) return doc["data"];
    return doc;
}

std::optional<std::string> vendor_undertakings_text(const json& p) {
    if (auto t = text_at(p, {"optional", "vendorUndertakings"})) return t;
    return text_at(p, {"optional", "vendor_undertakings"});
}

std::vector<RotUndertakingItem> collect_rot_undertaking_items(const json& items) {
    std::vector<RotUndertakingItem> out;
    if (!items.is_array()) return out;
    for (const auto& e : items) {
        auto key = text_at(e, {"key"});
        if (!key || !is_undertaking_requisition_key(*key)) continue;
        out.push_back(RotUndertakingItem{*key, text_at(e, {"section"}).value_or("general"),
                                         text_at(e, {"text"}).value_or(""), text_at(e, {"status"}).value_or("pending"),
                                         text_at(e, {"reply_text"})});
    }
    return out;
}

Result<json> parse_source(const std::string& text) {
    auto doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return AppError::serialization("Source document is not valid JSON");
    return doc;
}

}  // namespace

Result<UrMatterDetail> build_ur_sample_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    TB_TRY(UrMatterDetail d, load_ur_detail(c, matter_id));
    if (!d.undertakings.empty()) return d;
    d.property.address = "7 Larchmere Court, Dublin 6";
    d.property.county = "Dublin";
    d.parties.vendor_names = {"Robin & Alex Hale"};
    d.parties.purchaser_names = {"Dana Whitfield"};
    d.meta.status = UrMatterStatus::active;
    TB_TRY(d.meta.deadlines.completion_date, day_after_today(21));
    TB_TRY_VOID(save_ur_detail(c, d));
    TB_TRY(auto templates, list_ur_templates(c));
    for (std::size_t i = 0; i < templates.size() && i < 5; ++i) {
        const auto& t = templates[i];
        Undertaking u = new_undertaking(matter_id);
        u.title = t.title;
        u.description = t.body_template;
        u.category = t.category;
        u.direction = t.direction;
        u.risk_level = t.risk_level;
        u.template_key = t.template_key;
        u.source_tool = "sample";
        u.status = UndertakingStatus::active;
        u.sort_order = static_cast<std::int32_t>(i);
        if (t.default_due_days) {
            TB_TRY(u.due_date, day_after_today(*t.default_due_days));
        }
        TB_TRY_VOID(create_undertaking(c, u, std::nullopt));
    }
    return load_ur_detail(c, matter_id);
}

Result<std::vector<UrMatterContext>> ur_matter_context(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    std::vector<UrMatterContext> out;
    const auto& cp = m.case_profile;
    if (cp.property_address || !cp.folios.empty()) {
        UrMatterContext x;
        x.source_tool = "case-hub";
        x.client_name = m.client_name;
        x.reference = m.reference;
        x.property_address = cp.property_address;
        x.folios = cp.folios;
        if (cp.purchaser_name) x.buyers = {*cp.purchaser_name};
        if (cp.vendor_name) x.sellers = {*cp.vendor_name};
        x.vendor_solicitor = cp.vendor_solicitor;
        x.completion_date = m.key_dates.completion;
        out.push_back(std::move(x));
    }
    if (auto text = cfs_text(c, matter_id); text.ok() && text.value()) {
        auto doc = json::parse(*text.value(), nullptr, false);
        if (!doc.is_discarded()) {
            const json& p = cfs_payload(doc);
            UrMatterContext x;
            x.source_tool = kCfsTool;
            x.property_address = text_at(p, {"property", "address"});
            x.folios = member_texts(p, {"property", "folios"}, "folioNumber");
            x.property_type = text_at(p, {"property", "propertyType"});
            x.tenure = text_at(p, {"property", "tenure"});
            x.county = text_at(p, {"property", "county"});
            x.buyers = member_texts(p, {"buyers"}, "fullName");
            x.sellers = member_texts(p, {"sellers"}, "fullName");
            if (!x.buyers.empty()) x.client_name = x.buyers.front();
            x.vendor_solicitor = text_at(p, {"solicitors", "vendor", "firmName"});
            x.purchaser_solicitor = text_at(p, {"solicitors", "purchaser", "firmName"});
            x.completion_date = text_at(p, {"transaction", "proposedCompletionDate"});
            x.vendor_undertakings = vendor_undertakings_text(p);
            out.push_back(std::move(x));
        }
    }
    if (auto text = rot_text(c, matter_id); text.ok() && text.value()) {
        auto doc = json::parse(*text.value(), nullptr, false);
        if (!doc.is_discarded() && doc.is_object() && doc.contains("checklist_items")) {
            auto items = collect_rot_undertaking_items(doc["checklist_items"]);
            if (!items.empty()) {
                UrMatterContext x;
                x.source_tool = kRotTool;
                x.property_address = text_at(doc, {"property", "address"});
                x.property_type = text_at(doc, {"property", "property_type"});
                x.tenure = text_at(doc, {"property", "tenure"});
                x.county = text_at(doc, {"property", "county"});
                x.buyers = string_elements(doc, {"parties", "purchaser_names"});
                x.sellers = string_elements(doc, {"parties", "vendor_names"});
                x.vendor_solicitor = text_at(doc, {"parties", "vendor_solicitor", "firm_name"});
                x.purchaser_solicitor = text_at(doc, {"parties", "purchaser_solicitor", "firm_name"});
                x.completion_date = text_at(doc, {"meta", "deadlines", "completion_date"});
                x.rot_undertaking_items = std::move(items);
                out.push_back(std::move(x));
            }
        }
    }
    if (out.empty()) {
        UrMatterContext x;
        x.source_tool = "core";
        x.client_name = m.client_name;
        x.reference = m.reference;
        out.push_back(std::move(x));
    }
    return out;
}

Result<std::vector<Undertaking>> import_cfs_undertakings(db::Connection& c, const std::string& matter_id,
                                                         const std::optional<std::string>& actor) {
    auto text = cfs_text(c, matter_id);
    if (!text.ok() || !text.value()) return AppError::not_found("No Contract for Sale data found for this matter");
    TB_TRY(json doc, parse_source(*text.value()));
    const json& p = cfs_payload(doc);
    TB_TRY(UrMatterDetail d, load_ur_detail(c, matter_id));
    if (auto a = text_at(p, {"property", "address"}); a && d.property.address.empty()) d.property.address = *a;
    if (auto county = text_at(p, {"property", "county"})) d.property.county = *county;
    if (auto done = text_at(p, {"transaction", "proposedCompletionDate"})) d.meta.deadlines.completion_date = *done;
    TB_TRY_VOID(save_ur_detail(c, d));
    std::vector<Undertaking> created;
    const auto lines = vendor_undertakings_text(p);
    if (!lines || text::is_blank_text(*lines)) return created;
    std::int32_t n = 0;
    std::size_t start = 0;
    while (start <= lines->size()) {
        const std::size_t end = std::min(lines->find('\n', start), lines->size());
        const std::string line(text::trim_unicode_space(std::string_view(*lines).substr(start, end - start)));
        start = end + 1;
        if (line.empty()) continue;
        Undertaking u = new_undertaking(matter_id);
        u.title = truncate_undertaking_title(line);
        u.description = line;
        u.category = "completion";
        u.source_tool = kCfsTool;
        u.source_ref = "vendor_undertakings";
        u.status = UndertakingStatus::active;
        u.sort_order = n++;
        TB_TRY(Undertaking stored, create_undertaking(c, u, actor));
        created.push_back(std::move(stored));
    }
    return created;
}

Result<std::vector<Undertaking>> import_rot_undertakings(db::Connection& c, const std::string& matter_id,
                                                         const std::optional<std::string>& actor) {
    auto text = rot_text(c, matter_id);
    if (!text.ok() || !text.value()) return AppError::not_found("No Requisitions on Title data found for this matter");
    TB_TRY(json doc, parse_source(*text.value()));
    TB_TRY(UrMatterDetail d, load_ur_detail(c, matter_id));
    if (auto a = text_at(doc, {"property", "address"}); a && d.property.address.empty()) d.property.address = *a;
    TB_TRY_VOID(save_ur_detail(c, d));
    std::set<std::string> known;
    for (const auto& u : d.undertakings)
        if (u.source_ref) known.insert(*u.source_ref);
    std::vector<Undertaking> created;
    if (!doc.is_object() || !doc.contains("checklist_items") || !doc["checklist_items"].is_array()) return created;
    std::int32_t p = 0;
    for (const auto& item : doc["checklist_items"]) {
        const std::int32_t position = p++;
        auto key = text_at(item, {"key"});
        if (!key || !is_undertaking_requisition_key(*key) || known.count(*key)) continue;
        const std::string wording = text_at(item, {"text"}).value_or("Undertaking item");
        Undertaking u = new_undertaking(matter_id);
        u.title = truncate_undertaking_title(wording);
        u.description = wording;
        u.category = requisition_key_category(*key);
        u.source_tool = kRotTool;
        u.source_ref = *key;
        u.status = UndertakingStatus::active;
        u.sort_order = position;
        TB_TRY(u.due_date, day_after_today(14));
        TB_TRY(Undertaking stored, create_undertaking(c, u, actor));
        created.push_back(std::move(stored));
    }
    return created;
}

}  // namespace tb::undertakings
