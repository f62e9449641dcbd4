#pragma once
// Opening the one database of the process and bringing its schema up to date.
//
// The schema is built by a fixed, ordered list of migration scripts compiled
// into the program. Each script runs together with its ledger row in one
// transaction: a script that fails part-way leaves nothing behind, and the next
// start runs it again from a clean state.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb {
struct EmbeddedFile;
}

namespace tb::db {

struct Migration {
    std::string version;  // recorded in schema_migrations, e.g. "001_core"
    std::string script;
};

// The core's versions in the order they must run ("001_core" ...
// "042_matters_updated_at_index", no 002).
std::span<const std::string_view> migration_versions();

// The statements of a script in order, each with the blanks and comments in
// front of it; what follows the last one is left out.
std::vector<std::string_view> split_statements(std::string_view script);

// A tool's own schema change (registered through its `ToolPlugin`): its
// version is numbered after the newest script it builds on.
void register_migration(Migration m);

// The schema scripts a tool keeps in its own folder (db/migrations/*.sql),
// embedded by the build into a table that registers itself: each script's
// version is its file name without ".sql".
void register_migration_scripts(std::span<const EmbeddedFile> table);

// A table a tool's code declares and one of its scripts makes: in the
// migration list, the script's CREATE TABLE of `table` reads `statement`
// (without its semicolon) instead. The script keeps the bytes it shipped
// with, whose statement made the same table on the databases installed
// before.
struct DeclaredTable {
    std::string version;  // the script's, e.g. "019_xyz_tool"
    std::string table;
    std::string statement;
};
void register_declared_table(DeclaredTable t);

// Each declared table's statement in place of the one that makes it in its
// script of `list`, the blanks and comments before it kept. A script that is
// not in the list, or that makes no such table, is an error naming both.
Result<void> make_declared_tables(std::vector<Migration>& list, std::span<const DeclaredTable> declared);

// The migration list: the core's versions with every script taken from the
// embedded table ("/<version>.sql"; of three scripts that shipped with
// statements on tools' tables, only the core's part), the tools' scripts (with the tables
// their code declares made from the declaration) and the registered migrations, all by
// ascending version. A listed version without a script is an error naming
// it, raised before anything is applied.
Result<std::vector<Migration>> migration_list();

// Creates `data_dir` (and its parents) when missing and opens or creates
// "tollbrae.db" in it with the connection settings.
Result<std::unique_ptr<Connection>> open_database(const std::filesystem::path& data_dir);

// CREATE TABLE IF NOT EXISTS schema_migrations.
Result<void> ensure_migration_ledger(Connection& c);

// Applies one migration unless its version is recorded already; the script and
// its ledger row commit together or not at all.
Result<void> apply_migration(Connection& c, std::string_view version, std::string_view script);

// Ensures the ledger, then applies the list in order; stops at the first failure.
Result<void> run_migrations(Connection& c, std::span<const Migration> list);

// The database part of start-up: open (creating the folder), migrate, seed, and
// record `app_data_dir` (a failure of that last write is ignored).
Result<std::unique_ptr<Connection>> setup_database(const std::filesystem::path& data_dir);
// The same with a given migration list (tests inject failing scripts through it).
Result<std::unique_ptr<Connection>> setup_database(const std::filesystem::path& data_dir,
                                                   std::span<const Migration> list);

// A path as text; bytes that are not valid UTF-8 become U+FFFD.
std::string path_to_lossy_text(const std::filesystem::path& p);

}  // namespace tb::db
