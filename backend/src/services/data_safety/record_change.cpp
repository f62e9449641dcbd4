#include "services/data_safety/record_change.hpp"

#include <iostream>
#include <mutex>

#include "db/app_meta.hpp"
#include "db/matter_marks.hpp"

namespace tb {

namespace {
std::mutex g_mirror_mutex;
VaultMirror g_mirror;
}  // namespace

void set_vault_mirror(VaultMirror mirror) {
    std::lock_guard lk(g_mirror_mutex);
    g_mirror = std::move(mirror);
}

SyncEventSink& no_page_events() {
    struct Quiet : SyncEventSink {
        void outbox_changed(std::int64_t) override {}
        void state_changed(const std::string&) override {}
    };
    static Quiet quiet;
    return quiet;
}

// Asked on every save: SQLite reads the one member in place, rather than the
// whole settings document being parsed here. The member is on when it
// extracts as a whole number other than nought (a JSON true extracts as 1);
// text, a fraction, null, an absent member, no settings row or settings that
// are no readable JSON count as off.
bool cloud_sync_enabled(db::Connection& conn) {
    auto on = conn.scalar_int(
        "SELECT typeof(v) = 'integer' AND v <> 0 FROM "
        "(SELECT json_extract(data_json, '$.cloud_sync_enabled') AS v FROM settings "
        "WHERE id = 'default' AND json_valid(data_json))");
    return on.ok() && on.value() == 1;
}

Result<void> record_tool_document_change(db::Connection& conn, std::string_view matter_id, std::string_view tool_id,
                                         const std::string& document_json, SyncEventSink& sink) {
    const std::string entity = std::string(matter_id) + "__" + std::string(tool_id);
    return record_change(conn, ChangeRecord{"matter_tool_data", entity, "update", document_json}, sink);
}

Result<void> record_tool_change(db::Connection& conn, std::string_view matter_id, std::string_view tool_id,
                                DocumentRead document, SyncEventSink& sink, std::optional<std::string> changed) {
    const std::string entity = std::string(matter_id) + "__" + std::string(tool_id);
    return record_change(conn, ChangeRecord{"matter_tool_data", entity, "update", std::move(changed), std::move(document)},
                         sink);
}

Result<void> record_change(db::Connection& conn, const ChangeRecord& change, SyncEventSink& sink) {
    // The matter whose change this is needs no change of its own recorded
    // for the writes that marked it (services/matter_marks.hpp).
    if (change.entity_type == "matter") {
        db::matter_announced(conn, change.entity_id);
    } else if (change.entity_type == "matter_tool_data") {
        if (const auto cut = change.entity_id.find("__"); cut != std::string_view::npos && cut > 0)
            db::matter_announced(conn, change.entity_id.substr(0, cut));
    }
    VaultMirror mirror;
    {
        std::lock_guard lk(g_mirror_mutex);
        mirror = g_mirror;
    }
    if (mirror) {
        auto r = mirror(conn, change);
        if (!r.ok()) std::cerr << "[data_safety] record_change failed: " << r.error().message() << "\n";
    }
    if (!cloud_sync_enabled(conn)) return {};
    TB_TRY_VOID(conn.execute(
        "INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, status, retry_count, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, 'pending', 0, ?6)",
        db::new_uuid_v4(), change.entity_type, change.entity_id, change.operation, change.payload_json,
        db::now_rfc3339()));
    TB_TRY(auto pending, conn.scalar_int("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"));
    // The page hears of the row only once it has committed with the change.
    conn.after_commit([&sink, pending] { sink.outbox_changed(pending); });
    return {};
}

}  // namespace tb
