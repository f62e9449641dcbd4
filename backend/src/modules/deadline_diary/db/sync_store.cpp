#include "modules/deadline_diary/db/sync_store.hpp"

#include <map>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/matter_marks.hpp"
#include "db/row_readers.hpp"
#include "modules/deadline_diary/db/deadline_store.hpp"
#include "modules/deadline_diary/db/detail_store.hpp"
#include "modules/deadline_diary/engine/calendar_dates.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/published/dated_facts.hpp"

namespace tb::diary {

namespace {

// Where the firm-wide sync keeps the time its last run started.
constexpr const char* kFirmSyncMark = "deadline_diary.firm_sync_started_at";

// The content of a live deadline that a sync writes, as stored.
struct StoredItem {
    std::string id;
    std::optional<std::string> title, description, due_date, category, priority, source_tool, source_ref,
        tool_links, risk_level, source_type, status;
    std::optional<std::int64_t> critical;
};

Result<std::optional<StoredItem>> stored_item(db::Connection& c, const std::string& matter_id,
                                              const std::string& key) {
    return db::read_optional<StoredItem>(
        c,
        "SELECT id, title, description, due_date, category, priority, source_tool, source_ref, tool_links_json, "
        "risk_level, is_critical_path, source_type, status FROM dd_deadlines "
        "WHERE matter_id = ?1 AND source_key = ?2 AND deleted_at IS NULL",
        [](const db::Row& r) -> Result<StoredItem> {
            StoredItem s;
            TB_TRY(s.id, db::col_text(r, 0));
            TB_TRY(s.title, db::col_opt_text(r, 1));
            TB_TRY(s.description, db::col_opt_text(r, 2));
            TB_TRY(s.due_date, db::col_opt_text(r, 3));
            TB_TRY(s.category, db::col_opt_text(r, 4));
            TB_TRY(s.priority, db::col_opt_text(r, 5));
            TB_TRY(s.source_tool, db::col_opt_text(r, 6));
            TB_TRY(s.source_ref, db::col_opt_text(r, 7));
            TB_TRY(s.tool_links, db::col_opt_text(r, 8));
            TB_TRY(s.risk_level, db::col_opt_text(r, 9));
            TB_TRY(s.critical, db::col_opt_int64(r, 10));
            TB_TRY(s.source_type, db::col_opt_text(r, 11));
            TB_TRY(s.status, db::col_opt_text(r, 12));
            return s;
        },
        matter_id, key);
}

// Whether the row already holds what the item would write.
bool holds(const StoredItem& s, const SyncedDeadlineItem& i, const std::string& links) {
    return s.title == i.title && s.description == i.description && s.due_date == i.due_date &&
           s.category == i.category && s.priority == std::string(text_of(i.priority)) &&
           s.source_tool == i.source_tool && s.source_ref == i.source_ref && s.tool_links == links &&
           s.risk_level == std::string(text_of(i.risk_level)) && s.critical == (i.is_critical_path ? 1 : 0) &&
           s.source_type == std::string("auto");
}

std::string placeholders(std::size_t n) {
    std::string p;
    for (std::size_t i = 0; i < n; ++i) p += i ? ",?" : "?";
    return p;
}

}  // namespace

std::vector<SourceHarvest> read_sync_sources(db::Connection& c, const matter::Matter& m, const SyncScope& scope) {
    std::vector<SourceHarvest> out;
    if (scope.hub) out.push_back(collect_case_hub(m.key_dates));
    for (const auto& source : published::dated_fact_sources()) {
        if (scope.tools && !scope.tools->count(source.tool_id)) continue;
        out.push_back(harvest_facts(source.tool_id, source.label, source.read(c, m.id)));
    }
    return out;
}

std::vector<std::string> collect_source_keys(const std::vector<SyncedDeadlineItem>& items) {
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const auto& i : items) keys.push_back(i.source_key);
    return keys;
}

