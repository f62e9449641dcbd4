#pragma once
// The official form catalogue in `official_forms`: reading entries, and the
// run-time writes of a download, a rendering, an upload, a refresh and a
// saved placeholder map. Rows are never inserted or deleted here: the
// catalogue is what the migrations seed. Callers hold the database lock.
#include <optional>
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/official_forms/records/official_form.hpp"

namespace tb::official_forms {

// Live entries; with a category only that category (compared exactly),
// ordered by name, else by category then name (both without regard to case).
Result<std::vector<OfficialForm>> list_official_forms(db::Connection& c,
                                                      const std::optional<std::string>& category);
// One live entry; "Not found: Form <id> not found" when there is none.
Result<OfficialForm> load_official_form(db::Connection& c, const std::string& id);

// What the download reads of a live entry.
struct FormFetchRow {
    std::string fetch_tier;
    std::string short_code;
    std::string display_name;
    std::string file_format;
    std::optional<std::string> fetch_url;
    std::string bundled_body_json;  // "[]" when the column is NULL
    std::optional<std::string> cache_etag;
    std::optional<std::string> cache_last_modified;
    std::optional<std::string> file_path;
    std::optional<std::string> last_fetched;
};
Result<FormFetchRow> load_form_fetch_row(db::Connection& c, const std::string& id);

// What moves with every change to a live entry (each write here bumps its
// sync version and edit time): read when a fetch begins and again before it
// is stored. NotFound "Form <id> not found" when the entry is not live.
Result<std::string> form_stamp(db::Connection& c, const std::string& id);

// A new download: file, format, validators, placeholders and label.
struct DownloadRecord {
    std::string file_path;
    std::string file_format;
    std::optional<std::string> etag;
    std::optional<std::string> last_modified;
    std::string detected_json;
    std::string version_label;
};
Result<void> record_download(db::Connection& c, const std::string& id, const DownloadRecord& d);
// The publisher answered that the cached file is current: the check time is
// recorded, and validators the answer carried replace the stored ones.
Result<void> record_not_modified(db::Connection& c, const std::string& id, const std::optional<std::string>& etag,
                                 const std::optional<std::string>& last_modified);
// A built-in body rendered into a Word file.
Result<void> record_render(db::Connection& c, const std::string& id, const std::string& file_path);
// The firm's own copy, with the format of its bytes (none keeps the stored
// one). The stored validators describe the downloaded copy the row no
// longer names, so they are cleared.
Result<void> record_upload(db::Connection& c, const std::string& id, const std::string& file_path,
                           const std::optional<std::string>& file_format, const std::string& detected_json);
// The placeholders found in the entry's file, after a refresh.
Result<void> record_detected(db::Connection& c, const std::string& id, const std::string& detected_json);
// Replaces the placeholder map whole; answers the number of rows changed.
Result<int> save_placeholder_map_json(db::Connection& c, const std::string& id, const std::string& map_json);

}  // namespace tb::official_forms
