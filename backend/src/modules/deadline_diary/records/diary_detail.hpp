#pragma once
// A matter's diary document: its own blocks (stored as JSON in
// `dd_matter_meta`) and the matter's live deadlines (rows of `dd_deadlines`,
// put in by every load). The stored form holds only the schema version and
// the two blocks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/deadline_diary/records/deadline.hpp"

namespace tb::diary {

struct DdMeta {
    DdMatterStatus status = DdMatterStatus::draft;
    std::optional<std::string> notes;
    std::string catalog_version = "2026.1";
    std::optional<std::string> last_synced_at;  // shown as "Last synced"; the back end only stores it
    bool simple_view = false;
    bool operator==(const DdMeta&) const = default;
};
TB_JSON_RECORD(DdMeta)

struct DdPropertyInfo {
    std::string address;
    std::optional<std::string> county;
    std::optional<std::string> eircode;
    bool operator==(const DdPropertyInfo&) const = default;
};
TB_JSON_RECORD(DdPropertyInfo)

struct DdMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    DdMeta meta;
    DdPropertyInfo property;
    std::vector<Deadline> deadlines;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const DdMatterDetail&) const = default;
};
TB_JSON_RECORD(DdMatterDetail)

// The matter's line in the shared per-matter tool store: the stored members
// and how many deadlines the saved document held.
struct DdToolSummary {
    std::uint64_t deadlines_count = 0;
    DdMeta meta;
    DdPropertyInfo property;
    std::int32_t schema_version = 1;
};
TB_JSON_RECORD(DdToolSummary)

// The text of `dd_matter_meta.data_json`.
struct StoredMatterData {
    std::int32_t schema_version = 1;
    DdMeta meta;
    DdPropertyInfo property;
    bool operator==(const StoredMatterData&) const = default;
};
TB_JSON_RECORD(StoredMatterData)

// Reads a stored text; an object holding none of the three keys (the "{}"
// the sync writes for a new row) is the empty stored document.
Result<StoredMatterData> read_stored_matter_data(std::string_view text);

// The document of a matter that has none stored yet, both times now.
DdMatterDetail default_dd_meta(const std::string& matter_id);

}  // namespace tb::diary
