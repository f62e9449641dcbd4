/*
 * Writes matters from another installation in two phases. The first checks every matter and reads
 * in bulk which ids, clients and live attachments exist here; the second inserts or updates each
 * row and brings its attached tools in line. What was read up front is kept current as rows are
 * written, so a matter id that comes twice in one batch is inserted and then updated. A failure in
 * the second phase leaves the rows already written for the caller's transaction to undo.
 */
#include "repositories/sqlite/matter_snapshot.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/stored_time.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::repo {

namespace {

// A soft-deleted profile counts as absent, so no imported matter is given to one.
Result<bool> live_profile(db::Connection& c, const std::string& id) {
    TB_TRY(auto n, c.scalar_int("SELECT COUNT(*) > 0 FROM profiles WHERE id = ?1 AND deleted_at IS NULL", id));
    return n != 0;
}

// The same record writer that `update_matter_record` uses for this column, so an imported profile
// is stored in the form a local save gives it.
std::string text_of_case_profile(const matter::CaseProfile& p) {
    std::string s;
    matter::write_case_profile(p, s);
    return s;
}

std::string text_of_key_dates(const matter::KeyDates& d) {
    std::string s;
    matter::write_key_dates(d, s);
    return s;
}

}  // namespace

bool is_plain_record_id(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    for (unsigned char ch : id)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_'))
            return false;
    return true;
}

Result<void> check_arriving_matter(const matter::Matter& m) {
    // Passing the case profile has the vendor and purchaser names checked along with the client
    // name.
    TB_TRY_VOID(check_matter_texts(m.title, m.reference, m.client_name, &m.case_profile));
    TB_TRY_VOID(check_tool_ids(&m.primary_tool_id, m.attached_tool_ids));
    // The diary, the completion dashboard and the letters read these as days.
    return check_key_dates(m.key_dates);
}

Result<std::string> choose_import_profile(db::Connection& c, const std::optional<std::string>& wanted) {
    if (wanted && !text::is_blank_text(*wanted)) {
        TB_TRY(bool here, live_profile(c, *wanted));
        if (here) return *wanted;
    }
    // Asked for by id before the general query, which puts a master profile first and could settle
    // on another one.
    TB_TRY(bool builtin, live_profile(c, "profile-velmor"));
    if (builtin) return std::string("profile-velmor");
    TB_TRY(auto first, c.scalar_text("SELECT id FROM profiles WHERE deleted_at IS NULL ORDER BY is_master DESC LIMIT 1"));
    if (!first) return AppError::other("No profile available for imported matter");
    return *first;
}

Result<void> import_matter_snapshot(db::Connection& c, const matter::Matter& m, const std::string& profile_id) {
    // Holds only a pointer to `m`, which is enough because the batch call ends before either goes
    // away.
    const MatterToImport one{&m, profile_id};
    return import_matter_snapshots(c, std::span(&one, 1));
}

