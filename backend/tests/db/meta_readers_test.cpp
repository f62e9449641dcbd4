// Stored times, app_meta and the strict row readers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "db/app_meta.hpp"
#include "db/database.hpp"
#include "db/row_readers.hpp"

using namespace tb;
using namespace tb::db;
using namespace std::chrono;

// The fraction grows in steps of three digits: none for whole seconds, then three, six or nine.
// 123456700 nanoseconds needs all nine, because its last group, 700, is not zero; the two zeros at
// its end stay.
TEST(DbTimes, StoredFormHasOffsetAndMinimalFraction) {
    Timestamp base = sys_days{year{2025} / 3 / 1} + hours{9} + minutes{15} + seconds{42};
    EXPECT_EQ(format_rfc3339(base), "2025-03-01T09:15:42+00:00");
    EXPECT_EQ(format_rfc3339(base + milliseconds{123}), "2025-03-01T09:15:42.123+00:00");
    EXPECT_EQ(format_rfc3339(base + microseconds{123456}), "2025-03-01T09:15:42.123456+00:00");
    EXPECT_EQ(format_rfc3339(base + nanoseconds{123456700}), "2025-03-01T09:15:42.123456700+00:00");
    // The current time can't be predicted, so only its shape is checked: the last six characters
    // are the offset, and index 10 is the separator after the ten characters of the date.
    auto now = now_rfc3339();
    EXPECT_EQ(now.substr(now.size() - 6), "+00:00");
    EXPECT_EQ(now[10], 'T');
}

TEST(DbTimes, ParseOrNow) {
    // One instant written two ways: 11:00 at an offset of +01:00 is 10:00 UTC, and a space may
    // stand where the "T" does.
    auto a = parse_rfc3339("2025-06-01T10:00:00Z");
    auto b = parse_rfc3339("2025-06-01 11:00:00+01:00");
    // Both must hold a value before they are dereferenced below; reading an empty optional is
    // undefined behaviour.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // The offset's "Z" may be written in lower case, as the "T" may.
    EXPECT_EQ(parse_rfc3339("2025-06-01t10:00:00z"), a);
    EXPECT_EQ(*parse_rfc3339("2025-06-01t10:00:00.5+00:00") - *a, milliseconds{500});
    // The offset is taken away from the written time to reach UTC, so a negative one moves the
    // clock forward: 10:00 less -02:30 is 12:30.
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("2025-06-01T10:00:00-02:30")), "2025-06-01T12:30:00+00:00");
    // A leap second is a stored time, not "now"; a fraction longer than
    // nanoseconds keeps what they can hold.
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("2016-12-31T23:59:60Z")), "2017-01-01T00:00:00+00:00");
    // Of the thirteen digits the first nine are kept, as the clock counts whole nanoseconds.
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("2025-06-01T10:00:00.1234567891234Z")),
              "2025-06-01T10:00:00.123456789+00:00");
    // Each text breaks one rule: no offset, no time, nothing at all, a character after the offset,
    // a day February lacks, hour 24, a point with no digits after it, an offset hour of one digit.
    for (const char* bad : {"2025-06-01 10:00:00", "2025-06-01", "", "2025-06-01T10:00:00Zx", "2025-02-30T10:00:00Z",
                            "2025-06-01T24:00:00Z", "2025-06-01T10:00:00.Z", "2025-06-01T10:00:00+1:00"}) {
        EXPECT_FALSE(parse_rfc3339(bad).has_value()) << bad;
        // "Now": no earlier than just before the call, no later than just after it.
        const auto before = floor<seconds>(system_clock::now());
        // The lower bound was cut to the whole second, so a result without its fraction still
        // passes: a call made at 10:00:00.7 may give 10:00:00.
        auto t = parse_timestamp_or_now(bad);
        const auto after = system_clock::now();
        EXPECT_LE(before, t) << bad;
        EXPECT_LE(t, after) << bad;
    }
}

