/*
 * Sets the JSON form of the four records kept beside a matter's document, from saved versions to
 * the audit trail.
 */
#include "modules/undertakings_register/records/logs.hpp"

#include "json/describe.hpp"

namespace tb::undertakings {

// The snapshot here and the audit details further down are string members, so they travel as text
// inside the JSON and a reader has to parse them a second time.
TB_JSON_RECORD_IMPL(UrVersion, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label),
                    TB_F(snapshot_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(UrAttachment, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(undertaking_id),
                    TB_F(file_name), TB_F(file_path), TB_F(matter_file_id), TB_F(notes), TB_F(created_at),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL(UrChaseEntry, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(undertaking_id),
                    TB_F(chase_type), TB_F(notes), TB_F(sent_to), TB_F(sent_at), TB_F(created_at))
TB_JSON_RECORD_IMPL(UrAuditEntry, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(undertaking_id),
                    TB_F(action), TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))

}  // namespace tb::undertakings
