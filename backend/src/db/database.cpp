#include "db/database.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "base/embedded.hpp"
#include "base/registry.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/seed.hpp"
#include "db/start_stamp.hpp"

namespace tb::db {

namespace {
constexpr std::array<std::string_view, 19> kVersions = {
    "001_core",
    "007_case_hub_profiles",
    "008_matter_links_file_versions",
    "025_cloud_ready",
    "027_clients",
    "027_moved_to_tools",
    "028_firm_templates",
    "031_template_owner_and_affidavit",
    "032_completion_spine",
    "033_client_portal",
    "034_payment_requests",
    "035_precedent_governance",
    "037_document_production",
    "041_firm_compliance",
    "042_matters_updated_at_index",
    "043_demonstration_matters",
    "044_completion_funds_answered",
    "046_sync_exchanged_matters",
    "050_long_work_undo",
};

// Statements three of the core's scripts ran on tools' tables when they
// shipped, by their place in the script (from 0). They now live in the
// tools' own scripts ("<version>_<tool>.sql", run right after the core's),
// and 027_moved_to_tools records them as applied where the whole script ran.
// The scripts keep their shipped bytes; the runner leaves these statements
// out, so the core's scripts run alone on an empty database.
struct MovedStatements {
    std::string_view version;
    std::vector<std::size_t> statements;
};
const MovedStatements kMovedToTools[] = {
    // The copies of the Word templates uploaded to seven tools' template tables.
    {"028_firm_templates", {3, 4, 5, 6, 7, 8, 9}},
    // The general affidavit in the official forms catalogue.
    {"031_template_owner_and_affidavit", {1}},
    // The official forms' fetch columns and the forms fetched live.
    {"037_document_production", {0, 1, 2, 4, 5, 6, 7}},
};

// The core's part of a shipped script: the script without the statements
// moved into tools' scripts.
std::string core_part(std::string_view version, std::string_view script) {
    const auto moved = std::find_if(std::begin(kMovedToTools), std::end(kMovedToTools),
                                    [&](const MovedStatements& m) { return m.version == version; });
    if (moved == std::end(kMovedToTools)) return std::string(script);
    std::string out;
    const auto statements = split_statements(script);
    for (std::size_t i = 0; i < statements.size(); ++i)
        if (std::find(moved->statements.begin(), moved->statements.end(), i) == moved->statements.end())
            out.append(statements[i]);
    return out;
}
}  // namespace

std::span<const std::string_view> migration_versions() { return kVersions; }

std::vector<std::string_view> split_statements(std::string_view script) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] != ';') continue;
        // A semicolon inside a literal, a comment or a trigger's body ends nothing.
        const std::string piece(script.substr(start, i + 1 - start));
        if (!sqlite3_complete(piece.c_str())) continue;
        out.push_back(script.substr(start, i + 1 - start));
        start = i + 1;
    }
    return out;
}

namespace {
RegistryOf<Migration>& registered_migrations() {
    static RegistryOf<Migration> r;
    return r;
}

RegistryOf<DeclaredTable>& declared_tables() {
    static RegistryOf<DeclaredTable> r;
    return r;
}

// Where a statement proper begins in its piece of a script: past the blanks
// and comments in front of it.
std::size_t statement_start(std::string_view piece) {
    std::size_t i = 0;
    for (;;) {
        while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i]))) ++i;
        const std::string_view rest = piece.substr(i);
        if (rest.starts_with("--")) {
            const auto end = piece.find('\n', i);
            if (end == std::string_view::npos) return piece.size();
            i = end + 1;
        } else if (rest.starts_with("/*")) {
            const auto end = piece.find("*/", i + 2);
            if (end == std::string_view::npos) return piece.size();
            i = end + 2;
        } else {
            return i;
        }
    }
}

// The table a CREATE TABLE statement makes, as written; empty for any other
// statement.
std::string created_table(std::string_view statement) {
    std::size_t i = 0;
    auto word = [&] {
        while (i < statement.size() && std::isspace(static_cast<unsigned char>(statement[i]))) ++i;
        const std::size_t start = i;
        while (i < statement.size() && !std::isspace(static_cast<unsigned char>(statement[i])) && statement[i] != '(')
            ++i;
        return std::string(statement.substr(start, i - start));
    };
    auto is = [](std::string w, std::string_view keyword) {
        std::transform(w.begin(), w.end(), w.begin(), [](unsigned char ch) { return std::toupper(ch); });
        return w == keyword;
    };
    if (!is(word(), "CREATE") || !is(word(), "TABLE")) return {};
    std::string name = word();
    if (!is(name, "IF")) return name;
    if (!is(word(), "NOT") || !is(word(), "EXISTS")) return {};
    return word();
}

