#pragma once
// The definitions of a defect register's store (register.hpp), over the
// tool's binding:
//     struct XyzBinding {
//         static constexpr RegisterTexts texts{...};  // register.hpp
//         static constexpr RegisterRules rules{...};
//         // the checklist of a mode as new items (stamped `now`), and a
//         // matter's checklist as its detail shows it over the stored items
//         static std::vector<Item> default_checklist(Mode, const json::UtcDateTime& now);
//         static std::vector<Item> checklist_view(Mode, matter_id, const std::vector<Item>& stored);
//         // a defect as the tool builds it from its catalogue, for an imported
//         // finding, and the rules that map findings to defect keys
//         static std::optional<Defect> defect_from_catalogue(matter_id, key, DefectSource, finding_id);
//         static const std::vector<DetectionRule>& finding_rules();
//         // what the tool does to a defect before it is written, and after (a
//         // save's courtesy to another tool, which never fails it)
//         static Result<void> prepare_defect(db::Connection&, Defect&);
//         static void after_defect_stored(db::Connection&, const Defect&);
//         // the detail's parts (detail_impl.hpp): recent_documents, suggestions,
//         // read_data, data_to_save, save_rest
//     };
//
// Heavy (the record layer, the row readers, nlohmann): include it only from
// the tool's one register file.
#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/defect_register/context_impl.hpp"
#include "services/defect_register/detail_impl.hpp"
#include "services/defect_register/register.hpp"
#include "services/defect_register/rows_impl.hpp"
#include "services/defect_register/rules_impl.hpp"

