#include "services/tool_templates/generation.hpp"

#include "base/file_names.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/matter_files.hpp"

namespace tb::tool_templates {

Result<settings::AppSettings> read_firm_settings(db::Connection& c) { return repo::read_settings(c); }

Result<settings::BrandingSettings> read_firm_branding(db::Connection& c) { return repo::read_branding(c); }

void file_export(db::Connection& c, const std::filesystem::path& data_dir, std::string_view log_area,
                 const std::string& tool_id, const std::string& matter_id, const std::string& export_type,
                 const templates::ExportResult& r, SyncEventSink& sink) {
    if (r.files.empty()) return;
    auto m = repo::read_matter(c, matter_id);
    const std::optional<std::string> profile = m.ok() ? m.value().profile_id : std::nullopt;
    (void)db::in_contained_savepoint(c, log_area, [&](db::Connection& conn) {
        return files::file_tool_export(conn, data_dir, matter_id, tool_id, export_type, r.path, r.files.front(), profile, sink);
    });
}

}  // namespace tb::tool_templates
