#include "modules/stamp_duty/records/detail.hpp"

#include <chrono>

#include "db/app_meta.hpp"
#include "json/describe.hpp"

namespace tb::stamp_duty {

// Every key of the document and of its meta is required, in a stored text
// as in a save: a document missing one is refused by name rather than read
// with a value nobody chose, and the array forms have exactly one element
// per key.
TB_JSON_RECORD_IMPL(Scenario, ::tb::json::RecordOptions(), TB_F(id), TB_F(name), TB_F(is_primary), TB_F(input),
                    TB_F(result))
TB_JSON_RECORD_IMPL(StampDutyMatterMeta, ::tb::json::RecordOptions(), TB_F(instrument_date), TB_F(execution_date),
                    TB_F(reminder_enabled), TB_F(reminder_days_before), TB_F(notes), TB_F(simple_view))
TB_JSON_RECORD_IMPL(Party, ::tb::json::RecordOptions(), TB_F(id), TB_F(role), TB_F(full_name), TB_F(pps_number),
                    TB_F(address), TB_F(relationship))
TB_JSON_RECORD_IMPL(PropertyInfo, ::tb::json::RecordOptions(), TB_F(id), TB_F(address), TB_F(county), TB_F(eircode),
                    TB_F(folio_number))
TB_JSON_RECORD_IMPL(StampDutyDetail, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(parties), TB_F(properties), TB_F(scenarios), TB_F(created_at), TB_F(updated_at))

StampDutyDetail new_stamp_duty_detail(const std::string& matter_id) {
    StampDutyDetail d;
    d.matter_id = matter_id;
    d.created_at = json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
    d.updated_at = d.created_at;
    d.scenarios.push_back(Scenario{db::new_uuid_v4(), "Standard", true, default_calculation_input(), std::nullopt});
    return d;
}

Scenario* primary_scenario(StampDutyDetail& d) {
    for (auto& s : d.scenarios)
        if (s.is_primary) return &s;
    return nullptr;
}

const Scenario* primary_scenario(const StampDutyDetail& d) {
    for (const auto& s : d.scenarios)
        if (s.is_primary) return &s;
    return nullptr;
}

Scenario* primary_or_first_scenario(StampDutyDetail& d) {
    if (auto* s = primary_scenario(d)) return s;
    return d.scenarios.empty() ? nullptr : &d.scenarios.front();
}

const Party* first_party_with_role(const StampDutyDetail& d, std::string_view role) {
    for (const auto& p : d.parties)
        if (p.role == role) return &p;
    return nullptr;
}

}  // namespace tb::stamp_duty
