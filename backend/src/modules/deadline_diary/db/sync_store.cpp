#include "modules/deadline_diary/db/sync_store.hpp"

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/deadline_diary/db/deadline_store.hpp"
#include "modules/deadline_diary/db/detail_store.hpp"
#include "modules/deadline_diary/engine/calendar_dates.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::diary {

namespace {

// One stored document of the matter: none when there is no row, an error
// when the table or row cannot be read.
Result<std::optional<std::string>> stored_document(db::Connection& c, const std::string& sql,
                                                   const std::string& matter_id) {
    return db::read_optional<std::string>(c, sql, [](const db::Row& r) { return db::col_text(r, 0); }, matter_id);
}

template <class F>
SourceHarvest document_source(db::Connection& c, const char* tool_id, const std::string& sql,
                              const std::string& matter_id, F collect) {
    auto text = stored_document(c, sql, matter_id);
    if (!text.ok()) return unread_source(tool_id);
    return collect(text.value());
}

std::string live_document_sql(const char* table) {
    return std::string("SELECT data_json FROM ") + table + " WHERE matter_id = ?1 AND deleted_at IS NULL";
}

SourceHarvest undertakings(db::Connection& c, const std::string& matter_id) {
    std::vector<UndertakingRow> rows;
    auto r = c.query(
        "SELECT id, title, due_date, reminder_date FROM ur_undertakings WHERE matter_id = ?1 AND deleted_at IS NULL "
        "AND (due_date IS NOT NULL OR reminder_date IS NOT NULL)",
        [&](const db::Row& row) {
            // A row that does not read is skipped; the others still count.
            auto id = db::col_text(row, 0);
            auto title = db::col_text(row, 1);
            auto due = db::col_opt_text(row, 2);
            auto reminder = db::col_opt_text(row, 3);
            if (id.ok() && title.ok() && due.ok() && reminder.ok())
                rows.push_back({id.value(), title.value(), due.value(), reminder.value()});
        },
        matter_id);
    if (!r.ok()) return unread_source("undertakings-register");
    return collect_undertakings(rows);
}

SourceHarvest land_registry(db::Connection& c, const std::string& matter_id) {
    auto lodged = db::read_optional<std::optional<std::string>>(
        c, "SELECT lodged_date FROM pra_matter_meta WHERE matter_id = ?1",
        [](const db::Row& r) { return db::col_opt_text(r, 0); }, matter_id);
    if (!lodged.ok()) return unread_source("pra-builder");
    return collect_land_registry(lodged.value() ? *lodged.value() : std::nullopt);
}

SourceHarvest invoices(db::Connection& c, const std::string& matter_id) {
    auto terms_row = db::read_optional<std::int32_t>(
        c, "SELECT payment_terms_days FROM trb_settings WHERE id = 'default'",
        [](const db::Row& r) { return db::col_int32(r, 0); });
    std::optional<std::int32_t> terms;
    if (terms_row.ok() && terms_row.value()) terms = *terms_row.value();
    std::vector<InvoiceRow> rows;
    auto r = c.query(
        "SELECT id, invoice_number, issued_at FROM trb_invoices WHERE matter_id = ?1 AND deleted_at IS NULL "
        "AND issued_at IS NOT NULL AND paid_at IS NULL AND status NOT IN ('draft', 'void', 'paid')",
        [&](const db::Row& row) {
            auto id = db::col_text(row, 0);
            auto number = db::col_text(row, 1);
            auto issued = db::col_text(row, 2);
            if (id.ok() && number.ok() && issued.ok()) rows.push_back({id.value(), number.value(), issued.value()});
        },
        matter_id);
    if (!r.ok()) return unread_source("time-billing");
    return collect_invoices(terms, rows);
}

}  // namespace

std::vector<SourceHarvest> read_sync_sources(db::Connection& c, const matter::Matter& m) {
    const std::string& id = m.id;
    std::vector<SourceHarvest> out;
    out.push_back(collect_case_hub(m.key_dates));
    out.push_back(document_source(c, "contract-for-sale",
                                  "SELECT data_json FROM matter_tool_data WHERE matter_id = ?1 AND "
                                  "tool_id = 'contract-for-sale'",
                                  id, collect_contract_for_sale));
    out.push_back(document_source(c, "stamp-duty", "SELECT data_json FROM sd_matter_data WHERE matter_id = ?1", id,
                                  collect_stamp_duty));
    out.push_back(document_source(c, "requisitions-on-title", live_document_sql("rot_matter_data"), id,
                                  collect_requisitions));
    out.push_back(document_source(c, "searches-due-diligence", live_document_sql("sdd_matter_data"), id,
                                  collect_searches));
    out.push_back(document_source(c, "closing-statement", live_document_sql("cs_matter_data"), id,
                                  collect_closing_statement));
    out.push_back(document_source(c, "court-bundle", live_document_sql("cb_matter_data"), id, collect_court_bundle));
    out.push_back(undertakings(c, id));
    out.push_back(document_source(c, "inheritance-tax", live_document_sql("it_matter_data"), id,
                                  collect_inheritance_tax));
    out.push_back(document_source(c, "matter-intake", live_document_sql("intake_matter_data"), id, collect_intake));
    out.push_back(document_source(c, "leasehold-mud", live_document_sql("lmud_matter_meta"), id, collect_leasehold));
    out.push_back(land_registry(c, id));
    out.push_back(invoices(c, id));
    return out;
}

