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

namespace tb::matter {
struct MatterWorkDocument;
}  // namespace tb::matter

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
};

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

}  // namespace tb::published
