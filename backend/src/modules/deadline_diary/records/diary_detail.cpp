/*
 * Defines the JSON layouts of the diary document, its stored form and its summary, and supplies
 * the two starting points for a load: reading the stored text, or building a document when there
 * is none.
 */
#include "modules/deadline_diary/records/diary_detail.hpp"

#include <algorithm>

#include "db/app_meta.hpp"
#include "json/describe.hpp"

namespace tb::diary {

TB_JSON_RECORD_IMPL(DdMeta, ::tb::json::RecordOptions(), TB_F(status), TB_F(notes), TB_F(catalog_version),
                    TB_F(last_synced_at), TB_F(simple_view).with_default())
TB_JSON_RECORD_IMPL(DdPropertyInfo, ::tb::json::RecordOptions(), TB_F(address), TB_F(county), TB_F(eircode))
TB_JSON_RECORD_IMPL(DdMatterDetail, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(property), TB_F(deadlines), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(StoredMatterData, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(meta), TB_F(property))
TB_JSON_RECORD_IMPL(DdToolSummary, ::tb::json::RecordOptions(), TB_F(deadlines_count), TB_F(meta), TB_F(property),
                    TB_F(schema_version))

Result<StoredMatterData> read_stored_matter_data(std::string_view text) {
    // An object with none of the stored form's keys is an empty record.
    const auto keys = json::object_keys(text);
    // Dereferences the key list unchecked, so it may only be called after the list is known to
    // exist; the test below relies on its order for that.
    const auto has = [&](std::string_view k) { return std::find(keys->begin(), keys->end(), k) != keys->end(); };
    // Both "{}" and an object with only unrelated keys give the defaults, such as status draft.
    // One known key is enough to send the text to the full reader, whose error is passed on.
    if (keys && !has("schema_version") && !has("meta") && !has("property")) return StoredMatterData{};
    return json::from_text<StoredMatterData>(text);
}

// Returns the whole document, not just its meta block. The deadlines are left empty, and nothing
// is saved.
DdMatterDetail default_dd_meta(const std::string& matter_id) {
    DdMatterDetail d;
    d.matter_id = matter_id;
    d.created_at = db::stored_utc(db::now_rfc3339());
    d.updated_at = d.created_at;
    return d;
}

}  // namespace tb::diary
