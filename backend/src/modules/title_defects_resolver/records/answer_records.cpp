// The tool's settings, audit log, library, scenarios, pushes, imports and archive.
#include "modules/title_defects_resolver/records/records.hpp"

#include "json/describe.hpp"

namespace tb::title {

using ::tb::json::RecordOptions;

// Describes to the JSON layer the records the tool answers with or is sent, one field list per
// record, and holds no logic of its own. Each list names the record's members through TB_F, so a
// member renamed in its struct has to be renamed here, and a new one needs its own entry before
// this description covers it. Every record here takes a default RecordOptions. PushAction has the
// same seven fields in the same order as TdrPushAction, which is described separately in
// records.cpp, so a change to the push fields has to be made in both places if the two are to stay
// alike.
TB_JSON_RECORD_IMPL(TdrSettings, RecordOptions(), TB_F(default_mode), TB_F(auto_attach_to_new_matters),
                    TB_F(auto_detect_enabled), TB_F(restrict_archive_by_profile), TB_F(default_exports_path),
                    TB_F(disclaimer_text), TB_F(permissions_json), TB_F(updated_at))
TB_JSON_RECORD_IMPL(TdrAuditEntry, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(generated_document_id),
                    TB_F(defect_id), TB_F(template_id), TB_F(action), TB_F(actor_profile_id), TB_F(details_json),
                    TB_F(created_at))
TB_JSON_RECORD_IMPL(CommonLibraryEntry, RecordOptions(), TB_F(id), TB_F(library_key), TB_F(category), TB_F(title),
                    TB_F(description), TB_F(resolution_type), TB_F(body_template), TB_F(defect_keys),
                    TB_F(sort_order), TB_F(is_system), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(ResolutionPack, RecordOptions(), TB_F(defect), TB_F(resolutions),
                    TB_F(suggested_library_entries))
TB_JSON_RECORD_IMPL(TdrScenario, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label), TB_F(input_json),
                    TB_F(result_json), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(ScenarioResult, RecordOptions(), TB_F(scenario_id), TB_F(label), TB_F(input_summary),
                    TB_F(recommended_actions), TB_F(risk_summary), TB_F(estimated_completion_risk),
                    TB_F(defect_count), TB_F(open_defect_count), TB_F(critical_defect_count))
TB_JSON_RECORD_IMPL(PushAction, RecordOptions(), TB_F(id), TB_F(target_tool), TB_F(action_type), TB_F(label),
                    TB_F(description), TB_F(defect_id), TB_F(enabled))
TB_JSON_RECORD_IMPL(PushResult, RecordOptions(), TB_F(success), TB_F(target_tool), TB_F(reference), TB_F(message))
TB_JSON_RECORD_IMPL(ImportedFinding, RecordOptions(), TB_F(finding_id), TB_F(search_key), TB_F(title),
                    TB_F(description), TB_F(risk), TB_F(status))
TB_JSON_RECORD_IMPL(MatterContextImport, RecordOptions(), TB_F(source_tool), TB_F(client_name), TB_F(reference),
                    TB_F(property_address), TB_F(property_type), TB_F(tenure), TB_F(county), TB_F(folios),
                    TB_F(buyers), TB_F(sellers), TB_F(completion_date), TB_F(findings), TB_F(checklist_items))
TB_JSON_RECORD_IMPL(DetectionResult, RecordOptions(), TB_F(new_defects), TB_F(updated_items), TB_F(warnings))
TB_JSON_RECORD_IMPL(ArchiveFilter, RecordOptions(), TB_F(matter_id), TB_F(category), TB_F(search), TB_F(date_from),
                    TB_F(date_to))
TB_JSON_RECORD_IMPL(ArchiveEntry, RecordOptions(), TB_F(document), TB_F(matter_title), TB_F(matter_reference),
                    TB_F(client_name), TB_F(profile_id))

}  // namespace tb::title
