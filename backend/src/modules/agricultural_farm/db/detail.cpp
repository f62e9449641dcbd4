// The farm's parts of the defect register (its texts, its catalogue, its
// part of the matter detail: the entitlements, kept in the meta row's data
// document, and its recent documents and suggestions), the one place the
// register is compiled for the farm, and the entitlements alone.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/agricultural_farm/db/documents_store.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/defect_register/register_impl.hpp"

namespace tb::farm {

namespace {

// The data document as stored. A text that does not read as a JSON object is
// read as empty, without a word anywhere, and it is kept: saving over it
// fails (`Data` says which), so nothing the user stored is lost to a default.
struct Data {
    nlohmann::json doc = nlohmann::json::object();
    bool usable = true;
};

Data data_of(const nlohmann::json& parsed) {
    Data d;
    if (parsed.is_object()) {
        d.doc = parsed;
        return d;
    }
    d.usable = false;
    return d;
}

Data parse_data(const std::string& text) { return data_of(nlohmann::json::parse(text, nullptr, false)); }

Result<void> require_usable(const Data& d, const std::string& matter_id) {
    if (d.usable) return {};
    return AppError::validation("The farm data stored for matter " + matter_id +
                                " cannot be read; it was left unchanged and nothing was saved");
}

// The text of the last `key` member of the object a stored text holds, as
// written (the parsed document keeps the last of two as well); none when the
// text holds no object that reads or no such member.
std::optional<std::string_view> member_text(std::string_view text, std::string_view key) {
    json::TextReader r(text);
    if (r.skip_ws() != '{') return std::nullopt;
    std::optional<std::string_view> found;
    const bool whole = r.read_members([&](const std::string& k) {
        if (!r.object_colon()) return false;
        r.skip_ws();
        const std::size_t from = r.index();
        if (!r.ignore_value()) return false;
        if (k == key) found = text.substr(from, r.index() - from);
        return true;
    });
    if (!whole) return std::nullopt;
    return found;
}

// The stored entitlements read as any stored record is, from their own text,
// so that a member written twice does not read (a parsed tree would keep the
// later one without a word); none when none is stored. The parsed document
// is the fallback for a text its own parser reads and ours does not.
std::optional<Result<EntitlementsInfo>> stored_entitlements(const nlohmann::json& doc, std::string_view text) {
    auto it = doc.find("entitlements");
    if (it == doc.end() || it->is_null()) return std::nullopt;
    if (const auto own = member_text(text, "entitlements")) return json::from_text<EntitlementsInfo>(*own);
    return json::from_value<EntitlementsInfo>(*it);
}

// The entitlements of the data document: the default record when none is
// stored and when the stored one does not read. Nothing is said of one that
// does not read: the reader's message quotes the stored values, the client's
// holding and payment details, which belong in no log. The stored value stays
// until a save replaces it, and that save keeps it aside
// (keep_unreadable_entitlements).
EntitlementsInfo entitlements_of(const nlohmann::json& doc, std::string_view text) {
    auto read = stored_entitlements(doc, text);
    if (!read || !read->ok()) return EntitlementsInfo{};
    return std::move(*read).value();
}

// The data document as stored: its members in byte order of their keys, as
// the value writer gives them, but the entitlements as their record is
// written everywhere else (every member, in declaration order, an absent one
// as null) when that is all they hold; a value that does not read, or holds
// more than the record (a later release's member), is kept as it is.
std::string data_text(const nlohmann::json& doc) {
    std::string out;
    if (!doc.is_object()) {
        json::write_value(out, doc);
        return out;
    }
    out += '{';
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it != doc.begin()) out += ',';
        json::write_string(out, it.key());
        out += ':';
        if (it.key() == "entitlements") {
            auto e = json::from_value<EntitlementsInfo>(it.value());
            if (e.ok() && json::to_value(e.value()) == it.value()) {
                out += json::to_text(e.value());
                continue;
            }
        }
        json::write_value(out, it.value());
    }
    out += '}';
    return out;
}

// Keeps a stored entitlements value that does not read beside the new one,
// so that replacing it never loses it.
void keep_unreadable_entitlements(nlohmann::json& doc, std::string_view text) {
    auto read = stored_entitlements(doc, text);
    if (!read || read->ok()) return;
    doc["entitlements_unreadable"] = doc["entitlements"];
}

// The tool's own live templates, as the suggestions need them: the first of
// a key in list order is the one offered.
struct TemplateRow {
    std::string id, template_key, title;
    TemplateCategory category = TemplateCategory::investigation;
};

Result<std::vector<TemplateRow>> list_templates(db::Connection& c) {
    return db::read_rows<TemplateRow>(
        c,
        "SELECT id, template_key, title, category FROM aft_templates WHERE deleted_at IS NULL AND is_active = 1 ORDER BY "
        "sort_order, title",
        [](const db::Row& r) -> Result<TemplateRow> {
            TemplateRow t;
            TB_TRY(t.id, db::col_text(r, 0));
            TB_TRY(t.template_key, db::col_text(r, 1));
            TB_TRY(t.title, db::col_text(r, 2));
            TB_TRY(std::string category, db::col_text(r, 3));
            t.category = json::stored_enum(category, TemplateCategory::investigation);
            return t;
        });
}

}  // namespace

