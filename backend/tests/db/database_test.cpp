// Start-up of the database against a real file: migrations, the ledger, the
// live schema against the expected lists, seeding and its idempotence.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/app_meta.hpp"
#include "db/database.hpp"
#include "db/row_readers.hpp"
#include "db/seed.hpp"
#include "db/seed_texts.hpp"
#include "modules/leasehold_mud/db/seeds.hpp"
#include "support/database_start.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace tb;
using namespace tb::db;
using tbtest::count_rows;
using tbtest::start_database;
using tbtest::TempDir;

namespace {

// A line break inside a value (a default text of several lines) is written
// "\\x0a", so each entry keeps to one line of the lists and reads apart from
// a text holding a backslash and an "n".
std::string cell(const Row& r, int i) {
    // A NULL cell is written as \N before the text is read, so a column with no default reads
    // apart from one whose default is an empty text. The expected lists have to write nulls the
    // same way, because lines are compared as whole strings.
    if (r.is_null(i)) return "\\N";
    std::string out;
    // Just the line feed is rewritten; a tab or backslash in the value passes through as it is. A
    // value of "a", a line break and "b" becomes the six characters a\x0ab.
    for (char ch : r.text(i)) out += ch == '\n' ? std::string("\\x0a") : std::string(1, ch);
    return out;
}

// The live schema in the expected lists' tab-separated form.
std::set<std::string> live_schema(Connection& c) {
    std::set<std::string> out;
    // SQLite's own tables, such as sqlite_sequence, are left out: the engine makes them, no
    // migration script does, so the expected lists need not name them.
    auto tables = c.query_all<std::string>(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
        [](const Row& r) { return r.text(0); });
    // A failure is recorded with EXPECT because googletest's ASSERT macros return without a value,
    // and so do not compile in a function that returns one.
    EXPECT_TRUE(tables.ok());
    for (const auto& t : *tables) {
        (void)c.query("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)", [&](const Row& r) {
            // The fields are the table, the column's position, name, type, not-null flag, default
            // and place in the primary key. A first column "id TEXT PRIMARY KEY" of probe_half
            // gives column, probe_half, 0, id, TEXT, 0, \N, 1 with tabs between. As the position
            // is part of the line, a column that moves shows up as a difference too.
            out.insert("column\t" + t + "\t" + cell(r, 0) + "\t" + cell(r, 1) + "\t" + cell(r, 2) + "\t" + cell(r, 3) +
                       "\t" + cell(r, 4) + "\t" + cell(r, 5));
        }, t);
        // The index list is read to its end before the columns are asked for, so the second query
        // does not start inside the row callback of the first. Origin 'c' keeps the indexes made
        // by CREATE INDEX and drops those SQLite makes itself for PRIMARY KEY and UNIQUE
        // constraints.
        std::vector<std::array<std::string, 3>> idx;
        (void)c.query("SELECT name, \"unique\", partial FROM pragma_index_list(?1) WHERE origin = 'c'",
                      [&](const Row& r) { idx.push_back({r.text(0), cell(r, 1), cell(r, 2)}); }, t);
        for (const auto& [name, uniq, partial] : idx) {
            // Columns are joined in their order within the index, so an index on (a, b) gives
            // "a,b" and differs from one on (b, a). An indexed expression has no column name and
            // comes out as \N.
            std::string cols;
            (void)c.query("SELECT name FROM pragma_index_info(?1) ORDER BY seqno", [&](const Row& r) {
                cols += (cols.empty() ? "" : ",") + cell(r, 0);
            }, name);
            // The column list stands between the unique flag and the partial flag, unlike the
            // order in which the flags were selected. The partial flag says that the index has a
            // WHERE clause, not what that clause is, so a changed condition leaves this line the
            // same.
            out.insert("index\t" + t + "\t" + name + "\t" + uniq + "\t" + cols + "\t" + partial);
        }
        (void)c.query("SELECT \"from\", \"table\", \"to\", on_delete FROM pragma_foreign_key_list(?1)", [&](const Row& r) {
            // One line is made for each column of a foreign key: the column, the table it refers
            // to, the column there and the ON DELETE action. A key declared without naming the
            // target column reads \N in that place. The ON UPDATE action is not recorded.
            out.insert("fk\t" + t + "\t" + cell(r, 0) + "\t" + cell(r, 1) + "\t" + cell(r, 2) + "\t" + cell(r, 3));
        }, t);
    }
    return out;
}

// Builds the counterpart of live_schema from the .tsv files: their lines are merged into one set,
// so it does not matter how the schema is divided among the files or in which order the folder
// lists them.
std::set<std::string> expected_schema() {
    std::set<std::string> out;
    // TB_TESTS_DIR has to be defined by the build as a string with the folder of the tests. The
    // iterator throws when the expected_schema folder is not there, which fails the calling test.
    for (const auto& e : fs::directory_iterator(fs::path(TB_TESTS_DIR) / "db" / "expected_schema")) {
        if (e.path().extension() != ".tsv") continue;
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            // A file saved with Windows line endings leaves a carriage return at the end of each
            // line getline returns. It has to go before the test for empty lines, or a blank line
            // would enter the set as an entry of its own, and before the insert, or no line would
            // match the live schema.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Blank lines and lines starting with "#" are notes for the reader of the list, not
            // schema entries.
            if (line.empty() || line[0] == '#') continue;
            out.insert(line);
        }
    }
    return out;
}

// Every row of every table, for "nothing changed" comparisons.
std::string full_dump(Connection& c) {
    // The result is one text, so two states of a database compare with a single EXPECT_EQ. Times
    // and version numbers are part of it: a step that rewrites a row with the same content but a
    // new updated_at changes the dump.
    std::ostringstream os;
    auto tables = c.query_all<std::string>(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
        [](const Row& r) { return r.text(0); });
    for (const auto& t : *tables) {
        // The heading is written for an empty table as well, so a table that is added or dropped
        // changes the dump even when it has no rows.
        os << "## " << t << "\n";
        // Rows are collected and sorted before they are written, because a SELECT without ORDER BY
        // promises no order. The table name goes into the statement in quotes, since SQLite binds
        // values and not names.
        std::vector<std::string> rows;
        (void)c.query("SELECT * FROM \"" + t + "\"", [&](const Row& r) {
            std::string line;
            // A tab follows each cell, so values cannot run together: "ab" beside an empty text
            // reads differently from "a" beside "b". The cell helper keeps NULL apart from an
            // empty text here too.
            for (int i = 0; i < r.column_count(); ++i) line += cell(r, i) + "\t";
            rows.push_back(line);
        });
        std::sort(rows.begin(), rows.end());
        for (const auto& l : rows) os << l << "\n";
    }
    return os.str();
}

}  // namespace

// Starts in a folder whose parent does not exist either, then checks the result from three sides:
// the ledger against the script list, the recorded time, and the whole schema against the expected
// lists in both directions.
TEST(DbStartup, FreshStartRecordsAllVersionsAndMatchesExpectedSchema) {
    TempDir dir;
    auto c = start_database(dir.path() / "nested" / "data");
    ASSERT_TRUE(c);
    EXPECT_TRUE(fs::exists(dir.path() / "nested" / "data" / "tollbrae.db"));
    auto versions = c->query_all<std::string>("SELECT version FROM schema_migrations ORDER BY version",
                                              [](const Row& r) { return r.text(0); });
    ASSERT_TRUE(versions.ok());
    // The core's scripts and the tools' own, each recorded once.
    auto all = migration_list();
    ASSERT_TRUE(all.ok());
    // The expected number comes from the script list itself, so a new script needs no change here.
    // The name of the last version two lines down is written out and does need one.
    ASSERT_EQ(versions->size(), all->size());
    EXPECT_EQ(versions->front(), "001_core");
    // The versions are sorted as text. Numbers padded to three digits make that the same as
    // numeric order, so this is the script with the highest number, whatever its place in the run.
    EXPECT_EQ(versions->back(), "055_ca_settings_line_breaks");
    // This looks for exactly the name "002_x". The next test looks for the prefix "002" under
    // whatever name.
    EXPECT_EQ(std::count(versions->begin(), versions->end(), "002_x"), 0);
    auto applied = c->scalar_text("SELECT applied_at FROM schema_migrations WHERE version = '001_core'");
    // Two things are checked: that the query ran, and that it gave a value other than NULL. The
    // text then lies behind both, which is why it is read with two stars below.
    ASSERT_TRUE(applied.ok() && *applied);
    EXPECT_TRUE(parse_rfc3339(**applied).has_value()) << **applied;
    // The time has to parse as RFC 3339 and also spell its offset as +00:00. A "Z" would mean the
    // same moment but is not the stored form.
    EXPECT_NE((*applied)->find("+00:00"), std::string::npos);

    auto live = live_schema(*c);
    auto want = expected_schema();
    // Without a line in the expected lists, the whole live schema would be reported as extra.
    // Stopping here points at the lists instead.
    ASSERT_FALSE(want.empty());
    std::vector<std::string> missing, extra;
    // std::set_difference needs both ranges sorted, which the sets give. The first call finds what
    // is expected and absent, the second, with the ranges swapped, what is live and not listed; a
    // changed column therefore appears once in each.
    std::set_difference(want.begin(), want.end(), live.begin(), live.end(), std::back_inserter(missing));
    std::set_difference(live.begin(), live.end(), want.begin(), want.end(), std::back_inserter(extra));
    // At most 40 lines are printed, so that a large mismatch stays readable. The messages below
    // give the full number beside them.
    auto show = [](const std::vector<std::string>& v) {
        std::string s;
        for (std::size_t i = 0; i < v.size() && i < 40; ++i) s += "  " + v[i] + "\n";
        return s;
    };
    EXPECT_TRUE(missing.empty()) << missing.size() << " expected but not live:\n" << show(missing);
    EXPECT_TRUE(extra.empty()) << extra.size() << " live but not expected:\n" << show(extra);

    // The start records the folder it was given, so other code can learn the data folder from the
    // database.
    EXPECT_EQ(get_app_meta(*c, "app_data_dir"), (dir.path() / "nested" / "data").string());
}

