/*
 * Describes the property and the parties to the JSON layer, under keys equal to the member names.
 * No entry asks for with_default(), so the initialisers in the structs are the starting values of
 * a new document, not a declared fallback for a missing key.
 */
#include "modules/searches_due_diligence/records/property.hpp"

#include "json/describe.hpp"

namespace tb::sdd {

TB_JSON_RECORD_IMPL(SddPropertyInfo, ::tb::json::RecordOptions(), TB_F(address), TB_F(county), TB_F(eircode),
                    TB_F(folios), TB_F(tenure), TB_F(property_type), TB_F(is_apartment), TB_F(is_leasehold),
                    TB_F(is_agricultural), TB_F(is_commercial))
TB_JSON_RECORD_IMPL(SddParties, ::tb::json::RecordOptions(), TB_F(vendor_names), TB_F(purchaser_names),
                    TB_F(vendor_type), TB_F(vendor_is_company))

}  // namespace tb::sdd
