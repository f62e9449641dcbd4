#pragma once
// How a tool plugs into the core. A tool lives in backend/src/modules/<tool>/
// and adds itself from its own folder, touching no shared file:
//
//   - its schema scripts, as db/migrations/<NNN_name>.sql: the build embeds
//     them and they run with the core's by version (db/database.hpp);
//   - its commands, with TB_COMMANDS (lib/dispatch.hpp), as the core's own,
//     and their interface names with a CatalogueRegistration (lib/catalogue.hpp);
//   - everything else, with one TB_TOOL_PLUGIN filling a ToolPlugin:
//
//       // modules/harbour_dues/plugin.cpp
//       #include "modules/harbour_dues/db/hd_store.hpp"
//       #include "modules/harbour_dues/db/seeds.hpp"
//       #include "modules/harbour_dues/engine/hub_autofill.hpp"
//       #include "services/tool_plugin.hpp"
//       namespace tb::harbour_dues {
//       TB_TOOL_PLUGIN(harbour_dues) {
//           return {
//               .id = "harbour-dues",
//               .registry_order = 220,
//               .sample_order = 220,
//               .default_for = {{matter::MatterType::commercial_property, 7}},
//               .seed_order = 220,
//               .seed = seed_xyz_settings,
//               .hub_autofill_order = 50,
//               .from_hub = harbour_dues_fill_from_hub(),
//               .dated_facts_order = 140,
//               .dated_facts = {.label = "Harbour Dues", .read = read_dues_facts,
//                               .changed_since = dues_changed_since},
//           };
//       }
//       }  // namespace tb::harbour_dues
//
// Members are designated in the order they are declared below; leave out
// what the tool does not need. Every order is an explicit number (gaps of 10
// leave room), never the order in which modules happen to link. The core
// reads each piece from its own registry and names no tool.
//
// A tool never reads or writes another tool's tables. What the others need of
// it, it publishes here (services/published/): its dated facts, which the
// diary turns into deadlines; the context other tools import, by subject; and
// the entry points through which another tool writes into its data. A tool
// that is not built in publishes nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "db/database.hpp"
#include "db/seed_texts.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"
#include "services/completion/readiness_facts.hpp"
#include "services/document_events.hpp"
#include "services/exports_folder.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/intake_prefill.hpp"
#include "services/matter_autofill/tool_rows.hpp"
#include "services/published/context.hpp"
#include "services/published/dated_facts.hpp"
#include "services/published/entry_points.hpp"
#include "services/published/matter_work.hpp"
#include "services/published/template_tools.hpp"
#include "services/sample_data.hpp"

namespace tb::tools {

struct ToolPlugin {
    // ---- who the tool is ----------------------------------------------------
    std::string_view id;                // the tool id the page and the matters use: "harbour-dues"
    int registry_order = 0;             // position in the tool registry (all_tool_ids)
    bool enabled_by_default = true;     // default of the settings' tools.enabled switch
    bool always_enabled = false;        // on whatever the switch says
    int sample_order = 0;               // position in the demonstration pack; 0: no sample data
    // Matter types whose new matters get the tool when nobody chose, each with
    // the tool's position in that type's list.
    std::vector<std::pair<matter::MatterType, int>> default_for;

    // ---- start-up seeding (db/seed_rows.hpp has the toolkit) ----------------
    int seed_order = 0;                             // seeding steps run by ascending order
    Result<void> (*seed)(db::Connection&) = nullptr;  // settings row and built-in libraries, only what is missing
    // Texts of built-in library rows: catalogue name and source (db/seed_texts.hpp).
    std::vector<std::pair<std::string, db::BuiltinTextSource>> text_catalogues;
    // Schema changes the tool writes in code, each {"NNN_name", script}:
    // numbered after the newest script they build on; run with the core's and
    // its db/migrations/ scripts by version.
    std::vector<db::Migration> migrations;

    // ---- new matters ---------------------------------------------------------
    int auto_attach_order = 0;
    // Whether the tool attaches itself to a new matter of this type.
    bool (*auto_attach)(db::Connection&, matter::MatterType) = nullptr;

    // ---- the matter's documents ---------------------------------------------
    // The document-room category of one of the tool's exports, by export kind.
    std::string (*export_category)(std::string_view export_kind) = nullptr;
    // The tool's own export folder as its settings name it, where its exports
    // go while the firm names none: the browser is handed files from it as
    // from the firm's (services/handed_files.hpp). Most read it with
    // exports::folder_setting.
    exports::ToolFolderReader export_folder = nullptr;

