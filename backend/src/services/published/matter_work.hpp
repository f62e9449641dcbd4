#pragma once
// A tool's whole work on one matter, published so that a matter can travel
// whole: into a hand-off package, into the sync folder's copy of the matter,
// and back into another installation. The tool declares which of its tables
// hold per-matter rows (`ToolPlugin::matter_work`); the matter's travel
// (services/matter_travel/) reads those rows into one document and writes
// them back, so no tool writes its own copier and nothing outside the tool
// names its tables.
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
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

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

// How the tool's own read gives a stored row of one of its tables where
// that differs from the row as stored: a document listing one id twice
// reads with each later repeat under an id of its own, the same on every
// read (db::renew_repeated_ids). A matter's package is sent as this
// installation reads it, so that the other one, whose checks refuse a
// repeat as a save does, takes what the sending page showed (the row here
// stays as stored). A table without one is sent as stored, and so is a row
// the read leaves alone (one that does not read is left for the other
// side's checks to name). The row comes one member per column, as the table
// holds it, and is changed in place.
struct RowRead {
    std::string_view table;
    void (*read)(nlohmann::json& row) = nullptr;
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
    std::vector<RowRead> sent_as_read;
};

// The rows of one table a matter's work may bring (its firm-wide rows too);
// a work with more is refused, naming the table and the limit.
inline constexpr std::size_t kMaxRowsATable = 500'000;

// Called by `register_tool_plugin`; a tool without a prefix publishes nothing.
void register_matter_work(const std::string& tool_id, const MatterWork& work);
bool publishes_matter_work(std::string_view tool_id);
// Every tool that publishes its work, by id.
std::vector<std::string> matter_work_tool_ids();

// A declaration as it is kept for the program's run, its texts its own.
struct RegisteredMatterWork {
    struct Link {
        std::string table, column, parent_table, parent_column;
    };
    struct Match {
        std::string table;
        std::vector<std::string> columns;
        std::string where;
    };
    struct Renewal {
        std::string table, column, label;
        Result<std::string> (*renew)(db::Connection&) = nullptr;
    };
    std::string tool_id;
    std::string prefix;
    std::vector<Link> linked;
    std::vector<Match> matched;
    std::vector<std::pair<std::string, std::string>> own_flags;  // table, column
    std::vector<Renewal> renewed;
    std::set<std::string> kept_here;
    std::map<std::string, Result<void> (*)(const nlohmann::json&)> checks;  // by table
    std::map<std::string, void (*)(nlohmann::json&)> reads;                   // by table
};

// The tool's declaration; none for a tool that publishes no work.
std::optional<RegisteredMatterWork> registered_matter_work(std::string_view tool_id);
// Every declaration, by tool id.
std::vector<RegisteredMatterWork> registered_matter_works();

}  // namespace tb::published
