// Chases, attachments and the audit trail of a matter's register.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/undertakings_register/commands/commit.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/chase_log_checks.hpp"
#include "services/chosen_file.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::undertakings {
namespace {

using Opt = std::optional<std::string>;

Result<UrChaseEntry> ur_log_chase(AppState& state, std::string matter_id, Opt undertaking_id, std::string chase_type,
                                  Opt notes, Opt sent_to, Opt sent_at) {
    TB_TRY_VOID(chases::check_chase_for_log(chase_type, notes, sent_to, sent_at));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<UrChaseEntry> {
        // A chase of no undertaking names only the matter, which must be there.
        TB_TRY_VOID(repo::read_matter(c, matter_id));
        TB_TRY(UrChaseEntry e,
               insert_ur_chase_entry(c, matter_id, undertaking_id, chase_type, notes, sent_to, sent_at));
        TB_TRY_VOID(announce_ur_detail(c, state, matter_id, json::to_text(e)));
        return e;
    });
}

Result<std::vector<UrChaseEntry>> ur_list_chase_log(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_ur_chase_log(db.conn(), matter_id);
}

Result<std::vector<UrAuditEntry>> ur_list_audit_log(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_ur_audit_log(db.conn(), matter_id);
}

Result<UrAttachment> ur_attach_file(AppState& state, std::string matter_id, std::string source_path,
                                    Opt undertaking_id, Opt notes, bool archive, Opt named_profile) {
    TB_TRY(const Opt profile_id, session::recorded_actor(state, named_profile));
    // A matter that is not there is the answer, whatever the file: checked
    // before the caller's file is looked at or anything of it is staged.
    {
        TB_TRY(auto db, state.lock_db());
        TB_TRY_VOID(repo::read_matter(db.conn(), matter_id));
    }
    // The caller's file is checked before anything is done with it; one
    // filed among the matter's documents is copied from the file checked.
    TB_TRY(const files::ProgramFolders folders, files::program_folders(state));
    files::ReceivedUpload received;
    std::string read_from = source_path;
    if (archive) {
        TB_TRY(read_from, received.copy(folders, source_path));
    } else {
        TB_TRY_VOID(files::check_not_program_file(folders, source_path));
    }
    TB_TRY(auto db, state.lock_db());
    std::optional<matter::MatterFile> filed;
    auto r = db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<UrAttachment> {
        TB_TRY(UrAttachment a, add_ur_attachment(c, state.data_dir(), matter_id, read_from, undertaking_id, notes,
                                                 archive, profile_id, filed));
        // The filed document travels as a document of the matter, as an
        // upload to the Document Room does; the attachment as the register's.
        if (filed) TB_TRY_VOID(files::record_filed_document(c, *filed, state.sync_events()));
        TB_TRY_VOID(announce_ur_detail(c, state, matter_id, json::to_text(a)));
        return a;
    });
    // Nothing of a failed attach stays: not the row, and not the copy.
    if (!r.ok() && filed) repo::discard_stored_copy(state.data_dir(), *filed);
    return r;
}

Result<std::vector<UrAttachment>> ur_list_attachments(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_ur_attachments(db.conn(), matter_id);
}

Result<void> ur_delete_attachment(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        TB_TRY(const std::optional<std::string> matter_id, delete_ur_attachment(c, id));
        // An id that names no row changes nothing, and so announces nothing.
        if (!matter_id) return {};
        return announce_ur_detail(c, state, *matter_id);
    });
}

}  // namespace

TB_COMMANDS(undertakings_logs) {
    reg.command("ur_log_chase", ur_log_chase, "matterId", "undertakingId", "chaseType", "notes", "sentTo", "sentAt");
    reg.command("ur_list_chase_log", ur_list_chase_log, "matterId");
    reg.command("ur_list_audit_log", ur_list_audit_log, "matterId");
    reg.command("ur_attach_file", ur_attach_file, "matterId", "sourcePath", "undertakingId", "notes",
                "archiveToDocumentRoom", "profileId");
    reg.command("ur_list_attachments", ur_list_attachments, "matterId");
    reg.command("ur_delete_attachment", ur_delete_attachment, "attachmentId");
}

}  // namespace tb::undertakings
