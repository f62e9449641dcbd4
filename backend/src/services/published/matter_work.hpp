#pragma once
// A tool's whole work on one matter, published so that a matter can travel
// whole: into a hand-off package, into the sync folder's copy of the matter,
// and back into another installation. The tool declares which of its tables
// hold per-matter rows (`ToolPlugin::matter_work`); the shared routine here
// reads those rows into one document and writes them back, so no tool writes
// its own copier and nothing outside the tool names its tables.
//
// Declaring, in a tool's plugin.cpp:
//
//     .matter_work = {.table_prefix = "pra_",
//                     .linked = {{.table = "pra_folios", .column = "property_id", .parent_table = "pra_properties"}}},
//
// Every table of the prefix with a `matter_id` column travels with the rows
// of the matter; a linked table travels with the rows whose `column` holds
// the matter's id, or (given a parent table) names one of the matter's rows
// there.
//
// Restoring keeps each row's id when this installation has no row of that id
// for another matter, and gives the row a new id when it has (the rows of the
// document that point at it follow); it never writes over another matter's
// rows. Each row must pass the checks a save through the tool makes (the
// tool's own, where it declares them in `checked`; else types, dates,
// control characters, the length of names and labels); a unique value
// another matter's row holds is renewed where the tool says how, and refuses
// the work where it does not. A firm-wide row the matter's rows point at is
// this installation's own when it holds one of that key (or as the tool's
// `matched` says), else it is added. Stored paths point into the matter's
// folder here. Rows of the matter that the document does not hold are left alone,
// unless the document is a newer copy of the matter than this installation
// holds: then it stands for the whole of the tool's work on it, and a row it
// lacks was deleted where that copy was made, so it goes here too.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb::matter {
struct MatterWorkDocument;
}  // namespace tb::matter
namespace tb::long_work {
class UndoJournal;
}  // namespace tb::long_work