Result<void> import_matter_snapshots(db::Connection& c, std::span<const MatterToImport> matters) {
    if (matters.empty()) return {};
    std::vector<std::string> ids, clients;
    for (const auto& in : matters) {
        // Each `matter` must be set and stay alive for the whole call: the second loop reads it
        // again.
        const matter::Matter& m = *in.matter;
        // The message quotes at most 64 bytes of a refused id and gives the full size of a longer
        // one: an id of 200 bytes shows its first 64 and then "(200 bytes)".
        if (!is_plain_record_id(m.id))
            return AppError::validation("Invalid matter id: " + m.id.substr(0, 64) +
                                        (m.id.size() > 64 ? " (" + std::to_string(m.id.size()) + " bytes)" : ""));
        TB_TRY_VOID(check_arriving_matter(m));
        ids.push_back(m.id);
        if (m.client_id && !text::is_blank_text(*m.client_id)) clients.push_back(*m.client_id);
    }
    // The ids travel as one JSON array that `json_each` unpacks, so a single bound parameter
    // serves a batch of any length.
    const std::string ids_json = nlohmann::json(ids).dump();
    // A client that cannot be looked up is taken for one that is not here.
    std::set<std::string> live_clients;
    if (!clients.empty())
        (void)c.query("SELECT id FROM clients WHERE deleted_at IS NULL AND id IN (SELECT value FROM json_each(?1))",
                      [&](const db::Row& r) { live_clients.insert(r.text(0)); }, nlohmann::json(clients).dump());
    std::set<std::string> here;
    // There is no filter on `deleted_at`: a soft-deleted matter counts as here, so its row is
    // overwritten instead of a second one being inserted under the same id.
    TB_TRY_VOID(c.query("SELECT id FROM matters WHERE id IN (SELECT value FROM json_each(?1))",
                        [&](const db::Row& r) { here.insert(r.text(0)); }, ids_json));
    std::map<std::string, std::vector<std::string>> attached;  // by matter, in the order read
    TB_TRY_VOID(c.query("SELECT matter_id, tool_id FROM matter_attached_tools WHERE detached_at IS NULL AND matter_id IN "
                        "(SELECT value FROM json_each(?1))",
                        [&](const db::Row& r) { attached[r.text(0)].push_back(r.text(1)); }, ids_json));

    // One time serves every attachment change of the batch. Tools attached together then tie on
    // `attached_at`, and `list_attached_tool_ids` settles ties by rowid.
    const std::string now = db::now_rfc3339();
    for (const auto& in : matters) {
        const matter::Matter& m = *in.matter;
        std::optional<std::string> client_id;
        // Stays empty for a client that is not live here. The UPDATE writes the column either way,
        // so a link the local row had is cleared as well.
        if (m.client_id && live_clients.count(*m.client_id)) client_id = m.client_id;
        const std::string profile_text = text_of_case_profile(m.case_profile);
        const std::string dates_text = text_of_key_dates(m.key_dates);
        const std::string type(json::enum_name(m.matter_type));
        const std::string stage(json::enum_name(m.stage));
        const std::string status(json::enum_name(m.status));
        // The matters list sorts by these as text; the sender's form of a
        // time ("Z", another offset) would stand out of order here.
        const std::string created_at = db::in_stored_form(m.created_at);
        const std::string updated_at = db::in_stored_form(m.updated_at);
        std::optional<std::string> deleted_at;
        // Left empty when the sender's matter is live, which brings back a row that was
        // soft-deleted here.
        if (m.deleted_at) deleted_at = db::in_stored_form(*m.deleted_at);
        if (here.count(m.id)) {
            // `sync_version` is stored as it arrived, not raised by one as `update_matter_record`
            // does.
            TB_TRY_VOID(c.execute(
                "UPDATE matters SET title = ?1, reference = ?2, client_name = ?3, client_id = ?4, primary_tool_id = ?5, "
                "status = ?6, created_at = ?7, updated_at = ?8, deleted_at = ?9, sync_version = ?10, profile_id = ?11, "
                "matter_type = ?12, stage = ?13, case_profile_json = ?14, key_dates_json = ?15, internal_notes = ?16 "
                "WHERE id = ?17",
                m.title, m.reference, m.client_name, client_id, m.primary_tool_id, status, created_at, updated_at,
                deleted_at, m.sync_version, in.profile_id, type, stage, profile_text, dates_text, m.internal_notes,
                m.id));
        } else {
            // Takes the same values as the UPDATE, but the id is ?1 here and ?17 there, so every
            // other number is shifted by one. A new column has to go into both statements and both
            // argument lists.
            TB_TRY_VOID(c.execute(
                "INSERT INTO matters (id, title, reference, client_name, client_id, primary_tool_id, status, created_at, "
                "updated_at, deleted_at, sync_version, profile_id, matter_type, stage, case_profile_json, key_dates_json, "
                "internal_notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)",
                m.id, m.title, m.reference, m.client_name, client_id, m.primary_tool_id, status, created_at,
                updated_at, deleted_at, m.sync_version, in.profile_id, type, stage, profile_text, dates_text,
                m.internal_notes));
            here.insert(m.id);
        }

        // The tools attached now: each not listed is detached, each listed
        // and not attached is attached once.
        auto& live = attached[m.id];
        const auto& wanted = m.attached_tool_ids;
        // With A and B attached and B, C, C wanted, A is detached, B is kept, C is attached once,
        // and `live` ends as B, C.
        std::vector<std::string> kept;
        for (const auto& tool : live) {
            if (std::find(wanted.begin(), wanted.end(), tool) != wanted.end()) {
                // A tool that stays keeps its row untouched, with its `attached_at` and
                // `status_json`.
                kept.push_back(tool);
                continue;
            }
            // Detaching stamps the row and leaves it in the table. The test on `detached_at` keeps
            // the times of earlier detachments of the same tool.
            TB_TRY_VOID(c.execute("UPDATE matter_attached_tools SET detached_at = ?1 WHERE matter_id = ?2 AND "
                                  "tool_id = ?3 AND detached_at IS NULL",
                                  now, m.id, tool));
        }
        // `live` refers to the entry in `attached`, so a later matter of the batch with the same
        // id starts from what this one left.
        live = std::move(kept);
        for (const auto& tool : wanted) {
            if (std::find(live.begin(), live.end(), tool) != live.end()) continue;
            TB_TRY_VOID(c.execute(
                "INSERT INTO matter_attached_tools (id, matter_id, tool_id, status_json, attached_at, detached_at, "
                "sync_version) VALUES (?1, ?2, ?3, '{}', ?4, NULL, 1)",
                db::new_uuid_v4(), m.id, tool, now));
            // Without this, a tool listed twice would pass the search above again and get a second
            // live row.
            live.push_back(tool);
        }
    }
    return {};
}

}  // namespace tb::repo