Result<WriteCount> upsert_synced_deadlines(db::Connection& c, const std::string& matter_id,
                                           const std::vector<SyncedDeadlineItem>& items) {
    // One time for the whole run: the rows one sync wrote carry the same time.
    const std::string now = db::now_rfc3339();
    WriteCount out;
    for (const auto& item : items) {
        ++out.count;
        // A look-up that fails is taken as no deadline of the key, and the
        // run goes on: an undated item then writes nothing, a dated one is
        // inserted, which the live-key index refuses when the matter does
        // hold the key (that refusal ends the run).
        auto looked = c.query_opt<std::string>(
            "SELECT id FROM dd_deadlines WHERE matter_id = ?1 AND source_key = ?2 AND deleted_at IS NULL",
            [](const db::Row& r) { return r.text(0); }, matter_id, item.source_key);
        std::optional<std::string> id = looked.ok() ? std::move(looked).value() : std::nullopt;
        const std::string links = tool_links_text(item.tool_links);
        bool unchanged = false;
        if (id) {
            // A row whose content does not read as written (a value put there
            // by hand or by an older program) is written afresh from the item
            // rather than stopping the matter's sync.
            auto found = stored_item(c, matter_id, item.source_key);
            unchanged = found.ok() && found.value() &&
                        (found.value()->status == std::string("completed") || holds(*found.value(), item, links));
            // A completed deadline keeps what it held at completion (the
            // update's own condition); one that already holds the item is
            // left alone.
            if (!unchanged) {
                TB_TRY_VOID(c.execute(
                    "UPDATE dd_deadlines SET title = ?1, description = ?2, due_date = ?3, category = ?4, "
                    "priority = ?5, source_tool = ?6, source_ref = ?7, tool_links_json = ?8, risk_level = ?9, "
                    "is_critical_path = ?10, updated_at = ?11, source_type = 'auto', sync_version = sync_version + 1 "
                    "WHERE id = ?12 AND status != 'completed'",
                    item.title, item.description, item.due_date, item.category, text_of(item.priority),
                    item.source_tool, item.source_ref, links, text_of(item.risk_level),
                    item.is_critical_path ? 1 : 0, now, *id));
                out.changed += c.changes();
            }
        } else if (item.due_date) {
            id = db::new_uuid_v4();
            TB_TRY_VOID(c.execute(
                "INSERT INTO dd_deadlines (id, matter_id, title, description, due_date, category, priority, "
                "source_tool, source_ref, source_key, tool_links_json, risk_level, is_critical_path, created_at, "
                "updated_at, status, source_type, visibility, sort_order) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                "?10, ?11, ?12, ?13, ?14, ?14, 'pending', 'auto', 'internal', 0)",
                *id, matter_id, item.title, item.description, item.due_date, item.category, text_of(item.priority),
                item.source_tool, item.source_ref, item.source_key, links, text_of(item.risk_level),
                item.is_critical_path ? 1 : 0, now));
            ++out.changed;
        }
        if (id) TB_TRY_VOID(schedule_dd_reminders(c, *id, matter_id, unchanged));
    }
    return out;
}

Result<std::int32_t> remove_stale_synced_deadlines(db::Connection& c, const std::string& matter_id,
                                                   const std::vector<std::string>& keep_keys,
                                                   const std::vector<std::string>& unread_tools,
                                                   const std::optional<std::vector<std::string>>& read_tools) {
    if (read_tools && read_tools->empty()) return 0;
    TB_TRY(db::Statement s, c.prepare([&] {
        std::string sql =
            "UPDATE dd_deadlines SET deleted_at = ?, sync_version = sync_version + 1 WHERE matter_id = ? "
            "AND source_type = 'auto' AND deleted_at IS NULL";
        if (!keep_keys.empty()) sql += " AND source_key NOT IN (" + placeholders(keep_keys.size()) + ")";
        if (!unread_tools.empty()) sql += " AND source_tool NOT IN (" + placeholders(unread_tools.size()) + ")";
        if (read_tools) sql += " AND source_tool IN (" + placeholders(read_tools->size()) + ")";
        return sql;
    }()));
    int index = 1;
    TB_TRY_VOID(s.bind_at(index++, db::now_rfc3339()));
    TB_TRY_VOID(s.bind_at(index++, matter_id));
    for (const auto& k : keep_keys) TB_TRY_VOID(s.bind_at(index++, k));
    for (const auto& t : unread_tools) TB_TRY_VOID(s.bind_at(index++, t));
    if (read_tools)
        for (const auto& t : *read_tools) TB_TRY_VOID(s.bind_at(index++, t));
    TB_TRY_VOID(s.step());
    return c.changes();
}

