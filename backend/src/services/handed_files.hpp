#pragma once
// The files the program hands over outside a command: the browser's file
// route (`/asset`: previews and downloads) and, in the window, the desktop's
// opener and "reveal in folder". What goes out is what the program keeps or
// wrote for the user, found in folders worked out here from the stored
// settings, never in a folder the caller names:
//   - documents in the data folder's sub-folders (never the data folder's own
//     files, the database and its journals and the instance file, wherever
//     they are reached from);
//   - files in the folders the exports write into: the firm's export folder
//     (the default one while it is blank) and, while the firm names none,
//     each tool's own export folder (exports::export_folders);
//   - for the desktop alone, the data-safety vault, which the user opens from
//     the settings page; the browser is never handed the vault's copies, save
//     log or notice, nor anything in a backups folder or the working folders
//     of backups and uploads (data_safety::program_folders), wherever they lie.
// A path is checked with its links followed, so a link out of these folders
// leads nowhere.
#include <filesystem>
#include <string>

#include "base/error.hpp"

namespace tb {
class AppState;
}

namespace tb::files {

enum class HandedTo {
    browser,  // the file route: regular files only
    desktop,  // the opener and "reveal in folder": the folders themselves too
};

// Whether `p` (a full path) may be handed over.
bool may_hand_over(AppState& state, const std::filesystem::path& p, HandedTo to);

// The bytes of the file at `p` for the browser, opened as CallerFile opens a
// caller's file (never the database for reading) and checked as opened, so a
// name swapped for a link meanwhile hands out nothing. NotFound "Not found: no such document" (never repeating
// the path) when it may not be handed over or is no regular file.
Result<std::string> read_for_browser(AppState& state, const std::filesystem::path& p);

}  // namespace tb::files
