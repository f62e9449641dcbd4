// The descriptions of the defect register's plain records.
#include "services/defect_register/records.hpp"

#include "json/describe.hpp"
#include "records/templates/library_records_impl.hpp"

namespace tb::defect_register {

using ::tb::json::RecordOptions;

// In the lists below each TB_F names a struct member, in the order records.hpp declares them. A
// member added to a struct needs its entry here too, since the defaulted operator== compares it
// whether or not it is listed. MatterContextImport holds a vector of ImportedFinding, so a change
// to that shorter list also changes what a context import carries.
TB_JSON_RECORD_IMPL(InvestigationItem, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(item_key), TB_F(section),
                    TB_F(title), TB_F(status), TB_F(risk_level), TB_F(notes), TB_F(linked_defect_ids),
                    TB_F(sort_order), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(DefectEvent, RecordOptions(), TB_F(id), TB_F(defect_id), TB_F(matter_id), TB_F(event_type),
                    TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(Resolution, RecordOptions(), TB_F(id), TB_F(defect_id), TB_F(matter_id),
                    TB_F(resolution_type), TB_F(title), TB_F(body_text), TB_F(library_entry_id), TB_F(status),
                    TB_F(pushed_to_tool), TB_F(pushed_ref), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(CommonLibraryEntry, RecordOptions(), TB_F(id), TB_F(library_key), TB_F(category), TB_F(title),
                    TB_F(description), TB_F(resolution_type), TB_F(body_template), TB_F(defect_keys),
                    TB_F(sort_order), TB_F(is_system), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(WipSummary, RecordOptions(), TB_F(total_investigation_items), TB_F(items_clear),
                    TB_F(items_with_issues), TB_F(total_defects), TB_F(open_defects), TB_F(critical_defects),
                    TB_F(resolutions_draft), TB_F(resolutions_pushed))
TB_JSON_RECORD_IMPL(ScenarioResult, RecordOptions(), TB_F(scenario_id), TB_F(label), TB_F(input_summary),
                    TB_F(recommended_actions), TB_F(risk_summary), TB_F(estimated_completion_risk),
                    TB_F(defect_count), TB_F(open_defect_count), TB_F(critical_defect_count))
TB_JSON_RECORD_IMPL(ImportedFinding, RecordOptions(), TB_F(finding_id), TB_F(search_key), TB_F(title),
                    TB_F(description), TB_F(risk), TB_F(status))
TB_JSON_RECORD_IMPL(MatterContextImport, RecordOptions(), TB_F(source_tool), TB_F(client_name), TB_F(reference),
                    TB_F(property_address), TB_F(property_type), TB_F(tenure), TB_F(county), TB_F(folios),
                    TB_F(buyers), TB_F(sellers), TB_F(completion_date), TB_F(findings), TB_F(checklist_items))
TB_JSON_RECORD_IMPL(PushResult, RecordOptions(), TB_F(success), TB_F(target_tool), TB_F(reference), TB_F(message))

}  // namespace tb::defect_register

// Stands outside the namespace, hence the qualified name. It uses the base ToolTraits because
// DocumentSuggestion is an alias over that base, so one record serves every register.
// std::derived_from accepts a class as derived from itself, so LibraryRecordNames applies here and
// suggestion() gives "DocumentSuggestion". ToolTraits has no `names`, which archive_hit() reads;
// that works only while archive_hit() is not used for the base, as a template's member body is
// instantiated on use.
TB_LIBRARY_RECORD(ToolDocumentSuggestion, tb::defect_register::ToolTraits)
