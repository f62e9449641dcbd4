/*
 * Lists the mapping's fields; their order here is the array form's order.
 */
#include "records/templates/placeholder_mapping.hpp"

#include "json/describe.hpp"

namespace tb::docgen {

TB_JSON_RECORD_IMPL(PlaceholderMapping, ::tb::json::RecordOptions(), TB_F(field_key), TB_F(fallback), TB_F(format))

}  // namespace tb::docgen
