/*
 * Describes a forgiving JSON form of the requisitions document and makes a new one for a matter
 * id. Missing blocks take the defaults of their structs, so a document holding little more than
 * its matter id can be read. Checklist items and search results stay raw JSON values, which lets
 * them pass through without their fields being described here.
 */
#include "modules/requisitions_on_title/records/rot_detail.hpp"

#include "json/describe.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::rot {

// Paired with the enumerators by position. The same four lists stand in detail.cpp, so a text
// changed in one place has to change in the other for both to read the same documents. With only a
// matter_id given, the document reads as schema version 1, quick mode, draft status, first export
// and purchaser side, with empty lists. matter_id itself, and folio_number in each folio, have no
// default to fall back on.
TB_JSON_ENUM_IMPL(RotMode, "quick", "full")
TB_JSON_ENUM_IMPL(RotMatterStatus, "draft", "requisitions_sent", "replies_received", "rejoinders_sent", "complete")
TB_JSON_ENUM_IMPL(ExportMode, "first", "supplemental", "rejoinders")
TB_JSON_ENUM_IMPL(ActingSide, "purchaser", "vendor")

// Every block reads with its default: documents stored when a matter was
// opened from an intake, before the tool kept its full document, still open.
TB_JSON_RECORD_IMPL(RotDeadlines, ::tb::json::RecordOptions().object_only(), TB_F(contract_date),
                    TB_F(requisitions_due), TB_F(replies_due), TB_F(completion_date), TB_F(vendor_reply_date))
TB_JSON_RECORD_IMPL(RotMeta, ::tb::json::RecordOptions().object_only(), TB_F(mode).with_default(),
                    TB_F(status).with_default(), TB_F(export_mode).with_default(), TB_F(deadlines).with_default(),
                    TB_F(notes), TB_F(catalog_version).with_default(), TB_F(simple_view).with_default(),
                    TB_F(mortgage_lender))
TB_JSON_RECORD_IMPL(RotFolio, ::tb::json::RecordOptions().object_only(), TB_F(folio_number), TB_F(county))
TB_JSON_RECORD_IMPL(RotPropertyInfo, ::tb::json::RecordOptions().object_only(), TB_F(address).with_default(),
                    TB_F(county), TB_F(eircode), TB_F(folios).with_default(), TB_F(tenure), TB_F(property_type))
TB_JSON_RECORD_IMPL(SolicitorDetails, ::tb::json::RecordOptions().object_only(), TB_F(firm_name).with_default(),
                    TB_F(contact_name), TB_F(address), TB_F(email), TB_F(phone))
TB_JSON_RECORD_IMPL(RotParties, ::tb::json::RecordOptions().object_only(), TB_F(acting_side).with_default(),
                    TB_F(vendor_names).with_default(), TB_F(purchaser_names).with_default(), TB_F(vendor_type),
                    TB_F(vendor_solicitor).with_default(), TB_F(purchaser_solicitor).with_default())
TB_JSON_RECORD_IMPL(RotMatterDetail, ::tb::json::RecordOptions().object_only(), TB_F(schema_version).with_default(),
                    TB_F(matter_id), TB_F(meta).with_default(), TB_F(property).with_default(),
                    TB_F(parties).with_default(), TB_F(checklist_items).with_default(),
                    TB_F(search_results).with_default(), TB_F(created_at).with_default(),
                    TB_F(updated_at).with_default())

RotMatterDetail new_rot_detail(const std::string& matter_id) { return repo::new_matter_document<RotMatterDetail>(matter_id); }

}  // namespace tb::rot
