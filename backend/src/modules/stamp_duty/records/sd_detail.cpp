/*
 * Binds the stamp duty document to JSON in its object form, builds a new document and finds the
 * scenario to work on. Many keys may be absent and read as defaults, such as 7 for
 * `reminder_days_before`, but a scenario still needs its `id`. A new document starts with one
 * primary scenario, which the lookup then returns.
 */
#include "modules/stamp_duty/records/sd_detail.hpp"

#include "db/app_meta.hpp"
#include "json/describe.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::stamp_duty {

TB_JSON_ENUM_IMPL(PropertyClass, "residential", "non_residential", "mixed", "agricultural_land", "apartments")
TB_JSON_RECORD_IMPL(CalculationInput, ::tb::json::RecordOptions().object_only(), TB_F(consideration).with_default(),
                    TB_F(property_class).with_default())
TB_JSON_RECORD_IMPL(Scenario, ::tb::json::RecordOptions().object_only(), TB_F(id), TB_F(name).with_default(),
                    TB_F(is_primary), TB_F(input), TB_F(result))
// Meta and lists read with their defaults: documents stored when a matter
// was opened from an intake, before the tool kept its full document, still
// open.
TB_JSON_RECORD_IMPL(StampDutyMatterMeta, ::tb::json::RecordOptions().object_only(), TB_F(instrument_date),
                    TB_F(execution_date), TB_F(reminder_enabled).with_default([] { return true; }),
                    TB_F(reminder_days_before).with_default([] { return std::int32_t{7}; }), TB_F(notes),
                    TB_F(simple_view).with_default())
TB_JSON_RECORD_IMPL(PropertyInfo, ::tb::json::RecordOptions().object_only(), TB_F(id), TB_F(address), TB_F(county),
                    TB_F(eircode), TB_F(folio_number))
TB_JSON_RECORD_IMPL(StampDutyDetail, ::tb::json::RecordOptions().object_only(), TB_F(schema_version).with_default(),
                    TB_F(matter_id), TB_F(meta).with_default(), TB_F(parties).with_default(),
                    TB_F(properties).with_default(), TB_F(scenarios).with_default(), TB_F(created_at).with_default(),
                    TB_F(updated_at).with_default())

StampDutyDetail new_stamp_duty_detail(const std::string& matter_id) {
    auto d = repo::new_matter_document<StampDutyDetail>(matter_id);
    // The id is random, so two new documents for the same matter differ; the result stays empty
    // until a calculation fills it.
    d.scenarios.push_back(Scenario{db::new_uuid_v4(), "Standard", true, CalculationInput{}, std::nullopt});
    return d;
}

// The pointer leads into `d.scenarios`, so adding or removing scenarios can leave it dangling.
Scenario* primary_scenario(StampDutyDetail& d) {
    for (auto& s : d.scenarios)
        if (s.is_primary) return &s;
    // Primary flags of false, true, true give the second scenario; with none set the first stands
    // in, and an empty list gives null.
    return d.scenarios.empty() ? nullptr : &d.scenarios.front();
}

}  // namespace tb::stamp_duty
