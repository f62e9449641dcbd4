// The tool's settings, audit log, archive search and the answers of its commands.
#include "modules/leasehold_mud/records/records.hpp"

#include "json/describe.hpp"

namespace tb::leasehold {

using ::tb::json::RecordOptions;

// TB_F uses the member's own name as the JSON key, so renaming a member changes the JSON. The
// template upload result names its key by hand because `template` is a C++ keyword and the member
// has to be `template_`. The checklist and permissions settings are strings here, so their JSON
// travels as quoted text, not as nested objects.
TB_JSON_RECORD_IMPL(LmudSettings, RecordOptions(), TB_F(default_mode), TB_F(restrict_archive_by_profile),
                    TB_F(auto_attach_to_new_matters), TB_F(default_exports_path), TB_F(disclaimer_text),
                    TB_F(default_closing_checklist_json), TB_F(default_letterhead_mode), TB_F(permissions_json),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL(LmudAuditLogEntry, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(generated_document_id),
                    TB_F(template_id), TB_F(action), TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(LmudFieldEntry, RecordOptions(), TB_F(key), TB_F(label), TB_F(value), TB_F(source), TB_F(group))
TB_JSON_RECORD_IMPL(PushAcknowledgement, RecordOptions(), TB_F(success), TB_F(message))
TB_JSON_RECORD_IMPL(LmudConstitutionUploadResult, RecordOptions(), TB_F(constitution), TB_F(detail))
TB_JSON_RECORD_IMPL(LmudTemplateUploadResult, RecordOptions(), field("template", &type::template_), TB_F(detected))

}  // namespace tb::leasehold