// The versions earlier releases recorded, in the order they ran. Installed
// databases hold these names in their ledger: a script renamed or moved in
// the order would run again there (and an ALTER TABLE ... ADD COLUMN would
// stop the start), so a new database records each of them, in this order,
// with the later scripts and the tools' own in between.
TEST(DbStartup, TheReleasedVersionsAreRecordedInTheirOrder) {
    const std::vector<std::string> released = {
        "001_core",
        "003_contract_for_sale",
        "004_pra_builder",
        "005_stamp_duty",
        "006_requisitions_on_title",
        "007_case_hub_profiles",
        "008_matter_links_file_versions",
        "009_closing_statement",
        "010_searches_due_diligence",
        "011_matter_intake",
        "012_court_bundle",
        "013_inheritance_tax",
        "014_undertakings_register",
        "015_deadline_diary",
        "016_client_account",
        "017_letters_notices",
        "018_statutory_declarations",
        "019_leasehold_mud",
        "020_will_drafter",
        "021_time_billing",
        "022_title_defects_resolver",
        "023_agricultural_farm",
        "024_family_law_separation",
        "025_cloud_ready",
        "026_v2_uplift",
        "027_clients",
        "028_firm_templates",
        "029_official_forms",
        "030_official_forms_wave2",
        "031_template_owner_and_affidavit",
        "032_completion_spine",
        "033_client_portal",
        "034_payment_requests",
        "035_precedent_governance",
        "036_official_forms_waves4_5",
        "037_document_production",
        "038_lr_form_2_url",
        "039_official_forms_fetch_tiers",
        "040_release_honesty",
        "041_firm_compliance",
    };
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // The ledger's rows in the order the start applied them.
    auto ran = c->query_all<std::string>("SELECT version FROM schema_migrations ORDER BY rowid",
                                         [](const Row& r) { return r.text(0); });
    ASSERT_TRUE(ran.ok());
    // Walking the ledger and keeping just the released names preserves the order they ran in. A
    // ledger of A, X, B with A and B released gives A, B and passes; a name that is missing,
    // recorded twice or moved makes the lists differ. Sorting by version here would hide a move.
    std::vector<std::string> released_as_ran;
    for (const auto& v : *ran)
        if (std::find(released.begin(), released.end(), v) != released.end()) released_as_ran.push_back(v);
    EXPECT_EQ(released_as_ran, released);
    // The number 002 has no script: neither the released list nor the ledger may hold a version
    // that begins with it.
    EXPECT_EQ(std::count_if(ran->begin(), ran->end(), [](const std::string& v) { return v.starts_with("002"); }), 0);
}

TEST(DbStartup, SecondStartChangesNothing) {
    TempDir dir;
    std::string before;
    {
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        // The dump is taken after the first start has finished its seeding. The inner block then
        // closes that connection, so the second start opens the file as a new run of the program
        // would.
        before = full_dump(*c);
    }
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // Times are part of the dump, so a seeding step that wrote its rows again at the second start
    // would fail here even if their content were the same.
    EXPECT_EQ(full_dump(*c), before);
}

// The undertakings script guards every statement, so running it again over a
// database in use (a matter with an undertaking and its attachment, the
// seeded settings and templates) leaves the schema and every row as they were.
TEST(DbStartup, TheUndertakingsScriptRunAgainChangesNothing) {
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // The matter goes in first because the connection enforces foreign keys, then the undertaking
    // that belongs to it, then the attachment that names both. With these rows present, a
    // statement that dropped and rebuilt a table would lose data the dump can see.
    ASSERT_TRUE(c->exec_batch(
                    "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) "
                    "VALUES ('m1', 'T', 't', 'x', 'x');"
                    "INSERT INTO ur_undertakings (id, matter_id, created_at, updated_at) VALUES ('u1', 'm1', 'x', 'x');"
                    "INSERT INTO ur_attachments (id, matter_id, undertaking_id, created_at, updated_at) "
                    "VALUES ('a1', 'm1', 'u1', 'x', 'x')")
                    .ok());
    auto all = migration_list();
    ASSERT_TRUE(all.ok());
    // The script is found by its version rather than by its place in the list, which shifts when
    // scripts are added. The check below keeps the iterator from being used when the name is not
    // there.
    const auto script = std::find_if(all->begin(), all->end(),
                                     [](const Migration& m) { return m.version == "014_undertakings_register"; });
    ASSERT_NE(script, all->end());
    // Compares the CREATE statements themselves, which live_schema does not do. Indexes SQLite
    // makes for constraints have no SQL text; IFNULL is needed because joining with NULL gives
    // NULL, and the entry would lose its type and name.
    auto schema = [&] {
        return c->query_all<std::string>("SELECT type || '|' || name || '|' || IFNULL(sql, '') FROM sqlite_master "
                                         "ORDER BY type, name",
                                         [](const Row& r) { return r.text(0); });
    };
    const auto schema_before = schema();
    ASSERT_TRUE(schema_before.ok());
    const std::string rows_before = full_dump(*c);

    // The script is run straight on the connection. A normal start would skip it, since the ledger
    // already holds its version, and so would prove nothing about the script itself.
    auto again = c->exec_batch(script->script);
    ASSERT_TRUE(again.ok()) << again.error().message();
    const auto schema_after = schema();
    ASSERT_TRUE(schema_after.ok());
    EXPECT_EQ(*schema_after, *schema_before);
    EXPECT_EQ(full_dump(*c), rows_before);
}

// The first start in a new UTC year adds that year's reference counter at
// "0"; the counters of earlier years, and the number they reached, stay.
TEST(DbStartup, ANewYearsFirstStartAddsItsCounterAndKeepsEarlierOnes) {
    TempDir dir;
    const std::string year = current_utc_year();
    // For a year of "2030" this gives "2029". The year comes from the same function the start
    // uses, in UTC, so a local date that differs around New Year does not matter.
    const std::string last_year = std::to_string(std::stoi(year) - 1);
    {
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        // As last year's last start left it.
        ASSERT_TRUE(c->execute("DELETE FROM app_meta WHERE key = ?1", "matter_ref_" + year).ok());
        // The value 57 differs from the starting "0", so a start that reset earlier counters would
        // be noticed.
        ASSERT_TRUE(set_app_meta(*c, "matter_ref_" + last_year, "57").ok());
    }
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    EXPECT_EQ(get_app_meta(*c, "matter_ref_" + year), "0");
    EXPECT_EQ(get_app_meta(*c, "matter_ref_" + last_year), "57");
    // In LIKE an underscore matches any one character; the ESCAPE clause makes the two underscores
    // literal. The count of two leaves room for this year's and last year's counters and nothing
    // else.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM app_meta WHERE key LIKE 'matter\\_ref\\_%' ESCAPE '\\'"), 2);
}

TEST(DbStartup, FailedMigrationLeavesNothingAndNextStartCompletes) {
    TempDir dir;
    auto list = migration_list();
    ASSERT_TRUE(list.ok());
    std::vector<Migration> broken = *list;
    // The first two statements succeed and the third fails, so the checks below see whether the
    // work already done by the script is undone. One of the two makes a table and the other alters
    // an existing one, so both kinds of change are covered.
    broken.push_back({"042_probe",
                      "CREATE TABLE probe_half (id TEXT PRIMARY KEY);\n"
                      "ALTER TABLE matters ADD COLUMN probe_col TEXT;\n"
                      "INSERT INTO no_such_table VALUES (1);"});
    // The scripts before the probe are the real ones and run first, so the failure comes at the
    // very end of an otherwise complete migration.
    auto r = setup_database(dir.path(), broken);
    ASSERT_FALSE(r.ok());
    // The message has to carry both the cause SQLite gives and the version of the script, so that
    // a failed start can be traced from the message alone.
    EXPECT_NE(r.error().message().find("no_such_table"), std::string::npos) << r.error().message();
    EXPECT_NE(r.error().message().find("042_probe"), std::string::npos) << r.error().message();

    // The file is opened as a plain connection, without migrating or seeding, so the checks see
    // exactly what the failed start left behind.
    auto c = Connection::open(dir.path() / "tollbrae.db");
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'probe_half'"), 0);
    EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM pragma_table_info('matters') WHERE name = 'probe_col'"), 0);
    // The scripts that ran before the failing one stay recorded: the ledger holds as many rows as
    // the real list, without the probe. This shows that a failure undoes its own script and not
    // the whole run.
    const auto core = static_cast<std::int64_t>(list->size());
    EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM schema_migrations"), core);
    EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM schema_migrations WHERE version = '042_probe'"), 0);
    // Closes the connection before the next start opens the same file.
    c->reset();

    // The mended script repeats the two statements that had succeeded. Neither guards itself with
    // IF NOT EXISTS, so a leftover table or column from the first attempt would make this start
    // fail.
    broken.back().script = "CREATE TABLE probe_half (id TEXT PRIMARY KEY);\nALTER TABLE matters ADD COLUMN probe_col TEXT;";
    auto again = setup_database(dir.path(), broken);
    ASSERT_TRUE(again.ok()) << again.error().message();
    EXPECT_EQ(count_rows(**again, "SELECT COUNT(*) FROM schema_migrations"), core + 1);
    EXPECT_EQ(count_rows(**again, "SELECT COUNT(*) FROM pragma_table_info('matters') WHERE name = 'probe_col'"), 1);
}

// The first script that fails ends the run: the scripts after it are not
// tried, so none of them is half applied behind the one that failed.
TEST(DbStartup, AFailingScriptLeavesTheScriptsAfterItUntried) {
    TempDir dir;
    auto list = migration_list();
    ASSERT_TRUE(list.ok());
    std::vector<Migration> broken = *list;
    broken.push_back({"042_probe", "INSERT INTO no_such_table VALUES (1);"});
    // This script would succeed if it were tried, so a missing probe_after table can only mean
    // that the run ended at the script before it.
    broken.push_back({"043_after_probe", "CREATE TABLE probe_after (id TEXT PRIMARY KEY);"});
    ASSERT_FALSE(setup_database(dir.path(), broken).ok());

    auto c = Connection::open(dir.path() / "tollbrae.db");
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'probe_after'"), 0);
    // The pattern matches both probe versions, 042_probe and 043_after_probe, and thereby checks
    // that neither the failed script nor the untried one was recorded.
    EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM schema_migrations WHERE version LIKE '04%probe'"), 0);
}

