/*
 * Binds the stamp duty answer records to JSON by listing each record's keys in the order of its
 * struct's members. A rate table carries the row records inside it: its bands, relief periods, aid
 * ceilings, rule sources and dated rates are converted through their own bindings here, while the
 * matter context stands alone. No rate or date is worked out here.
 */
#include "modules/stamp_duty/records/answers.hpp"

#include "json/describe.hpp"

namespace tb::stamp_duty {

// Key order matters as well as the names, since an array form is matched by position: a key put in
// the middle would shift those after it. In RateTable the nine keys from
// `qualifying_apartment_vat_rate_pct` on may be absent, so a table ending at `relief_periods`
// still reads, with a reduced VAT rate of 0 and empty lists.
TB_JSON_RECORD_IMPL(StampDutyContextSource, ::tb::json::RecordOptions(), TB_F(source_tool), TB_F(client_name),
                    TB_F(reference), TB_F(property_address), TB_F(consideration), TB_F(property_type), TB_F(buyers),
                    TB_F(execution_date))
TB_JSON_RECORD_IMPL(RateBand, ::tb::json::RecordOptions(), TB_F(label), TB_F(from), TB_F(to), TB_F(rate_pct),
                    TB_F(applies_to))
TB_JSON_RECORD_IMPL(RateTable, ::tb::json::RecordOptions(), TB_F(version), TB_F(effective_from), TB_F(revenue_url),
                    TB_F(maintenance_note), TB_F(residential_bands), TB_F(apartment_note),
                    TB_F(non_residential_rate_pct), TB_F(bulk_purchase_rate_pct), TB_F(bulk_threshold_dwellings),
                    TB_F(filing_days_after_execution), TB_F(duty_rounding), TB_F(new_home_vat_rate_pct),
                    TB_F(consanguinity_rate_pct), TB_F(consanguinity_transferor_age_limit),
                    TB_F(farm_consolidation_rate_pct), TB_F(partition_note), TB_F(relief_periods),
                    TB_F(qualifying_apartment_vat_rate_pct).with_default(),
                    TB_F(qualifying_apartment_vat_from).with_default(), TB_F(qualifying_apartment_vat_to).with_default(),
                    TB_F(qualifying_apartment_vat_source).with_default(),
                    TB_F(apartment_block_min_apartments).with_default(), TB_F(young_farmer_aid_ceilings).with_default(),
                    TB_F(sources).with_default(), TB_F(farmland_lease_aid_ceilings).with_default(),
                    TB_F(dated_rates).with_default())
TB_JSON_RECORD_IMPL(DatedRateRow, ::tb::json::RecordOptions(), TB_F(rule), TB_F(first_deed_day), TB_F(last_deed_day),
                    TB_F(rates), TB_F(source), TB_F(transition))
TB_JSON_RECORD_IMPL(RuleSourceRow, ::tb::json::RecordOptions(), TB_F(rule), TB_F(section), TB_F(source))
TB_JSON_RECORD_IMPL(AidCeilingRow, ::tb::json::RecordOptions(), TB_F(amount), TB_F(first_deed_day),
                    TB_F(last_deed_day), TB_F(source))
TB_JSON_RECORD_IMPL(ReliefPeriodRow, ::tb::json::RecordOptions(), TB_F(relief), TB_F(last_deed_day),
                    TB_F(source).with_default())

}  // namespace tb::stamp_duty
