/*
 * Defines the JSON keys of the parties and their solicitors.
 */
#include "modules/contract_for_sale/records/parties.hpp"

#include "json/describe.hpp"

namespace tb::cfs {

// Sellers and buyers share this one list; `SolicitorDetails` uses the `FirmDetails` list twice,
// under `vendor` and `purchaser`.
TB_JSON_RECORD_IMPL(Party, ::tb::json::RecordOptions().camel_case(), TB_F(id), TB_F(full_name), TB_F(address),
                    TB_F(phone), TB_F(email), TB_F(pps_number), TB_F(capacity))
TB_JSON_RECORD_IMPL(FirmDetails, ::tb::json::RecordOptions().camel_case(), TB_F(firm_name), TB_F(address), TB_F(dx),
                    TB_F(phone), TB_F(email))
TB_JSON_RECORD_IMPL(SolicitorDetails, ::tb::json::RecordOptions().camel_case(), TB_F(vendor), TB_F(purchaser),
                    TB_F(handling_solicitor))

}  // namespace tb::cfs
