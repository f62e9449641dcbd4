/*
 * Files a finished export among its matter's documents inside a savepoint, dropping the outcome so
 * that the caller carries on either way.
 */
#include "services/export_steps.hpp"

#include "repositories/sqlite/matters.hpp"
#include "services/matter_files.hpp"

namespace tb {

void file_written_export(db::Connection& c, AppState& state, const std::string& matter_id, std::string_view tool_id,
                         std::string_view area, const WrittenExport& written) {
    auto m = repo::read_matter(c, matter_id);
    // A matter that cannot be read leaves the profile empty, and the filing is still tried.
    const std::optional<std::string> profile = m.ok() ? m.value().profile_id : std::nullopt;
    const std::string tool(tool_id);
    (void)db::in_contained_savepoint(c, area, [&](db::Connection& conn) -> Result<void> {
        return files::file_tool_export(conn, state.data_dir(), matter_id, tool, written.kind, written.path.string(),
                                       written.file_name, profile, state.sync_events());
    });
}

}  // namespace tb
