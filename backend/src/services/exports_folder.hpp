#pragma once
// The export folder as the tools use it: the default-exports-path command
// body shared by the core and every tool, and the making of the folders a
// tool writes its files into. The rules that choose the folder live with the
// settings record.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "records/settings/exports_folder.hpp"

namespace tb {
class AppState;
}
namespace tb::db {
class Connection;
}

namespace tb::exports {

// The body of get_default_exports_path and of every tool's
// <prefix>_get_default_exports_path: reads the settings on a reader
// (their error is answered) and answers the folder the exports use without a
// tool folder: the firm's, as the one folder rule reads it (a relative one is
// "exports" in the data folder; one it refuses for its text is refused), or
// the default, made when missing. Tools register their own command name
// with this function.
Result<std::string> resolve_default_exports_path(AppState& state);

// The refusal of a use of the default export folder when there is none (no
// home folder is known): Validation, saying where to choose a folder.
AppError no_default_exports_folder();

// How a tool words the Io error of a folder it cannot make (each has kept
// its words since it was first written; the reason is the system's).
enum class FolderRefusal {
    path_and_os_error,    // "<folder>: <reason> (os error <n>)"
    cannot_create,        // "Cannot create export folder <folder>: <reason>"
    reason_and_path,      // "<reason>: <folder>"
    reason,               // "<reason>"
    reason_and_os_error,  // "<reason> (os error <n>)"
    reason_os_error_and_path,  // "<reason> (os error <n>): <folder>"
};

// `folder` (a matter's export folder, a tool's own folder in the data
// folder), made with its parents when missing; Io worded as `refusal` when it
// cannot be made. A matter's export folder by its usual name is
// docgen::tool_exports_dir.
Result<std::filesystem::path> made_folder(const std::filesystem::path& folder, FolderRefusal refusal);

// A tool's own export folder as its settings store it: where its exports go
// while the firm names no export folder. None when the setting is blank
// (nothing, or only spaces), missing or cannot be read; any other text as
// stored, which an export holds to the one folder rule
// (exports::checked_exports_folder).
using ToolFolderReader = std::optional<std::string> (*)(db::Connection&);
// From a tool's plugin (its `export_folder`).
void register_tool_export_folder(std::string tool_id, ToolFolderReader read);
// The own export folder the tool `tool_id` publishes, as its reader gives it;
// none when the tool publishes none.
std::optional<std::string> tool_export_folder(db::Connection& c, std::string_view tool_id);

// The tools that publish an export folder of their own, by id.
std::vector<std::string> tools_with_export_folder();

// The text of the one column of the one row `sql` reads (a tool's settings
// row), as stored; none when it is blank, missing or cannot be read. What a
// tool's ToolFolderReader is usually made of.
std::optional<std::string> folder_setting(db::Connection& c, std::string_view sql);

// Every export folder the stored settings `s` name: the firm's (the default
// one while it is blank) and each tool's own, where that tool's exports went
// while the firm named none. Full paths only: a relative choice stands for
// the default folder, or for "exports" in the data folder, as it does for
// the exports themselves.
std::vector<std::filesystem::path> export_folders(db::Connection& c, const settings::AppSettings& s);

}  // namespace tb::exports