TEST(DbStartup, OlderDatabaseGetsOnlyTheMissingScripts) {
    TempDir dir;
    { ASSERT_TRUE(start_database(dir.path())); }
    {
        auto c = Connection::open(dir.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        // Pretend the last script never ran; its CREATE ... IF NOT EXISTS reruns cleanly.
        ASSERT_TRUE((*c)->exec_batch("DELETE FROM schema_migrations WHERE version = '042_matters_updated_at_index';"
                                     "INSERT INTO schema_migrations VALUES ('999_unknown', 'x')").ok());
    }
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    auto all = migration_list();
    ASSERT_TRUE(all.ok());
    // With N scripts the ledger held N rows. Removing one and adding the unknown version keeps it
    // at N, and the start then records the missing script again, giving N + 1. An unknown version
    // is neither removed nor a reason to stop.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM schema_migrations"), static_cast<std::int64_t>(all->size()) + 1);
}

TEST(DbStartup, UnwritableFolderIsAnIoError) {
    TempDir dir;
    fs::create_directories(dir.path());
    // A plain file stands where a parent folder is needed, so creating the folder fails for every
    // user. Taking away write permission would not do, since the root user may write regardless.
    std::ofstream(dir.path() / "file") << "x";
    auto r = open_database(dir.path() / "file" / "sub");
    ASSERT_FALSE(r.ok());
    // rfind with position 0 can match only at the start of the text, so this tests for the prefix
    // and leaves the system's own wording open.
    EXPECT_EQ(r.error().message().rfind("IO error: ", 0), 0u) << r.error().message();
}

// Every statement of the process runs with foreign keys enforced (the
// schema's cascades act), on a write-ahead log synced at its checkpoints; a
// file that is no database fails as the database's error.
TEST(DbStartup, TheConnectionEnforcesForeignKeysOnAWriteAheadLog) {
    TempDir dir;
    auto c = open_database(dir.path() / "data");
    ASSERT_TRUE(c.ok()) << c.error().message();
    // Each setting is read back as a number. The journal mode is a text, so it is compared inside
    // the statement, which gives 1 when it is "wal" and 0 otherwise.
    const tbtest::CountCase settings[] = {
        {"PRAGMA foreign_keys", 1},
        {"SELECT journal_mode = 'wal' FROM pragma_journal_mode", 1},
        {"PRAGMA synchronous", 1},  // NORMAL
    };
    tbtest::expect_counts(**c, settings);
    c->reset();

    fs::create_directories(dir.path() / "other");
    // The file is filled with 4096 bytes that do not begin with SQLite's header. An empty file
    // would not do: SQLite takes one as a new, empty database and opens it.
    std::ofstream(dir.path() / "other" / "tollbrae.db") << std::string(4096, 'x');
    auto bad = open_database(dir.path() / "other");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message().rfind("Database error: ", 0), 0u) << bad.error().message();
}

