#include "modules/stamp_duty/records/sd_detail.hpp"

#include "db/app_meta.hpp"
#include "json/describe.hpp"

namespace tb::stamp_duty {

TB_JSON_ENUM_IMPL(PropertyClass, "residential", "non_residential", "mixed", "agricultural_land", "apartments")
TB_JSON_RECORD_IMPL(CalculationInput, ::tb::json::RecordOptions().object_only(), TB_F(consideration).with_default(),
                    TB_F(property_class).with_default())
TB_JSON_RECORD_IMPL(Scenario, ::tb::json::RecordOptions().object_only(), TB_F(id), TB_F(label).with_default(),
                    TB_F(is_primary), TB_F(input))
TB_JSON_RECORD_IMPL(StampDutyDetail, ::tb::json::RecordOptions().object_only(), TB_F(schema_version).with_default(),
                    TB_F(matter_id), TB_F(scenarios).with_default(), TB_F(created_at).with_default(),
                    TB_F(updated_at).with_default())

StampDutyDetail new_stamp_duty_detail(const std::string& matter_id) {
    StampDutyDetail d;
    d.matter_id = matter_id;
    d.scenarios.push_back(Scenario{db::new_uuid_v4(), "Primary", true, CalculationInput{}});
    d.created_at = db::now_rfc3339();
    d.updated_at = d.created_at;
    return d;
}

}  // namespace tb::stamp_duty
