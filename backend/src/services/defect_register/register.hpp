#pragma once
// One defect register's store, declared once for every tool that keeps one:
// its settings, the matter's meta row and detail, versions, the checklist,
// defects with their events, resolutions and the library, scenarios and the
// context imports, over the tool's tables. A tool names it over its traits
// and a binding of what is its own (its table prefix, texts, catalogue and
// detail parts; see register_impl.hpp for what the binding holds):
//     struct XyzBinding;  // defined in the tool's one register file
//     using XyzRegister = defect_register::Register<XyzTool, XyzBinding>;
// and instantiates it there, at file scope, after the binding:
//     template struct tb::defect_register::Register<tb::xyz::XyzTool, tb::xyz::XyzBinding>;
// Every function takes the connection of a command that holds the lock and
// runs inside that command's transaction.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/defect_register/detail.hpp"
#include "services/defect_register/records.hpp"
#include "services/defect_register/tables.hpp"

namespace tb::defect_register {

// The tool's own words of a register: its tables' prefix ("xyz" for
// "xyz_defects"), the tool id its summary row is kept under, the catalogue's
// version, and the disclaimer of its default settings.
struct RegisterTexts {
    const char* prefix;
    const char* tool_id;
    const char* catalog_version;
    std::string_view disclaimer;
};

// Where the tools' registers have always differed in how they save.
struct RegisterRules {
    // A defect's id is checked against other matters before the matter's
    // first-touch set-up (else by the write, after it).
    bool refuse_defect_before_set_up = false;
    // A resolution must cure a live defect (else a missing one is left to
    // the table's key).
    bool resolution_needs_live_defect = false;
    // A checklist item's save checks (and sets up) its matter before the
    // item is written (else after, so that an item of no matter is refused
    // by the table's key).
    bool item_checks_matter_first = false;
    // A scenario's save sets up its matter first.
    bool scenario_sets_up_matter = false;
    // A saved scenario announces the matter's register.
    bool scenario_save_announces = false;
    // The versions of a matter that does not exist are refused.
    bool versions_check_matter = false;
};

template <class Tool, class Binding>
struct Register {
    using Settings = defect_register::Settings<Tool>;
    using Detail = MatterDetail<Tool>;
    using Defect = defect_register::Defect<Tool>;
    using Version = defect_register::Version<Tool>;
    using Scenario = defect_register::Scenario<Tool>;
    using Pack = ResolutionPack<Tool>;
    using Summary = defect_register::Summary<Tool>;

    static const Tables& tables();
    // The id of the tool that keeps the register.
    static const char* tool_id();

    // ---- settings: the stored row, else the defaults (the tool's disclaimer)
    static Settings default_settings();
    static Result<Settings> get_settings(db::Connection& c);
    static Result<Settings> save_settings(db::Connection& c, const Settings& s);
    // The archive restriction as stored (the default's while the row is
    // missing), read without the rest of the row.
    static Result<bool> stored_archive_restriction(db::Connection& c);

    // ---- meta row, detail and versions
    // Creates the matter's meta row and default checklist on first touch;
    // "Matter not found: <id>" for a matter that does not exist. Answers the
    // meta row as it stands.
    static Result<MetaRow> ensure_meta(db::Connection& c, const std::string& matter_id);
    static Result<Detail> load_detail(db::Connection& c, const std::string& matter_id);
    // The detail as `load_detail` would answer it, read without writing (a
    // matter never touched is shown over its defaults, nothing stored).
    static Result<Detail> look_detail(db::Connection& c, const std::string& matter_id);
    // The same read whatever the matter's own state (one in the bin too):
    // what a change of the register is recorded with.
    static Result<Detail> detail_as_it_stands(db::Connection& c, const std::string& matter_id);
    // The detail over the meta row that ensure_meta answered in this
    // transaction: the matter is not looked up again.
    static Result<Detail> assemble_detail(db::Connection& c, const std::string& matter_id, const MetaRow& row);
    static Result<Detail> save_detail(db::Connection& c, const Detail& d);
    static Result<Version> save_version(db::Connection& c, const std::string& matter_id, const std::string& label);
    static Result<std::vector<Version>> list_versions(db::Connection& c, const std::string& matter_id);

    // ---- checklist items
    static Result<std::vector<InvestigationItem>> list_items(db::Connection& c, const std::string& matter_id);
    // Insert or update by id; an id stored for another matter is refused.
    static Result<InvestigationItem> upsert_item(db::Connection& c, const InvestigationItem& item);

    // ---- defects
    static Result<Defect> get_defect(db::Connection& c, const std::string& id);
    static Result<std::vector<Defect>> list_defects(db::Connection& c, const std::string& matter_id);
    // Insert (with its "created" event) or update by id, after the matter's
    // first-touch set-up; an id stored for another matter is refused.
    static Result<Defect> upsert_defect(db::Connection& c, Defect d);
    // The same for a matter already set up.
    static Result<Defect> store_defect(db::Connection& c, Defect d);
    static Result<void> delete_defect(db::Connection& c, const std::string& id);
    // The matter of a live defect, or none.
    static Result<std::optional<std::string>> defect_matter(db::Connection& c, const std::string& id);
    static Result<std::vector<DefectEvent>> list_events(db::Connection& c, const std::string& defect_id);

    // ---- resolutions and library
    static Result<std::vector<Resolution>> list_resolutions(db::Connection& c, const std::string& defect_id);
    // An id stored for another matter is refused, and so is a defect of
    // another matter than the resolution's.
    static Result<Resolution> upsert_resolution(db::Connection& c, const Resolution& r);
    static Result<std::vector<CommonLibraryEntry>> list_library(db::Connection& c);
    static Result<Pack> resolution_pack(db::Connection& c, const std::string& defect_id);

    // ---- scenarios
    static Result<std::vector<Scenario>> list_scenarios(db::Connection& c, const std::string& matter_id);
    static Result<Scenario> save_scenario(db::Connection& c, const Scenario& s);
    static Result<void> delete_scenario(db::Connection& c, const std::string& id);
    static Result<ScenarioResult> run_scenario(db::Connection& c, const std::string& scenario_id);

    // ---- context
    // The context candidates of the matter, in source order, and the
    // application of one: its findings become defects, its checklist entries
    // set pending items, and the investigation is marked started.
    static Result<std::vector<MatterContextImport>> matter_context(db::Connection& c, const std::string& matter_id);
    static Result<Detail> apply_context(db::Connection& c, const std::string& matter_id,
                                        const MatterContextImport& import);

    // ---- how the tool's commands save (commands_impl.hpp)
    // A checklist item's save checks (and sets up) its matter before the
    // item is written, or after.
    static bool item_checks_matter_first();
    // A saved scenario announces the matter's register.
    static bool scenario_save_announces();
};

}  // namespace tb::defect_register