// The practice's data is its user's only: a new folder and an older one left
// open to others both end up 0700, the database and its journals 0600.
TEST(DbStartup, DataFolderAndDatabaseAreOwnerOnly) {
    TempDir dir;
    const fs::path fresh = dir.path() / "new" / "tollbrae";
    const fs::path older = dir.path() / "older";
    fs::create_directories(older);
    // The older folder starts as 0755, readable and open to every user of the machine, so the
    // start has to narrow an existing folder and not just create a new one with the right mode.
    fs::permissions(older, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    // An empty file counts as an empty database to SQLite, so the start goes through on it. The
    // next statement sets it to 0644, readable by others, and the start has to narrow that as
    // well.
    std::ofstream(older / "tollbrae.db").close();
    fs::permissions(older / "tollbrae.db", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                               fs::perms::others_read);
    for (const fs::path& folder : {fresh, older}) {
        auto c = setup_database(folder);
        ASSERT_TRUE(c.ok()) << c.error().message();
        // The write makes sure the write-ahead log and its shared-memory file are in use. The
        // connection has to stay open during the checks below, because SQLite removes both files
        // when the last connection closes in the ordinary way.
        ASSERT_TRUE(c.value()->exec_batch("CREATE TABLE probe (x); INSERT INTO probe VALUES (1);").ok());
        // The mask keeps the nine read, write and execute bits and drops the others, such as the
        // set-group-id bit a folder may inherit from its parent.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
        for (const char* name : {"tollbrae.db", "tollbrae.db-wal", "tollbrae.db-shm"}) {
            ASSERT_TRUE(fs::exists(folder / name)) << name;
            EXPECT_EQ(fs::status(folder / name).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write)
                << folder / name;
        }
    }
}

TEST(DbSeed, FreshCountsMatchTheLibraries) {
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // Each entry pairs a statement giving one number with the number expected, and a change to a
    // seeded library needs its count changed here. On a text, length() counts characters; on a
    // text cast to a blob it counts bytes, so the cover letter of 104 is measured in characters
    // and the one of 652 in bytes.
    const tbtest::CountCase cases[] = {
        {"SELECT COUNT(*) FROM profiles", 2},
        {"SELECT COUNT(*) FROM settings", 1},
        {"SELECT COUNT(*) FROM firms WHERE id = 'firm-default' AND name = 'Kesterby & Partners Solicitors' AND slug = 'kesterby-partners'", 1},
        {"SELECT COUNT(*) FROM firm_members WHERE role = 'master' AND profile_id = 'profile-master'", 1},
        {"SELECT COUNT(*) FROM firm_members WHERE role = 'solicitor' AND profile_id = 'profile-velmor'", 1},
        {"SELECT COUNT(*) FROM branding WHERE primary_color = '#1e3a5f' AND house_style_docx_path IS NULL", 1},
        {"SELECT COUNT(*) FROM app_meta WHERE key = 'onboarding_complete' AND value = '0'", 1},
        {"SELECT COUNT(*) FROM app_meta WHERE key LIKE 'matter_ref_%' AND value = '0'", 1},
        {"SELECT COUNT(*) FROM cfs_special_conditions", 10},
        {"SELECT COUNT(*) FROM cfs_search_templates", 15},
        {"SELECT COUNT(*) FROM pra_settings", 1},
        {"SELECT COUNT(*) FROM pra_checklist_items WHERE matter_id IS NULL", 8},
        {"SELECT COUNT(*) FROM pra_custom_templates", 1},
        {"SELECT COUNT(*) FROM sd_settings", 1},
        {"SELECT COUNT(*) FROM rot_settings", 1},
        {"SELECT COUNT(*) FROM rot_common_replies WHERE id LIKE 'seed_%'", 20},
        {"SELECT COUNT(*) FROM cs_settings", 1},
        {"SELECT COUNT(*) FROM sdd_settings", 1},
        {"SELECT COUNT(*) FROM sdd_common_issues", 15},
        {"SELECT COUNT(*) FROM intake_settings", 1},
        {"SELECT COUNT(*) FROM intake_templates", 11},
        {"SELECT COUNT(*) FROM cb_settings", 1},
        {"SELECT COUNT(*) FROM cb_templates", 9},
        {"SELECT COUNT(*) FROM it_settings", 1},
        {"SELECT COUNT(*) FROM ur_settings", 1},
        {"SELECT COUNT(*) FROM ur_templates", 12},
        {"SELECT COUNT(*) FROM dd_settings", 1},
        {"SELECT COUNT(*) FROM dd_issue_library", 6},
        {"SELECT COUNT(*) FROM dd_suggestion_templates", 5},
        {"SELECT COUNT(*) FROM ca_settings", 1},
        {"SELECT COUNT(*) FROM ca_bank_accounts WHERE name = 'Client Account' AND is_default_client_account = 1 AND iban IS NULL", 1},
        {"SELECT COUNT(*) FROM lng_settings", 1},
        {"SELECT COUNT(*) FROM lng_templates WHERE is_system = 1", 26},
        {"SELECT COUNT(*) FROM sda_settings", 1},
        {"SELECT COUNT(*) FROM sda_templates WHERE is_system = 1", 10},
        {"SELECT COUNT(*) FROM lmud_templates", 13},
        {"SELECT COUNT(*) FROM wd_templates", 10},
        {"SELECT COUNT(*) FROM fls_templates", 10},
        {"SELECT COUNT(*) FROM fls_settings WHERE auto_attach_to_new_matters = 0", 1},
        {"SELECT COUNT(*) FROM trb_settings", 1},
        {"SELECT COUNT(*) FROM trb_templates", 7},
        {"SELECT COUNT(*) FROM trb_staff_members", 2},
        // The built-ins are written at one time, later than the settings row's,
        // and the blank slot at its own, later one.
        {"SELECT COUNT(DISTINCT created_at) FROM trb_templates WHERE template_key <> 'custom_blank'", 1},
        {"SELECT COUNT(*) FROM trb_settings s, trb_templates t WHERE t.template_key = 'invoice_standard' AND "
         "t.created_at > s.updated_at AND t.updated_at = t.created_at",
         1},
        {"SELECT COUNT(*) FROM trb_templates b, trb_templates t WHERE b.template_key = 'custom_blank' AND "
         "t.template_key = 'invoice_standard' AND b.created_at > t.created_at AND b.updated_at = b.created_at", 1},
        {"SELECT COUNT(*) FROM tdr_settings", 1},
        {"SELECT COUNT(*) FROM tdr_templates", 7},
        {"SELECT COUNT(*) FROM tdr_common_library", 15},
        {"SELECT COUNT(*) FROM aft_settings", 1},
        {"SELECT COUNT(*) FROM aft_templates WHERE template_key = 'investigation_report' AND title = 'Farm transaction investigation report'", 1},
        {"SELECT COUNT(*) FROM aft_common_library WHERE library_key = 'ins_farm_trans'", 1},
        // Seeded texts hold real line breaks, not the SQL "\n" pairs of the column defaults.
        {"SELECT COUNT(*) FROM rot_settings WHERE instr(chase_template, char(10)) > 0 AND instr(chase_template, '\\n') = 0", 1},
        {"SELECT COUNT(*) FROM pra_settings WHERE length(cover_letter_template) = 104", 1},
        // Each step writes its rows at one time.
        {"SELECT COUNT(DISTINCT created_at) FROM (SELECT created_at FROM firms UNION ALL SELECT created_at FROM firm_members)", 1},
        {"SELECT COUNT(*) FROM pra_custom_templates WHERE length(CAST(content AS BLOB)) = 652", 1},
    };
    tbtest::expect_counts(*c, cases);

    auto json = c->scalar_text("SELECT data_json FROM settings WHERE id = 'default'");
    ASSERT_TRUE(json.ok() && *json);
    // This fixes the compact form and the order of the first keys, not just their values. The next
    // check does the same for the data_safety part, wherever it stands in the document.
    EXPECT_EQ((*json)->rfind("{\"firm\":{\"firm_name\":\"\",\"address_line1\":\"\"", 0), 0u) << **json;
    EXPECT_NE((*json)->find("\"data_safety\":{\"enabled\":true,\"folder_path\":null,\"keep_versions\":30,\"auto_backup_hours\":12}}"),
              std::string::npos);
    auto rules = c->scalar_text("SELECT auto_log_rules_json FROM trb_settings");
    ASSERT_TRUE(rules.ok() && *rules);
    // Parsing throws on text that is not JSON, which fails the test, so this checks that the
    // stored rules are well formed as well as that there are 14 of them.
    EXPECT_EQ(nlohmann::json::parse(**rules).size(), 14u);
}

// The texts a new installation's settings rows start with, as each tool
// seeds them (line breaks real, not the "\n" pairs of a column default), and
// the searches tool's library of common issues in its order.
TEST(DbSeed, EachToolsSettingsStartWithItsOwnTextsAndTheSearchesLibraryInOrder) {
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // Some statements join several columns into one text with bars between. Joining with NULL
    // gives NULL for the whole, so the legal fee goes through COALESCE and an unset one reads
    // "none". The VAT rate reads 23.0 because it is stored as a real number.
    struct Case {
        const char* sql;
        const char* text;
    } cases[] = {
        {"SELECT disclaimer_text FROM cs_settings",
         "Indicative calculation only \u2014 subject to completion agreement, lender redemption statement, and "
         "solicitor verification."},
        {"SELECT cover_note_template || '|' || default_vat_rate || '|' || disbursements_template_json || '|' || "
         "COALESCE(default_legal_fee, 'none') FROM cs_settings",
         "|23.0|[]|none"},
        {"SELECT default_mode || '|' || default_reminder_days FROM sdd_settings", "quick|14"},
        {"SELECT status_certificate_template FROM sdd_settings",
         "SEARCHES & DUE DILIGENCE STATUS CERTIFICATE\n\nMatter: {{matter_reference}}\nProperty: "
         "{{property_address}}\n\nWe certify that the searches listed below have been ordered and reviewed to the "
         "best of our knowledge as at {{date}}.\n\n{{search_summary}}\n\nYours faithfully,"},
        {"SELECT cover_note_template FROM sdd_settings",
         "Dear Sirs,\n\nPlease find enclosed the due diligence summary and search results for the above "
         "matter.\n\nYours faithfully,"},
        {"SELECT chase_letter_template FROM sdd_settings",
         "Dear Sirs,\n\nWe refer to the above matter and note that the following searches remain "
         "outstanding:\n\n{{outstanding_searches}}\n\nWe would be obliged if you could expedite delivery of the "
         "results at your earliest convenience.\n\nYours faithfully,"},
        {"SELECT engagement_letter_template FROM intake_settings",
         "Dear {{client_name}},\n\nWe are pleased to act for you in connection with {{matter_description}} (Ref: "
         "{{matter_reference}}).\n\n{{fee_summary}}\n\nYours faithfully,\n{{firm_name}}"},
        {"SELECT terms_of_business_template FROM intake_settings",
         "TERMS OF BUSINESS\n\nMatter: {{matter_description}}\nReference: {{matter_reference}}\n\n{{payment_terms}}"},
        {"SELECT client_info_sheet_template FROM intake_settings",
         "MATTER INFORMATION SHEET\n\nClient: {{client_name}}\nProperty: {{property_address}}\nMatter type: "
         "{{matter_type}}"},
        {"SELECT file_opening_checklist_template FROM intake_settings",
         "INTERNAL FILE OPENING CHECKLIST\n\n[ ] Client ID verified\n[ ] AML risk: {{aml_risk_level}}"},
        {"SELECT disclaimer_text FROM intake_settings",
         "This tool assists with matter intake and document drafting only. It does not constitute legal advice, AML "
         "compliance certification, or conflict checking."},
        {"SELECT index_template FROM cb_settings",
         "COURT BUNDLE INDEX\n\nMatter: {{matter_reference}}\nCourt: {{court_name}}\nHearing: "
         "{{hearing_date}}\n\n{{index_table}}"},
        {"SELECT cover_template FROM cb_settings",
         "COURT BUNDLE\n\n{{matter_title}}\nReference: {{matter_reference}}\n\nPrepared by {{firm_name}}\n{{date}}"},
        {"SELECT disclaimer_text FROM cb_settings",
         "This bundle is prepared for court filing purposes. Verify all pagination and exhibit references before "
         "submission."},
        {"SELECT disclaimer_text FROM it_settings",
         "This tool assists with CAT and probate preparation only. Verify all calculations with Revenue and seek "
         "professional advice."},
        {"SELECT executor_disclaimer_text FROM it_settings",
         "This summary is for information only and does not constitute tax or legal advice."},
        {"SELECT payment_reference_template FROM it_settings", "{{matter_reference}} \u2014 CAT"},
        {"SELECT reconciliation_template FROM ca_settings",
         "CLIENT ACCOUNT RECONCILIATION\n\nPeriod: {{period}}\n\n{{disclaimer}}"},
        {"SELECT ledger_template FROM ca_settings",
         "CLIENT LEDGER STATEMENT\n\nMatter: {{matter_reference}}\nClient: {{client_name}}\n\n{{ledger_lines}}\n\n"
         "Balance: {{balance}}\n\n{{disclaimer}}"},
        {"SELECT voucher_template FROM ca_settings", "VOUCHER\n\nDate: {{date}}\nAmount: {{amount}}\n\n{{disclaimer}}"},
        {"SELECT year_end_template FROM ca_settings", "YEAR-END SUMMARY\n\n{{disclaimer}}"},
        {"SELECT trust_summary_template FROM ca_settings", "TRUST ACCOUNT SUMMARY\n\n{{disclaimer}}"},
        {"SELECT disclaimer_text FROM fls_settings",
         "This tool assists with drafting separation agreements and consent orders under Irish family law for "
         "educational purposes only. All documents, calculations and risk assessments must be reviewed by a "
         "qualified solicitor. Generated content does not constitute legal advice and is not a substitute for "
         "professional family law advice."},
    };
    // A NULL text fails apart from a wrong one: the first check stops the test and names the
    // statement, while the second lets the remaining texts be compared too.
    for (const auto& k : cases) {
        auto text = c->scalar_text(k.sql);
        ASSERT_TRUE(text.ok() && *text) << k.sql;
        EXPECT_EQ(**text, k.text) << k.sql;
    }
    auto issues = c->query_all<std::string>(
        "SELECT sort_order || '|' || id || '|' || category || '|' || title || '|' || risk_level FROM "
        "sdd_common_issues ORDER BY sort_order",
        [](const Row& r) { return r.text(0); });
    ASSERT_TRUE(issues.ok());
    // The whole list is compared at once, so a missing, extra or reordered issue fails. Issue 10
    // coming after 9 shows that sort_order sorts as a number; as text it would follow 1.
    EXPECT_EQ(*issues, (std::vector<std::string>{
                           "1|seed_planning_enforcement|planning|Planning enforcement notice|red",
                           "2|seed_lis_pendens|title|Lis pendens registered|red",
                           "3|seed_rates_arrears|local_authority|Rates arrears|amber",
                           "4|seed_flood_zone|environment|Flood zone / OPW risk|amber",
                           "5|seed_defective_grant|title|Defective grant / title defect|red",
                           "6|seed_judgment_registered|title|Judgment registered|red",
                           "7|seed_mud_arrears|management|MUD / management arrears|amber",
                           "8|seed_nppr_unpaid|tax|NPPR charge unpaid|amber",
                           "9|seed_lpt_arrears|tax|LPT arrears|amber",
                           "10|seed_unauthorised_works|planning|Unauthorised development|red",
                           "11|seed_environmental_contamination|environment|Environmental contamination|red",
                           "12|seed_boundary_discrepancy|title|Boundary / mapping discrepancy|amber",
                           "13|seed_lease_term_short|leasehold|Short lease term|amber",
                           "14|seed_cro_dissolution|title|Company vendor \u2014 strike-off risk|red",
                           "15|seed_irish_water_arrears|local_authority|Irish Water arrears|amber",
                       }));
}

// The intake tool's matter-type templates as a new installation stores them:
// in their order, each tool and pack list as compact JSON in the order that
// finalising opens them.
TEST(DbSeed, TheIntakeTemplatesStartAsStoredRowsInTheirOrder) {
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    auto rows = c->query_all<std::string>(
        "SELECT sort_order || '|' || id || '|' || label || '|' || matter_type || '|' || primary_tool_id || '|' || "
        "mode_default || '|' || default_tool_ids_json || '|' || conditional_packs_json FROM intake_templates "
        "ORDER BY sort_order",
        [](const Row& r) { return r.text(0); });
    ASSERT_TRUE(rows.ok());
    // Two templates, the plain purchase and the purchase with sale, open the same tools in the
    // same order, so the list is written once and joined into both rows below.
    const std::string purchase_tools =
        R"(["contract-for-sale","requisitions-on-title","searches-due-diligence","stamp-duty","closing-statement",)"
        R"("matter-intake"])";
    // Raw string literals keep the JSON quotes readable without backslashes. Neighbouring literals
    // are joined by the compiler before the plus operators apply, so a row split over several
    // source lines is still one entry with no break in it.
    EXPECT_EQ(*rows,
              (std::vector<std::string>{
                  "10|residential_purchase|Residential Purchase|residential_purchase|contract-for-sale|quick|" +
                      purchase_tools + R"(|["conveyancing"])",
                  R"(20|residential_sale|Residential Sale|residential_sale|contract-for-sale|quick|)"
                  R"(["contract-for-sale","matter-intake"]|["conveyancing"])",
                  "30|purchase_and_sale|Purchase & Sale|purchase_and_sale|contract-for-sale|quick|" + purchase_tools +
                      R"(|["conveyancing"])",
                  R"(40|remortgage|Remortgage / Transfer|remortgage_transfer|pra-builder|quick|)"
                  R"(["pra-builder","stamp-duty","closing-statement","matter-intake"]|["conveyancing"])",
                  R"(50|probate_estate_sale|Probate Estate Sale|probate_estate_sale|contract-for-sale|full|)"
                  R"(["contract-for-sale","requisitions-on-title","searches-due-diligence","closing-statement",)"
                  R"("pra-builder","matter-intake"]|["conveyancing","probate"])",
                  R"(60|probate_administration|Probate Administration|probate_administration|pra-builder|full|)"
                  R"(["pra-builder","closing-statement","matter-intake"]|["probate"])",
                  R"(70|will_estate_planning|Will / Estate Planning|will_estate_planning|pra-builder|full|)"
                  R"(["pra-builder","matter-intake"]|["estate_planning"])",
                  R"(80|litigation|Litigation (General)|litigation_general|matter-intake|full|)"
                  R"(["matter-intake"]|["litigation"])",
                  R"(90|commercial_property|Commercial Property|commercial_property|contract-for-sale|full|)"
                  R"(["contract-for-sale","searches-due-diligence","stamp-duty","closing-statement","matter-intake"]|)"
                  R"(["conveyancing","commercial"])",
                  R"(100|family_law|Family Law|family_law|matter-intake|full|["matter-intake"]|["family"])",
                  R"(110|other|Other Matter|other|matter-intake|quick|["matter-intake"]|[])",
              }));
}

// The conveyancing tools' libraries as a new installation has them: in
// their order, under random version-4 ids (the replies under "seed_<key>"),
// each step's rows stamped with that step's one time.
TEST(DbSeed, TheConveyancingLibrariesStartInTheirOrderUnderOneTimeEachStep) {
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // Reading by rowid gives the order in which rows were inserted, and sort_order inside the text
    // shows that the two agree. Flags stand side by side without a bar: "10" at the end of a
    // condition is is_system 1 and is_archived 0, and "default10" is the category default,
    // required 1, completed 0.
    struct Case {
        const char* sql;
        std::vector<std::string> rows;
    } cases[] = {
        {"SELECT title || '|' || category || '|' || is_system || is_archived FROM cfs_special_conditions ORDER BY rowid",
         {"Vacant Possession|possession|10", "BER Certificate|ber|10", "Planning Compliance|planning|10",
          "Boundary Confirmation|title|10", "No Alterations|planning|10", "Service Charges|financial|10",
          "Local Property Tax|financial|10", "Mortgage Discharge|title|10", "Contents Exclusion|fixtures|10",
          "Insurance|insurance|10"}},
        {"SELECT sort_order || '|' || category || '|' || title || '|' || is_system FROM cfs_search_templates ORDER BY rowid",
         {"1|search|Land Registry folio search|1", "2|search|Planning search|1", "3|search|Revenue Commissioner search|1",
          "4|search|Sheriff and Revenue Sheriff search|1", "5|search|Compulsory Purchase Order search|1",
          "6|search|Lis pendens search|1", "7|search|Judgment search (Personal)|1", "8|search|Bankruptcy search|1",
          "9|search|Company search|1", "10|search|BER certificate verification|1", "11|requisition|Title requisitions|1",
          "12|requisition|Planning requisitions|1", "13|requisition|Boundary requisitions|1",
          "14|requisition|Service charge requisitions|1", "15|requisition|Vacant possession requisitions|1"}},
        {"SELECT sort_order || '|' || item_key || '|' || label || '|' || category || required || completed FROM "
         "pra_checklist_items WHERE matter_id IS NULL ORDER BY rowid",
         {"0|lr_form_17|LR Form 17 (completed & signed)|default10", "1|rod_form_1|ROD Form 1 (if applicable)|default10",
          "2|deed|Deed / Transfer Document|default10", "3|contract|Contract for Sale|default10",
          "4|planning|Planning Permission / Compliance|default10", "5|identity|Identity Verification|default10",
          "6|fees|Registration Fee Payment|default10", "7|cover_letter|Cover Letter|default10"}},
        {"SELECT name || '|' || template_type || '|' || is_default FROM pra_custom_templates",
         {"Standard PRA Cover Letter|cover_letter|1"}},
        {"SELECT sort_order || '|' || id || '|' || item_key || '|' || title || '|' || category || is_firm_default FROM "
         "rot_common_replies ORDER BY rowid",
         {"1|seed_title_clear|folio_copy|Clear registered title|general1",
          "2|seed_no_tenancy|tenancies_disclosed|No tenancy|general1",
          "3|seed_vacant_possession_reply|vacant_possession|Vacant possession confirmed|general1",
          "4|seed_planning_compliant|planning_permission|Planning compliant|general1",
          "5|seed_no_enforcement|planning_enforcement|No enforcement|general1",
          "6|seed_ber_supplied|ber_certificate|BER supplied|general1",
          "7|seed_lpt_paid|local_property_tax|LPT paid|general1", "8|seed_nppr_clear|nppr_charge|NPPR clear|general1",
          "9|seed_charges_discharged|charges_encumbrances|Charges discharged|general1",
          "10|seed_family_home_consent_given|family_home_consent|Spousal consent|general1",
          "11|seed_cgt_clearance|capital_gains_tax|CGT clearance|general1",
          "12|seed_vat_exempt|vat_status|VAT exempt|general1",
          "13|seed_no_lis_pendens|lis_pendens|No lis pendens|general1",
          "14|seed_services_connected|water_mains|Services connected|general1",
          "15|seed_no_boundary_dispute|boundaries|No boundary dispute|general1",
          "16|seed_management_fees_paid|service_charges|Management fees paid|general1",
          "17|seed_environmental_clear|environmental_search|Environmental clear|general1",
          "18|seed_ldi_clear|ldi_search|LDI clear|general1",
          "19|seed_company_authorised|company_board_resolution|Company authorised|general1",
          "20|seed_lease_term|leasehold_title|Lease term|general1"}},
    };
    for (const auto& k : cases) {
        auto rows = c->query_all<std::string>(k.sql, [](const Row& r) { return r.text(0); });
        ASSERT_TRUE(rows.ok()) << k.sql;
        EXPECT_EQ(*rows, k.rows) << k.sql;
    }
    // A random id is a lower-case version-4 UUID; every row of a step has the
    // step's time as both its created and updated time.
    const std::string uuid_v4 =
        " WHERE length(id) = 36 AND lower(id) = id AND substr(id, 15, 1) = '4' AND substr(id, 20, 1) IN ('8', '9', 'a', 'b')";
    // The rows whose id has the form are counted against all rows of the table, so a single id of
    // another form fails without a fixed number here. The replies are left out because their ids
    // are the readable "seed_" names.
    for (const char* t : {"cfs_special_conditions", "cfs_search_templates", "pra_checklist_items", "pra_custom_templates"})
        EXPECT_EQ(count_rows(*c, std::string("SELECT COUNT(*) FROM ") + t + uuid_v4),
                  count_rows(*c, std::string("SELECT COUNT(*) FROM ") + t))
            << t;
    for (const std::string t : {"cfs_special_conditions", "pra_checklist_items", "pra_custom_templates", "rot_common_replies"}) {
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(DISTINCT created_at) FROM " + t), 1) << t;
        // IS NOT treats NULL as a value, so a row with one time missing counts as a difference.
        // With <> the comparison would give NULL and the row would slip through.
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM " + t + " WHERE updated_at IS NOT created_at"), 0) << t;
    }
}

TEST(DbSeed, EmptiedLibrariesComeBackWithoutBlockingStartup) {
    TempDir dir;
    std::string old_condition;
    {
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        // The result holds an optional text: value() takes it out of the result, and value_or
        // turns a NULL or missing id into an empty text, which the next line refuses.
        old_condition = c->scalar_text("SELECT id FROM cfs_special_conditions LIMIT 1").value().value_or("");
        ASSERT_FALSE(old_condition.empty());
    }
    {
        // Opened without a start, so the rows stay deleted until the start below, which is the one
        // under test.
        auto c = Connection::open(dir.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        // The contract's conditions have no soft delete: a table emptied for
        // good is filled again, under ids of its own.
        ASSERT_TRUE((*c)->exec_batch("DELETE FROM cfs_special_conditions").ok());
        // These libraries mark a row as removed instead of deleting it. Each of their rows is
        // marked, so a live count of zero and a full table exist together, and the start has to
        // tell that from a table that was never filled.
        for (const char* t : {"rot_common_replies", "sdd_common_issues", "ur_templates", "dd_issue_library",
                              "dd_suggestion_templates", "ca_bank_accounts", "lng_templates", "sda_templates",
                              "lmud_templates", "wd_templates", "fls_templates", "trb_templates", "trb_staff_members",
                              "tdr_templates", "tdr_common_library", "aft_templates", "aft_common_library",
                              "pra_checklist_items", "pra_custom_templates"})
            ASSERT_TRUE((*c)->exec_batch(std::string("UPDATE ") + t + " SET deleted_at = '2025-01-01T00:00:00+00:00'").ok()) << t;
        // Set to "1" so that a start which wrote the key again with its first value, "0", would be
        // seen at the end.
        ASSERT_TRUE((*c)->exec_batch("UPDATE app_meta SET value = '1' WHERE key = 'onboarding_complete'").ok());
    }
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM cfs_special_conditions WHERE is_system = 1 AND is_archived = 0"), 10);
    // The refilled conditions are new rows: the id noted before the deletion is gone, though the
    // count is again ten.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM cfs_special_conditions WHERE id = '" + old_condition + "'"), 0);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM rot_common_replies WHERE deleted_at IS NULL"), 20);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM rot_common_replies"), 20);  // revived, not duplicated
    // Bringing a reply back also moves its sync_version, which stands at 2 for all twenty
    // afterwards.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM rot_common_replies WHERE sync_version = 2"), 20);
    // The live counts here are those a fresh installation has, so a library that came back in part
    // would fail.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM sdd_common_issues WHERE deleted_at IS NULL"), 15);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM ur_templates WHERE deleted_at IS NULL"), 12);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM lng_templates WHERE deleted_at IS NULL"), 26);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM ca_bank_accounts WHERE deleted_at IS NULL"), 1);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM trb_staff_members WHERE deleted_at IS NULL"), 2);
    EXPECT_EQ(get_app_meta(*c, "onboarding_complete"), "1");
}

TEST(DbSeed, FirmFollowsTheSettingsNameAndNewProfilesJoin) {
    TempDir dir;
    { ASSERT_TRUE(start_database(dir.path())); }
    {
        auto c = Connection::open(dir.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        // Each statement prepares one repair for the next start: a firm name with spaces at both
        // ends, a profile that belongs to no firm, a matter with neither a profile nor an attached
        // tool, and an update time of 'x' that a rename has to replace.
        ASSERT_TRUE((*c)->exec_batch(
            "UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', ' Ó Briain & Co ');"
            "INSERT INTO profiles (id, name, display_name, is_master, signature_block, created_at, updated_at, sync_version)"
            " VALUES ('p3', 'aoife', 'Aoife', 0, '', 'x', 'x', 1);"
            "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'T', 'stamp-duty', 'x', 'x');"
            "UPDATE firms SET updated_at = 'x';").ok());
    }
    std::string renamed_at;
    {
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        // The rename raises sync_version to 2 but leaves the slug as it was, so whatever refers to
        // the firm by its slug still finds it.
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firms WHERE name = ' Ó Briain & Co ' AND sync_version = 2 AND slug = 'kesterby-partners'"), 1);
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firm_members WHERE profile_id = 'p3' AND role = 'solicitor'"), 1);
        // A matter without a profile is given to the seeded solicitor, not to the master profile.
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM matters WHERE id = 'm1' AND profile_id = 'profile-velmor'"), 1);
        // The matter's primary tool gets an attachment row, which matters written without one
        // lack.
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM matter_attached_tools WHERE matter_id = 'm1' AND tool_id = 'stamp-duty'"), 1);
        renamed_at = c->scalar_text("SELECT updated_at FROM firms WHERE id = 'firm-default'").value().value_or("");
        EXPECT_NE(renamed_at, "x");
    }
    // The name as stored, spaces and all, is the name the settings hold: the
    // next start renames nothing.
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // If the names were compared after trimming, " Ó Briain & Co " would differ from the settings
    // at every start, and the version would climb to 3 here with a new update time.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firms WHERE sync_version = 2"), 1);
    EXPECT_EQ(c->scalar_text("SELECT updated_at FROM firms WHERE id = 'firm-default'").value(), renamed_at);
}

// Each year's references count on from its own counter: a start adds the
// current year's at "0" when it is missing and leaves every stored one as it
// is, so no reference is handed out twice.
TEST(DbSeed, TheYearsReferenceCounterIsAddedOnceAndStoredCountersStay) {
    TempDir dir;
    const std::string key = "matter_ref_" + current_utc_year();
    // Edits the file between starts on a connection of its own, which closes when the lambda
    // returns. A failed ASSERT in here leaves the lambda and not the test, so the test goes on but
    // is marked as failed.
    auto edit = [&](const std::string& sql) {
        auto c = Connection::open(dir.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        ASSERT_TRUE((*c)->exec_batch(sql).ok()) << sql;
    };
    { ASSERT_TRUE(start_database(dir.path())); }
    // Removing this year's counter and adding one for 1999 gives the database the shape of one
    // last used in an earlier year.
    edit("DELETE FROM app_meta WHERE key = '" + key + "'; INSERT INTO app_meta (key, value) VALUES ('matter_ref_1999', '41')");
    {
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        EXPECT_EQ(get_app_meta(*c, key), "0");
        EXPECT_EQ(get_app_meta(*c, "matter_ref_1999"), "41");
    }
    // The first half of the test had the counter missing. Now it is there with a value of its own,
    // and the start has to leave the 7 alone; going back to "0" would hand out the first seven
    // references again.
    edit("UPDATE app_meta SET value = '7' WHERE key = '" + key + "'");
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    EXPECT_EQ(get_app_meta(*c, key), "7");
    EXPECT_EQ(get_app_meta(*c, "matter_ref_1999"), "41");
}

// A firm name of white space alone names no firm: the stored firm keeps its
// name and version, and a firm made afresh takes the built-in name. The
// first run's "1" for onboarding stays through a start.
TEST(DbSeed, ABlankFirmNameNamesNoFirmAndFinishedOnboardingStays) {
    // The third name holds a tab, a no-break space and an em space. The last two take several
    // bytes in UTF-8, so a check that knows only ASCII white space would take this name for a real
    // one.
    for (const char* blank : {"", "  ", "\t\u00a0\u2003"}) {
        SCOPED_TRACE(std::string("firm name \"") + blank + "\"");
        TempDir dir;
        { ASSERT_TRUE(start_database(dir.path())); }
        auto edit = [&](const std::string& sql) {
            auto c = Connection::open(dir.path() / "tollbrae.db");
            ASSERT_TRUE(c.ok());
            ASSERT_TRUE((*c)->exec_batch(sql).ok()) << sql;
        };
        edit(std::string("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', '") + blank +
             "'); UPDATE app_meta SET value = '1' WHERE key = 'onboarding_complete'");
        {
            auto c = start_database(dir.path());
            ASSERT_TRUE(c);
            // Version 1 shows that the row was not touched at all. A start that wrote the same
            // name again would pass the comparison of names but raise the version.
            EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firms WHERE id = 'firm-default' AND name = "
                                     "'Kesterby & Partners Solicitors' AND sync_version = 1"),
                      1);
            EXPECT_EQ(get_app_meta(*c, "onboarding_complete"), "1");
        }
        // Deleting the firm takes its memberships with it through the foreign key, so the next
        // start has to make the firm and add both profiles again.
        edit("DELETE FROM firms");
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firms WHERE id = 'firm-default' AND name = "
                                 "'Kesterby & Partners Solicitors' AND slug = 'kesterby-partners'"),
                  1);
        // One membership for each of the two seeded profiles.
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firm_members WHERE firm_id = 'firm-default'"), 2);
    }
}

