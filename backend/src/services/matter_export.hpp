#pragma once
// The matter package: one ZIP that carries a matter, its tools' records, the
// firm's branding and the matter's current documents. The hand-off package
// (for moving a matter to another installation, read back by
// matter_handoff_import) puts a manifest and the firm's details in front;
// the case export holds only the common entries.
//
// Callers hold the writer for the whole export, so the matter cannot change
// while it is written.
#include <filesystem>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"
#include "records/settings/settings.hpp"
#include "services/app_state.hpp"

namespace tb::exchange {

// Writes the package of `m` (as read by read_matter) at `output`, creating
// its folder, and answers the path written. The archive is built under a
// working name beside `output` and takes its name only once complete, so a
// failed export never leaves a half-written package; an existing file is
// never replaced: a clash takes the next free name ("name (2).zip").
// Two current documents with one file name fail with an Archive error.
Result<std::filesystem::path> write_matter_package(db::Connection& c, const matter::Matter& m,
                                                   const std::filesystem::path& output, bool as_handoff);

// "handoff-<reference>-<UTC %Y%m%d%H%M%S>.zip": slashes and backslashes of
// the reference become "-", a matter without one uses "matter".
std::string handoff_file_name(const matter::Matter& m);

// Writes the hand-off package into "exports" under the data folder and, with
// folder sync on, copies it into the sync folder's "qbr-handoffs" (a failed
// copy never fails the export). Answers the path in "exports".
Result<std::filesystem::path> export_handoff_to_sync_folder(db::Connection& c, const AppState& state,
                                                            const matter::Matter& m,
                                                            const settings::AppSettings& settings);

}  // namespace tb::exchange
