/*
 * Defines the JSON keys of the chosen conditions and the search checklist, both nested in the
 * stored contract.
 */
#include "modules/contract_for_sale/records/conditions_and_searches.hpp"

#include "json/describe.hpp"

namespace tb::cfs {

// Renaming a member changes its key, and contracts already saved still carry the old one.
TB_JSON_RECORD_IMPL(SelectedCondition, ::tb::json::RecordOptions().camel_case(), TB_F(condition_id),
                    TB_F(sort_order), TB_F(is_custom), TB_F(title), TB_F(text))
TB_JSON_RECORD_IMPL(SpecialConditionsData, ::tb::json::RecordOptions().camel_case(), TB_F(selected),
                    TB_F(free_text))
TB_JSON_RECORD_IMPL(SearchItem, ::tb::json::RecordOptions().camel_case(), TB_F(id), TB_F(template_id),
                    TB_F(category), TB_F(title), TB_F(description), TB_F(status), TB_F(notes), TB_F(sort_order))

}  // namespace tb::cfs