// A settings document that does not read as settings is no reason to stop:
// the firm step takes the defaults, so the stored firm keeps the name it has
// and a firm made afresh takes the built-in name, and the stored text is left
// exactly as it was for the settings screen to report.
TEST(DbSeed, ASettingsDocumentThatDoesNotReadNamesNoFirmAndStaysAsStored) {
    // The four texts fail in different ways: two are not JSON, one is JSON but an array where an
    // object is needed, and one is an object whose firm entry is a number.
    for (const char* stored : {"{", "not json", "[]", "{\"firm\":5}"}) {
        SCOPED_TRACE(std::string("settings document ") + stored);
        TempDir dir;
        { ASSERT_TRUE(start_database(dir.path())); }
        // Without a value the text runs as a batch; with one it runs as a single statement with
        // the value bound to ?1, so JSON holding quotes needs no escaping.
        auto edit = [&](const std::string& sql, const std::string& value = {}) {
            auto c = Connection::open(dir.path() / "tollbrae.db");
            ASSERT_TRUE(c.ok());
            ASSERT_TRUE(value.empty() ? (*c)->exec_batch(sql).ok() : (*c)->execute(sql, value).ok()) << sql;
        };
        // The name is changed in the table directly, so sync_version stays at 1. A start that fell
        // back to the built-in name as though the settings held it would rename the firm and raise
        // the version, which the check below would catch.
        edit("UPDATE firms SET name = 'Ó Briain & Co'");
        edit("UPDATE settings SET data_json = ?1 WHERE id = 'default'", stored);
        {
            auto c = start_database(dir.path());
            ASSERT_TRUE(c);
            EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firms WHERE name = 'Ó Briain & Co' AND sync_version = 1"), 1);
            // The start does not mend or replace the damaged text; the same is checked again after
            // the firm has been made afresh.
            EXPECT_EQ(c->scalar_text("SELECT data_json FROM settings WHERE id = 'default'").value(), stored);
        }
        edit("DELETE FROM firms");
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firms WHERE id = 'firm-default' AND name = "
                                 "'Kesterby & Partners Solicitors' AND slug = 'kesterby-partners'"),
                  1);
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firm_members WHERE firm_id = 'firm-default'"), 2);
        EXPECT_EQ(c->scalar_text("SELECT data_json FROM settings WHERE id = 'default'").value(), stored);
    }
}

