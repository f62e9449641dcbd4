// The separation tool's archive, audit and library answers.
#include "modules/family_law_separation/records/records.hpp"

#include "json/describe.hpp"

namespace tb::family_law {

using ::tb::json::RecordOptions;

TB_JSON_RECORD_IMPL(FlsAuditLogEntry, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(generated_document_id),
                    TB_F(template_id), TB_F(action), TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(ArchiveFilter, RecordOptions(), TB_F(matter_id), TB_F(category), TB_F(search), TB_F(date_from),
                    TB_F(date_to))
TB_JSON_RECORD_IMPL(FlsArchiveSearchHit, RecordOptions(), TB_F(document), TB_F(matter_title), TB_F(matter_reference),
                    TB_F(client_name), TB_F(profile_id))
TB_JSON_RECORD_IMPL(FlsMatterTypeDefault, RecordOptions(), TB_F(id), TB_F(matter_type), TB_F(category),
                    TB_F(template_id))
TB_JSON_RECORD_IMPL(FlsTemplateUploadResult, RecordOptions(), field("template", &type::template_), TB_F(detected))

}  // namespace tb::family_law
