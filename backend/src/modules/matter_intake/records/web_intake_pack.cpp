/*
 * Binds the pack's members to JSON with default RecordOptions instead of kIntakeRecord, so the
 * limits set for the other intake records are not requested here.
 */
#include "modules/matter_intake/records/web_intake_pack.hpp"

#include "json/describe.hpp"

namespace tb::intake {

TB_JSON_RECORD_IMPL(WebIntakePack, ::tb::json::RecordOptions(), TB_F(format), TB_F(client_name), TB_F(client_email),
                    TB_F(client_phone), TB_F(client_address), TB_F(property_address), TB_F(purchase_price),
                    TB_F(matter_type), TB_F(vendor_name), TB_F(vendor_solicitor), TB_F(lender), TB_F(notes),
                    TB_F(target_completion), TB_F(folio))

}  // namespace tb::intake
