/*
 * Defines the JSON form of the case facts offered to the requisitions document.
 */
#include "modules/requisitions_on_title/records/context.hpp"

#include "json/describe.hpp"

namespace tb::rot {

// Each entry of searches takes the form given to RotSearchResult in detail.cpp, so a change there
// shows here too.
TB_JSON_RECORD_IMPL(MatterContextImport, ::tb::json::RecordOptions(), TB_F(source_tool), TB_F(client_name),
                    TB_F(reference), TB_F(property_address), TB_F(consideration), TB_F(property_type),
                    TB_F(tenure), TB_F(county), TB_F(folios), TB_F(buyers), TB_F(sellers), TB_F(vendor_solicitor),
                    TB_F(purchaser_solicitor), TB_F(completion_date), TB_F(searches))

}  // namespace tb::rot
