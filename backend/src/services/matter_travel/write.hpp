#pragma once
// A tool's work on a matter written into this installation: whole (a sync
// run's batch of matters, a small hand-off package, in the caller's one
// transaction) or in pieces (a package or a copy far larger than one short
// write, each piece a transaction of its own kept in the run's journal).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/matter_travel/documents.hpp"
#include "services/matter_travel/schema.hpp"

namespace tb::matter {
struct MatterWorkDocument;
}  // namespace tb::matter
namespace tb::long_work {
class UndoJournal;
}  // namespace tb::long_work

namespace tb::travel {

struct RestoredWork {
    std::int64_t rows = 0;      // rows written
    std::int64_t new_ids = 0;   // rows given a new id because theirs was taken
};

// Writes the document's rows and summary for the matter, in the caller's
// transaction. Validation when the text is not a work document of this tool;
// the database's error, with the table, when a row cannot be written; a
// document whose rows point at rows this installation lacks is refused.
// With `replaces` (the document is a newer copy of the matter than the one
// here), the matter's rows of the tool's tables that the document does not
// hold are removed. A run restoring many matters passes its `layout`.
Result<RestoredWork> restore_matter_work(db::Connection& c, std::string_view tool_id, const std::string& matter_id,
                                         std::string_view document_text, const PlacedDocuments& documents = {},
                                         WorkLayout* layout = nullptr, bool replaces = false);

// One tool's work on one matter, among many restored together.
struct WorkToRestore {
    std::string_view tool_id;
    std::string matter_id;
    std::string_view document_text;
    const PlacedDocuments* documents = nullptr;  // none: no documents placed here
    bool replaces = false;                       // as for restore_matter_work
    // No document: the tool keeps nothing for the matter in the newer copy
    // (tools_sent_empty), so the matter's rows of its tables go here.
    bool keeps_nothing = false;
    // The document already read (then `document_text` is not read again).
    const matter::MatterWorkDocument* document = nullptr;

    static WorkToRestore nothing(std::string_view tool_id, std::string matter_id) {
        return WorkToRestore{tool_id, std::move(matter_id), {}, nullptr, true, true};
    }
};

// The same for many works at once (several matters, several tools): one
// statement a table writes the rows of all of them, and one a table checks
// their links. All or nothing: a work that cannot be restored fails the lot,
// with that work's reason, and the caller (holding a savepoint) can take the
// works one by one to find which.
Result<RestoredWork> restore_matter_works(db::Connection& c, std::span<const WorkToRestore> works,
                                          WorkLayout& layout);

// One tool's work on one matter restored from rows that arrive a piece at a
// time (stream.hpp), so that no more than a piece is ever held: a work
// far larger than one short write (two hundred thousand time entries) is
// written in pieces a save slips between, each piece's changes kept in the
// run's journal (services/long_work/undo_journal.hpp) so that a refusal or a
// crash after the first piece takes them back; a work that fits one piece is
// written in the caller's one transaction, without a journal.
//
//   1. With the writer free, on a reader: `check` every piece, as
//      restore_matter_work checks a whole document (every table the tool's,
//      every member one of its columns, the save's own checks, the limit of
//      rows a table), then `checked` with the rest of the document (its
//      header: summary, firm-wide rows, documents' names). The ids another
//      matter's rows hold here are settled then, so that every piece names
//      the rows of the others as they arrive.
//   2. Under the writer: `write` each piece (in a transaction of its own,
//      with the run's journal and the foreign keys off, or all in the
//      caller's one transaction without); with `replaces`, the `unheld`
//      rows `remove`d a piece at a time; then `check_links` (on a reader
//      once the pieces have committed); last, `finish` in the transaction
//      that makes the work stand (its summary, what the matter's activity
//      says). write_works_in_pieces below runs the pieces.
class WorkInPieces {
public:
    // `replaces`: the work is a newer copy of the matter than this
    // installation's (as for restore_matter_work).
    WorkInPieces(std::string_view tool_id, std::string matter_id, bool replaces, WorkLayout& layout);
    ~WorkInPieces();
    WorkInPieces(const WorkInPieces&) = delete;
    WorkInPieces& operator=(const WorkInPieces&) = delete;

    Result<void> check(db::Connection& reader, const std::string& table, std::vector<nlohmann::json>& rows);
    // `header`: the document with no rows in its tables.
    Result<void> checked(db::Connection& reader, matter::MatterWorkDocument header, const PlacedDocuments& documents);
    // How many rows the checked pieces hold, the firm-wide ones among them.
    std::size_t rows() const;

    Result<void> write(db::Connection& c, const std::string& table, std::vector<nlohmann::json>& rows,
                       long_work::UndoJournal* journal);
    // The matter's rows of the tool's tables that no piece wrote, by table
    // (none unless `replaces`), read on a reader once the pieces are in; and
    // some of them removed under the writer, kept in the journal first.
    using Unheld = std::vector<std::pair<std::string, std::vector<std::int64_t>>>;
    Result<Unheld> unheld(db::Connection& reader, const long_work::UndoJournal& journal);
    Result<void> remove(db::Connection& c, long_work::UndoJournal& journal, const std::string& table,
                        std::span<const std::int64_t> rowids);
    Result<void> check_links(db::Connection& c, const long_work::UndoJournal* journal);
    Result<RestoredWork> finish(db::Connection& c, long_work::UndoJournal* journal);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Where the rows of works restored in pieces come from: `stream` hands
// each piece of rows to its sink, naming the work (by its place in the
// list) and the table.
using PieceSink =
    std::function<Result<void>(std::size_t work, const std::string& table, std::vector<nlohmann::json>& rows)>;
using PieceStream = std::function<Result<void>(const PieceSink& sink)>;

// The works' rows written under the writer a piece at a time, each piece a
// transaction of its own that holds the writer for a few milliseconds (the
// rows `stream` hands on are written as many as fit in that time), with the
// foreign keys off and its changes kept in `journal`; then (for a work that
// is a newer copy) the matter's rows it no longer holds are removed, found
// on a reader, `piece` rows at a time; then every work's links are checked
// on a reader. `before_first(c)` runs in the first piece's transaction
// before anything is written: what the caller must ask again with the
// writer held. After a failure the caller
// takes the journal back; after success its last transaction finishes the
// works and makes them stand.
Result<void> write_works_in_pieces(AppState& state, long_work::UndoJournal& journal,
                                   std::span<WorkInPieces* const> works, std::size_t piece, const PieceStream& stream,
                                   const std::function<Result<void>(db::Connection&)>& before_first);

}  // namespace tb::travel