// A stored time of any four-digit year reads as written; only the compared
// form, on the nanosecond clock, has no room for the far ones.
TEST(DbTimes, AStoredTimeOfAFarYearReadsAsWritten) {
    // A signed 64-bit count of nanoseconds from 1970 reaches from September 1677 to April 2262.
    // The rows of 1678 and 2261 fall just inside it, those of 2999, 9999 and 1600 outside. The
    // 1601 row also crosses a year: 00:30 at +01:00 is 23:30 UTC on the last day of 1600.
    const std::tuple<const char*, const char*, bool> cases[] = {
        // stored, as read, comparable
        {"2999-01-01T00:00:00Z", "2999-01-01T00:00:00Z", false},
        {"9999-12-31T23:59:59.5Z", "9999-12-31T23:59:59.500Z", false},
        {"1601-01-01T00:30:00+01:00", "1600-12-31T23:30:00Z", false},
        {"2261-12-31T23:59:59.25Z", "2261-12-31T23:59:59.250Z", true},
        {"1678-01-01T00:00:00Z", "1678-01-01T00:00:00Z", true},
        {"2016-12-31T23:59:60Z", "2017-01-01T00:00:00Z", true},
    };
    for (const auto& [stored, read, comparable] : cases) {
        // This form ends in "Z" and pads the fraction to three digits, so ".5" reads ".500",
        // unlike format_rfc3339, which writes "+00:00".
        EXPECT_EQ(json::format_date_time(stored_utc(stored)), read) << stored;
        EXPECT_EQ(parse_rfc3339(stored).has_value(), comparable) << stored;
        if (comparable) {
            // Where both forms exist they must agree: the nanosecond time turned back into date
            // and time fields equals the one read straight from the text.
            EXPECT_EQ(json::UtcDateTime::from_sys(*parse_rfc3339(stored)), stored_utc(stored)) << stored;
        }
    }
}

TEST(DbMeta, GetSetAndEnsure) {
    auto c = Connection::open_memory();
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE((*c)->exec_batch("CREATE TABLE app_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)").ok());
    EXPECT_EQ(get_app_meta(**c, "missing"), std::nullopt);
    ASSERT_TRUE(set_app_meta(**c, "k", "1").ok());
    // The key is the table's primary key, so a second set has to replace the row rather than add
    // another.
    ASSERT_TRUE(set_app_meta(**c, "k", "2").ok());
    EXPECT_EQ(get_app_meta(**c, "k"), "2");
    // Ensuring a key fills in "0" only where none is stored: "k" keeps its "2", while the absent
    // key below gets its zero.
    ASSERT_TRUE(ensure_app_meta_zero(**c, "k").ok());
    EXPECT_EQ(get_app_meta(**c, "k"), "2");
    ASSERT_TRUE(ensure_app_meta_zero(**c, "matter_ref_2024").ok());
    EXPECT_EQ(get_app_meta(**c, "matter_ref_2024"), "0");
    // Reading a key never fails: a value stored as other than text, or a
    // file without the table, reads as no value.
    ASSERT_TRUE((*c)->exec_batch("INSERT INTO app_meta (key, value) VALUES ('kept_as_bytes', x'31')").ok());
    // x'31' is the byte of the character "1", but SQLite does not turn a blob into text for a TEXT
    // column, so the stored type stays Blob.
    EXPECT_EQ(get_app_meta(**c, "kept_as_bytes"), std::nullopt);
    auto bare = Connection::open_memory();
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(get_app_meta(**bare, "k"), std::nullopt);
    // The byte FF can't occur in UTF-8 and is replaced by U+FFFD, whose bytes are EF BF BD. The
    // literals are split before "b" because it would otherwise be read as one more hex digit of
    // the escape.
    EXPECT_EQ(path_to_lossy_text(std::filesystem::path("/tmp/a\xff" "b")), "/tmp/a\xEF\xBF\xBD" "b");
}

