/*
 * Defines the JSON reading and writing of a template snapshot, with its six fields in order.
 */
#include "records/templates/template_version.hpp"

#include "json/describe.hpp"

namespace tb::templates {

TB_JSON_RECORD_IMPL(TemplateVersion, ::tb::json::RecordOptions(), TB_F(id), TB_F(template_id), TB_F(version_number),
                    TB_F(label), TB_F(snapshot_json), TB_F(created_at))

}  // namespace tb::templates
