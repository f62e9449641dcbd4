#include "services/folder_rule.hpp"

#include <system_error>

#include "base/file_names.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"

namespace tb::folders {

namespace fs = std::filesystem;

namespace {

enum class Unsafe { none, control, direction };

// What a folder's text holds that no folder may: a control character (C0
// with tabs and line breaks, DEL, C1) or a line or paragraph separator, or
// a mark or override that turns the text around.
Unsafe unsafe_character(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = utf8::next(text, pos);
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) return Unsafe::control;
        if (cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
            (cp >= 0x2066 && cp <= 0x2069))
            return Unsafe::direction;
    }
    return Unsafe::none;
}

AppError refused(Setting setting, std::string_view why, std::string_view then) {
    return AppError::validation(std::string(label(setting)) + std::string(why) + std::string(then));
}

// The refusal of `folder` for the place it is, judged as a place of its
// own beside each set of the program's places.
Result<void> check_place(Setting setting, const fs::path& folder, const fs::path& data_dir,
                         const std::vector<files::ProgramFolders>& places, std::string_view then) {
    const std::string named = " cannot be used: " + files::path_text(folder);
    for (files::ProgramFolders own : places) {
        own.data_dir = data_dir;
        // Inside the data folder, only its "exports" may take an export
        // folder (where a relative one stands): the vault and the sync
        // folder are the firm's copies, never the program's own folder.
        own.export_folder = setting == Setting::export_folder ? data_dir / "exports" : fs::path();
        switch (files::own_place(own, folder, true)) {
            case files::OwnPlace::own_file: return refused(setting, named + " is one of the program's own files", then);
            case files::OwnPlace::data_folder:
                return refused(setting, named + " is inside the program's data folder", then);
            case files::OwnPlace::copies_or_backups:
                return refused(setting, named + std::string(files::kCopiesOrBackupsRefusal), then);
            case files::OwnPlace::none: break;
        }
    }
    return {};
}

bool same_place(const fs::path& a, const fs::path& b) {
    auto canonical = [](const fs::path& p) {
        std::error_code ec;
        const fs::path c = fs::weakly_canonical(p, ec);
        return (ec ? p : c).lexically_normal();
    };
    return canonical(a) == canonical(b);
}

}  // namespace

std::string_view label(Setting setting) {
    switch (setting) {
        case Setting::export_folder: return "Export folder";
        case Setting::vault: return "Data safety folder";
        case Setting::sync: return "Sync folder";
    }
    return "Folder";
}

std::optional<std::string> setting_text(const std::optional<std::string>& stored) {
    if (!stored) return std::nullopt;
    const std::string_view trimmed = text::trim_unicode_space(*stored);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

Result<std::optional<fs::path>> folder_in_use(Setting setting, const std::optional<std::string>& stored,
                                              const fs::path& data_dir, const Judged& beside) {
    const std::string_view then = beside.then;
    const auto text = setting_text(stored);
    if (!text) return std::optional<fs::path>{};
    // Judged before trimming: a tab or a line break at an end of a folder is
    // no space the user typed to be taken away.
    switch (unsafe_character(*stored)) {
        case Unsafe::control: return refused(setting, " cannot be used: it contains a control character", then);
        case Unsafe::direction:
            return refused(setting, " cannot be used: it contains a character that turns the text around", then);
        case Unsafe::none: break;
    }
    const fs::path folder{*text};
    if (!folder.is_absolute()) {
        if (beside.relative == Relative::refused) return std::optional<fs::path>(folder);
        if (setting != Setting::export_folder)
            return refused(setting, " must be a full path (from the root of a disk): " + *text, then);
        // "exports" in the data folder is the program's own choice, where
        // its exports go when no folder a setting names can be used.
        return std::optional<fs::path>(data_dir / "exports");
    }
    if (beside.default_folder.empty() || !same_place(folder, beside.default_folder))
        TB_TRY_VOID(check_place(setting, folder, data_dir, beside.places, then));
    return std::optional<fs::path>(folder);
}

}  // namespace tb::folders
