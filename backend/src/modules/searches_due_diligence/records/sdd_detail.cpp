#include "modules/searches_due_diligence/records/sdd_detail.hpp"

#include "json/describe.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::sdd {

// Every member reads with its default: documents written before a member
// existed, or by a later version with more of them, still open.
TB_JSON_RECORD_IMPL(SddDeadlines, ::tb::json::RecordOptions().object_only(), TB_F(completion_date))
TB_JSON_RECORD_IMPL(SddMeta, ::tb::json::RecordOptions().object_only(), TB_F(deadlines).with_default())
TB_JSON_RECORD_IMPL(SddPropertyInfo, ::tb::json::RecordOptions().object_only(), TB_F(address).with_default(),
                    TB_F(county), TB_F(folios).with_default(), TB_F(is_leasehold).with_default(),
                    TB_F(is_commercial).with_default())
TB_JSON_RECORD_IMPL(SddParties, ::tb::json::RecordOptions().object_only(), TB_F(vendor_names).with_default(),
                    TB_F(purchaser_names).with_default())
TB_JSON_RECORD_IMPL(SddDetail, ::tb::json::RecordOptions().object_only(), TB_F(schema_version).with_default(),
                    TB_F(matter_id), TB_F(meta).with_default(), TB_F(property).with_default(),
                    TB_F(parties).with_default(), TB_F(searches).with_default(), TB_F(findings).with_default(),
                    TB_F(created_at).with_default(), TB_F(updated_at).with_default())

SddDetail new_sdd_detail(const std::string& matter_id) { return repo::new_matter_document<SddDetail>(matter_id); }

}  // namespace tb::sdd