// The damages every settings read reads past (a token record that does not
// read, a switch stored as a whole number) cost the firm step nothing: the
// firm follows the stored name, or is made afresh under it, and the stored
// text is left as it was.
TEST(DbSeed, ASettingsDocumentReadPastItsDamagesStillNamesTheFirm) {
    // Each entry is an inner json_set call that is placed inside another one below. json() makes
    // the token record an object rather than a quoted text, and the plain 1 is stored as a number
    // where JSON would have true or false.
    for (const char* damage : {"json_set(data_json, '$.sync.graph_tokens', json('{\"refresh_token\":\"RT-1\"}'))",
                               "json_set(data_json, '$.cloud_sync_enabled', 1)"}) {
        SCOPED_TRACE(damage);
        TempDir dir;
        { ASSERT_TRUE(start_database(dir.path())); }
        auto edit = [&](const std::string& sql) {
            auto c = Connection::open(dir.path() / "tollbrae.db");
            ASSERT_TRUE(c.ok());
            ASSERT_TRUE((*c)->exec_batch(sql).ok()) << sql;
        };
        // The finished expression is json_set(json_set(data_json, ...), '$.firm.firm_name', ...),
        // so the damage and the new firm name reach the document in one update.
        edit(std::string("UPDATE settings SET data_json = json_set(") + damage + ", '$.firm.firm_name', 'Ó Briain & Co')");
        std::string stored;
        {
            auto c = start_database(dir.path());
            ASSERT_TRUE(c);
            // Version 2 shows that the firm was renamed from the damaged document, so reading it
            // did not fall back to defaults with an empty name.
            EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firms WHERE name = 'Ó Briain & Co' AND sync_version = 2"), 1);
            // The text is read after the start that renamed the firm. The comparison at the end
            // therefore covers the second start, which makes the firm afresh.
            stored = c->scalar_text("SELECT data_json FROM settings WHERE id = 'default'").value().value_or("");
        }
        edit("DELETE FROM firms");
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firms WHERE id = 'firm-default' AND name = 'Ó Briain & Co'"), 1);
        EXPECT_EQ(c->scalar_text("SELECT data_json FROM settings WHERE id = 'default'").value(), stored);
        EXPECT_NE(stored.find("Ó Briain & Co"), std::string::npos);
    }
}

