/*
 * Remembers, one row per matter in `sync_exchanged_matters`, what was last exchanged with a sync
 * destination and whether a change is held back there, and answers questions about copies and
 * pending changes from those rows and `sync_outbox`. Lists of ids or copies travel as one JSON
 * array bound to a parameter and unpacked by `json_each`, so a call needs one statement whatever
 * the list's length. The order around a run matters: its time is noted before it writes, its
 * copies are recorded as bases, and only then is the note removed.
 */
#include "services/sync/exchanged.hpp"

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"

namespace tb::sync {

namespace {
using Json = nlohmann::json;
}  // namespace

// A row first made by `mark_held_here` has neither version nor time, so the two NOT NULL tests
// leave that matter out: being held back does not give it a base. Ids without a base are simply
// absent from the map.
Result<std::map<std::string, ExchangedCopy>> exchanged_copies(db::Connection& c, const std::vector<std::string>& ids) {
    std::map<std::string, ExchangedCopy> out;
    if (ids.empty()) return out;
    TB_TRY_VOID(c.query("SELECT matter_id, sync_version, updated_at FROM sync_exchanged_matters WHERE sync_version IS "
                        "NOT NULL AND updated_at IS NOT NULL AND matter_id IN (SELECT value FROM json_each(?1))",
                        [&](const db::Row& r) { out.emplace(r.text(0), ExchangedCopy{r.int64(1), r.text(2)}); },
                        Json(ids).dump()));
    return out;
}

Result<std::optional<ExchangedCopy>> exchanged_copy(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto found, exchanged_copies(c, {matter_id}));
    if (auto it = found.find(matter_id); it != found.end()) return std::optional<ExchangedCopy>(it->second);
    return std::optional<ExchangedCopy>();
}

// The last step of an exchange: the upsert replaces the whole base and clears `held_at` in the
// same statement, so no held mark outlives the copy that settled it.
Result<void> record_exchanged(db::Connection& c, std::span<const Exchanged> copies, const std::string& at) {
    if (copies.empty()) return {};
    Json rows = Json::array();
    // The SQL reads these fields by position, `$[0]` to `$[2]`, so their order here must match it.
    for (const auto& e : copies) rows.push_back({e.matter_id, e.copy.sync_version, e.copy.updated_at});
    // Only matters that are here: the base follows its matter out.
    TB_TRY_VOID(c.execute(
        "INSERT INTO sync_exchanged_matters (matter_id, sync_version, updated_at, exchanged_at, held_at) "
        "SELECT json_extract(r.value, '$[0]'), json_extract(r.value, '$[1]'), json_extract(r.value, '$[2]'), ?2, NULL "
        "FROM json_each(?1) AS r WHERE json_extract(r.value, '$[0]') IN (SELECT id FROM matters) "
        "ON CONFLICT(matter_id) DO UPDATE SET sync_version = excluded.sync_version, updated_at = excluded.updated_at, "
        "exchanged_at = excluded.exchanged_at, held_at = NULL",
        rows.dump(), at));
    return {};
}

// Only `held_at` changes on a row that exists, which keeps the matter's base for later conflict
// checks. A new row leaves `sync_version` and `updated_at` NULL.
Result<void> mark_held_here(db::Connection& c, std::span<const std::string> matter_ids, const std::string& at) {
    if (matter_ids.empty()) return {};
    const Json ids(std::vector<std::string>(matter_ids.begin(), matter_ids.end()));
    TB_TRY_VOID(c.execute("INSERT INTO sync_exchanged_matters (matter_id, exchanged_at, held_at) "
                          "SELECT value, ?2, ?2 FROM json_each(?1) WHERE value IN (SELECT id FROM matters) "
                          "ON CONFLICT(matter_id) DO UPDATE SET held_at = excluded.held_at",
                          ids.dump(), at));
    return {};
}

Result<bool> held_here(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto n, c.scalar_int("SELECT COUNT(*) FROM sync_exchanged_matters WHERE matter_id = ?1 AND held_at IS NOT NULL",
                                matter_id));
    return n > 0;
}

