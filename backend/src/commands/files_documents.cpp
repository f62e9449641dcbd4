// The documents tab of the matter page: listing, uploading, versions,
// removal, and the download of all current documents as one archive.
#include <optional>
#include <string>
#include <vector>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/prepared_copies.hpp"
#include "db/app_meta.hpp"
#include "services/branding_files.hpp"
#include "base/file_names.hpp"
#include "services/chosen_file.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::files {

namespace {

using matter::MatterFile;

Result<std::vector<MatterFile>> list_matter_files(AppState& st, std::string matter_id) {
    TB_TRY(auto db, read_db(st));
    return repo::list_matter_file_rows(db.conn(), matter_id);
}

Result<std::vector<MatterFile>> list_matter_file_versions(AppState& st, std::string file_id) {
    TB_TRY(auto db, read_db(st));
    return repo::list_matter_file_version_rows(db.conn(), file_id);
}


// The new row, its activity entry and its outbox row commit together; when
// anything fails the stored copy goes too. `content`, when given, is the
// file itself and `input.source_path` is not read. The uploader stored is
// the signed-in profile, settled before anything is written.
Result<MatterFile> upload_matter_file(AppState& st, repo::UploadMatterFileInput input,
                                      std::optional<repo::UploadedFileContent> content) {
    TB_TRY(input.profile_id, session::recorded_actor(st, input.profile_id));
    ReceivedUpload received;
    if (content) {
        TB_TRY(input.source_path, received.write(st.data_dir(), *content));
    } else {
        // Filed from a copy of the file checked, never from the caller's
        // path itself, which could name another file by then.
        TB_TRY(const ProgramFolders folders, program_folders(st));
        TB_TRY(input.source_path, received.copy(folders, input.source_path));
    }
    // The copy is made and flushed into the matter's folder before the
    // writer is taken; under it the copy only takes its name.
    repo::PreparedCopies prepared;
    if (input.source_path.find('\0') == std::string::npos)
        prepared.prepare(st.data_dir(), input.matter_id, input.source_path);
    const repo::UsePreparedCopies use(prepared);
    TB_TRY(auto db, st.lock_db());
    std::optional<MatterFile> filed;
    auto r = db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<MatterFile> {
        TB_TRY(auto f, repo::add_matter_file(c, st.data_dir(), input));
        filed = f;
        TB_TRY_VOID(record_filed_document(c, f, st.sync_events()));
        return f;
    });
    if (!r.ok() && filed) repo::discard_stored_copy(st.data_dir(), *filed);
    return r;
}

Result<void> delete_matter_file(AppState& st, std::string id) {
    TB_TRY(auto db, st.lock_db());
    return repo::delete_matter_file_record(db.conn(), id);
}

Result<std::string> export_matter_documents_zip(AppState& st, std::string matter_id) {
    return write_matter_documents_zip(st, matter_id);
}

}  // namespace

TB_COMMANDS(files_documents) {
    reg.command("list_matter_files", list_matter_files, "matterId");
    reg.command("upload_matter_file", upload_matter_file, "input", "content");
    reg.command("list_matter_file_versions", list_matter_file_versions, "fileId");
    reg.command("delete_matter_file", delete_matter_file, "id");
    reg.command("export_matter_documents_zip", export_matter_documents_zip, "matterId");
}

}  // namespace tb::files
