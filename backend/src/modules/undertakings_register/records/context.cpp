/*
 * Gives the two context records their JSON form, the requisition item being the element of the
 * list that the matter context carries last.
 */
#include "modules/undertakings_register/records/context.hpp"

#include "json/describe.hpp"

namespace tb::undertakings {

// Default record options, not kObjectOnly, so the positional array form is not switched off here
// and the order of the fields counts.
TB_JSON_RECORD_IMPL(RotUndertakingItem, ::tb::json::RecordOptions(), TB_F(key), TB_F(section), TB_F(text),
                    TB_F(status), TB_F(reply_text))
TB_JSON_RECORD_IMPL(UrMatterContext, ::tb::json::RecordOptions(), TB_F(source_tool), TB_F(client_name),
                    TB_F(reference), TB_F(property_address), TB_F(property_type), TB_F(tenure), TB_F(county),
                    TB_F(folios), TB_F(buyers), TB_F(sellers), TB_F(vendor_solicitor), TB_F(purchaser_solicitor),
                    TB_F(completion_date), TB_F(vendor_undertakings), TB_F(rot_undertaking_items))

}  // namespace tb::undertakings
