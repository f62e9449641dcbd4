#pragma once
// The export folder as the tools use it: the default-exports-path command
// body shared by the core and every tool, and the making of the folders a
// tool writes its files into. The rules that choose the folder live with the
// settings record.
#include <filesystem>
#include <string>

#include "base/error.hpp"
#include "records/settings/exports_folder.hpp"

namespace tb {
class AppState;
}

namespace tb::exports {

// The body of get_default_exports_path and of every tool's
// <prefix>_get_default_exports_path: locks the database, reads the settings
// (their error is answered) and answers exports_folder without a tool folder.
// Tools register their own command name with this function.
Result<std::string> resolve_default_exports_path(AppState& state);

// How a tool words the Io error of a folder it cannot make (each has kept
// its words since it was first written; the reason is the system's).
enum class FolderRefusal {
    path_and_os_error,    // "<folder>: <reason> (os error <n>)"
    cannot_create,        // "Cannot create export folder <folder>: <reason>"
    reason_and_path,      // "<reason>: <folder>"
    reason,               // "<reason>"
    reason_and_os_error,  // "<reason> (os error <n>)"
};

// `folder` (a matter's export folder, a tool's own folder in the data
// folder), made with its parents when missing; Io worded as `refusal` when it
// cannot be made. A matter's export folder by its usual name is
// docgen::tool_exports_dir.
Result<std::filesystem::path> made_folder(const std::filesystem::path& folder, FolderRefusal refusal);

}  // namespace tb::exports
