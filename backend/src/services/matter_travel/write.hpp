#pragma once
// A tool's work on a matter written into this installation, by one path
// whichever way it arrives: whole (a sync run's batch of matters, a small
// hand-off package: in the caller's one transaction) or in pieces (a
// package or a copy far larger than one short write, each piece a
// transaction of its own kept in the run's journal). Either way each work
// goes through the same steps, with the same rules:
//
//   1. check: every row as the tool's save checks it (every table the
//      tool's, every member one of its columns, the save's own checks, the
//      limit of rows a table); the ids another matter's rows hold here are
//      settled then, so that every row names the others as they arrive;
//   2. checked: the rest of the document (its summary, firm-wide rows, the
//      names of the documents its rows name);
//   3. write: the rows placed here (ids, paths, links to documents), each
//      made the matter's, its unique values settled, written by one
//      statement a table;
//   4. with `replaces` (the work is a newer copy of the matter than this
//      installation's), the matter's rows of the tool's tables that no
//      piece wrote are removed: deleted where that copy was made;
//   5. the rows' links checked (every row they point at is here);
//   6. finish: the tool's summary, what the matter's activity says.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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

// One tool's work on one matter, among many restored together.
struct WorkToRestore {
    std::string_view tool_id;
    std::string matter_id;
    std::string_view document_text;
    const PlacedDocuments* documents = nullptr;  // none: the matter's documents here
    bool replaces = false;                       // a newer copy of the matter (step 4)
    // No document: the tool keeps nothing for the matter in the newer copy
    // (tools_sent_empty), so the matter's rows of its tables go here.
    bool keeps_nothing = false;
    // The document already read (then `document_text` is not read again).
    const matter::MatterWorkDocument* document = nullptr;

    static WorkToRestore nothing(std::string_view tool_id, std::string matter_id) {
        return WorkToRestore{tool_id, std::move(matter_id), {}, nullptr, true, true};
    }
};

// Many works written whole in the caller's transaction (several matters,
// several tools): one statement a table writes the rows of all of them, and
// one a table checks their links. All or nothing: a work that cannot be
// restored fails the lot, with that work's reason, and the caller (holding a
// savepoint) can take the works one by one to find which. Validation when a
// text is not a work document of its tool; the database's error, with the
// table, when a row cannot be written; a document whose rows point at rows
// this installation lacks is refused.
Result<RestoredWork> restore_matter_works(db::Connection& c, std::span<const WorkToRestore> works,
                                          WorkLayout& layout);

// Step 1 of restore_matter_works alone, nothing written: each work's rows
// as the tool's save checks them, refused in the words the restore would use.
Result<void> check_matter_works(db::Connection& reader, std::span<const WorkToRestore> works, WorkLayout& layout);

// One of them. A run restoring many matters passes its `layout`.
Result<RestoredWork> restore_matter_work(db::Connection& c, std::string_view tool_id, const std::string& matter_id,
                                         std::string_view document_text, const PlacedDocuments& documents = {},
                                         WorkLayout* layout = nullptr, bool replaces = false);

// One tool's work on one matter restored from rows that arrive a piece at a
// time (stream.hpp), so that no more than a piece is ever held: a work far
// larger than one short write (two hundred thousand time entries) is
// written in pieces a save slips between (write_works_in_pieces), each
// piece's changes kept in the run's journal (services/long_work/
// undo_journal.hpp) so that a refusal or a crash after the first piece takes
// them back; a work that fits one piece is written in the caller's one
// transaction, without a journal (`write`, then `finish`).
//
// `check` every piece on a reader with the writer free, then `checked` with
// the rest of the document (its header); then write, and last `finish` in
// the transaction that makes the work stand.
class WorkInPieces {
public:
    WorkInPieces(std::string_view tool_id, std::string matter_id, bool replaces, WorkLayout& layout);
    // The work of a tool that keeps nothing for the matter in a newer copy:
    // no rows, and the matter's rows of its tables go.
    static std::unique_ptr<WorkInPieces> nothing(std::string_view tool_id, std::string matter_id, WorkLayout& layout);
    ~WorkInPieces();
    WorkInPieces(const WorkInPieces&) = delete;
    WorkInPieces& operator=(const WorkInPieces&) = delete;

    Result<void> check(db::Connection& reader, const std::string& table, std::vector<nlohmann::json>& rows);
    // `header`: the document with no rows in its tables.
    Result<void> checked(db::Connection& reader, matter::MatterWorkDocument header, const PlacedDocuments& documents);
    // How many rows the checked pieces hold, the firm-wide ones among them.
    std::size_t rows() const;
    // How many of the matter's rows here the newer copy no longer holds were removed.
    std::size_t removed() const;

    // A piece written in the caller's transaction (with the run's journal
    // when the work is written in pieces).
    Result<void> write(db::Connection& c, const std::string& table, std::vector<nlohmann::json>& rows,
                       long_work::UndoJournal* journal);
    // In the transaction that makes the work stand. Without a journal (the
    // work written whole in that transaction) the rows the newer copy no
    // longer holds go here and the links are checked here too.
    Result<RestoredWork> finish(db::Connection& c, long_work::UndoJournal* journal);

    // Within the matter's travel.
    struct State;
    State& state() { return *state_; }

private:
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
// on a reader.
//
// Before anything is written, a short transaction of its own runs
// `before_first(c)` (what the caller must ask again with the writer held)
// and holds each matter the works write: from then until the run stands or
// is taken back, another command's change of the matter's own row, of its
// documents' and tools' rows, or of any row of the works' tables that is
// the matter's (a row added, changed or removed) is refused in words, as
// the run's end would otherwise write over it or remove it. After a failure
// the caller takes the journal back; after success its last transaction
// finishes the works and makes them stand.
Result<void> write_works_in_pieces(AppState& state, long_work::UndoJournal& journal,
                                   std::span<WorkInPieces* const> works, std::size_t piece, const PieceStream& stream,
                                   const std::function<Result<void>(db::Connection&)>& before_first);

}  // namespace tb::travel
