#include "services/tool_templates/generation.hpp"

#include "base/file_names.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/docx_fill.hpp"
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

std::string template_body_text(templates::TemplateSourceType source, const std::string& body,
                               const std::optional<std::string>& file_path) {
    if (source != templates::TemplateSourceType::uploaded_docx) return body;
    if (!file_path) return {};
    auto bytes = files::read_file_whole(*file_path);
    if (!bytes.ok()) return {};
    auto text = docgen::extract_docx_text(bytes.value());
    return text.ok() ? text.value() : std::string();
}

}  // namespace tb::tool_templates
