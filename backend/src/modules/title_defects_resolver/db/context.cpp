#include "modules/title_defects_resolver/db/context.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "db/row_readers.hpp"
#include "modules/title_defects_resolver/db/pushes.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/engine/rules.hpp"
#include "modules/title_defects_resolver/engine/clock.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "records/templates/tool_record_utils.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"

namespace tb::title {

namespace {

using nlohmann::json;

const json& member(const json& o, const char* key) {
    static const json null;
    if (!o.is_object()) return null;
    auto it = o.find(key);
    return it == o.end() ? null : *it;
}
std::optional<std::string> opt_text(const json& o, const char* key) {
    const json& v = member(o, key);
    return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
}
std::string text(const json& o, const char* key) { return opt_text(o, key).value_or(""); }
std::vector<std::string> strings(const json& v) {
    std::vector<std::string> out;
    if (v.is_array())
        for (const auto& e : v)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}
std::vector<std::string> member_texts(const json& list, const char* key) {
    std::vector<std::string> out;
    if (list.is_array())
        for (const auto& e : list)
            if (auto t = opt_text(e, key)) out.push_back(*t);
    return out;
}
std::optional<std::string> non_empty(std::string s) {
    return s.empty() ? std::nullopt : std::optional<std::string>(std::move(s));
}

Result<std::optional<json>> stored_document(db::Connection& c, const std::string& table, const std::string& matter_id) {
    TB_TRY(auto text, db::read_single_opt(c, "SELECT data_json FROM " + table + " WHERE matter_id = ?1 AND deleted_at IS NULL",
                                          db::col_text, matter_id));
    if (!text) return std::optional<json>{};
    json v = json::parse(*text, nullptr, false);
    if (v.is_discarded()) return std::optional<json>{};
    return std::optional<json>(std::move(v));
}

MatterContextImport from_case_hub(const matter::Matter& m, const char* source) {
    MatterContextImport e;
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

// Search keys whose findings become catalogue defects on import.
std::optional<std::string_view> import_defect_key(std::string_view search_key) {
    for (const auto& rule : detection_rules())
        if (rule.pattern == search_key) return rule.defect_key;
    return std::nullopt;
}

}  // namespace

Result<std::vector<MatterContextImport>> get_tdr_matter_context(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    std::vector<MatterContextImport> out;
    if (m.case_profile.property_address || !m.case_profile.folios.empty()) out.push_back(from_case_hub(m, "case-hub"));

    if (auto sdd = stored_document(c, "sdd_matter_data", matter_id); sdd.ok() && sdd.value()) {
        const json& d = *sdd.value();
        const json& property = member(d, "property");
        const json& parties = member(d, "parties");
        MatterContextImport e;
        e.source_tool = kSearchesToolId;
        if (member(d, "findings").is_array()) {
            for (const auto& f : member(d, "findings")) {
                e.findings.push_back({opt_text(f, "id"), text(f, "search_key"), text(f, "title"), text(f, "description"),
                                      text(f, "risk"), text(f, "status")});
            }
        }
        const std::string address = text(property, "address");
        if (!e.findings.empty() || !address.empty()) {
            auto purchasers = strings(member(parties, "purchaser_names"));
            if (!purchasers.empty()) e.client_name = purchasers.front();
            e.property_address = non_empty(address);
            e.property_type = opt_text(property, "property_type");
            e.tenure = opt_text(property, "tenure");
            e.county = opt_text(property, "county");
            e.folios = strings(member(property, "folios"));
            e.buyers = purchasers;
            e.sellers = strings(member(parties, "vendor_names"));
            e.completion_date = opt_text(member(member(d, "meta"), "deadlines"), "completion_date");
            out.push_back(std::move(e));
        }
    }

    if (auto rot = stored_document(c, "rot_matter_data", matter_id); rot.ok() && rot.value()) {
        const json& d = *rot.value();
        std::vector<templates::RequisitionView> views;
        if (member(d, "checklist_items").is_array()) {
            for (const auto& i : member(d, "checklist_items")) {
                std::string status = text(i, "status");
                std::string display = status.empty() ? status : std::string(1, static_cast<char>(std::toupper(status[0]))) + status.substr(1);
                const json& raised = member(i, "raised");
                views.push_back({text(i, "key"), text(i, "section"), text(i, "text"), raised.is_boolean() && raised.get<bool>(),
                                 display});
            }
        }
        auto raised = templates::collect_raised_requisitions(views);
        if (!raised.empty()) {
            const json& property = member(d, "property");
            const json& parties = member(d, "parties");
            MatterContextImport e;
            e.source_tool = kRotToolId;
            e.property_address = non_empty(text(property, "address"));
            e.property_type = opt_text(property, "property_type");
            e.tenure = opt_text(property, "tenure");
            e.county = opt_text(property, "county");
            e.folios = member_texts(member(property, "folios"), "folio_number");
            e.buyers = strings(member(parties, "purchaser_names"));
            e.sellers = strings(member(parties, "vendor_names"));
            e.checklist_items = std::move(raised);
            out.push_back(std::move(e));
        }
    }

    if (auto record = repo::load_tool_data(c, matter_id, kContractToolId); record.ok() && record.value()) {
        json stored = json::parse(record.value()->data_json, nullptr, false);
        if (!stored.is_discarded()) {
            const json& doc = stored.is_object() && stored.contains("data") ? stored["data"] : stored;
            const json& property = member(doc, "property");
            MatterContextImport e;
            e.source_tool = kContractToolId;
            e.property_address = opt_text(property, "address");
            e.property_type = opt_text(property, "propertyType");
            e.tenure = opt_text(property, "tenure");
            e.county = opt_text(property, "county");
            e.folios = member_texts(member(property, "folios"), "folioNumber");
            e.buyers = member_texts(member(doc, "buyers"), "fullName");
            e.sellers = member_texts(member(doc, "sellers"), "fullName");
            e.completion_date = opt_text(member(doc, "transaction"), "proposedCompletionDate");
            out.push_back(std::move(e));
        }
    }
    if (out.empty()) out.push_back(from_case_hub(m, "core"));
    return out;
}

Result<TdrMatterDetail> apply_tdr_context(db::Connection& c, const std::string& matter_id,
                                          const MatterContextImport& import) {
    TB_TRY(TdrMatterDetail d, load_tdr_detail(c, matter_id));
    for (const auto& f : import.findings) {
        auto key = import_defect_key(f.search_key);
        if (!key) continue;
        if (std::any_of(d.defects.begin(), d.defects.end(), [&](const auto& x) { return x.defect_key == *key; })) continue;
        auto defect = build_defect_from_catalogue(matter_id, *key, DefectSource::context_import, f.finding_id);
        if (!defect) continue;
        defect->description += "\n\n" + f.description;
        TB_TRY(TitleDefect stored, upsert_tdr_defect(c, std::move(*defect)));
        d.defects.push_back(std::move(stored));
    }
    for (const auto& ci : import.checklist_items) {
        auto item = std::find_if(d.investigation_items.begin(), d.investigation_items.end(),
                                 [&](const auto& i) { return i.item_key == ci.item_key; });
        if (item == d.investigation_items.end() || item->status != InvestigationItemStatus::pending) continue;
        item->status = ci.status == "clear"            ? InvestigationItemStatus::clear
                       : ci.status == "not_applicable" ? InvestigationItemStatus::not_applicable
                       : ci.status == "in_progress"    ? InvestigationItemStatus::in_progress
                       : ci.status == "issue_found"    ? InvestigationItemStatus::issue_found
                                                       : InvestigationItemStatus::pending;
        TB_TRY(*item, upsert_tdr_investigation_item(c, *item));
    }
    if (d.meta.investigation_status == InvestigationStatus::not_started) {
        d.meta.investigation_status = InvestigationStatus::in_progress;
        TB_TRY_VOID(save_tdr_detail(c, d));
    }
    return load_tdr_detail(c, matter_id);
}

Result<DetectionResult> run_tdr_detection(db::Connection& c, const std::string& matter_id) {
    TB_TRY(TdrSettings settings, get_tdr_settings(c));
    if (!settings.auto_detect_enabled) return DetectionResult{{}, {}, {"Auto-detect is disabled in settings"}};
    TB_TRY(auto items, list_tdr_investigation_items(c, matter_id));
    TB_TRY(auto defects, list_tdr_defects(c, matter_id));
    std::vector<Finding> findings;
    if (auto record = repo::load_tool_data(c, matter_id, kSearchesToolId); record.ok() && record.value())
        findings = collect_findings(record.value()->data_json);
    DetectionResult result = detect_defects(matter_id, findings, defects, items);
    for (auto& item : result.updated_items) {
        TB_TRY(item, upsert_tdr_investigation_item(c, item));
    }
    for (auto& defect : result.new_defects) {
        TB_TRY(defect, upsert_tdr_defect(c, defect));
    }
    return result;
}

Result<TdrMatterDetail> build_tdr_sample_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(TdrMatterDetail d, load_tdr_detail(c, matter_id));
    if (!d.defects.empty()) return d;
    std::string title = m.title;
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    const bool farm = (m.reference && m.reference->find("DEMO-10") != std::string::npos) ||
                      title.find("farm") != std::string::npos;
    d.meta.mode = TdrMode::full;
    d.meta.investigation_status = InvestigationStatus::in_progress;
    TB_TRY(d, save_tdr_detail(c, d));
    for (std::size_t i = 0; i < d.investigation_items.size() && i < 6; ++i) {
        InvestigationItem item = d.investigation_items[i];
        item.status = i < 5 ? InvestigationItemStatus::clear : InvestigationItemStatus::issue_found;
        TB_TRY_VOID(upsert_tdr_investigation_item(c, item));
    }
    const std::string address = m.case_profile.property_address.value_or("12 Vuv Odider, Odorodozi, Ru. Vodadi");
    auto add = [&](std::string_view key, std::optional<std::string> notes) -> Result<void> {
        auto defect = build_defect_from_catalogue(matter_id, key, DefectSource::manual, std::nullopt);
        if (!defect) return {};
        defect->notes = std::move(notes);
        TB_TRY_VOID(upsert_tdr_defect(c, std::move(*defect)));
        return {};
    };
    if (farm) {
        TB_TRY_VOID(add("defect_environmental", "Sample farm defect — nitrates / environmental search flag (" + address + ")"));
        TB_TRY_VOID(add("defect_right_of_way", std::nullopt));
    } else {
        TB_TRY_VOID(add("defect_planning_breach",
                        "DEMO-01 sample: unauthorised extension at rear — planning search amber (" + address + ")"));
        TB_TRY_VOID(add("defect_folio_mismatch", "DEMO-01 sample: folio plan boundary variance noted on mapping search"));
    }
    TB_TRY_VOID(sync_tdr_defects_to_rot(c, matter_id));
    return load_tdr_detail(c, matter_id);
}

RenderContext tdr_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                 const settings::BrandingSettings& b, const TdrMatterDetail& detail,
                                 const std::string& resolution_text) {
    RenderContext ctx;
    const auto& f = s.firm;
    ctx["firm_name"] = f.firm_name;
    ctx["address_line1"] = f.address_line1;
    ctx["city"] = f.city;
    ctx["county"] = f.county;
    ctx["eircode"] = f.eircode;
    ctx["phone"] = f.phone;
    ctx["email"] = f.email;
    ctx["letterhead_footer"] = b.letterhead_footer;
    ctx["date"] = tdr_today_text("%d %B %Y");
    ctx["investigation_status"] = std::string(::tb::json::enum_name(detail.meta.investigation_status));
    if (auto m = repo::read_matter(c, matter_id); m.ok()) {
        const auto& mt = m.value();
        ctx["matter_title"] = mt.title;
        ctx["matter_reference"] = mt.reference.value_or("");
        ctx["client_name"] = mt.client_name.value_or("");
        if (mt.case_profile.property_address) ctx["property_address"] = *mt.case_profile.property_address;
    }
    // The first non-empty address wins; a source that has the member but
    // leaves it empty still makes the field present.
    auto address_missing = [&] {
        auto it = ctx.find("property_address");
        return it == ctx.end() || it->second.empty();
    };
    if (auto sdd = stored_document(c, "sdd_matter_data", matter_id); sdd.ok() && sdd.value()) {
        const json& a = member(member(*sdd.value(), "property"), "address");
        if (a.is_string() && address_missing()) ctx["property_address"] = a.get<std::string>();
    }
    if (auto rot = stored_document(c, "rot_matter_data", matter_id); rot.ok() && rot.value()) {
        const std::string a = text(member(*rot.value(), "property"), "address");
        if (!a.empty() && address_missing()) ctx["property_address"] = a;
    }
    if (auto record = repo::load_tool_data(c, matter_id, kContractToolId); record.ok() && record.value()) {
        json stored = json::parse(record.value()->data_json, nullptr, false);
        if (!stored.is_discarded()) {
            const json& doc = stored.is_object() && stored.contains("data") ? stored["data"] : stored;
            const json& a = member(member(doc, "property"), "address");
            if (a.is_string() && address_missing()) ctx["property_address"] = a.get<std::string>();
        }
    }
    add_defect_fields(ctx, detail.defects);
    ctx["requisitions_text"] = resolution_text;
    ctx["resolution_text"] = resolution_text;
    return ctx;
}

}  // namespace tb::title