namespace tb::published {

struct LinkedTable {
    std::string_view table;
    std::string_view column;             // holds the matter's id, or the parent row's key
    std::string_view parent_table = {};  // a table of the prefix whose rows carry `matter_id`
    std::string_view parent_column = "id";
};

// A firm-wide row the matter's rows point at that each installation holds
// under an id of its own (a staff member, a bank account): an arriving row
// that meets `where` stands for the row here with the same `columns` that
// meets it too, and the matter's rows are pointed at that one. A row of a
// table with a unique key (a built-in template's key) is matched by that key
// without a declaration.
struct LibraryMatch {
    std::string_view table;
    std::vector<std::string_view> columns;
    std::string_view where = {};  // on the table's columns; empty: every row
};

// A flag of which this installation keeps its own (the default client bank
// account): a firm-wide row brought in arrives with it off while a row here
// has it on.
struct OwnFlag {
    std::string_view table;
    std::string_view column;
};

// A unique value of the tool's rows that another matter's row here may hold
// already (an invoice number): the arriving row takes the next free value
// here, and the matter's activity says so.
struct RenewedValue {
    std::string_view table;
    std::string_view column;
    std::string_view label;                             // "Invoice number"
    Result<std::string> (*renew)(db::Connection&) = nullptr;  // the next free value here, taken
};

// How the tool's save checks what it stores in one of its tables, made of
// each arriving row of that table so that a row the save would refuse is
// refused with the save's own words and limits (row_checks.hpp reads the
// row as the record the save reads). The row comes one member per column,
// as the table holds it. A table without one is checked by the types of
// its columns and the names of the columns (services/tool_plugin.hpp).
struct RowCheck {
    std::string_view table;
    Result<void> (*check)(const nlohmann::json& row) = nullptr;
};

struct MatterWork {
    std::string_view table_prefix;  // "pra_": the tool's own tables
    std::vector<LinkedTable> linked;
    std::vector<LibraryMatch> matched;
    std::vector<OwnFlag> own_flags;
    std::vector<RenewedValue> renewed;
    // Tables of which this installation keeps its own row per unique key
    // (the running timer, one a profile): an arriving row whose key a row
    // here holds is left out, and the row here stays as it is.
    std::vector<std::string_view> kept_here;
    std::vector<RowCheck> checked;
};

// The rows of one table a matter's work may bring (its firm-wide rows too);
// a work with more is refused, naming the table and the limit.
inline constexpr std::size_t kMaxRowsATable = 500'000;

// Called by `register_tool_plugin`; a tool without a prefix publishes nothing.
void register_matter_work(const std::string& tool_id, const MatterWork& work);
bool publishes_matter_work(std::string_view tool_id);
// Every tool that publishes its work, by id.
std::vector<std::string> matter_work_tool_ids();

// What a run over many matters has read of the tools' tables (their names,
// columns and links), so that it reads them once rather than once a matter.
// Good for one run: the schema does not change while the program runs.
class WorkLayout {
public:
    WorkLayout();
    ~WorkLayout();
    WorkLayout(const WorkLayout&) = delete;
    WorkLayout& operator=(const WorkLayout&) = delete;
    struct Cache;
    Cache& cache() { return *cache_; }

private:
    std::unique_ptr<Cache> cache_;
};

// The tool's work on the matter as document text; none when the tool keeps
// nothing for it (no rows and no summary) or does not publish its work.
Result<std::optional<std::string>> read_matter_work(db::Connection& c, std::string_view tool_id,
                                                    const std::string& matter_id);
// The same, the tables' layout read through `layout` (which a reader may
// have filled beforehand, so that a write that follows need not read it).
Result<std::optional<std::string>> read_matter_work(db::Connection& c, std::string_view tool_id,
                                                    const std::string& matter_id, WorkLayout& layout);

// The works of every publishing tool that keeps something for the matter, by tool id.
Result<std::map<std::string, std::string>> read_all_matter_work(db::Connection& c, const std::string& matter_id);

// The same for many matters at once, by matter id (a matter none of whose
// tools keeps anything is absent): one statement a table for all of them.
Result<std::map<std::string, std::map<std::string, std::string>>> read_all_matter_work_of(
    db::Connection& c, const std::vector<std::string>& matter_ids, WorkLayout& layout);

// The columns of the publishing tools' tables that break the rule by which
// the copier reads a column's meaning from its name (services/tool_plugin.hpp),
// each as "<table>.<column>: <why>", in table and column order.
Result<std::vector<std::string>> column_rule_breaches(db::Connection& c);

// Whether a tool record's text is a whole-work document rather than the bare
// summary an older package carries.
bool is_matter_work_document(std::string_view text);

// A matter's copy leaves out a tool that keeps nothing for the matter, so it
// also lists every tool whose work the sending installation publishes: one
// listed but absent keeps nothing there, which a tool the sender does not
// have (not listed) never says. Of the `listed` tools, those that publish
// their work here too and are not among `sent`.
std::vector<std::string> tools_sent_empty(const std::vector<std::string>& listed, const std::set<std::string>& sent);

// The document of a tool that keeps nothing for the matter, as the change
// that clears its rows (WorkToRestore::nothing) is recorded.
std::string empty_matter_work(std::string_view tool_id, const std::string& matter_id);

// The matter's documents as this installation holds them, by file name: a
// restored row's stored path whose file name is here points at the copy
// here, and a row that points at one of the matter's documents points at
// the document of that name here.
//
// A stored path whose file is not among them is pointed at where the file
// would be in the matter's folder here (`folder`), so that the tool reports
// it missing; no row points outside this installation's folder. Without
// documents given, the matter's documents here are taken.
struct PlacedDocuments {
    std::map<std::string, std::string> paths;  // file name -> its path here
    std::map<std::string, std::string> ids;    // file name -> the document's id here
    std::string folder;                        // the matter's files folder here; empty: the data folder's
    // A file a row names that is no document of the matter where the work
    // was made (a bundle item's file left where it was picked), brought
    // along under a name of its own: its stored path -> its path here.
    std::map<std::string, std::string> by_path;
};

// The files the matter's rows name in every publishing tool's tables (a
// path column, or a path within a stored JSON document such as a bundle's
// items), as stored, each once; for a package to carry those that are no
// document of the matter.
Result<std::vector<std::string>> files_named_by_work(db::Connection& c, const std::string& matter_id);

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
// time (work_stream.hpp), so that no more than a piece is ever held: a work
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

}  // namespace tb::published
