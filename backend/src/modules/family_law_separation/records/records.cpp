// The separation tool's archive, audit and library answers.
#include "modules/family_law_separation/records/records.hpp"

#include "json/describe.hpp"
#include "records/drafting/draft_settings_fields.hpp"

namespace tb::family_law {

using ::tb::json::RecordOptions;

TB_DRAFT_SETTINGS_RECORD_IMPL_WITH(FlsSettings, ::tb::json::RecordOptions().names_bad_times())
TB_JSON_RECORD_IMPL(FlsTemplateUploadResult, RecordOptions(), field("template", &type::template_), TB_F(detected))

}  // namespace tb::family_law
