// Importing a web intake pack as a new matter. The window passes the path of
// the file the user picked; a plain browser, which has no path to give, sends
// the file's bytes with the call instead.
#include "base/shown_value.hpp"
#include "base/text_trim.hpp"

#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/matter_intake/commands/access.hpp"
#include "modules/matter_intake/engine/web_intake.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "services/chosen_file.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::intake {
namespace {

Result<std::string> read_pack(AppState& state, const std::string& path, const std::optional<repo::UploadedFileContent>& content) {
    static const files::ChosenFileErrors errors{
        [](const std::string& p) { return AppError::validation("File not found: " + text::shown_path(p)); },
        [](const std::string& reason) { return AppError::validation("Could not read intake pack: " + reason); }};
    TB_TRY(const files::ProgramFolders folders, files::program_folders(state));
    TB_TRY(std::string text, files::read_chosen_file(folders, path, content, errors));
    if (!utf8::is_valid(text)) return errors.unreadable("stream did not contain valid UTF-8");
    return text;
}

// The pack is read and checked before the writer is taken; the matter, its
// completion and its change record then commit together.
Result<matter::Matter> import_web_intake_pack(AppState& state, std::string path, std::string profile_id,
                                              std::optional<repo::UploadedFileContent> content) {
    if (text::is_blank_text(profile_id)) return AppError::validation("profile_id is required");
    TB_TRY_VOID(require_acting_profile(state, profile_id));
    TB_TRY(std::string pack, read_pack(state, path, content));
    TB_TRY(PlannedMatter plan, plan_matter(pack, profile_id, db::now_rfc3339().substr(0, 10)));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<matter::Matter> {
        TB_TRY(matter::Matter m, create_planned_matter(c, plan));
        TB_TRY_VOID(
            record_change(c, ChangeRecord{"matter", m.id, "create", json::to_text_sorted(m)}, state.sync_events()));
        return m;
    });
}

}  // namespace

TB_COMMANDS(intake_web_pack) {
    reg.command("import_web_intake_pack", import_web_intake_pack, "path", "profileId", "content");
}

}  // namespace tb::intake
