#include "records/settings/exports_folder.hpp"

#include <cstdlib>

#include "base/file_names.hpp"
#include "base/text_trim.hpp"

namespace tb::exports {

namespace fs = std::filesystem;

namespace {
// Trimmed as every folder setting is (services/folder_rule.hpp).
std::optional<std::string> trimmed(const std::optional<std::string>& s) {
    if (!s) return std::nullopt;
    const std::string_view t = text::trim_unicode_space(*s);
    if (t.empty()) return std::nullopt;
    return std::string(t);
}

std::string created(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);  // an unusable folder is reported by the export that writes into it
    return files::path_text(p);
}

fs::path default_folder() {
    fs::path base;
    if (const char* u = std::getenv("USERPROFILE"); u && *u) base = u;
    else if (const char* h = std::getenv("HOME"); h && *h) base = h;
    else base = ".";
    return base / "Documents" / "Tollbrae" / "Exports";
}

// The folder the rules choose, not yet created.
fs::path chosen_folder(const settings::AppSettings& s, const std::optional<std::string>& own) {
    if (auto f = trimmed(s.export_.folder_path)) return fs::path(*f);
    if (auto f = trimmed(own)) return fs::path(*f);
    return default_folder();
}
}  // namespace

fs::path chosen_exports_folder(const settings::AppSettings& s, const std::optional<std::string>& own) {
    return chosen_folder(s, own);
}

fs::path usable_exports_folder(const settings::AppSettings& s, const std::optional<std::string>& own) {
    fs::path p = chosen_folder(s, own);
    return p.is_absolute() ? p : default_folder();
}

fs::path usable_exports_folder(const settings::AppSettings& s, const fs::path& data_dir,
                               const std::optional<std::string>& own) {
    fs::path p = chosen_folder(s, own);
    return p.is_absolute() ? p : data_dir / "exports";
}

std::string documents_folder() { return created(default_folder()); }

fs::path default_exports_folder() { return default_folder(); }

std::string exports_folder(const settings::AppSettings& s, const std::optional<std::string>& own) {
    // A relative folder (stored before such folders were refused) would be
    // made beside wherever the program was started: the default stands in,
    // and the health check warns about the stored one.
    return created(usable_exports_folder(s, own));
}

}  // namespace tb::exports
