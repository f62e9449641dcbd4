// Filing a file an export produced into a matter's documents: the next
// version of the same export filed there before, else a new document. No
// screen calls it; it is part of the command interface for callers that
// hold an export's path.
#include <filesystem>
#include <string>

#include "base/file_names.hpp"
#include "base/shown_value.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/caller_file.hpp"
#include "services/matter_files.hpp"
#include "services/session.hpp"

namespace tb::files {

namespace {

namespace fs = std::filesystem;
using matter::MatterFile;

// The folders an export is written to: the export folder the settings choose
// (or the default one), the default folder itself, and the data folder's own
// "exports". A path from a caller is copied only from inside one of them, so
// the command cannot be used to lift any other file into a matter.
bool is_export_file(const settings::AppSettings& s, const fs::path& data_dir, const fs::path& source) {
    const std::optional<fs::path> roots[] = {exports::usable_exports_folder(s, data_dir),
                                             exports::default_exports_folder(), data_dir / "exports"};
    for (const auto& root : roots)
        if (root && path_is_inside(*root, source)) return true;
    return false;
}

Result<MatterFile> archive_matter_export_file(AppState& st, repo::ArchiveMatterFileFromExportInput input) {
    // The name is the document's own name in the matter's folder: one plain
    // name, taken as given or refused (never shortened to its last part).
    auto plain = plain_file_name(input.file_name);
    if (!plain || *plain != input.file_name) return AppError::validation("Invalid file name: " + input.file_name);
    TB_TRY(input.profile_id, session::recorded_actor(st, input.profile_id));
    TB_TRY(auto db, st.lock_db());
    TB_TRY(auto settings, repo::read_settings(db.conn()));
    std::error_code ec;
    const fs::path source(input.source_path);
    if (!source.is_absolute() || !fs::exists(source, ec))
        return AppError::not_found("File not found: " + text::shown_path(input.source_path));
    if (!fs::is_regular_file(source, ec) || !is_export_file(settings, st.data_dir(), source))
        return AppError::validation("Only a file in the export folder can be archived into a matter: " +
                                    input.source_path);
    // Even in the export folder, one of the program's own files (a folder
    // setting could name the data folder) is never lifted into a matter; the
    // copy is made from the file checked.
    TB_TRY(const ProgramFolders folders, program_folders(db.conn(), st.data_dir()));
    TB_TRY(CallerFile opened, CallerFile::open(folders, input.source_path));
    input.source_path = opened.opened_path();
    std::optional<MatterFile> filed;
    auto r = db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<MatterFile> {
        TB_TRY(auto f, repo::register_export_file(c, st.data_dir(), input));
        filed = f;
        TB_TRY_VOID(record_filed_document(c, f, st.sync_events()));
        return f;
    });
    if (!r.ok() && filed) repo::discard_stored_copy(st.data_dir(), *filed);
    return r;
}

}  // namespace

TB_COMMANDS(archive_export) {
    reg.command("archive_matter_export_file", archive_matter_export_file, "input");
}

}  // namespace tb::files
