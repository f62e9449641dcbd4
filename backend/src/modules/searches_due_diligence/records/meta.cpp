/*
 * Describes the document header and its dates to the JSON layer and makes the header of a new
 * document. new_sdd_meta() sets nothing itself: its values come from the member initialisers in
 * SddMeta, so changing one there changes what new documents start with, including the catalogue
 * and rules versions they record.
 */
#include "modules/searches_due_diligence/records/meta.hpp"

#include "json/describe.hpp"

namespace tb::sdd {

TB_JSON_ENUM_IMPL(SddMode, "quick", "full")
TB_JSON_ENUM_IMPL(SddMatterStatus, "draft", "in_progress", "awaiting_results", "review", "complete")

TB_JSON_RECORD_IMPL(SddDeadlines, ::tb::json::RecordOptions(), TB_F(instruction_date), TB_F(contract_date),
                    TB_F(completion_date), TB_F(target_search_completion))
TB_JSON_RECORD_IMPL(SddMeta, ::tb::json::RecordOptions(), TB_F(mode), TB_F(status), TB_F(deadlines), TB_F(notes),
                    TB_F(catalog_version), TB_F(rules_version), TB_F(simple_view).with_default())

SddMeta new_sdd_meta() { return SddMeta{}; }

}  // namespace tb::sdd