struct AftBinding {
    static constexpr defect_register::RegisterTexts texts{
        "aft", kToolId, kCatalogVersion,
        "This tool assists with farm transaction preparation and drafting only. Tax relief eligibility must be "
        "verified with Revenue. All outputs must be reviewed by a qualified solicitor. Generated content does not "
        "constitute legal or tax advice."};
    // Whatever is saved for a matter (a checklist item, a defect, a scenario)
    // first sets up the matter's farm record; a saved scenario is not
    // announced; a resolution cures a live defect; the versions of a matter
    // that does not exist are refused.
    static constexpr defect_register::RegisterRules rules{.resolution_needs_live_defect = true,
                                                          .item_checks_matter_first = true,
                                                          .scenario_sets_up_matter = true,
                                                          .versions_check_matter = true};
    // A defect is written as it is.
    static Result<void> prepare_defect(db::Connection&, FarmTrans&) { return {}; }
    static void after_defect_stored(db::Connection&, const FarmTrans&) {}

    // The matter's twenty newest generated documents, whole.
    static Result<std::vector<GeneratedDocument>> recent_documents(db::Connection& c, const std::string& matter_id) {
        return aft_documents().list(c, matter_id);
    }
    static std::vector<DocumentSuggestion> suggestions(db::Connection& c, const std::vector<FarmTrans>& defects) {
        return aft_document_suggestions(c, defects);
    }
    static void read_data(const std::string&, const nlohmann::json& doc, std::string_view text,
                          AftMatterDetail& d) {
        d.entitlements = entitlements_of(data_of(doc).doc, text);
    }
    static Result<nlohmann::json> data_to_save(const std::string& matter_id, const defect_register::MetaRow& row,
                                               const AftMatterDetail& d) {
        Data data = parse_data(row.data_json);
        TB_TRY_VOID(require_usable(data, matter_id));
        keep_unreadable_entitlements(data.doc, row.data_json);
        data.doc["entitlements"] = json::to_value(d.entitlements);
        return std::move(data.doc);
    }
    static Result<void> save_rest(db::Connection&, const AftMatterDetail&) { return {}; }
    static std::string data_text(const nlohmann::json& doc) { return aft_data_text(doc); }

    // Items made when the meta row is created are stamped as the row is.
    static std::vector<InvestigationItem> default_checklist(AftMode mode, const json::UtcDateTime&) {
        return default_investigation_items(mode);
    }
    static std::vector<InvestigationItem> checklist_view(AftMode mode, const std::string& matter_id,
                                                         const std::vector<InvestigationItem>& stored) {
        return merge_investigation_items(mode, matter_id, stored);
    }
    static const std::vector<defect_register::DetectionRule>& finding_rules() { return AFT_SEARCH_DEFECT_MAP; }
    static std::optional<FarmTrans> defect_from_catalogue(const std::string& matter_id, std::string_view key,
                                                          DefectSource source,
                                                          const std::optional<std::string>& finding_id) {
        return farm::defect_from_catalogue(matter_id, key, source, finding_id);
    }
};

std::string aft_data_text(const nlohmann::json& doc) { return data_text(doc); }

// Suggestions are a courtesy: templates that cannot be listed suggest nothing.
std::vector<DocumentSuggestion> aft_document_suggestions(db::Connection& c, const std::vector<FarmTrans>& defects) {
    auto templates = list_templates(c);
    if (!templates.ok()) return {};
    return defect_register::suggest_templates<DocumentSuggestion>(templates.value(), defects,
                                                                  "Open Agricultural Farm require investigation report");
}

Result<EntitlementsInfo> load_aft_entitlements(db::Connection& c, const std::string& matter_id) {
    TB_TRY(defect_register::MetaRow row, AftRegister::ensure_meta(c, matter_id));
    return entitlements_of(parse_data(row.data_json).doc, row.data_json);
}

Result<AftMatterDetail> save_aft_entitlements(db::Connection& c, const std::string& matter_id,
                                              const EntitlementsInfo& e) {
    TB_TRY(defect_register::MetaRow row, AftRegister::ensure_meta(c, matter_id));
    Data data = parse_data(row.data_json);
    TB_TRY_VOID(require_usable(data, matter_id));
    keep_unreadable_entitlements(data.doc, row.data_json);
    data.doc["entitlements"] = json::to_value(e);
    row.data_json = data_text(data.doc);
    TB_TRY(row, defect_register::write_meta_row(c, AftRegister::tables(), matter_id, std::move(row)));
    return AftRegister::assemble_detail(c, matter_id, row);
}

}  // namespace tb::farm

template struct tb::defect_register::Register<tb::farm::AftTool, tb::farm::AftBinding>;