std::vector<std::span<const EmbeddedFile>>& script_tables() {
    static std::vector<std::span<const EmbeddedFile>> tables;
    return tables;
}

// The scripts of the registered tables ("/<tool>/db/migrations/<version>.sql"),
// each under the version its file name gives.
std::vector<Migration> scripts_of_tables() {
    std::vector<Migration> out;
    for (const auto& table : script_tables())
        for (const auto& f : table) {
            if (!f.path) continue;
            std::string_view path = f.path;
            if (!path.ends_with(".sql")) continue;
            path.remove_suffix(4);
            out.push_back({std::string(path.substr(path.rfind('/') + 1)), std::string(f.bytes())});
        }
    return out;
}
}  // namespace

void register_migration(Migration m) {
    std::string version = m.version;
    registered_migrations().put(std::move(version), std::move(m));
}

void register_migration_scripts(std::span<const EmbeddedFile> table) { script_tables().push_back(table); }

void register_declared_table(DeclaredTable t) {
    std::string key = t.version + "/" + t.table;
    declared_tables().put(std::move(key), std::move(t));
}

Result<void> make_declared_tables(std::vector<Migration>& list, std::span<const DeclaredTable> declared) {
    for (const auto& d : declared) {
        const auto m = std::find_if(list.begin(), list.end(), [&](const Migration& x) { return x.version == d.version; });
        if (m == list.end())
            return AppError::database("Migration script missing from the program: " + d.version +
                                      ".sql, which makes the table " + d.table);
        std::string script;
        std::size_t read = 0;
        bool made = false;
        for (auto piece : split_statements(m->script)) {
            read += piece.size();
            const std::size_t start = statement_start(piece);
            if (made || created_table(piece.substr(start)) != d.table) {
                script.append(piece);
                continue;
            }
            script.append(piece.substr(0, start)).append(d.statement).append(";");
            made = true;
        }
        if (!made) return AppError::database("Migration " + d.version + " makes no table " + d.table);
        script.append(m->script.substr(read));
        m->script = std::move(script);
    }
    return {};
}

Result<std::vector<Migration>> migration_list() {
    std::vector<Migration> out;
    out.reserve(kVersions.size());
    auto table = embedded_migrations();
    for (auto v : kVersions) {
        std::string path = "/" + std::string(v) + ".sql";
        const EmbeddedFile* f = find_embedded(table, path);
        if (!f) return AppError::database("Migration script missing from the program: " + std::string(v) + ".sql");
        out.push_back({std::string(v), core_part(v, f->bytes())});
    }
    for (auto& m : scripts_of_tables()) out.push_back(std::move(m));
    for (auto& m : registered_migrations().all()) out.push_back(std::move(m));
    TB_TRY_VOID(make_declared_tables(out, declared_tables().all()));
    std::stable_sort(out.begin(), out.end(), [](const Migration& a, const Migration& b) { return a.version < b.version; });
    return out;
}

namespace {
// The practice's data is for its own user only: the folder is 0700 and the
// database with its journal files 0600, also where an earlier start left
// them open to others. SQLite gives the WAL and shared-memory files the
// database file's mode.
// Best effort: where the folder or the file cannot be changed, opening the
// database reports what is wrong.
void keep_private(const std::filesystem::path& data_dir, const std::filesystem::path& db_file) {
    (void)::chmod(data_dir.c_str(), S_IRWXU);
    int fd = ::open(db_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        (void)::fchmod(fd, S_IRUSR | S_IWUSR);
        ::close(fd);
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path side = db_file;
        side += suffix;
        (void)::chmod(side.c_str(), S_IRUSR | S_IWUSR);  // absent ones are made with the database's mode
    }
}
}  // namespace

Result<std::unique_ptr<Connection>> open_database(const std::filesystem::path& data_dir) {
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec) return io_error_from_errno(ec.value(), data_dir.string());
    const auto file = data_dir / "tollbrae.db";
    keep_private(data_dir, file);
    return Connection::open(file);
}

Result<void> ensure_migration_ledger(Connection& c) {
    return c.exec_batch(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version TEXT PRIMARY KEY, applied_at TEXT NOT NULL)");
}

namespace {
// Applying a script (and seeding the tables) allocates and frees a great
// deal inside SQLite, and the freed blocks lie among what the connection
// keeps (its schema, its page cache): the allocator keeps those pages
// resident, so a first start, which applies every script, would hold several
// megabytes more than a later start ever touches. They go back to the system
// after each script applied and after the seeding; a start with nothing to
// apply does neither.
void give_back_freed_memory() { malloc_trim(0); }
}  // namespace

