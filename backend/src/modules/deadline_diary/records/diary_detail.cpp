#include "modules/deadline_diary/records/diary_detail.hpp"

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "json/describe.hpp"

namespace tb::diary {

TB_JSON_RECORD_IMPL(DdMeta, ::tb::json::RecordOptions(), TB_F(status), TB_F(notes), TB_F(catalog_version),
                    TB_F(last_synced_at), TB_F(simple_view).with_default())
TB_JSON_RECORD_IMPL(DdPropertyInfo, ::tb::json::RecordOptions(), TB_F(address), TB_F(county), TB_F(eircode))
TB_JSON_RECORD_IMPL(DdMatterDetail, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(property), TB_F(deadlines), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(StoredMatterData, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(meta), TB_F(property))

Result<StoredMatterData> read_stored_matter_data(std::string_view text) {
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object() && !parsed.contains("schema_version") && !parsed.contains("meta") &&
        !parsed.contains("property"))
        return StoredMatterData{};
    return json::from_text<StoredMatterData>(text);
}

DdMatterDetail default_dd_meta(const std::string& matter_id) {
    DdMatterDetail d;
    d.matter_id = matter_id;
    d.created_at = db::stored_utc(db::now_rfc3339());
    d.updated_at = d.created_at;
    return d;
}

}  // namespace tb::diary
