#include "modules/closing_statement/records/detail.hpp"

#include "json/describe.hpp"

namespace tb::closing {

TB_JSON_RECORD_IMPL(CsDetail, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(mode),
                    TB_F(meta), TB_F(parties), TB_F(purchase), TB_F(apportionments), TB_F(mortgages),
                    TB_F(stamp_duty), TB_F(fees), TB_F(statement), TB_F(checklist), TB_F(what_if), TB_F(created_at),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL(StoredMatterData, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(mode), TB_F(meta),
                    TB_F(parties), TB_F(purchase), TB_F(apportionments), TB_F(mortgages), TB_F(stamp_duty),
                    TB_F(fees), TB_F(statement), TB_F(checklist), TB_F(what_if))

TB_JSON_RECORD_IMPL(LegacyCsMeta, ::tb::json::RecordOptions().object_only(), TB_F(property_address),
                    TB_F(completion_date))
TB_JSON_RECORD_IMPL(LegacyCsPurchase, ::tb::json::RecordOptions().object_only(), TB_F(price).with_default())
TB_JSON_RECORD_IMPL(LegacyCsDocument, ::tb::json::RecordOptions().object_only(), TB_F(schema_version).with_default(),
                    TB_F(meta).with_default(), TB_F(parties).with_default(), TB_F(purchase).with_default())

}  // namespace tb::closing
