/*
 * Binds the defect register's shared tables and generic builders to this tool's own record types.
 * Lookups by key run over those tables and report an unknown key as null or an empty optional,
 * which callers must check. The builders then turn a found definition into a record for a matter.
 */
#include "modules/title_defects_resolver/engine/catalogue.hpp"

#include "db/app_meta.hpp"
#include "services/defect_register/placeholders.hpp"
#include "services/defect_register/rules_impl.hpp"

namespace tb::title {

// This reference is bound during static initialisation, so initialisers in other source files must
// not read it. The tables behind functions are fetched when called.
const std::vector<InvestigationItemDefinition>& DEFAULT_INVESTIGATION_ITEMS = defect_register::common_investigation_rows();

// Full mode takes every row, whatever its quick flag; otherwise the flag decides.
bool in_mode(const InvestigationItemDefinition& d, TdrMode mode) { return mode == TdrMode::full || d.quick; }

std::vector<InvestigationItem> build_tdr_checklist_view(TdrMode mode, const std::string& matter_id,
                                                    const std::vector<InvestigationItem>& stored) {
    return defect_register::merge_checklist(DEFAULT_INVESTIGATION_ITEMS, mode == TdrMode::full, matter_id, stored);
}

const std::vector<DefectDefinition>& defect_catalogue() { return defect_register::common_defect_rows(); }

// The result points at a catalogue entry, so the caller must not delete it; null means the key is
// unknown.
const DefectDefinition* defect_definition_for_key(std::string_view defect_key) {
    return defect_register::definition_for_key(defect_catalogue(), defect_key);
}

std::optional<std::string> rot_item_key_for_defect_key(std::string_view defect_key) {
    const DefectDefinition* d = defect_definition_for_key(defect_key);
    if (!d) return std::nullopt;
    return std::string(d->rot_item_key);
}

// The source and finding id are passed through to the shared builder; the ROT key is then set here
// from the same definition, so the defect and rot_item_key_for_defect_key agree.
std::optional<TitleDefect> build_defect_from_catalogue(const std::string& matter_id, std::string_view defect_key,
                                                       DefectSource source,
                                                       const std::optional<std::string>& finding_id) {
    const DefectDefinition* d = defect_definition_for_key(defect_key);
    if (!d) return std::nullopt;
    auto t = defect_register::defect_of_definition<TitleDefect>(*d, matter_id, source, finding_id);
    t.rot_item_key = std::string(d->rot_item_key);
    return t;
}

const std::vector<DetectionRule>& detection_rules() { return defect_register::common_detection_rules(); }

const std::vector<BuiltinTemplateDefinition>& builtin_templates() {
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. The row given here is the tool's own investigation report.
    static const std::vector<BuiltinTemplateDefinition> rows = defect_register::builtin_template_rows(
        {"investigation_report", "Title investigation report",
         "TITLE INVESTIGATION REPORT\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\nDate: "
         "{{date}}\n\nInvestigation status: {{investigation_status}}\n\nSUMMARY\n{{investigation_summary}}\n\n"
         "DEFECTS IDENTIFIED\n{{defects_list}}\n\nRECOMMENDED ACTIONS\n{{recommended_actions}}\n\nPrepared by "
         "{{firm_name}}",
         TemplateCategory::investigation});
    return rows;
}

std::optional<TdrTemplate> builtin_template_record(std::string_view template_key) {
    return defect_register::builtin_template_of<TdrTemplate>(builtin_templates(), template_key);
}

const std::vector<LibraryDefinition>& library_catalogue() {
    static const std::vector<LibraryDefinition> rows = defect_register::library_rows("ins_title_defect");
    return rows;
}

std::optional<std::string> map_placeholder_to_field(const std::string& normalised_key) {
    return defect_register::placeholder_field(normalised_key);
}

}  // namespace tb::title
