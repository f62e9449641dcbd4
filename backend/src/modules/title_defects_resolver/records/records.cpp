// The matter detail the tool stores, and its parts.
#include "modules/title_defects_resolver/records/records.hpp"

#include "json/describe.hpp"

namespace tb::title {

using ::tb::json::RecordOptions;

TB_JSON_RECORD_IMPL(InvestigationItem, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(item_key), TB_F(section),
                    TB_F(title), TB_F(status), TB_F(risk_level), TB_F(notes), TB_F(linked_defect_ids),
                    TB_F(sort_order), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(TitleDefect, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(defect_key), TB_F(title),
                    TB_F(description), TB_F(risk_level), TB_F(status), TB_F(source), TB_F(investigation_item_key),
                    TB_F(sdd_finding_id), TB_F(rot_item_key), TB_F(links), TB_F(notes), TB_F(sort_order),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(DefectEvent, RecordOptions(), TB_F(id), TB_F(defect_id), TB_F(matter_id), TB_F(event_type),
                    TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(Resolution, RecordOptions(), TB_F(id), TB_F(defect_id), TB_F(matter_id),
                    TB_F(resolution_type), TB_F(title), TB_F(body_text), TB_F(library_entry_id), TB_F(status),
                    TB_F(pushed_to_tool), TB_F(pushed_ref), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(TdrMeta, RecordOptions(), TB_F(mode), TB_F(investigation_status), TB_F(notes),
                    TB_F(last_generated_at), TB_F(catalog_version))
TB_JSON_RECORD_IMPL(WipSummary, RecordOptions(), TB_F(total_investigation_items), TB_F(items_clear),
                    TB_F(items_with_issues), TB_F(total_defects), TB_F(open_defects), TB_F(critical_defects),
                    TB_F(resolutions_draft), TB_F(resolutions_pushed))
TB_JSON_RECORD_IMPL(DocumentSuggestion, RecordOptions(), TB_F(template_id), TB_F(template_key), TB_F(title),
                    TB_F(category), TB_F(reason), TB_F(priority))
TB_JSON_RECORD_IMPL(TdrMatterDetail, RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(investigation_items), TB_F(defects), TB_F(wip).with_default(),
                    TB_F(recent_documents).with_default(), TB_F(suggestions).with_default(), TB_F(created_at),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL(TdrVersion, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label), TB_F(snapshot_json),
                    TB_F(created_at))

}  // namespace tb::title
