#include "services/tool_templates/generation.hpp"

#include "base/file_names.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/matter_files.hpp"
#include "services/tool_exports.hpp"

namespace tb::tool_templates {

Result<settings::AppSettings> read_firm_settings(db::Connection& c) { return repo::read_settings(c); }

Result<settings::BrandingSettings> read_firm_branding(db::Connection& c) { return repo::read_branding(c); }

void file_export(db::Connection& c, const std::filesystem::path& data_dir, std::string_view log_area,
                 const std::string& tool_id, const std::string& matter_id, const std::string& export_type,
                 const templates::ExportResult& r, SyncEventSink& sink) {
    if (r.files.empty()) return;
    auto m = repo::read_matter(c, matter_id);
    const std::optional<std::string> profile = m.ok() ? m.value().profile_id : std::nullopt;
    // A day's second export keeps the first one's file and is written beside
    // it as "… (2)"; among the matter's documents it is the next version of
    // the export's own name ("…_v2.pdf"), not of the name the folder gave it.
    const std::string filed_name = docgen::unnumbered_file_name(r.files.front());
    (void)db::in_contained_savepoint(c, log_area, [&](db::Connection& conn) {
        return files::file_tool_export(conn, data_dir, matter_id, tool_id, export_type, r.path, filed_name, profile, sink);
    });
}

}  // namespace tb::tool_templates
