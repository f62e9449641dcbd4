/*
 * Defines the JSON keys of the contract's optional parts.
 */
#include "modules/contract_for_sale/records/optional_sections.hpp"

#include "json/describe.hpp"

namespace tb::cfs {

// `OptionalSections` nests the two records listed before it; these keys are part of the stored
// contract, so renaming a member changes the saved form.
TB_JSON_RECORD_IMPL(Apportionment, ::tb::json::RecordOptions().camel_case(), TB_F(id), TB_F(description),
                    TB_F(amount), TB_F(paid_by))
TB_JSON_RECORD_IMPL(StampDutyHelper, ::tb::json::RecordOptions().camel_case(), TB_F(property_type),
                    TB_F(is_first_time_buyer), TB_F(estimated_duty), TB_F(notes))
TB_JSON_RECORD_IMPL(OptionalSections, ::tb::json::RecordOptions().camel_case(), TB_F(vendor_undertakings),
                    TB_F(apportionments), TB_F(insurance), TB_F(stamp_duty))

}  // namespace tb::cfs