    // ---- sample data ---------------------------------------------------------
    sample_data::Loader sample_loader;  // needs sample_order above 0
    // The same sample made ahead with the writer free (the demonstration
    // pack prefers it to the loader); optional.
    sample_data::Preparer sample_preparer;

    // ---- firm templates --------------------------------------------------------
    int firm_template_scope_order = 0;  // above 0: templates may be scoped to the tool
    firm_templates::ScopeFieldBuilder merge_fields;  // the merge fields of its scope
    // The tool that keeps the firm's letters receives firm-template exports.
    std::optional<firm_templates::TemplateOutput> firm_template_output;

    // ---- matter hub autofill ---------------------------------------------------
    autofill::HubContribution to_hub;  // facts the tool gives the hub, before any row runs
    int hub_autofill_order = 0;        // rows run by ascending order
    autofill::ToolFill from_hub;       // the tool's row: its document filled from the hub
    // The drift report visits tools by ascending order: requisitions 10,
    // searches 20, stamp duty 30, closing statement 40, contract 50, land
    // registry 60, undertakings 70, diary 80, inheritance tax 90; the court
    // bundle, time billing and the client account take 100, 110 and 120.
    int drift_order = 0;
    autofill::DriftComparison drift;   // its document compared with the hub (the drift report)

    // ---- the completion spine ---------------------------------------------------
    // The facts of a matter the readiness rules use, read from the tool's own
    // store, and the part the tool plays in them (the client account: its
    // `client_money` balance of accepted money).
    completion::ReadinessSource readiness;

    // ---- intake pre-fill -------------------------------------------------------
    std::vector<std::string> intake_prefill_fields;  // as the finalise manifest lists them
    prefill::Apply intake_prefill;                   // fills the tool's first document
    bool intake_prefill_from_hub = false;            // no rule: the hub supplies the tool ("hub_only")

    // ---- after a document was generated by any tool ----------------------------
    documents::Listener on_document_generated;

    // ---- what the tool publishes for the other tools (services/published/) ------
    // None of these is needed; a tool that leaves one out offers nothing of it.
    published::ContextReaders context;     // the facts of a matter other tools import
    int dated_facts_order = 0;             // dated facts are read by ascending order
    published::DatedFactSource dated_facts;  // its dated facts; the diary turns them into deadlines
    published::EntryPoints entry_points;   // how other tools may write into its data
    published::TemplateTool template_tool;  // its templates by key, for the firm's own paperwork
    // Its whole per-matter work, as the matter travels: the hand-off package,
    // the sync folder's copy and the import on the other side read and write
    // the tables named here through one shared routine (services/matter_travel/).
    //
    // That routine reads what a column of these tables means from its name,
    // so the tool names its columns by this rule:
    //   - `id` and `*_id` hold the key of a row, the row's own or one it
    //     points at: a row given a new id here takes its links along. A
    //     column that points at another row (REFERENCES) is named so, and a
    //     column so named holds a key (TEXT or INTEGER), nothing else;
    //   - `*matter_file_id` names one of the matter's documents: it points at
    //     the document of the same file name here;
    //   - `file_path` and `*_path` hold a file's path (TEXT): it is pointed
    //     at the copy in the matter's folder here. A column that holds a
    //     path (a file, a folder) is named so;
    //   - `*_json` holds JSON text (TEXT); a list of keys is `*_ids_json` and
    //     follows the rows it names, and inside any other the members follow
    //     the rules above by their names;
    //   - `is_*` is a flag (INTEGER 0 or 1), whatever it ends with;
    //   - a list of keys is never `*_ids` outside JSON text.
    // travel::column_rule_breaches (services/matter_travel/schema.hpp)
    // lists the columns that break it (a test holds every registered tool to it).
    published::MatterWork matter_work;
};

// Hands every piece of the plugin to its registry. Called from a static
// object by TB_TOOL_PLUGIN, before main.
void register_tool_plugin(const ToolPlugin& plugin);

struct ToolPluginRegistration {
    explicit ToolPluginRegistration(ToolPlugin (*make)()) { register_tool_plugin(make()); }
};

}  // namespace tb::tools

// In a tool's plugin.cpp: TB_TOOL_PLUGIN(harbour_dues) { return { .id = "harbour-dues", ... }; }
#define TB_TOOL_PLUGIN(name)                                                                    \
    static ::tb::tools::ToolPlugin tb_tool_plugin_##name();                                     \
    static const ::tb::tools::ToolPluginRegistration tb_tool_plugin_reg_##name{&tb_tool_plugin_##name}; \
    static ::tb::tools::ToolPlugin tb_tool_plugin_##name()
