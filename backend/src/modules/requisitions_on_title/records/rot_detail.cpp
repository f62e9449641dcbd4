#include "modules/requisitions_on_title/records/rot_detail.hpp"

#include "db/app_meta.hpp"
#include "json/describe.hpp"

namespace tb::rot {

TB_JSON_RECORD_IMPL(RotFolio, ::tb::json::RecordOptions().object_only(), TB_F(folio_number), TB_F(county))
TB_JSON_RECORD_IMPL(RotProperty, ::tb::json::RecordOptions().object_only(), TB_F(address).with_default(),
                    TB_F(folios).with_default())
TB_JSON_RECORD_IMPL(RotMatterDetail, ::tb::json::RecordOptions().object_only(), TB_F(schema_version).with_default(),
                    TB_F(matter_id), TB_F(property).with_default(), TB_F(created_at).with_default(),
                    TB_F(updated_at).with_default())

RotMatterDetail new_rot_detail(const std::string& matter_id) {
    RotMatterDetail d;
    d.matter_id = matter_id;
    d.created_at = db::now_rfc3339();
    d.updated_at = d.created_at;
    return d;
}

}  // namespace tb::rot