TEST(DbReaders, StrictColumnTypes) {
    auto c = Connection::open_memory();
    ASSERT_TRUE(c.ok());
    auto& db = **c;
    // The statements name their column v because the error quotes both the index and the name. The
    // CAST row has the right type, Text, and fails only on its bytes.
    struct Case {
        const char* sql;
        const char* error;  // nullptr: reads
    } texts[] = {
        {"SELECT 'a' AS v", nullptr},
        {"SELECT 1 AS v", "Invalid column type Integer at index: 0, name: v"},
        {"SELECT NULL AS v", "Invalid column type Null at index: 0, name: v"},
        {"SELECT 1.5 AS v", "Invalid column type Real at index: 0, name: v"},
        {"SELECT x'00' AS v", "Invalid column type Blob at index: 0, name: v"},
        {"SELECT CAST(x'ff' AS TEXT) AS v", "Conversion error from type Text at index: 0, invalid utf-8 sequence"},
        {"SELECT 'a' WHERE 0", "Query returned no rows"},
    };
    for (const auto& k : texts) {
        auto r = read_single(db, k.sql, col_text);
        if (!k.error) EXPECT_TRUE(r.ok()) << k.sql;
        else {
            ASSERT_FALSE(r.ok()) << k.sql;
            EXPECT_EQ(r.error().message(), std::string("Database error: ") + k.error);
        }
    }
    // A Real is refused as an integer even when its value is whole.
    EXPECT_FALSE(read_single(db, "SELECT 1.0", col_int64).ok());
    // COUNT gives one row even over an empty set, so the answer is 0 and not the error for no
    // rows.
    EXPECT_EQ(*read_count(db, "SELECT COUNT(*) FROM (SELECT 1 WHERE 0)"), 0);
    // Presence means not NULL; an empty text is present.
    EXPECT_EQ(*read_single(db, "SELECT ''", col_present), true);
    EXPECT_EQ(*read_single(db, "SELECT NULL", col_present), false);
    // The reader ignores the index it is handed and asks for column 3 of a row that has one.
    // detail() gives the text without the "Database error: " that message() puts before it.
    auto idx = read_single(db, "SELECT 1", [](const Row& r, int) { return col_int64(r, 3); });
    ASSERT_FALSE(idx.ok());
    EXPECT_EQ(idx.error().detail(), "Invalid column index: 3");
    auto params = read_single(db, "SELECT ?1 + ?2", col_int64, 1);
    ASSERT_FALSE(params.ok());
    EXPECT_EQ(params.error().detail(), "Wrong number of parameters passed to query. Got 1, needed 2");
}

// A value left out is never taken for NULL: every way of running a statement
// refuses, before it runs, values fewer or more than the statement names.
TEST(DbReaders, EveryStatementTakesAsManyValuesAsItNames) {
    auto c = Connection::open_memory();
    ASSERT_TRUE(c.ok());
    auto& db = **c;
    // The one row's b is what the check at the end looks for, to show that the refused update left
    // it alone.
    ASSERT_TRUE(db.exec_batch("CREATE TABLE t (a TEXT, b TEXT); INSERT INTO t VALUES ('x', 'kept')").ok());
    auto first = [](const Row& r) { return col_text(r, 0); };
    struct Case {
        const char* what;
        std::function<Result<void>()> run;
        const char* error;
    } cases[] = {
        {"a list", [&]() -> Result<void> {
             // SQLite treats a parameter without a value as NULL. Here ?2 would be NULL, a = NULL
             // is never true, and the list would come back empty as if nothing matched, instead of
             // failing.
             TB_TRY_VOID(read_rows<std::string>(db, "SELECT a FROM t WHERE b IS ?1 OR a = ?2", first, "x"));
             return {};
         }, "Got 1, needed 2"},
        {"one row or none", [&]() -> Result<void> {
             TB_TRY_VOID(read_optional<std::string>(db, "SELECT a FROM t WHERE b IS ?1 AND a = ?2", first, "x"));
             return {};
         }, "Got 1, needed 2"},
        {"one row", [&]() -> Result<void> {
             TB_TRY_VOID(read_one<std::string>(db, "SELECT a FROM t WHERE a = ?1", first));
             return {};
         }, "Got 0, needed 1"},
        {"a count", [&]() -> Result<void> {
             // The opposite mistake: one value more than the statement names is refused too.
             TB_TRY_VOID(db.scalar_int("SELECT COUNT(*) FROM t WHERE b IS ?1", std::string("x"), std::string("y")));
             return {};
         }, "Got 2, needed 1"},
        {"a write", [&]() -> Result<void> {
             // With ?2 taken for NULL this would find the row 'x' and wipe its b.
             TB_TRY_VOID(db.execute("UPDATE t SET b = ?2 WHERE a = ?1", std::string("x")));
             return {};
         }, "Got 1, needed 2"},
    };
    for (const auto& k : cases) {
        auto r = k.run();
        ASSERT_FALSE(r.ok()) << k.what;
        EXPECT_EQ(r.error().message(), std::string("Database error: Wrong number of parameters passed to query. ") +
                                           k.error)
            << k.what;
    }
    // The write did not run with its second value taken for NULL.
    EXPECT_EQ(*db.scalar_int("SELECT COUNT(*) FROM t WHERE a = 'x' AND b = 'kept'"), 1);
}

