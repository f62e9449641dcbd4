/*
 * Describes a tool's work on one matter to the record layer, which `object_only()` holds to the
 * keyed object form.
 */
#include "records/matter/matter_work.hpp"

#include <nlohmann/json.hpp>

#include "json/describe.hpp"

namespace tb::matter {

TB_JSON_RECORD_IMPL(MatterWorkDocument, ::tb::json::RecordOptions().object_only(), TB_F(matter_work_format), TB_F(tool_id),
                    TB_F(matter_id), TB_F(summary_json), TB_F(tables), TB_F(referenced), TB_F(document_names))

}  // namespace tb::matter