Result<void> insert_diary_sync_log(db::Connection& c, const std::optional<std::string>& matter_id,
                                   const std::string& scope, const std::optional<std::string>& source_tool,
                                   const std::string& action, std::int32_t upserted, std::int32_t removed,
                                   const std::optional<std::string>& details_json) {
    TB_TRY_VOID(c.execute("INSERT INTO dd_sync_log (id, matter_id, sync_scope, source_tool, action, records_upserted, "
                          "records_removed, details_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                          db::new_uuid_v4(), matter_id, scope, source_tool, action, upserted, removed, details_json,
                          db::now_rfc3339()));
    return {};
}

Result<DiarySyncResult> sync_matter_deadlines(db::Connection& c, const std::string& matter_id,
                                              const SyncScope& asked) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    const std::string now = db::now_rfc3339();
    TB_TRY(std::int64_t has_row, db::read_count(c, "SELECT COUNT(*) FROM dd_matter_meta WHERE matter_id = ?1", matter_id));
    // The diary's first run for a matter reads every source, whatever change
    // asked for it.
    const SyncScope scope = has_row == 0 ? SyncScope{} : asked;
    if (has_row == 0) {
        TB_TRY_VOID(c.execute("INSERT INTO dd_matter_meta (matter_id, data_json, created_at, updated_at) "
                              "VALUES (?1, '{}', ?2, ?2)",
                              matter_id, now));
        // The diary's registration among the matter's tool records; a
        // failure here does not stop the sync.
        static_cast<void>(c.execute("INSERT OR IGNORE INTO matter_tool_data (id, matter_id, tool_id, data_json, "
                                    "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?5)",
                                    db::new_uuid_v4(), matter_id, kToolId, R"({"tool_id":"deadline-diary"})", now));
    }
    std::vector<SyncedDeadlineItem> items;
    std::vector<std::string> unread;
    std::vector<std::string> read;
    DiarySyncResult result;
    result.matter_id = matter_id;
    for (auto& source : read_sync_sources(c, m, scope)) {
        if (!source.read) unread.push_back(source.tool_id);
        else read.push_back(source.tool_id);
        if (source.listed) result.sources.push_back(source.tool_id);
        // A source's date is read leniently where it is kept: a text that is
        // no calendar date ("2026-02-30", "31/02/2026") is no date, and
        // yields no deadline (one synced from it before goes as stale).
        for (auto& i : source.items)
            if (!i.due_date || parse_iso_date(*i.due_date)) items.push_back(std::move(i));
    }
    const std::vector<std::string> keys = collect_source_keys(items);
    TB_TRY(WriteCount upserted, upsert_synced_deadlines(c, matter_id, items));
    result.upserted = upserted.count;
    // A run over some sources withdraws only what those sources gave.
    std::optional<std::vector<std::string>> scoped;
    if (!scope.whole()) scoped = read;
    TB_TRY(result.removed, remove_stale_synced_deadlines(c, matter_id, keys, unread, scoped));
    // A run that found everything as it was, over a matter unchanged since
    // its last run, writes nothing: its stamp would mark the matter changed
    // at every opening of the diary, moving it up the list and sending it
    // again to the vault and the sync outbox.
    TB_TRY(std::int64_t still_current,
           db::read_count(c,
                          "SELECT COUNT(*) FROM dd_matter_meta d JOIN matters m ON m.id = d.matter_id "
                          "WHERE d.matter_id = ?1 AND d.last_synced_at IS NOT NULL AND d.last_synced_at >= m.updated_at",
                          matter_id));
    const bool nothing_new = has_row != 0 && upserted.changed == 0 && result.removed == 0 && still_current != 0;
    // Otherwise noted at the time the matter's mark for this write carries,
    // so that the mark is no change of the matter the next run reads again.
    if (!nothing_new)
        static_cast<void>(c.execute("UPDATE dd_matter_meta SET last_synced_at = ?1, updated_at = ?1, "
                                    "sync_version = sync_version + 1 WHERE matter_id = ?2",
                                    db::mark_time(c), matter_id));
    // The log records runs that changed a deadline; a run that found
    // everything as it was leaves no trace.
    if (upserted.changed == 0 && result.removed == 0) return result;
    nlohmann::json details = {{"sources", result.sources}};
    std::optional<std::string> one_source;
    if (!scope.hub && scope.tools && scope.tools->size() == 1) one_source = *scope.tools->begin();
    TB_TRY_VOID(insert_diary_sync_log(c, matter_id, scope.whole() ? "matter" : "source", one_source,
                                      scope.whole() ? "sync_matter" : "sync_source", result.upserted, result.removed,
                                      details.dump()));
    return result;
}

