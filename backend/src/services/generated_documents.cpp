#include "services/generated_documents.hpp"

#include <filesystem>

#include "services/app_state.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/matter_files.hpp"

namespace tb::docgen {

namespace fs = std::filesystem;

namespace {

bool exists_at(const std::optional<std::string>& path) {
    if (!path) return false;
    std::error_code ec;
    auto st = fs::status(*path, ec);
    return !ec && fs::exists(st);
}

// The table name goes into the SQL text itself: only a plain identifier is
// accepted, anything else counts as a failed lookup.
bool plain_identifier(const std::string& name) {
    if (name.empty()) return false;
    for (char ch : name)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'))
            return false;
    return !(name[0] >= '0' && name[0] <= '9');
}

std::string template_key_of(db::Connection& c, const std::string& table, const std::string& template_id) {
    if (!plain_identifier(table)) return template_id;
    auto key = c.scalar_text("SELECT template_key FROM " + table + " WHERE id = ?1", template_id);
    if (!key.ok() || !key.value()) return template_id;
    return *key.value();
}

// A name that is not valid UTF-8 cannot be shown in the document room. A
// same-day regeneration got a numbered name on disk; among the matter's
// documents it is the next version of the document's own name.
std::string file_name_of(const std::string& path, const char* fallback) {
    return unnumbered_file_name(stored_file_name(path, fallback));
}

}  // namespace

Result<void> save_generated_document(db::Connection& c, AppState& state, const std::string& tool_id,
                                     const std::string& templates_table, const std::string& matter_id,
                                     const std::string& template_id, const std::optional<std::string>& docx_path,
                                     const std::optional<std::string>& pdf_path,
                                     const std::optional<std::string>& actor_profile_id) {
    if (!exists_at(docx_path) || !exists_at(pdf_path)) return {};
    std::string key = template_key_of(c, templates_table, template_id);
    return files::file_generated_document_announced(c, state.data_dir(), matter_id, tool_id, key, *docx_path,
                                                    *pdf_path, file_name_of(*docx_path, "document.docx"),
                                                    file_name_of(*pdf_path, "document.pdf"), actor_profile_id,
                                                    state.sync_events());
}

}  // namespace tb::docgen