namespace tb::defect_register {

namespace register_detail {

// The binding as the detail store's policy: the tool's parts, with the
// register's records and settings.
template <class Reg, class Binding>
struct DetailPolicy : Binding {
    using Detail = typename Reg::Detail;
    using Summary = typename Reg::Summary;
    static constexpr const char* tool_id = Binding::texts.tool_id;
    static constexpr const char* catalog_version = Binding::texts.catalog_version;
    static const Tables& tables() { return Reg::tables(); }
    static auto settings(db::Connection& c) { return Reg::get_settings(c); }
};

}  // namespace register_detail

// Each member is defined over `T` (the tool's traits) and `B` (its binding).
#define TB_REGISTER template <class T, class B>

TB_REGISTER auto Register<T, B>::tables() -> const Tables& {
    static const Tables t{B::texts.prefix};
    return t;
}

TB_REGISTER auto Register<T, B>::tool_id() -> const char* { return B::texts.tool_id; }

// ---- settings

TB_REGISTER auto Register<T, B>::default_settings() -> Settings {
    Settings s;
    s.disclaimer_text = std::string(B::texts.disclaimer);
    s.permissions_json = "{}";
    s.updated_at = db::stored_utc(db::now_rfc3339());
    return s;
}

TB_REGISTER auto Register<T, B>::get_settings(db::Connection& c) -> Result<Settings> {
    TB_TRY(auto row, read_settings<Settings>(c, tables()));
    return row ? std::move(*row) : default_settings();
}

TB_REGISTER auto Register<T, B>::save_settings(db::Connection& c, const Settings& s) -> Result<Settings> {
    TB_TRY_VOID(write_settings(c, tables(), s));
    return get_settings(c);
}

TB_REGISTER auto Register<T, B>::stored_archive_restriction(db::Connection& c) -> Result<bool> {
    TB_TRY(auto on, read_archive_restriction(c, tables()));
    return on.value_or(default_settings().restrict_archive_by_profile);
}

// ---- meta row, detail and versions

#define TB_REGISTER_DETAIL DetailStore<register_detail::DetailPolicy<Register<T, B>, B>>

TB_REGISTER auto Register<T, B>::ensure_meta(db::Connection& c, const std::string& matter_id) -> Result<MetaRow> {
    return TB_REGISTER_DETAIL::ensure(c, matter_id);
}

TB_REGISTER auto Register<T, B>::load_detail(db::Connection& c, const std::string& matter_id) -> Result<Detail> {
    return TB_REGISTER_DETAIL::load(c, matter_id);
}

TB_REGISTER auto Register<T, B>::look_detail(db::Connection& c, const std::string& matter_id) -> Result<Detail> {
    return TB_REGISTER_DETAIL::look(c, matter_id);
}

TB_REGISTER auto Register<T, B>::detail_as_it_stands(db::Connection& c, const std::string& matter_id)
    -> Result<Detail> {
    return TB_REGISTER_DETAIL::as_it_stands(c, matter_id);
}

TB_REGISTER auto Register<T, B>::assemble_detail(db::Connection& c, const std::string& matter_id, const MetaRow& row)
    -> Result<Detail> {
    return TB_REGISTER_DETAIL::assemble(c, matter_id, row);
}

TB_REGISTER auto Register<T, B>::save_detail(db::Connection& c, const Detail& d) -> Result<Detail> {
    return TB_REGISTER_DETAIL::save(c, d);
}

#undef TB_REGISTER_DETAIL

TB_REGISTER auto Register<T, B>::save_version(db::Connection& c, const std::string& matter_id,
                                              const std::string& label) -> Result<Version> {
    TB_TRY(Detail d, load_detail(c, matter_id));
    return insert_version<Version>(c, tables(), matter_id, label, json::to_text(d));
}

TB_REGISTER auto Register<T, B>::list_versions(db::Connection& c, const std::string& matter_id)
    -> Result<std::vector<Version>> {
    if constexpr (B::rules.versions_check_matter) TB_TRY_VOID(repo::read_matter(c, matter_id));
    return defect_register::list_versions<Version>(c, tables(), matter_id);
}

// ---- checklist items

TB_REGISTER auto Register<T, B>::list_items(db::Connection& c, const std::string& matter_id)
    -> Result<std::vector<InvestigationItem>> {
    return defect_register::list_items<InvestigationItem>(c, tables(), matter_id);
}

TB_REGISTER auto Register<T, B>::upsert_item(db::Connection& c, const InvestigationItem& item)
    -> Result<InvestigationItem> {
    return defect_register::upsert_item(c, tables(), item);
}

// ---- defects

TB_REGISTER auto Register<T, B>::get_defect(db::Connection& c, const std::string& id) -> Result<Defect> {
    return defect_register::get_defect<Defect>(c, tables(), id);
}

TB_REGISTER auto Register<T, B>::list_defects(db::Connection& c, const std::string& matter_id)
    -> Result<std::vector<Defect>> {
    return defect_register::list_defects<Defect>(c, tables(), matter_id);
}

TB_REGISTER auto Register<T, B>::upsert_defect(db::Connection& c, Defect d) -> Result<Defect> {
    if constexpr (B::rules.refuse_defect_before_set_up) {
        TB_TRY(d.id, db::id_for_save(d.id));
        TB_TRY_VOID(refuse_other_matter(c, tables(), "defects", "Defect", d.id, d.matter_id));
    }
    TB_TRY_VOID(ensure_meta(c, d.matter_id));
    return store_defect(c, std::move(d));
}

TB_REGISTER auto Register<T, B>::store_defect(db::Connection& c, Defect d) -> Result<Defect> {
    TB_TRY_VOID(B::prepare_defect(c, d));
    TB_TRY(std::string id, write_defect(c, tables(), d));
    TB_TRY(Defect stored, get_defect(c, id));
    B::after_defect_stored(c, stored);
    return stored;
}

TB_REGISTER auto Register<T, B>::delete_defect(db::Connection& c, const std::string& id) -> Result<void> {
    return defect_register::delete_defect(c, tables(), id);
}

TB_REGISTER auto Register<T, B>::defect_matter(db::Connection& c, const std::string& id)
    -> Result<std::optional<std::string>> {
    return live_defect_matter(c, tables(), id);
}

TB_REGISTER auto Register<T, B>::list_events(db::Connection& c, const std::string& defect_id)
    -> Result<std::vector<DefectEvent>> {
    return list_defect_events<DefectEvent>(c, tables(), defect_id);
}

// ---- resolutions and library

TB_REGISTER auto Register<T, B>::list_resolutions(db::Connection& c, const std::string& defect_id)
    -> Result<std::vector<Resolution>> {
    return defect_register::list_resolutions<Resolution>(c, tables(), defect_id);
}

TB_REGISTER auto Register<T, B>::upsert_resolution(db::Connection& c, const Resolution& r) -> Result<Resolution> {
    // Where the tool asks it, a resolution cures a live defect (the register
    // refuses one of another matter's either way).
    if constexpr (B::rules.resolution_needs_live_defect) {
        TB_TRY(auto owner, defect_matter(c, r.defect_id));
        if (!owner) return AppError::validation("Defect " + r.defect_id + " not found in this matter");
    }
    return defect_register::upsert_resolution(c, tables(), r);
}

TB_REGISTER auto Register<T, B>::list_library(db::Connection& c) -> Result<std::vector<CommonLibraryEntry>> {
    return defect_register::list_library<CommonLibraryEntry>(c, tables());
}

TB_REGISTER auto Register<T, B>::resolution_pack(db::Connection& c, const std::string& defect_id) -> Result<Pack> {
    Pack pack;
    TB_TRY(pack.defect, get_defect(c, defect_id));
    TB_TRY(auto library, list_library(c));
    pack.suggested_library_entries = suggested_library_entries(library, pack.defect);
    TB_TRY(pack.resolutions, list_resolutions(c, defect_id));
    return pack;
}

// ---- scenarios

TB_REGISTER auto Register<T, B>::list_scenarios(db::Connection& c, const std::string& matter_id)
    -> Result<std::vector<Scenario>> {
    return defect_register::list_scenarios<Scenario>(c, tables(), matter_id);
}

TB_REGISTER auto Register<T, B>::save_scenario(db::Connection& c, const Scenario& s) -> Result<Scenario> {
    if constexpr (B::rules.scenario_sets_up_matter) TB_TRY_VOID(ensure_meta(c, s.matter_id));
    return defect_register::save_scenario(c, tables(), s);
}

TB_REGISTER auto Register<T, B>::delete_scenario(db::Connection& c, const std::string& id) -> Result<void> {
    return defect_register::delete_scenario(c, tables(), id);
}

TB_REGISTER auto Register<T, B>::run_scenario(db::Connection& c, const std::string& scenario_id)
    -> Result<ScenarioResult> {
    TB_TRY(Scenario s, get_scenario<Scenario>(c, tables(), scenario_id));
    TB_TRY(auto defects, list_defects(c, s.matter_id));
    auto r = defect_register::run_scenario<ScenarioResult>(s, defects);
    TB_TRY_VOID(store_scenario_result(c, tables(), scenario_id, json::to_text(r)));
    return r;
}

// ---- context

TB_REGISTER auto Register<T, B>::matter_context(db::Connection& c, const std::string& matter_id)
    -> Result<std::vector<MatterContextImport>> {
    return gather_context<MatterContextImport>(c, matter_id);
}

TB_REGISTER auto Register<T, B>::apply_context(db::Connection& c, const std::string& matter_id,
                                               const MatterContextImport& import) -> Result<Detail> {
    TB_TRY(Detail d, load_detail(c, matter_id));
    auto build = [&](std::string_view key, const ImportedFinding& f) {
        return B::defect_from_catalogue(matter_id, key, DefectSource::context_import, f.finding_id);
    };
    auto save_defect = [&](const Defect& defect) { return upsert_defect(c, defect); };
    auto save_item = [&](const InvestigationItem& item) { return upsert_item(c, item); };
    TB_TRY_VOID(apply_import(import, B::finding_rules(), d.defects, d.investigation_items, build, save_defect,
                             save_item));
    if (d.meta.investigation_status == InvestigationStatus::not_started) {
        d.meta.investigation_status = InvestigationStatus::in_progress;
        TB_TRY_VOID(save_detail(c, d));
    }
    return load_detail(c, matter_id);
}

// ---- how the tool's commands save

TB_REGISTER bool Register<T, B>::item_checks_matter_first() { return B::rules.item_checks_matter_first; }
TB_REGISTER bool Register<T, B>::scenario_save_announces() { return B::rules.scenario_save_announces; }

#undef TB_REGISTER

}  // namespace tb::defect_register