Result<std::int32_t> upsert_synced_deadlines(db::Connection& c, const std::string& matter_id,
                                             const std::vector<SyncedDeadlineItem>& items) {
    const std::string now = db::now_rfc3339();
    std::int32_t count = 0;
    for (const auto& item : items) {
        auto existing = db::read_optional<std::string>(
            c, "SELECT id FROM dd_deadlines WHERE matter_id = ?1 AND source_key = ?2 AND deleted_at IS NULL",
            [](const db::Row& r) { return db::col_text(r, 0); }, matter_id, item.source_key);
        std::optional<std::string> id = existing.ok() ? existing.value() : std::nullopt;
        const std::string links = tool_links_text(item.tool_links);
        if (id) {
            TB_TRY_VOID(c.execute(
                "UPDATE dd_deadlines SET title = ?1, description = ?2, due_date = ?3, category = ?4, priority = ?5, "
                "source_tool = ?6, source_ref = ?7, tool_links_json = ?8, risk_level = ?9, is_critical_path = ?10, "
                "updated_at = ?11, source_type = 'auto', sync_version = sync_version + 1 "
                "WHERE id = ?12 AND status != 'completed'",
                item.title, item.description, item.due_date, item.category, text_of(item.priority), item.source_tool,
                item.source_ref, links, text_of(item.risk_level), item.is_critical_path ? 1 : 0, now, *id));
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
        }
        if (id) TB_TRY_VOID(schedule_dd_reminders(c, *id, matter_id));
        ++count;
    }
    return count;
}

Result<std::int32_t> remove_stale_synced_deadlines(db::Connection& c, const std::string& matter_id,
                                                   const std::vector<std::string>& keep_keys,
                                                   const std::vector<std::string>& unread_tools) {
    TB_TRY(db::Statement s, c.prepare([&] {
        std::string sql =
            "UPDATE dd_deadlines SET deleted_at = ?, sync_version = sync_version + 1 WHERE matter_id = ? "
            "AND source_type = 'auto' AND deleted_at IS NULL";
        auto placeholders = [](std::size_t n) {
            std::string p;
            for (std::size_t i = 0; i < n; ++i) p += i ? ",?" : "?";
            return p;
        };
        if (!keep_keys.empty()) sql += " AND source_key NOT IN (" + placeholders(keep_keys.size()) + ")";
        if (!unread_tools.empty()) sql += " AND source_tool NOT IN (" + placeholders(unread_tools.size()) + ")";
        return sql;
    }()));
    int index = 1;
    TB_TRY_VOID(s.bind_at(index++, db::now_rfc3339()));
    TB_TRY_VOID(s.bind_at(index++, matter_id));
    for (const auto& k : keep_keys) TB_TRY_VOID(s.bind_at(index++, k));
    for (const auto& t : unread_tools) TB_TRY_VOID(s.bind_at(index++, t));
    TB_TRY_VOID(s.step());
    return c.changes();
}

Result<DiarySyncResult> sync_matter_deadlines(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    const std::string now = db::now_rfc3339();
    TB_TRY(std::int64_t has_row, db::read_count(c, "SELECT COUNT(*) FROM dd_matter_meta WHERE matter_id = ?1", matter_id));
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
    DiarySyncResult result;
    result.matter_id = matter_id;
    for (auto& source : read_sync_sources(c, m)) {
        if (!source.read) unread.push_back(source.tool_id);
        if (source.listed) result.sources.push_back(source.tool_id);
        // A source's date is read leniently where it is kept: a text that is
        // no calendar date ("2026-02-30", "31/02/2026") is no date, and
        // yields no deadline (one synced from it before goes as stale).
        for (auto& i : source.items)
            if (!i.due_date || parse_iso_date(*i.due_date)) items.push_back(std::move(i));
    }
    std::vector<std::string> keys;
    for (const auto& i : items) keys.push_back(i.source_key);
    TB_TRY(result.upserted, upsert_synced_deadlines(c, matter_id, items));
    TB_TRY(result.removed, remove_stale_synced_deadlines(c, matter_id, keys, unread));
    static_cast<void>(c.execute("UPDATE dd_matter_meta SET last_synced_at = ?1, updated_at = ?1, "
                                "sync_version = sync_version + 1 WHERE matter_id = ?2",
                                db::now_rfc3339(), matter_id));
    nlohmann::json details = {{"sources", result.sources}};
    TB_TRY_VOID(c.execute("INSERT INTO dd_sync_log (id, matter_id, sync_scope, source_tool, action, records_upserted, "
                          "records_removed, details_json, created_at) VALUES (?1, ?2, 'matter', NULL, 'sync_matter', "
                          "?3, ?4, ?5, ?6)",
                          db::new_uuid_v4(), matter_id, result.upserted, result.removed, details.dump(),
                          db::now_rfc3339()));
    return result;
}

}  // namespace tb::diary
