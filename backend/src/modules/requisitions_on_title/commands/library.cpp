// The chase log, the library of common replies and the tool's settings.
#include "base/text_checks.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "db/record_ids.hpp"
#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/db/tables.hpp"
#include "modules/requisitions_on_title/tool_id.hpp"
#include "db/app_meta.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/chase_log_checks.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"

namespace tb::rot {
namespace {

Result<RotChaseLogEntry> rot_log_chase(AppState& state, std::string matter_id, std::string chase_type,
                                       std::optional<std::string> notes, std::optional<std::string> sent_to,
                                       std::optional<std::string> sent_at) {
    // The entry is checked before the lock is taken, so a refused one returns its error without
    // holding the database or opening a transaction.
    TB_TRY_VOID(chases::check_chase_for_log(chase_type, notes, sent_to, sent_at));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<RotChaseLogEntry> {
        // The matter is read only for its error: a matter that cannot be read ends the transaction
        // here, before a log row is inserted for it.
        TB_TRY_VOID(repo::read_matter(c, matter_id));
        TB_TRY(RotChaseLogEntry e, insert_rot_chase_entry(c, matter_id, chase_type, notes, sent_to, sent_at));
        return e;
    });
}

// Reads through read_db rather than the writer's lock. Unlike logging, listing does not read the
// matter first, so no matter error comes from this function itself.
Result<std::vector<RotChaseLogEntry>> rot_list_chase_log(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_rot_chase_log(db.conn(), matter_id);
}

Result<std::vector<RotCommonReply>> rot_list_common_replies(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_rot_common_replies(db.conn());
}

// The library is mirrored as one record: the live replies after the change.
Result<void> announce_library(db::Connection& c, AppState& state) {
    // Call this after the write and on the same connection: the list is read inside the open
    // transaction, so it already holds the change being announced. Called before the write, it
    // would send the old library.
    TB_TRY(auto replies, list_rot_common_replies(c));
    return record_change(c, ChangeRecord{"settings", "rot_common_replies", "update", json::to_text(replies)},
                         state.sync_events());
}

Result<RotCommonReply> rot_upsert_common_reply(AppState& state, RotCommonReply reply) {
    // The id is settled before anything is written, and the row is then stored under the id this
    // call answers, not necessarily the one sent.
    TB_TRY(reply.id, db::id_for_save(reply.id));
    TB_TRY_VOID(text::check_required_text("Title", reply.title));
    TB_TRY_VOID(text::check_required_text("Reply text", reply.reply_text));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<RotCommonReply> {
        // The write and its change record share one transaction. If the announcement fails, the
        // lambda returns that error instead of the saved reply, so the caller is not told of a
        // success that was never recorded.
        TB_TRY(RotCommonReply saved, upsert_rot_common_reply(c, reply));
        TB_TRY_VOID(announce_library(c, state));
        return saved;
    });
}

Result<void> rot_delete_common_reply(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        TB_TRY(bool deleted, delete_rot_common_reply(c, id));
        // No reply of that id is left in the library: nothing changed to tell.
        if (!deleted) return {};
        return announce_library(c, state);
    });
}

Result<RotSettings> rot_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return read_rot_settings(db.conn());
}

Result<RotSettings> rot_save_settings(AppState& state, RotSettings settings) {
    // The time sent by the caller is overwritten, so updated_at tells when this command ran.
    settings.updated_at = utc_now();
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<RotSettings> {
        // Stored as sent, an empty text or one of spaces included, as the row
        // keeps its other texts; exports read it trimmed, a blank one as none.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.export_folder_path,
                                                      exports::FolderText::as_sent));
        TB_TRY(RotSettings saved, write_rot_settings(c, settings));
        // The record carries the settings as the write answered them, not as they arrived, so the
        // mirrored copy matches what the command returns.
        TB_TRY_VOID(record_change(c, ChangeRecord{"settings", "rot_settings", "update", json::to_text(saved)},
                                  state.sync_events()));
        return saved;
    });
}

}  // namespace

// The names after each function are matched by position to its parameters following the state. For
// rot_log_chase, "matterId" feeds matter_id and "chaseType" feeds chase_type, so reordering either
// side alone would cross the values. The last command is served directly by the exports service.
TB_COMMANDS(requisitions_library) {
    reg.command("rot_log_chase", rot_log_chase, "matterId", "chaseType", "notes", "sentTo", "sentAt");
    reg.command("rot_list_chase_log", rot_list_chase_log, "matterId");
    reg.command("rot_list_common_replies", rot_list_common_replies);
    reg.command("rot_upsert_common_reply", rot_upsert_common_reply, "reply");
    reg.command("rot_delete_common_reply", rot_delete_common_reply, "id");
    reg.command("rot_get_settings", rot_get_settings);
    reg.command("rot_save_settings", rot_save_settings, "settings");
    reg.command("rot_get_default_exports_path", exports::resolve_default_exports_path);
}

}  // namespace tb::rot
