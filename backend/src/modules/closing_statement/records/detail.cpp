/*
 * Describes the full document and its stored form to JSON as two separate lists. A member added to
 * both structs has to be added to both lists here and to the two conversions between them.
 */
#include "modules/closing_statement/records/detail.hpp"

#include "json/describe.hpp"

namespace tb::closing {

// Only this list names matter_id and the two times.
TB_JSON_RECORD_IMPL(CsDetail, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(mode),
                    TB_F(meta), TB_F(parties), TB_F(purchase), TB_F(apportionments), TB_F(mortgages),
                    TB_F(stamp_duty), TB_F(fees), TB_F(statement), TB_F(checklist), TB_F(what_if), TB_F(created_at),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL(StoredMatterData, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(mode), TB_F(meta),
                    TB_F(parties), TB_F(purchase), TB_F(apportionments), TB_F(mortgages), TB_F(stamp_duty),
                    TB_F(fees), TB_F(statement), TB_F(checklist), TB_F(what_if))

}  // namespace tb::closing