// The firm's tables keep their own rules: one firm to a slug, one live
// membership to a profile, and what belongs to a profile or a firm goes with it.
TEST(DbSeed, TheFirmsTablesKeepTheirRules) {
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    auto& db = *c;
    // The shared opening of each membership insert. It leaves out deleted_at, so a row added with
    // it is a live one.
    const char* member = "INSERT INTO firm_members (id, firm_id, profile_id, created_at, updated_at) ";
    // The token and the log entry are inserted without scopes and status, so the two counts
    // further down check the defaults of those columns. The firm and the profile come before the
    // rows that refer to them, since foreign keys are enforced.
    ASSERT_TRUE(db.exec_batch(
        "INSERT INTO profiles (id, name, display_name, is_master, signature_block, created_at, updated_at, sync_version)"
        " VALUES ('p3', 'aoife', 'Aoife', 0, '', 'x', 'x', 1);"
        "INSERT INTO firms (id, name, slug, created_at, updated_at) VALUES ('f2', 'Other', 'other-firm', 'x', 'x');"
        "INSERT INTO firm_auth_tokens (id, firm_id, label, token_prefix, token_hash, created_at)"
        " VALUES ('t1', 'f2', 'Laptop', 'tb_', 'h', 'x');"
        "INSERT INTO remote_backup_log (id, firm_id, created_at) VALUES ('b1', 'f2', 'x');" +
        std::string(member) + "VALUES ('fm1', 'f2', 'p3', 'x', 'x');").ok());
    // The slug is the one of the seeded firm, so the new row is refused although its id and name
    // are free.
    EXPECT_FALSE(db.exec_batch("INSERT INTO firms (id, name, slug, created_at, updated_at)"
                               " VALUES ('f3', 'Copy', 'kesterby-partners', 'x', 'x');").ok());
    // The same profile in the same firm a second time, while fm1 is live. The next statement marks
    // fm1 as deleted and repeats this very insert, which then goes through: removed memberships do
    // not count against the rule.
    EXPECT_FALSE(db.exec_batch(std::string(member) + "VALUES ('fm2', 'f2', 'p3', 'x', 'x');").ok());
    ASSERT_TRUE(db.exec_batch("UPDATE firm_members SET deleted_at = 'x' WHERE id = 'fm1';" + std::string(member) +
                              "VALUES ('fm2', 'f2', 'p3', 'x', 'x');").ok());
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM remote_backup_log WHERE status = 'stub'"), 1);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firm_auth_tokens WHERE scopes = 'sync:read,sync:write'"), 1);
    // By now the profile has two memberships, fm1 marked as deleted and fm2 live. Deleting the
    // profile removes both.
    ASSERT_TRUE(db.exec_batch("DELETE FROM profiles WHERE id = 'p3';").ok());
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM firm_members WHERE profile_id = 'p3'"), 0);
    // The master profile already belongs to the default firm from the seeding, and this live
    // membership in a second firm is accepted. The refusal above concerns one profile twice in one
    // firm.
    ASSERT_TRUE(db.exec_batch(std::string(member) + "VALUES ('fm3', 'f2', 'profile-master', 'x', 'x');"
                              "DELETE FROM firms WHERE id = 'f2';").ok());
    // Counts cannot be negative, so the sum is 0 exactly when each of the three is. Tokens and log
    // entries need no filter, because the single rows inserted above were both the deleted firm's.
    EXPECT_EQ(count_rows(*c, "SELECT (SELECT COUNT(*) FROM firm_members WHERE firm_id = 'f2') + (SELECT COUNT(*) FROM "
                             "firm_auth_tokens) + (SELECT COUNT(*) FROM remote_backup_log)"),
              0);
}

// Settings rows under other ids only: the start stops at the firm step with
// the reader's own error, and nothing the later steps write is written; an
// emptied table is seeded afresh like a new folder's.
TEST(DbSeed, ASettingsTableWithoutItsDefaultRowStopsTheStart) {
    TempDir dir;
    { ASSERT_TRUE(start_database(dir.path())); }
    auto edit = [&](const char* sql) {
        auto c = Connection::open(dir.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        ASSERT_TRUE((*c)->exec_batch(sql).ok()) << sql;
    };
    // The row keeps a firm name of its own, 'Renamed', so a step that read whichever row it found
    // would be caught. Branding, wd_settings and the onboarding key are removed so that their
    // absence after the failed start shows that the later steps did not run.
    edit("UPDATE settings SET id = 'other', data_json = json_set(data_json, '$.firm.firm_name', 'Renamed');"
         "DELETE FROM branding; DELETE FROM wd_settings; DELETE FROM app_meta WHERE key = 'onboarding_complete'");
    auto failed = tb::db::setup_database(dir.path());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message(), "Database error: Query returned no rows");
    {
        auto c = Connection::open(dir.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        // Still one row: a settings table is filled when it is empty, not when the default row is
        // missing, so a row under another id is left alone and no second one is put beside it.
        EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM settings"), 1);
        // The firm keeps its built-in name, so the name in the row with the other id was not
        // taken.
        EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM firms WHERE name = 'Kesterby & Partners Solicitors'"), 1);
        EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM branding"), 0);
        EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM wd_settings"), 0);
        EXPECT_EQ(get_app_meta(**c, "onboarding_complete"), std::nullopt);
    }
    // With the last row gone the table is empty, which is the case the start can repair. The same
    // start also supplies what the failed one had left out.
    edit("DELETE FROM settings");
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM settings WHERE id = 'default'"), 1);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM branding"), 1);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM wd_settings"), 1);
    EXPECT_EQ(get_app_meta(*c, "onboarding_complete"), "0");
}

// The settings document is read as the text it must be: one stored as a blob
// (or as text that is no UTF-8) stops the start with the reader's own error
// naming the column, rather than starting on settings no screen can read.
TEST(DbSeed, ASettingsDocumentThatIsNoTextStopsTheStart) {
    // The first value is a blob, which SQLite stores as a blob even in a text column. The second
    // is the same kind of literal cast to text; the cast does not check the bytes, and the byte ff
    // cannot occur in UTF-8. One fails on the type, the other on the conversion.
    struct Case {
        const char* stored;
        const char* error;
    } cases[] = {
        {"x'7b7d'", "Database error: Invalid column type Blob at index: 0, name: data_json"},
        {"CAST(x'7bff7d' AS TEXT)", "Database error: Conversion error from type Text at index: 0, invalid utf-8 sequence"},
    };
    for (const auto& k : cases) {
        TempDir dir;
        { ASSERT_TRUE(start_database(dir.path())); }
        {
            auto c = Connection::open(dir.path() / "tollbrae.db");
            ASSERT_TRUE(c.ok());
            // The value is joined into the statement because it is an SQL expression. Bound as a
            // parameter it would be stored as an ordinary text and read without trouble.
            ASSERT_TRUE((*c)->exec_batch(std::string("UPDATE settings SET data_json = ") + k.stored).ok()) << k.stored;
        }
        auto failed = tb::db::setup_database(dir.path());
        ASSERT_FALSE(failed.ok()) << k.stored;
        EXPECT_EQ(failed.error().message(), k.error);
    }
}

// A tool's step that fails stops the start with the database's own error;
// the tools seeded before it keep their rows and those after it do not run.
TEST(DbSeed, AToolsFailingStepStopsTheStartWithTheDatabasesError) {
    TempDir dir;
    { ASSERT_TRUE(start_database(dir.path())); }
    {
        auto c = Connection::open(dir.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        // Three tables place the failure: an emptied library that is seeded before it, the dropped
        // table whose step fails, and an emptied settings table that is seeded after it.
        ASSERT_TRUE((*c)->exec_batch("DELETE FROM cfs_search_templates; DROP TABLE rot_settings; DELETE FROM lng_settings").ok());
    }
    auto failed = tb::db::setup_database(dir.path());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message(), "Database error: no such table: rot_settings");
    auto c = Connection::open(dir.path() / "tollbrae.db");
    ASSERT_TRUE(c.ok());
    // The fifteen rows were written by the start that failed, so the steps finished before a
    // failure are kept and not undone together with it.
    EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM cfs_search_templates"), 15);
    EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM lng_settings"), 0);
}

