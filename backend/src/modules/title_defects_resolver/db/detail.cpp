// The tool's parts of the defect register (its texts, its catalogue, what it
// does with a saved defect, its part of the matter detail), and the one place
// the register is compiled for it.
#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/title_defects_resolver/db/library.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/engine/rules.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "modules/title_defects_resolver/db/pushes.hpp"
#include "services/defect_register/register_impl.hpp"

namespace tb::title {

struct TdrBinding {
    static std::vector<InvestigationItem> default_checklist(TdrMode mode, const json::UtcDateTime& now) {
        return defect_register::default_items<InvestigationItem>(DEFAULT_INVESTIGATION_ITEMS, mode == TdrMode::full,
                                                                 now);
    }
    static std::vector<InvestigationItem> checklist_view(TdrMode mode, const std::string& matter_id,
                                                         const std::vector<InvestigationItem>& stored) {
        return build_tdr_checklist_view(mode, matter_id, stored);
    }
    static const std::vector<DetectionRule>& finding_rules() { return detection_rules(); }
    static std::optional<TitleDefect> defect_from_catalogue(const std::string& matter_id, std::string_view key,
                                                            DefectSource source,
                                                            const std::optional<std::string>& finding_id) {
        return build_defect_from_catalogue(matter_id, key, source, finding_id);
    }

    static constexpr defect_register::RegisterTexts texts{
        "tdr", kToolId, kCatalogVersion,
        "This tool assists with title investigation and defect resolution only. All outputs must be reviewed by a "
        "qualified solicitor. Generated content does not constitute legal advice."};
    // A defect's id is checked against other matters before its matter is
    // set up; a checklist item is written as it is, and its matter checked
    // (and set up) after, so that an item of no matter is refused by the
    // table's key; a saved scenario announces the matter's record.
    static constexpr defect_register::RegisterRules rules{.refuse_defect_before_set_up = true,
                                                          .scenario_save_announces = true};

    // A defect is written with the requisition item its key maps to.
    static Result<void> prepare_defect(db::Connection&, TitleDefect& d) {
        if (!d.rot_item_key) d.rot_item_key = rot_item_key_for_defect_key(d.defect_key);
        return {};
    }
    // An open defect is raised in the requisitions checklist. Raising it is a
    // courtesy to the other tool: its failure never costs the user the defect
    // they saved. It runs in a savepoint so a half-done link leaves nothing
    // behind, and it writes only the other tool's checklist: the defect is as
    // read.
    static void after_defect_stored(db::Connection& c, const TitleDefect& stored) {
        if (!is_open(stored.status)) return;
        auto linked = db::in_transaction(c, [&](db::Connection& conn) -> Result<std::optional<std::string>> {
            return link_tdr_defect_to_rot(conn, stored);
        });
        (void)linked;
    }

    static Result<std::vector<GeneratedDocument>> recent_documents(db::Connection& c, const std::string& matter_id) {
        return list_tdr_generated(c, matter_id);
    }
    // Templates that cannot be listed suggest nothing.
    static std::vector<DocumentSuggestion> suggestions(db::Connection& c, const std::vector<TitleDefect>& defects) {
        auto templates = tdr_library().list_active(c, std::nullopt);
        if (!templates.ok()) return {};
        return suggest_templates(templates.value(), defects);
    }
    static void read_data(const std::string&, const nlohmann::json&, std::string_view, TdrMatterDetail&) {}
    // The data document holds the meta's keys alone.
    static Result<nlohmann::json> data_to_save(const std::string&, const defect_register::MetaRow&,
                                               const TdrMatterDetail&) {
        return nlohmann::json::object();
    }
    // The defects the workspace sent are saved with it (the save has set up
    // the matter).
    static Result<void> save_rest(db::Connection& c, const TdrMatterDetail& d) {
        for (TitleDefect defect : d.defects) {
            defect.matter_id = d.matter_id;
            TB_TRY_VOID(TdrRegister::store_defect(c, std::move(defect)));
        }
        return {};
    }
};

}  // namespace tb::title

template struct tb::defect_register::Register<tb::title::TdrTool, tb::title::TdrBinding>;
