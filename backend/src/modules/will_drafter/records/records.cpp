// The will drafter's settings and the answers of its library, archive and
// audit commands.
#include "modules/will_drafter/records/records.hpp"

#include "json/describe.hpp"
#include "records/drafting/draft_settings_fields.hpp"

namespace tb::wills {

using ::tb::json::RecordOptions;

TB_DRAFT_SETTINGS_RECORD_IMPL(WdSettings)
TB_JSON_RECORD_IMPL(WdTemplateUploadResult, RecordOptions(), field("template", &type::template_), TB_F(detected))

}  // namespace tb::wills
