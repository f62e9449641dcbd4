/*
 * Sets the JSON form of a matter's document and of the blocks inside it, and builds the blank
 * document for a matter. The full document and the stored one share schema version, meta, property
 * and parties; the undertakings, the matter id and the times appear in the full one alone.
 */
#include "modules/undertakings_register/records/detail.hpp"

#include "json/describe.hpp"
#include "modules/undertakings_register/records/options.hpp"
#include "modules/undertakings_register/tool_id.hpp"

namespace tb::undertakings {

// In this group simple_view is the one field marked with_default, its value in the struct being
// false.
TB_JSON_RECORD_IMPL(UrParties, kObjectOnly, TB_F(vendor_names), TB_F(purchaser_names),
                    TB_F(vendor_solicitor), TB_F(purchaser_solicitor), TB_F(acting_for))
TB_JSON_RECORD_IMPL(UrPropertyInfo, kObjectOnly, TB_F(address), TB_F(county), TB_F(eircode),
                    TB_F(folios), TB_F(tenure), TB_F(property_type))
TB_JSON_RECORD_IMPL(UrDeadlines, kObjectOnly, TB_F(contract_date), TB_F(completion_date),
                    TB_F(undertaking_review_date))
TB_JSON_RECORD_IMPL(UrMeta, kObjectOnly, TB_F(mode), TB_F(status), TB_F(deadlines), TB_F(notes),
                    TB_F(catalog_version), TB_F(simple_view).with_default())
TB_JSON_RECORD_IMPL(UrMatterDetail, kObjectOnly, TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(property), TB_F(parties), TB_F(undertakings), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL_AS(UrStoredMatterData, "StoredMatterData", kObjectOnly, TB_F(schema_version),
                       TB_F(meta), TB_F(property), TB_F(parties))

UrMatterDetail new_ur_detail(const std::string& matter_id) {
    // Schema version 1, quick mode and draft status come from the member initialisers.
    UrMatterDetail d;
    d.matter_id = matter_id;
    d.meta.catalog_version = kCatalogVersion;
    d.created_at = ur_now();
    // Copied rather than read from the clock again, so a new document has two equal times.
    d.updated_at = d.created_at;
    return d;
}

}  // namespace tb::undertakings
