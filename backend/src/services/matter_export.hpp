#pragma once
// The matter package: one ZIP that carries a matter, its tools' records, the
// firm's branding and the matter's current documents. The hand-off package
// (for moving a matter to another installation, read back by
// matter_handoff_import) puts a manifest and the firm's details in front;
// the case export holds only the common entries.
//
// An export is made in two steps: what goes in is read in one snapshot (a
// reader's read transaction, so the package is one moment's state of the
// matter), then the archive is written with no connection held, so no save
// waits while the documents are copied into it.
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"
#include "records/settings/settings.hpp"
#include "services/app_state.hpp"
#include "services/caller_file.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/output_files.hpp"

namespace tb::exchange {

// What a package is made of, as read: the records' entries in order, then
// the matter's current documents (their files are read from disk as the
// archive is written).
struct MatterPackage {
    struct Document {
        std::string file_name;
        std::filesystem::path file;
    };
    std::vector<docgen::ZipDiskEntry> records;
    std::vector<Document> documents;
    // The files the matter's rows name that are no document of the matter
    // (a bundle item's file left where it was picked): each goes in as a
    // document of its own, read through the read guard, and
    // "carried-files.json" says which path each stands for.
    std::vector<Document> carried;
};

// Where a package has been read and its archive is about to be written
// (tests hold it there).
inline constexpr const char* kPackageReadHold = "exchange.package_read";

// Reads the package of `m` (as read by read_matter on `c`). A hand-off
// package puts a manifest and the firm's details in front.
Result<MatterPackage> read_matter_package(db::Connection& c, const matter::Matter& m, bool as_handoff);

// Writes `package` at `output`, creating its folder, and answers the path
// written. A document whose copy has gone from disk is left out. The
// archive is built under a working name beside `output` and takes its name
// only once complete, so a failed export never leaves a half-written
// package; an existing file is never replaced: a clash takes the next free
// name ("name (2).zip"). A file that cannot be made there is Other "Could
// not create export file at <output>: <the system's reason>".
// `guard`: where the folder of `output` is made and the file written (see
// files::write_new_file_with); a caller's guard for a caller's `output`, an
// empty one for a folder of the program's own choice. `folders`: what a
// carried file may not be (the program's own files and folders), as for
// any file read on a caller's behalf.
Result<std::filesystem::path> write_matter_package(const MatterPackage& package, const std::filesystem::path& output,
                                                   const files::OutputGuard& guard,
                                                   const files::ProgramFolders& folders);

// "handoff-<reference>-<UTC %Y%m%d%H%M%S>.zip": slashes and backslashes of
// the reference become "-", a matter without one uses "matter".
std::string handoff_file_name(const matter::Matter& m);

// Writes the hand-off package `package` of `m` into the export folder and,
// with folder sync on, copies it into the sync folder's "qbr-handoffs" (a
// failed copy never fails the export). Answers the path in the export folder.
Result<std::filesystem::path> export_handoff_to_sync_folder(const AppState& state, const matter::Matter& m,
                                                            const settings::AppSettings& settings,
                                                            const MatterPackage& package,
                                                            const files::ProgramFolders& folders);

}  // namespace tb::exchange
