/*
 * Fixes how the requisitions document and its parts are written to and read from JSON, and
 * supplies the clock reading for its time stamps. The small records are described first and the
 * larger ones built from them. RotMatterDetail is the full document, while StoredMatterData leaves
 * out the matter id, the search results and the two time stamps, so a field added to the document
 * may need a place in both.
 */
#include "modules/requisitions_on_title/records/detail.hpp"

#include <chrono>

#include "json/describe.hpp"

namespace tb::rot {

// The texts pair with the enumerators by position: "na" is third, as ItemStatus::na is. An
// enumerator added in the middle of a list needs its text at the same place, and changing a text
// changes what stored documents must hold.
TB_JSON_ENUM_IMPL(RotMode, "quick", "full")
TB_JSON_ENUM_IMPL(RotMatterStatus, "draft", "requisitions_sent", "replies_received", "rejoinders_sent", "complete")
TB_JSON_ENUM_IMPL(ExportMode, "first", "supplemental", "rejoinders")
TB_JSON_ENUM_IMPL(ActingSide, "purchaser", "vendor")
TB_JSON_ENUM_IMPL(ItemStatus, "pending", "answered", "na", "raised")
TB_JSON_ENUM_IMPL(RiskLevel, "low", "medium", "high", "critical")

// Every key is required unless it is optional text; only the two trailing
// members of the meta block have defaults (so a six-element meta array reads).
TB_JSON_RECORD_IMPL(RotDeadlines, ::tb::json::RecordOptions(), TB_F(contract_date), TB_F(requisitions_due),
                    TB_F(replies_due), TB_F(completion_date), TB_F(vendor_reply_date))
TB_JSON_RECORD_IMPL(RotMeta, ::tb::json::RecordOptions(), TB_F(mode), TB_F(status), TB_F(export_mode),
                    TB_F(deadlines), TB_F(notes), TB_F(catalog_version), TB_F(simple_view).with_default(),
                    TB_F(mortgage_lender).with_default())
TB_JSON_RECORD_IMPL(RotFolio, ::tb::json::RecordOptions(), TB_F(folio_number), TB_F(county))
TB_JSON_RECORD_IMPL(RotPropertyInfo, ::tb::json::RecordOptions(), TB_F(address), TB_F(county), TB_F(eircode),
                    TB_F(folios), TB_F(tenure), TB_F(property_type))
TB_JSON_RECORD_IMPL(SolicitorDetails, ::tb::json::RecordOptions(), TB_F(firm_name), TB_F(contact_name),
                    TB_F(address), TB_F(email), TB_F(phone))
TB_JSON_RECORD_IMPL(RotParties, ::tb::json::RecordOptions(), TB_F(acting_side), TB_F(vendor_names),
                    TB_F(purchaser_names), TB_F(vendor_type), TB_F(vendor_solicitor), TB_F(purchaser_solicitor))
TB_JSON_RECORD_IMPL(RotChecklistItem, ::tb::json::RecordOptions(), TB_F(key), TB_F(section), TB_F(text),
                    TB_F(status), TB_F(reply_text), TB_F(notes), TB_F(document_refs), TB_F(risk_level),
                    TB_F(visible), TB_F(raised))
TB_JSON_RECORD_IMPL(RotSearchResult, ::tb::json::RecordOptions(), TB_F(id), TB_F(search_type), TB_F(title),
                    TB_F(status), TB_F(ordered_date), TB_F(received_date), TB_F(result_summary),
                    TB_F(linked_item_keys), TB_F(notes), TB_F(sort_order))
TB_JSON_RECORD_IMPL(RotMatterDetail, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(matter_id),
                    TB_F(meta), TB_F(property), TB_F(parties), TB_F(checklist_items), TB_F(search_results),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(StoredMatterData, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(meta),
                    TB_F(property), TB_F(parties), TB_F(checklist_items))

json::UtcDateTime utc_now() {
    // The tick of system_clock differs between platforms, so the cast gives from_sys nanoseconds
    // everywhere, without adding precision. Two calls can give different times; stamps that must
    // agree should share one call.
    return json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

}  // namespace tb::rot
