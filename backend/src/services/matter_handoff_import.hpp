#pragma once
// Bringing a hand-off package (see matter_export) into this installation:
// the matter is created when it is not here and overwritten when it is,
// with the package's tool records and documents.
//
// The package is read as it goes, never whole: its tools' rows a piece at a
// time, its documents' files straight to working names in the matter's
// folder. Everything is read and checked first, with the writer free (who
// may import, whether the package is older than the matter here, every row
// as the tool's own save checks it, the limit of rows a table); only then is
// anything written. A package that fits one short write is written in one
// transaction (which asks again who may import and whether the matter is
// still as it was read); a larger one is written in pieces a save slips
// between, each piece's changes kept in a journal
// (services/long_work/undo_journal.hpp) so that a refusal, a failure or a
// crash part-way takes them all back. From its first piece until it stands
// the matter is the run's: another command's change of the matter's row, its
// documents, its tools' summaries or any row of the tools' tables that is
// the matter's is refused in words, as the run's end would write over it or
// remove it; a reader sees the matter's own row, documents and summaries as
// they were until the last transaction, and the tools' rows as each piece
// leaves them. The files take their own names only as the last transaction
// ends. A bad package, or a failure part-way, leaves the database and the
// matter's folder as they were.
#include <cstddef>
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

// A package of more rows than this is written in pieces (each holding the
// writer a couple of milliseconds), and its rows are read this many at a
// time: a save sent meanwhile waits for one piece at most.
inline constexpr std::size_t kHandoffPieceRows = 250;

// The package at `path`, or (from a plain browser, which has no path to
// give) its bytes in `content`. Takes the writer itself, only to store.
Result<matter::HandoffImportResult> import_handoff_package(AppState& state, const std::string& path,
                                                           const std::optional<repo::UploadedFileContent>& content);

// Pieces of `rows` rows while in scope, for a test that sees a small
// package written in pieces.
class HandoffPiecesOf {
public:
    explicit HandoffPiecesOf(std::size_t rows);
    ~HandoffPiecesOf();
    HandoffPiecesOf(const HandoffPiecesOf&) = delete;
    HandoffPiecesOf& operator=(const HandoffPiecesOf&) = delete;

private:
    std::size_t previous_;
};

// The stored MIME type of an imported document, from its name's ending
// (".pdf", ".docx", ".doc", ".png", ".jpg", ".jpeg"); none otherwise.
std::optional<std::string> mime_type_for_path(const std::string& file_name);

}  // namespace tb::exchange
