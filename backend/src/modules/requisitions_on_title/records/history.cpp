/*
 * Defines the JSON form of the saved versions and the chase log entries.
 */
#include "modules/requisitions_on_title/records/history.hpp"

#include "json/describe.hpp"

namespace tb::rot {

// snapshot_json is a string, so the document travels as text inside the record, not as a nested
// object.
TB_JSON_RECORD_IMPL(RotVersion, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label),
                    TB_F(snapshot_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(RotChaseLogEntry, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(chase_type),
                    TB_F(notes), TB_F(sent_to), TB_F(sent_at), TB_F(created_at))

}  // namespace tb::rot
