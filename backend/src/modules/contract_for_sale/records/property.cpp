/*
 * Defines the JSON keys of the property section, with `PropertyDetails` nesting the smaller
 * records listed before it.
 */
#include "modules/contract_for_sale/records/property.hpp"

#include "json/describe.hpp"

namespace tb::cfs {

// The number sits under `folioNumber` beside the row's own id, so a folio is an object in the
// stored text, not a bare string. A new folio has an id and an empty number.
TB_JSON_RECORD_IMPL(Folio, ::tb::json::RecordOptions().camel_case(), TB_F(id), TB_F(folio_number))
TB_JSON_RECORD_IMPL(LeaseholdDetails, ::tb::json::RecordOptions().camel_case(), TB_F(lease_date), TB_F(lessor_name),
                    TB_F(term_of_lease), TB_F(ground_rent_amount), TB_F(ground_rent_frequency), TB_F(unexpired_term))
TB_JSON_RECORD_IMPL(PlanningDetails, ::tb::json::RecordOptions().camel_case(), TB_F(planning_permission_ref),
                    TB_F(compliance_certificate), TB_F(fire_safety_certificate))
TB_JSON_RECORD_IMPL(BerDetails, ::tb::json::RecordOptions().camel_case(), TB_F(rating), TB_F(ber_number),
                    TB_F(date_of_issue), TB_F(assessor))
TB_JSON_RECORD_IMPL(PropertyDetails, ::tb::json::RecordOptions().camel_case(), TB_F(address), TB_F(folios),
                    TB_F(registered_owners), TB_F(description), TB_F(property_type), TB_F(tenure), TB_F(leasehold),
                    TB_F(ber), TB_F(planning), TB_F(build_type), TB_F(fixtures_fittings), TB_F(title_type))

}  // namespace tb::cfs
