/*
 * Describes to the JSON layer the facts offered from elsewhere in the application and the searches
 * nested in them. Each TB_F entry names a struct member, and that name is also the key the
 * workspace sees, so renaming a member changes the exchanged format. The header's TB_JSON_RECORD
 * lines and the lists here go in pairs.
 */
#include "modules/searches_due_diligence/records/context.hpp"

#include "json/describe.hpp"

namespace tb::sdd {

TB_JSON_RECORD_IMPL(ImportedSearch, ::tb::json::RecordOptions(), TB_F(search_type), TB_F(title), TB_F(status),
                    TB_F(ordered_date), TB_F(received_date), TB_F(result_summary), TB_F(provider),
                    TB_F(order_reference))
TB_JSON_RECORD_IMPL(MatterContextImport, ::tb::json::RecordOptions(), TB_F(source_tool), TB_F(client_name),
                    TB_F(reference), TB_F(property_address), TB_F(property_type), TB_F(tenure), TB_F(county),
                    TB_F(folios), TB_F(buyers), TB_F(sellers), TB_F(vendor_type), TB_F(vendor_is_company),
                    TB_F(completion_date), TB_F(searches))

}  // namespace tb::sdd
