#pragma once
// Bringing a hand-off package (see matter_export) into this installation:
// the matter is created when it is not here and overwritten when it is,
// with the package's tool records and documents.
//
// The package is read and checked whole before anything changes, and the
// documents' files are written under working names, all with the writer
// free; the rows then change in one short transaction (which asks again who
// may import and whether the package is older than the matter here), and
// the files take their own names only as that transaction ends. A bad
// package, or a failure part-way, leaves the database and the matter's
// folder as they were.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "records/matter/matter_exchange.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "services/app_state.hpp"

namespace tb::exchange {

// Where the documents' files are written and the rows not yet stored
// (tests hold it there).
inline constexpr const char* kHandoffFilesWrittenHold = "exchange.handoff_files_written";

// The package at `path`, or (from a plain browser, which has no path to
// give) its bytes in `content`. Takes the writer itself, only to store.
Result<matter::HandoffImportResult> import_handoff_package(AppState& state, const std::string& path,
                                                           const std::optional<repo::UploadedFileContent>& content);

// The stored MIME type of an imported document, from its name's ending
// (".pdf", ".docx", ".doc", ".png", ".jpg", ".jpeg"); none otherwise.
std::optional<std::string> mime_type_for_path(const std::string& file_name);

}  // namespace tb::exchange
