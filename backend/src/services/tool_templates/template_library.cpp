/*
 * Names template Word files and guards reading them back: a stored path reaches the file reader
 * only after the containment check has passed.
 */
#include "services/tool_templates/template_library.hpp"

#include <algorithm>

#include "base/file_names.hpp"
#include "db/app_meta.hpp"

namespace tb::tool_templates {

std::string template_file_name(std::string_view id) {
    // The empty test is needed because all_of accepts an empty range, which would give the bare
    // name ".docx".
    const bool plain = !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
               ch == '_';
    });
    return (plain ? std::string(id) : db::new_uuid_v4()) + ".docx";
}

bool path_inside(const std::filesystem::path& folder, const std::filesystem::path& path) {
    std::error_code ec;
    // Resolves links and ".." in the part that exists, so a missing file can still be compared.
    const auto base = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    const auto full = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    auto b = base.begin();
    auto p = full.begin();
    // Compares whole components, so "/t/ab" is not inside "/t/a" although its text starts the
    // same.
    for (; b != base.end(); ++b, ++p) {
        if (p == full.end() || *b != *p) return false;
    }
    return p != full.end();  // something below the folder, not the folder itself
}

Result<std::string> read_file_inside(const std::filesystem::path& folder, const std::string& path) {
    if (!path_inside(folder, path)) return AppError::validation("Template file is outside the template folder");
    return files::read_file_whole(path);
}

}  // namespace tb::tool_templates
