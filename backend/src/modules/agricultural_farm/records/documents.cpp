// The descriptions of the farm tool's document records.
#include "modules/agricultural_farm/records/documents.hpp"

#include "json/describe.hpp"

namespace tb::farm {

using ::tb::json::RecordOptions;

// Lists the members that make up the JSON form of the audit entry, the archive filter and the
// archive hit. All three are defect register templates instantiated on AftTool, so a member
// renamed there must be renamed here too.
TB_JSON_RECORD_IMPL(AftAuditEntry, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(generated_document_id),
                    TB_F(defect_id), TB_F(template_id), TB_F(action), TB_F(actor_profile_id), TB_F(details_json),
                    TB_F(created_at))
TB_JSON_RECORD_IMPL(AftArchiveFilter, RecordOptions(), TB_F(matter_id), TB_F(category), TB_F(search),
                    TB_F(date_from), TB_F(date_to))
TB_JSON_RECORD_IMPL(AftArchiveHit, RecordOptions(), TB_F(document), TB_F(matter_title), TB_F(matter_reference),
                    TB_F(client_name), TB_F(profile_id))

}  // namespace tb::farm
