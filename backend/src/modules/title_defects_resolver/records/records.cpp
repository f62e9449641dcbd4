// The description of the tool's push actions, and the one place its defect
// register records are compiled.
#include "modules/title_defects_resolver/records/records.hpp"

#include "json/describe.hpp"
#include "services/defect_register/records_impl.hpp"

namespace tb::title {

using ::tb::json::RecordOptions;

TB_JSON_RECORD_IMPL(TdrPushAction, RecordOptions(), TB_F(id), TB_F(target_tool), TB_F(action_type), TB_F(label),
                    TB_F(description), TB_F(defect_id), TB_F(enabled))

}  // namespace tb::title

TB_DEFECT_REGISTER_RECORDS(tb::title::TdrTool)