TEST(DbReaders, RowLists) {
    // A new identifier in the name gives each run a directory of its own, so no rows of an earlier
    // run are met.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tb-dbrt-" + new_uuid_v4());
    auto c = setup_database(dir);
    ASSERT_TRUE(c.ok()) << c.error().message();
    auto& db = **c;
    ASSERT_TRUE(db.exec_batch(
        "INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, status, created_at) VALUES"
        " ('o2', 'matter', 'm', 'update', NULL, 'pending', '2025-01-02'),"
        " ('o1', 'matter', 'm', 'delete', '{}', 'pending', '2025-01-01'),"
        " ('o3', 'matter', 'm', 'update', NULL, 'processed', '2025-01-00');"
        "INSERT INTO firm_auth_tokens (id, firm_id, label, token_prefix, token_hash, scopes, created_at, revoked_at) VALUES"
        " ('t1', 'firm-default', 'A', 'tb_1', 'h', 'read', '2025-01-01', '2025-02-01'),"
        " ('t2', 'firm-default', 'B', 'tb_2', 'h', 'read', '2025-01-03', NULL);").ok());
    // Only pending rows are listed, oldest first: o1 comes before o2 though it was inserted after
    // it, and o3, which has the earliest time of all, is left out as processed.
    auto out = list_pending_outbox_entries(db);
    ASSERT_TRUE(out.ok()) << out.error().message();
    ASSERT_EQ(out->size(), 2u);
    EXPECT_EQ((*out)[0].id, "o1");
    EXPECT_EQ((*out)[0].payload_json, "{}");
    // A NULL payload reads as no value, distinct from the text "{}" above.
    EXPECT_EQ((*out)[1].payload_json, std::nullopt);
    auto tokens = list_firm_auth_tokens(db, "firm-default");
    ASSERT_TRUE(tokens.ok()) << tokens.error().message();
    ASSERT_EQ(tokens->size(), 2u);
    // Tokens are listed newest first, the other way round from the outbox, and a revoked one stays
    // in the list with its time of revocation.
    EXPECT_EQ((*tokens)[0].id, "t2");
    EXPECT_EQ((*tokens)[1].revoked_at, "2025-02-01");
    EXPECT_EQ((*tokens)[0].last_used_at, std::nullopt);
    // Of two made in one moment the later is listed first.
    ASSERT_TRUE(db.exec_batch("INSERT INTO firm_auth_tokens (id, firm_id, label, token_prefix, token_hash, scopes, "
                              "created_at) VALUES ('t0', 'firm-default', 'C', 'tb_0', 'h', 'read', '2025-01-03')")
                    .ok());
    tokens = list_firm_auth_tokens(db, "firm-default");
    ASSERT_TRUE(tokens.ok()) << tokens.error().message();
    ASSERT_EQ(tokens->size(), 3u);
    EXPECT_EQ((*tokens)[0].id, "t0");
    EXPECT_EQ((*tokens)[1].id, "t2");
    // A matter with no documents gives an empty list, not an error.
    auto esign = list_portal_esign_documents(db, "no-matter");
    ASSERT_TRUE(esign.ok()) << esign.error().message();
    EXPECT_TRUE(esign->empty());
    // Any signing time counts as signed, an empty one too; newest first, and
    // only the matter's own.
    ASSERT_TRUE(db.exec_batch(
        "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES"
        " ('m1', 'T', 't', 'x', 'x'), ('m2', 'T', 't', 'x', 'x');"
        "INSERT INTO client_portal_esign_pending (id, matter_id, source_file_path, document_label, signed_at, created_at)"
        " VALUES ('e1', 'm1', 'p', 'Contract', NULL, '2025-01-01'), ('e2', 'm1', 'p', 'Deed', '', '2025-01-03'),"
        " ('e3', 'm1', 'p', 'Letter', '2025-02-01T10:00:00+00:00', '2025-01-02'),"
        " ('e4', 'm2', 'p', 'Other', NULL, '2025-01-04');").ok());
    esign = list_portal_esign_documents(db, "m1");
    ASSERT_TRUE(esign.ok()) << esign.error().message();
    std::vector<std::tuple<std::string, std::string, bool>> listed;
    for (const auto& d : *esign) listed.emplace_back(d.id, d.document_label, d.signed_);
    // The order follows created_at, not the signing time: e2 of 3 January, e3 of the 2nd, e1 of
    // the 1st. e2 counts as signed through its empty text, and e4 belongs to m2.
    EXPECT_EQ(listed, (std::vector<std::tuple<std::string, std::string, bool>>{
                          {"e2", "Deed", true}, {"e3", "Letter", true}, {"e1", "Contract", false}}));
    // A stored value of the wrong kind (a blob: a number given to a text
    // column is stored as text) fails the whole list, naming the column.
    struct Broken {
        const char* change;
        // Each list has its own row type, so the cases return just the size, which lets one table
        // hold all three.
        std::function<Result<std::size_t>()> list;
        const char* error;
    } broken[] = {
        {"UPDATE client_portal_esign_pending SET signed_at = x'01' WHERE id = 'e3'",
         [&]() -> Result<std::size_t> {
             TB_TRY(auto l, list_portal_esign_documents(db, "m1"));
             return l.size();
         },
         "Invalid column type Blob at index: 2, name: signed_at"},
        {"UPDATE sync_outbox SET payload_json = x'00' WHERE id = 'o2'",
         [&]() -> Result<std::size_t> {
             TB_TRY(auto l, list_pending_outbox_entries(db));
             return l.size();
         },
         "Invalid column type Blob at index: 4, name: payload_json"},
        {"UPDATE firm_auth_tokens SET last_used_at = x'02' WHERE id = 't1'",
         [&]() -> Result<std::size_t> {
             TB_TRY(auto l, list_firm_auth_tokens(db, "firm-default"));
             return l.size();
         },
         "Invalid column type Blob at index: 5, name: last_used_at"},
    };
    // The changes are not undone between cases; each spoils a different table, so none affects the
    // list another reads.
    for (const auto& k : broken) {
        ASSERT_TRUE(db.exec_batch(k.change).ok()) << k.change;
        auto r = k.list();
        ASSERT_FALSE(r.ok()) << k.change;
        EXPECT_EQ(r.error().message(), std::string("Database error: ") + k.error);
    }
    // The connection is closed before its directory is removed, since some platforms refuse to
    // delete a file that is still open. From here on db refers to nothing.
    c->reset();
    std::filesystem::remove_all(dir);
}
