#include "services/tool_templates/generation.hpp"

#include "base/file_names.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/docx_fill.hpp"

namespace tb::tool_templates {

Result<settings::AppSettings> read_firm_settings(db::Connection& c) { return repo::read_settings(c); }

Result<settings::BrandingSettings> read_firm_branding(db::Connection& c) { return repo::read_branding(c); }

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
