// The farm tool's record descriptions.
#include "modules/agricultural_farm/records/records.hpp"

#include "json/describe.hpp"

namespace tb::farm {

using ::tb::json::RecordOptions;

TB_JSON_RECORD_IMPL(AftSettings, RecordOptions(), TB_F(default_mode), TB_F(auto_attach_to_new_matters),
                    TB_F(auto_detect_enabled), TB_F(restrict_archive_by_profile), TB_F(default_exports_path),
                    TB_F(disclaimer_text), TB_F(permissions_json), TB_F(updated_at))
TB_JSON_RECORD_IMPL(LpisParcel, RecordOptions(), TB_F(parcel_id), TB_F(hectares), TB_F(land_use))
TB_JSON_RECORD_IMPL(BpsEntitlement, RecordOptions(), TB_F(payment_id), TB_F(scheme_year), TB_F(hectares_claimed))
TB_JSON_RECORD_IMPL(EntitlementsInfo, RecordOptions(), TB_F(total_hectares_declared), TB_F(total_hectares_folio),
                    TB_F(lpis_parcels), TB_F(bps_entitlements), TB_F(single_farm_payment_ref), TB_F(nitrates_zone),
                    TB_F(forestry_present), TB_F(forestry_licence_ref), TB_F(notes))
TB_JSON_RECORD_IMPL(EntitlementIssue, RecordOptions(), TB_F(code), TB_F(message), TB_F(severity), TB_F(field))
TB_JSON_RECORD_IMPL(EntitlementValidation, RecordOptions(), TB_F(valid), TB_F(issues), TB_F(lpis_total_ha),
                    TB_F(bps_total_ha), TB_F(hectare_variance))
TB_JSON_RECORD_IMPL(InvestigationItem, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(item_key), TB_F(section),
                    TB_F(title), TB_F(status), TB_F(risk_level), TB_F(notes), TB_F(linked_defect_ids),
                    TB_F(sort_order), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(FarmTrans, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(defect_key), TB_F(title),
                    TB_F(description), TB_F(risk_level), TB_F(status), TB_F(source), TB_F(investigation_item_key),
                    TB_F(sdd_finding_id), TB_F(rot_item_key), TB_F(links), TB_F(notes), TB_F(sort_order),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(DefectEvent, RecordOptions(), TB_F(id), TB_F(defect_id), TB_F(matter_id), TB_F(event_type),
                    TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(Resolution, RecordOptions(), TB_F(id), TB_F(defect_id), TB_F(matter_id),
                    TB_F(resolution_type), TB_F(title), TB_F(body_text), TB_F(library_entry_id), TB_F(status),
                    TB_F(pushed_to_tool), TB_F(pushed_ref), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(CommonLibraryEntry, RecordOptions(), TB_F(id), TB_F(library_key), TB_F(category), TB_F(title),
                    TB_F(description), TB_F(resolution_type), TB_F(body_template), TB_F(defect_keys),
                    TB_F(sort_order), TB_F(is_system), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(ResolutionPack, RecordOptions(), TB_F(defect), TB_F(resolutions),
                    TB_F(suggested_library_entries))
TB_JSON_RECORD_IMPL(AftMeta, RecordOptions(), TB_F(mode), TB_F(investigation_status), TB_F(notes),
                    TB_F(last_generated_at), TB_F(catalog_version))
TB_JSON_RECORD_IMPL(WipSummary, RecordOptions(), TB_F(total_investigation_items), TB_F(items_clear),
                    TB_F(items_with_issues), TB_F(total_defects), TB_F(open_defects), TB_F(critical_defects),
                    TB_F(resolutions_draft), TB_F(resolutions_pushed))
TB_JSON_RECORD_IMPL(DocumentSuggestion, RecordOptions(), TB_F(template_id), TB_F(template_key), TB_F(title),
                    TB_F(category), TB_F(reason), TB_F(priority))
TB_JSON_RECORD_IMPL(AftRecentDocument, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(template_id),
                    TB_F(template_key), TB_F(title), TB_F(file_path), TB_F(created_at))
TB_JSON_RECORD_IMPL(AftMatterDetail, RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(entitlements), TB_F(investigation_items), TB_F(defects), TB_F(wip), TB_F(recent_documents),
                    TB_F(suggestions), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(AftVersion, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label), TB_F(snapshot_json),
                    TB_F(created_at))
TB_JSON_RECORD_IMPL(AftScenario, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label), TB_F(input_json),
                    TB_F(result_json), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(ScenarioResult, RecordOptions(), TB_F(scenario_id), TB_F(label), TB_F(input_summary),
                    TB_F(recommended_actions), TB_F(risk_summary), TB_F(estimated_completion_risk),
                    TB_F(defect_count), TB_F(open_defect_count), TB_F(critical_defect_count))
TB_JSON_RECORD_IMPL(DetectionResult, RecordOptions(), TB_F(new_defects), TB_F(updated_items), TB_F(warnings))

TB_JSON_RECORD_IMPL(ImportedFinding, RecordOptions(), TB_F(finding_id), TB_F(search_key), TB_F(title),
                    TB_F(description), TB_F(risk), TB_F(status))
TB_JSON_RECORD_IMPL(MatterContextImport, RecordOptions(), TB_F(source_tool), TB_F(client_name), TB_F(reference),
                    TB_F(property_address), TB_F(property_type), TB_F(tenure), TB_F(county), TB_F(folios),
                    TB_F(buyers), TB_F(sellers), TB_F(completion_date), TB_F(findings), TB_F(checklist_items))

}  // namespace tb::farm