namespace {

// The app_meta key of the runs writing, and how many of them are kept.
constexpr const char* kRunsWriting = "sync_runs_writing";
constexpr std::size_t kRunsKept = 16;

// No stored value, text that does not parse (discarded instead of throwing) and JSON that is not
// an array all read as an empty list. Callers can rely on every entry being a string.
Json runs_writing(db::Connection& c) {
    Json runs = Json::parse(db::get_app_meta(c, kRunsWriting).value_or("[]"), nullptr, false);
    if (!runs.is_array()) return Json::array();
    Json out = Json::array();
    for (const auto& r : runs)
        if (r.is_string()) out.push_back(r);
    return out;
}

}  // namespace

// Any one of three tests is enough: the file's time is a noted run, it equals the `processed_at`
// of a processed entry for the matter or its tools, or a matter entry of whatever status carries
// the same version and time.
Result<std::set<std::string>> written_here(db::Connection& c, const std::vector<FoundCopy>& copies) {
    std::set<std::string> out;
    if (copies.empty()) return out;
    Json rows = Json::array();
    for (const auto& f : copies) rows.push_back({f.matter_id, f.mirrored_at, f.sync_version, f.updated_at});
    // A tool's change is recorded under "<matter id>__<tool id>".
    TB_TRY_VOID(c.query(
        "SELECT DISTINCT json_extract(p.value, '$[0]') FROM json_each(?1) AS p WHERE json_extract(p.value, '$[1]') IN "
        "(SELECT value FROM json_each(?2)) OR EXISTS (SELECT 1 FROM sync_outbox o WHERE o.status = 'processed' AND "
        "o.processed_at = json_extract(p.value, '$[1]') AND ((o.entity_type = 'matter' AND o.entity_id = "
        "json_extract(p.value, '$[0]')) OR (o.entity_type = 'matter_tool_data' AND substr(o.entity_id, 1, "
        "length(json_extract(p.value, '$[0]')) + 2) = json_extract(p.value, '$[0]') || '__'))) OR EXISTS (SELECT 1 "
        "FROM sync_outbox o WHERE o.entity_type = 'matter' AND o.entity_id = json_extract(p.value, '$[0]') AND "
        "json_valid(o.payload_json) AND json_extract(o.payload_json, '$.sync_version') = json_extract(p.value, "
        "'$[2]') AND json_extract(o.payload_json, '$.updated_at') = json_extract(p.value, '$[3]'))",
        [&](const db::Row& r) { out.insert(r.text(0)); }, rows.dump(), runs_writing(c).dump()));
    return out;
}

Result<void> note_run_writing(db::Connection& c, const std::string& at) {
    Json runs = runs_writing(c);
    // The newest goes last and the oldest is dropped from the front, so a 17th note pushes out the
    // first.
    runs.push_back(at);
    while (runs.size() > kRunsKept) runs.erase(runs.begin());
    return db::set_app_meta(c, kRunsWriting, runs.dump());
}

Result<void> note_run_recorded(db::Connection& c, const std::string& at) {
    Json runs = runs_writing(c), kept = Json::array();
    for (const auto& r : runs)
        if (r != at) kept.push_back(r);
    // Equal sizes mean the time was not in the list, so nothing is written.
    if (kept.size() == runs.size()) return {};
    return db::set_app_meta(c, kRunsWriting, kept.dump());
}

// The prefix is compared with `substr`, as `_` would be a wildcard in LIKE. For id "m1" the first
// 4 characters of "m1__notes" are "m1__", a match, while "m12__notes" gives "m12_" and is not
// taken for m1's.
Result<std::set<std::string>> matters_with_pending_changes(db::Connection& c, const std::vector<std::string>& ids) {
    std::set<std::string> out;
    if (ids.empty()) return out;
    // A tool's change is recorded under "<matter id>__<tool id>".
    TB_TRY_VOID(c.query("SELECT DISTINCT m.value FROM json_each(?1) AS m WHERE EXISTS (SELECT 1 FROM sync_outbox o "
                        "WHERE o.status = 'pending' AND ((o.entity_type = 'matter' AND o.entity_id = m.value) OR "
                        "(o.entity_type = 'matter_tool_data' AND substr(o.entity_id, 1, length(m.value) + 2) = "
                        "m.value || '__')))",
                        [&](const db::Row& r) { out.insert(r.text(0)); }, Json(ids).dump()));
    return out;
}

}  // namespace tb::sync
