#include "records/settings/exports_folder.hpp"

#include "base/file_names.hpp"
#include "base/home_folder.hpp"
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

std::optional<std::string> created(const std::optional<fs::path>& p) {
    if (!p) return std::nullopt;
    std::error_code ec;
    fs::create_directories(*p, ec);  // an unusable folder is reported by the export that writes into it
    return files::path_text(*p);
}

std::optional<fs::path> default_folder() {
    const auto home = files::home_folder();
    if (!home) return std::nullopt;
    return *home / "Documents" / "Tollbrae" / "Exports";
}

// The folder a setting names, if any.
std::optional<fs::path> set_folder(const settings::AppSettings& s, const std::optional<std::string>& own) {
    if (auto f = trimmed(s.export_.folder_path)) return fs::path(*f);
    if (auto f = trimmed(own)) return fs::path(*f);
    return std::nullopt;
}
}  // namespace

std::optional<fs::path> chosen_exports_folder(const settings::AppSettings& s, const std::optional<std::string>& own) {
    if (auto p = set_folder(s, own)) return p;
    return default_folder();
}

std::optional<fs::path> usable_exports_folder(const settings::AppSettings& s, const std::optional<std::string>& own) {
    if (auto p = set_folder(s, own); p && p->is_absolute()) return p;
    return default_folder();
}

std::optional<fs::path> usable_exports_folder(const settings::AppSettings& s, const fs::path& data_dir,
                                              const std::optional<std::string>& own) {
    auto p = set_folder(s, own);
    if (!p) return default_folder();
    return p->is_absolute() ? *p : data_dir / "exports";
}

std::optional<std::string> documents_folder() { return created(default_folder()); }

std::optional<fs::path> default_exports_folder() { return default_folder(); }

std::optional<std::string> exports_folder(const settings::AppSettings& s, const std::optional<std::string>& own) {
    // A relative folder (stored before such folders were refused) would be
    // made beside wherever the program was started: the default stands in,
    // and the health check warns about the stored one.
    return created(usable_exports_folder(s, own));
}

}  // namespace tb::exports
