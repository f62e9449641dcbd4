/*
 * Gives the short form of the matter document its JSON reading and writing, and builds a new one
 * through the shared matter document repository, which needs only the matter's id.
 */
#include "modules/closing_statement/records/cs_detail.hpp"

#include "json/describe.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::closing {

// with_default lets a text omit a member and keep the struct's initial value, so a missing price
// reads as 0. In CsDetail only matter_id is listed without it.
TB_JSON_RECORD_IMPL(CsMeta, ::tb::json::RecordOptions().object_only(), TB_F(property_address), TB_F(completion_date))
TB_JSON_RECORD_IMPL(CsParties, ::tb::json::RecordOptions(), TB_F(purchaser), TB_F(vendor), TB_F(vendor_solicitor))
TB_JSON_RECORD_IMPL(CsPurchase, ::tb::json::RecordOptions().object_only(), TB_F(price).with_default())
TB_JSON_RECORD_IMPL(CsDetail, ::tb::json::RecordOptions().object_only(), TB_F(schema_version).with_default(),
                    TB_F(matter_id), TB_F(meta).with_default(), TB_F(parties).with_default(), TB_F(purchase).with_default(),
                    TB_F(created_at).with_default(), TB_F(updated_at).with_default())

CsDetail new_cs_detail(const std::string& matter_id) { return repo::new_matter_document<CsDetail>(matter_id); }

}  // namespace tb::closing
