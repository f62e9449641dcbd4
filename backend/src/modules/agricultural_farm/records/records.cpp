// The descriptions of the farm tool's own records, and the one place its
// defect register records are compiled.
#include "modules/agricultural_farm/records/records.hpp"

#include "json/describe.hpp"
#include "services/defect_register/records_impl.hpp"

namespace tb::farm {

using ::tb::json::RecordOptions;

// Lists the JSON fields of the holding's parcels, entitlements and validation result, then
// compiles the shared register records for this tool. A member added to one of these structs must
// be added to its list as well: the defaulted equality would compare it at once, while the JSON
// would not carry it.
TB_JSON_RECORD_IMPL(LpisParcel, RecordOptions(), TB_F(parcel_id), TB_F(hectares), TB_F(land_use))
TB_JSON_RECORD_IMPL(BpsEntitlement, RecordOptions(), TB_F(payment_id), TB_F(scheme_year), TB_F(hectares_claimed))
TB_JSON_RECORD_IMPL(EntitlementsInfo, RecordOptions(), TB_F(total_hectares_declared), TB_F(total_hectares_folio),
                    TB_F(lpis_parcels), TB_F(bps_entitlements), TB_F(single_farm_payment_ref), TB_F(nitrates_zone),
                    TB_F(forestry_present), TB_F(forestry_licence_ref), TB_F(notes))
TB_JSON_RECORD_IMPL(AftValidationIssue, RecordOptions(), TB_F(code), TB_F(message), TB_F(severity), TB_F(field))
TB_JSON_RECORD_IMPL(AftEntitlementsValidation, RecordOptions(), TB_F(valid), TB_F(issues), TB_F(lpis_total_ha),
                    TB_F(bps_total_ha), TB_F(hectare_variance))

}  // namespace tb::farm

// Stands after the namespace closes, so the tool is named in full.
TB_DEFECT_REGISTER_RECORDS(tb::farm::AftTool)