Result<void> apply_migration(Connection& c, std::string_view version, std::string_view script) {
    // The script and its ledger row share one transaction, so a failing
    // statement rolls back the statements before it too. The ledger is read
    // inside it: another start on the same folder may have applied the
    // script since this one last looked.
    TB_TRY(auto tx, Transaction::begin(c));
    TB_TRY(bool done, read_single(c, "SELECT COUNT(*) > 0 FROM schema_migrations WHERE version = ?1", col_flag,
                                  version));
    if (done) return {};
    auto run = c.exec_batch(script);
    if (!run.ok())
        return AppError::database("Migration " + std::string(version) + " failed: " + run.error().detail());
    TB_TRY_VOID(
        c.execute("INSERT INTO schema_migrations (version, applied_at) VALUES (?1, ?2)", version, now_rfc3339()));
    TB_TRY_VOID(tx.commit());
    give_back_freed_memory();
    return {};
}

Result<void> run_migrations(Connection& c, std::span<const Migration> list) {
    TB_TRY_VOID(ensure_migration_ledger(c));
    for (const auto& m : list) TB_TRY_VOID(apply_migration(c, m.version, m.script));
    return {};
}

std::string path_to_lossy_text(const std::filesystem::path& p) { return utf8::sanitize(p.native()); }

namespace {
// What every start does after the migrations.
Result<std::unique_ptr<Connection>> seed_and_note(std::unique_ptr<Connection> conn,
                                                  const std::filesystem::path& data_dir) {
    TB_TRY_VOID(seed_defaults(*conn));
    // Other subsystems only use this to show where the data lives. Written
    // only when it changed: a start with nothing new writes nothing.
    const std::string dir_text = path_to_lossy_text(data_dir);
    if (get_app_meta(*conn, "app_data_dir") != dir_text) (void)set_app_meta(*conn, "app_data_dir", dir_text);
    return conn;
}

// Whether the ledger records every version of the program's list, read in
// one query; a database without the ledger has none of them.
bool every_migration_applied(Connection& c) {
    std::vector<std::string> applied;
    auto read = c.query("SELECT version FROM schema_migrations", [&](const Row& r) { applied.push_back(r.text(0)); });
    if (!read.ok()) return false;
    std::sort(applied.begin(), applied.end());
    auto recorded = [&](std::string_view v) { return std::binary_search(applied.begin(), applied.end(), v); };
    if (!std::all_of(kVersions.begin(), kVersions.end(), recorded)) return false;
    for (const auto& m : registered_migrations().all())
        if (!recorded(m.version)) return false;
    for (const auto& m : scripts_of_tables())
        if (!recorded(m.version)) return false;
    return true;
}
}  // namespace

Result<std::unique_ptr<Connection>> setup_database(const std::filesystem::path& data_dir,
                                                   std::span<const Migration> list) {
    TB_TRY(auto conn, open_database(data_dir));
    TB_TRY_VOID(run_migrations(*conn, list));
    return seed_and_note(std::move(conn), data_dir);
}

Result<std::unique_ptr<Connection>> setup_database(const std::filesystem::path& data_dir) {
    // A start that finds the database as the last such start left it has
    // nothing to apply or seed (see start_stamp.hpp).
    const bool nothing_new = start_finds_nothing_new(data_dir);
    TB_TRY(auto conn, open_database(data_dir));
    if (nothing_new) return conn;
    // The scripts and the seeding write table after table, each page once:
    // a small page cache serves them as well as SQLite's 2 MB, which they
    // would otherwise fill, and which a start that has nothing to apply
    // never reaches. The connection's own cache size comes back after.
    TB_TRY(std::int64_t cache_size, conn->scalar_int("PRAGMA cache_size"));
    TB_TRY_VOID(conn->exec_batch("PRAGMA cache_size = -256"));
    // Most starts find every script applied: one read of the ledger answers
    // that, and the scripts are neither copied out of the program nor asked
    // after one by one.
    if (!every_migration_applied(*conn)) {
        TB_TRY(auto list, migration_list());
        TB_TRY_VOID(run_migrations(*conn, list));
    }
    TB_TRY(conn, seed_and_note(std::move(conn), data_dir));
    // Nor are the seeding's pages read again by what a start does next.
    sqlite3_db_release_memory(conn->raw());
    TB_TRY_VOID(conn->exec_batch("PRAGMA cache_size = " + std::to_string(cache_size)));
    give_back_freed_memory();
    record_start_with_nothing_new(data_dir);
    return conn;
}

}  // namespace tb::db
