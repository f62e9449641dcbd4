// Files attached to a matter's searches or findings; by default also filed
// among the matter's documents. A plain browser has no path to give: it
// sends the file's bytes in `content`, and such a file is always filed, as
// the document room is then the only place that keeps it.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/searches_due_diligence/commands/persist.hpp"
#include "modules/searches_due_diligence/db/attachments_store.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/chosen_file.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"

namespace tb::sdd {
namespace {

Result<SddAttachment> sdd_attach_file(AppState& state, std::string matter_id, std::string source_path,
                                      std::optional<std::string> search_key, std::optional<std::string> finding_id,
                                      std::optional<std::string> notes, std::optional<bool> archive,
                                      std::optional<repo::UploadedFileContent> content) {
    // A matter that is not there is the answer, whatever the file: checked
    // before the caller's file is looked at or anything of it is staged.
    {
        TB_TRY(auto db, state.lock_db());
        TB_TRY_VOID(repo::read_matter(db.conn(), matter_id));
    }
    files::ReceivedUpload received;
    if (content) {
        if (!archive.value_or(true))
            return AppError::validation("A file sent from the browser must be saved to the document room");
        TB_TRY(source_path, received.write(state.data_dir(), *content));
    } else {
        // The caller's file is checked before anything is done with it; one
        // filed among the matter's documents is copied from the file checked.
        TB_TRY(const files::ProgramFolders folders, files::program_folders(state));
        if (archive.value_or(true)) {
            TB_TRY(source_path, received.copy(folders, source_path));
        } else {
            TB_TRY_VOID(files::check_not_program_file(folders, source_path));
        }
    }
    TB_TRY(auto db, state.lock_db());
    std::optional<matter::MatterFile> filed;
    auto r = db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<SddAttachment> {
        auto m = repo::read_matter(c, matter_id);
        AttachRequest rq{matter_id, source_path, search_key, finding_id, notes, archive.value_or(true),
                         m.ok() ? m.value().profile_id : std::nullopt};
        TB_TRY(SddAttachment added, add_sdd_attachment(c, state.data_dir(), rq, filed));
        if (filed) TB_TRY_VOID(files::record_filed_document(c, *filed, state.sync_events()));
        TB_TRY_VOID(announce_sdd_change(c, state, matter_id, json::to_text(added)));
        return added;
    });
    // Nothing of a failed attach stays: not the row, and not the copy.
    if (!r.ok() && filed) repo::discard_stored_copy(state.data_dir(), *filed);
    return r;
}

Result<std::vector<SddAttachment>> sdd_list_attachments(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_sdd_attachment_rows(db.conn(), matter_id);
}

Result<void> sdd_delete_attachment(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        TB_TRY(const std::optional<std::string> matter_id, soft_delete_sdd_attachment(c, id));
        // An id that names no row changes nothing, and so announces nothing.
        if (!matter_id) return {};
        return announce_sdd_change(c, state, *matter_id, std::nullopt);
    });
}

}  // namespace

TB_COMMANDS(sdd_attachments) {
    reg.command("sdd_attach_file", sdd_attach_file, "matterId", "sourcePath", "searchKey", "findingId", "notes",
                "archiveToDocumentRoom", "content");
    reg.command("sdd_list_attachments", sdd_list_attachments, "matterId");
    reg.command("sdd_delete_attachment", sdd_delete_attachment, "id");
}

}  // namespace tb::sdd