Result<std::vector<PlannedSync>> plan_changed_syncs(db::Connection& c, const std::string& since) {
    std::map<std::string, SyncScope> plan;
    auto whole = [&](const std::string& id) { plan[id] = SyncScope{}; };
    auto part = [&](const std::string& id, bool hub, const std::string& tool) {
        auto [it, fresh] = plan.try_emplace(id, SyncScope{false, std::set<std::string>{}});
        SyncScope& s = it->second;
        if (!s.tools) return;  // already read whole
        if (hub) s.hub = true;
        if (!tool.empty()) s.tools->insert(tool);
    };
    TB_TRY(auto live, published::matter_ids(c, "SELECT id FROM matters WHERE deleted_at IS NULL"));
    const std::set<std::string> is_live(live.begin(), live.end());

    // A change of the diary's settings (its reminder offsets) re-plans every
    // matter's reminders: everything is read.
    TB_TRY(auto settings_at, c.scalar_text("SELECT updated_at FROM dd_settings WHERE id = 'default'"));
    if (settings_at && *settings_at >= since) {
        std::vector<PlannedSync> out;
        for (const auto& id : live) out.push_back({id, SyncScope{}});
        return out;
    }
    TB_TRY(auto never, published::matter_ids(c,
                              "SELECT m.id FROM matters m WHERE m.deleted_at IS NULL AND NOT EXISTS (SELECT 1 FROM "
                              "dd_matter_meta d WHERE d.matter_id = m.id AND d.last_synced_at IS NOT NULL)"));
    for (const auto& id : never) whole(id);
    // The hub's key dates live on the matter itself; a matter whose last
    // change is the diary's own sync of it has not changed since.
    TB_TRY(auto touched, published::matter_ids(c,
                                               "SELECT m.id FROM matters m WHERE m.deleted_at IS NULL AND m.updated_at "
                                               ">= ?1 AND NOT EXISTS (SELECT 1 FROM dd_matter_meta d WHERE d.matter_id = "
                                               "m.id AND d.last_synced_at >= m.updated_at)",
                                               since));
    for (const auto& id : touched) part(id, true, {});
    for (const auto& source : published::dated_fact_sources()) {
        // A tool that cannot tell what changed (or fails to) is read for every matter.
        std::vector<std::string> ids = live;
        if (source.changed_since)
            if (auto changed = source.changed_since(c, since); changed.ok()) ids = std::move(changed).value();
        for (const auto& id : ids)
            if (is_live.count(id)) part(id, false, source.tool_id);
    }
    std::vector<PlannedSync> out;
    out.reserve(plan.size());
    for (auto& [id, scope] : plan) out.push_back({id, std::move(scope)});
    return out;
}

std::optional<std::string> last_firm_sync(db::Connection& c) { return db::get_app_meta(c, kFirmSyncMark); }

Result<void> mark_firm_sync(db::Connection& c, const std::string& started) {
    return db::set_app_meta(c, kFirmSyncMark, started);
}

}  // namespace tb::diary