// The requisitions replies are seeded like every other library: an insert
// that fails stops the start with its error, and the step is undone whole
// (no half library); the next start that can write them writes all twenty.
TEST(DbSeed, AFailingReplyInsertStopsTheStartAndTheNextStartSeedsThemAll) {
    TempDir dir;
    { ASSERT_TRUE(start_database(dir.path())); }
    {
        auto c = Connection::open(dir.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        // The rows are truly deleted, so the start inserts them again rather than reviving them.
        // The trigger is stored in the file and acts on the start's own connection. It refuses the
        // seventh reply, so six inserts have succeeded by then and have to be undone.
        ASSERT_TRUE((*c)->exec_batch("DELETE FROM rot_common_replies;"
                                     "CREATE TRIGGER refuse_reply BEFORE INSERT ON rot_common_replies "
                                     "WHEN NEW.id = 'seed_lpt_paid' BEGIN SELECT RAISE(ABORT, 'reply refused'); END")
                        .ok());
    }
    auto failed = tb::db::setup_database(dir.path());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message(), "Database error: reply refused");
    {
        auto c = Connection::open(dir.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        // Zero rather than six: the inserts before the refused one were rolled back with it.
        EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM rot_common_replies"), 0);
        EXPECT_EQ(count_rows(**c, "SELECT COUNT(*) FROM rot_settings WHERE id = 'default'"), 1);
        // Removes the cause, so the next start finds an empty table and can seed it in full.
        ASSERT_TRUE((*c)->exec_batch("DROP TRIGGER refuse_reply").ok());
    }
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM rot_common_replies WHERE deleted_at IS NULL"), 20);
}

// A settings row seeded from its columns' defaults names the table or column
// that is gone, not a bare "Query returned no rows" that every command then
// answered.
TEST(DbSeed, AMissingTableOrColumnBehindSeededDefaultsIsNamed) {
    // The two cases damage the same settings table in different depth: one drops it whole, the
    // other takes away a single column whose default the seeding reads.
    struct Case {
        const char* damage;
        const char* error;
    } cases[] = {
        {"DROP TABLE sdd_settings", "Database error: no such table: sdd_settings"},
        {"ALTER TABLE sdd_settings DROP COLUMN chase_letter_template",
         "Database error: no such column: chase_letter_template"},
    };
    for (const auto& k : cases) {
        TempDir dir;
        { ASSERT_TRUE(start_database(dir.path())); }
        {
            auto c = Connection::open(dir.path() / "tollbrae.db");
            ASSERT_TRUE(c.ok());
            ASSERT_TRUE((*c)->exec_batch(k.damage).ok()) << k.damage;
        }
        // The ledger still lists the script that made the table, so the start does not run it
        // again and the damage is met by the seeding step.
        auto failed = tb::db::setup_database(dir.path());
        ASSERT_FALSE(failed.ok()) << k.damage;
        EXPECT_EQ(failed.error().message(), k.error);
    }
}

TEST(DbSeed, RegisteredTextsFillSeededBodies) {
    TempDir dir;
    // A build that did not know the texts yet seeded the rows with empty bodies.
    register_builtin_texts(catalogue::leasehold, nullptr);
    { ASSERT_TRUE(start_database(dir.path())); }
    // The registered function knows one key and returns no text for the others, so one template
    // can be filled while the rest show what happens without a text.
    register_builtin_texts(catalogue::leasehold, [](std::string_view key) -> std::optional<BuiltinText> {
        if (key != "house_rules") return std::nullopt;
        return BuiltinText{"Dear {{client_name}},", "[\"{{client_name}}\"]", {}};
    });
    // The rows exist already, so this start has to fill the empty body of a stored row rather than
    // insert a new one.
    auto c = start_database(dir.path());
    // The registration outlives this test, as the start reads it from outside the connection. The
    // tool's real texts are put back before the assertion below, which may leave the test, so that
    // later tests in the same process do not start with the ones made up here.
    register_builtin_texts(catalogue::leasehold, tb::leasehold::builtin_template_text);
    ASSERT_TRUE(c);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM lmud_templates WHERE template_key = 'house_rules' AND body_template = 'Dear {{client_name}},' AND detected_placeholders_json = '[\"{{client_name}}\"]'"), 1);
    // Of the 13 templates one got its text; the other 12, for which the function returned nothing,
    // stay with empty bodies and do not stop the start.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM lmud_templates WHERE body_template = ''"), 12);
}

// Constraints of the core tables.
// Documents filed before versioning existed each become a version group of
// their own, the version in use.
TEST(DbMigrations, DocumentsFiledBeforeVersioningBecomeGroupsOfOne) {
    TempDir dir;
    auto opened = Connection::open(dir.path() / "tollbrae.db");
    ASSERT_TRUE(opened.ok());
    Connection& c = **opened;
    auto all = migration_list();
    ASSERT_TRUE(all.ok());
    const auto versioning = std::find_if(all->begin(), all->end(),
                                         [](const Migration& m) { return m.version == "008_matter_links_file_versions"; });
    ASSERT_NE(versioning, all->end());
    // Runs the scripts before the versioning one by hand, which gives the schema as it was just
    // before that step. Nothing is written to the ledger, which this test does not use.
    for (auto m = all->begin(); m != versioning; ++m) ASSERT_TRUE(c.exec_batch(m->script).ok()) << m->version;
    ASSERT_TRUE(c.exec_batch(
        "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'T', 'stamp-duty', 'x', 'x');"
        "INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, updated_at) VALUES ('f1', 'm1', 'a', 'a', 'x', 'x');"
        "INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, updated_at, deleted_at) VALUES ('f2', 'm1', 'b', 'b', 'x', 'x', 'y');").ok());
    // The script runs over rows that are already there, so what is tested is how it fills the new
    // columns of old rows and not the values a later insert gets.
    ASSERT_TRUE(c.exec_batch(versioning->script).ok());
    EXPECT_EQ(count_rows(c, "SELECT COUNT(*) FROM matter_files WHERE version_group_id IS NULL"), 0);
    // The group takes the file's own id as its name, so f1 belongs to group f1. The count of two
    // includes f2, which is marked as deleted: it needs a group just as a live file does.
    EXPECT_EQ(count_rows(c, "SELECT COUNT(*) FROM matter_files WHERE version_group_id = id AND is_current = 1"), 2);
}

TEST(DbSchema, CoreConstraintsBehave) {
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // One row in each of three tables that hang on the matter. The tool data row is marked as
    // deleted on purpose, so the first case below can show that it still takes up its place.
    ASSERT_TRUE(c->exec_batch(
        "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'T', 'stamp-duty', 'x', 'x');"
        "INSERT INTO matter_tool_data (id, matter_id, tool_id, created_at, updated_at, deleted_at) VALUES ('d1', 'm1', 'stamp-duty', 'x', 'x', 'gone');"
        "INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, updated_at) VALUES ('f1', 'm1', 'a', 'b', 'x', 'x');"
        "INSERT INTO matter_attached_tools (id, matter_id, tool_id, status_json, attached_at) VALUES ('a1', 'm1', 'stamp-duty', '{}', 'x');").ok());
    // The cases run in order on one database, and the accepted ones change it for those that
    // follow: the last insert goes through only because the update before it removed the profile
    // that held the name.
    struct Case {
        const char* sql;
        bool ok;
    } cases[] = {
        // The (matter, tool) pair is unique even against a soft-deleted row.
        {"INSERT INTO matter_tool_data (id, matter_id, tool_id, created_at, updated_at) VALUES ('d2', 'm1', 'stamp-duty', 'x', 'x')", false},
        {"INSERT INTO matter_tool_data (id, matter_id, tool_id, created_at, updated_at) VALUES ('d3', 'nope', 'x', 'x', 'x')", false},
        {"INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at, profile_id) VALUES ('m2', 'T', 't', 'x', 'x', 'nope')", false},
        {"INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at, client_id) VALUES ('m3', 'T', 't', 'x', 'x', 'nope')", false},
        {"INSERT INTO matters (id, primary_tool_id, created_at, updated_at) VALUES ('m4', 't', 'x', 'x')", false},
        {"INSERT INTO app_meta (key, value) VALUES ('onboarding_complete', '1')", false},
        // One live attachment per tool; detached ones may repeat.
        {"INSERT INTO matter_attached_tools (id, matter_id, tool_id, status_json, attached_at) VALUES ('a2', 'm1', 'stamp-duty', '{}', 'x')", false},
        {"INSERT INTO matter_attached_tools (id, matter_id, tool_id, status_json, attached_at, detached_at) VALUES ('a3', 'm1', 'stamp-duty', '{}', 'x', 'y')", true},
        {"INSERT INTO profiles (id, name, display_name, is_master, signature_block, created_at, updated_at) VALUES ('p9', 'master', 'M2', 0, '', 'x', 'x')", false},
        // A short name is free again once its profile is removed.
        {"UPDATE profiles SET deleted_at = 'x' WHERE id = 'profile-velmor'", true},
        {"INSERT INTO profiles (id, name, display_name, is_master, signature_block, created_at, updated_at) VALUES ('p10', 'niamh', 'N2', 0, '', 'x', 'x')", true},
    };
    for (const auto& k : cases) {
        auto r = c->exec_batch(k.sql);
        // The database's message is added when a statement failed, which shows the reason if one
        // was refused that should have been accepted. No message is read from a successful result.
        EXPECT_EQ(r.ok(), k.ok) << k.sql << (r.ok() ? "" : " -> " + r.error().message());
    }
    auto f = c->scalar_text("SELECT version_group_id FROM matter_files WHERE id = 'f1'");
    // Deleting the matter has to take its rows in the three tables with it. That includes the tool
    // data marked as deleted and the detached attachment added by a case above, so the counts
    // below carry no filter on those marks.
    ASSERT_TRUE(c->exec_batch("DELETE FROM matters WHERE id = 'm1'").ok());
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM matter_tool_data"), 0);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM matter_files"), 0);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM matter_attached_tools"), 0);
}
