// Seeded libraries emptied by the user, and the unique rules and checks that
// live inside table definitions (the schema lists cannot see them).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/database.hpp"
#include "records/matter/matter.hpp"
#include "support/database_start.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace tb;
using namespace tb::db;
using tbtest::count_rows;
using tbtest::start_database;
using tbtest::TempDir;

namespace {

// Tables that carry `deleted_at` and hold rows after the first start.
std::map<std::string, std::int64_t> soft_deletable_seeded(Connection& c) {
    // Keyed by table name. A table that has the column but no rows is left out, so the caller can
    // take being in the map as having seeded rows.
    std::map<std::string, std::int64_t> out;
    auto names = c.query_all<std::string>(
        "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND EXISTS "
        "(SELECT 1 FROM pragma_table_info(m.name) p WHERE p.name = 'deleted_at') ORDER BY m.name",
        [](const Row& r) { return r.text(0); });
    // A function that returns a value cannot use the ASSERT macros, which return nothing. The
    // failure is therefore recorded here and the next line leaves by hand; the caller then stops
    // on the empty map.
    EXPECT_TRUE(names.ok());
    if (!names.ok()) return out;
    for (const auto& t : *names) {
        // The name goes in double quotes as an identifier because a table name cannot be bound as
        // a parameter. No filter on deleted_at is set, so n is the total number of rows, live or
        // not.
        auto n = count_rows(c, "SELECT COUNT(*) FROM \"" + t + "\"");
        // A count of 0 adds no entry, which keeps tables that start empty out of the comparisons
        // made later.
        if (n > 0) out[t] = n;
    }
    return out;
}

// Three starts run on one directory. The first records how many rows each table was given and then
// marks them all deleted, the second has to cope with that state, and the third is the one whose
// rows are counted. Between the first and second, the reference counter is changed by hand to see
// that neither later start resets it.
TEST(DbSeed, SoftDeletingEverySeededRowStillStartsAndLibrariesReturn) {
    TempDir dir;
    // Declared outside the blocks because the counts of the first start are compared after the
    // last one, long after the first connection has gone.
    std::map<std::string, std::int64_t> fresh;
    std::map<std::string, bool> fixed_ids;  // every row seeded as "seed_<key>"
    {
        // The block bounds this connection's lifetime, so the first session is over before the
        // same database is opened again.
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        fresh = soft_deletable_seeded(*c);
        ASSERT_FALSE(fresh.empty());
        for (const auto& [t, n] : fresh) {
            // In LIKE a bare underscore matches any one character, so 'seed_%' would also accept
            // an id such as 'seedling'. The escape makes it a literal underscore; the doubled
            // backslashes are C++ spelling for the single one SQL receives.
            auto seeded = c->scalar_int("SELECT COUNT(*) FROM \"" + t + "\" WHERE id LIKE 'seed\\_%' ESCAPE '\\'");
            // True when all n rows have such an id: 20 of 20 gives true, 19 of 20 gives false. A
            // failed query also gives false, so a table without an id column is treated as having
            // no fixed ids and does not fail the test.
            fixed_ids[t] = seeded.ok() && *seeded == n;
            // No WHERE clause, so the whole table is retired. The value is a fixed past time, and
            // any text that is not NULL would count as deleted for the checks below.
            ASSERT_TRUE(c->exec_batch("UPDATE \"" + t + "\" SET deleted_at = '2025-01-01T00:00:00+00:00'").ok()) << t;
        }
    }
    // Keeps the fixed-id check at the end from passing without being exercised: at least this
    // table must take part. Were the table absent from the map, operator[] would add it as false
    // and the test would stop here too.
    ASSERT_TRUE(fixed_ids["rot_common_replies"]);
    {
        // The reference counter is the current UTC year's, and is kept.
        auto c = Connection::open(dir.path() / "tollbrae.db");
        // Opened directly and not through start_database, so reading and changing the counter does
        // not add another start to those being tested.
        ASSERT_TRUE(c.ok());
        // The first start has already written a counter for this year, at zero. Changing it to 41
        // gives a value that a reset could not produce, which is what makes the later comparison
        // meaningful.
        EXPECT_EQ(get_app_meta(**c, "matter_ref_" + current_utc_year()), "0");
        ASSERT_TRUE(set_app_meta(**c, "matter_ref_" + current_utc_year(), "41").ok());
    }
    // Every table emptied at once, the catalogue and the profiles included:
    // start-up must still complete, and again after that.
    { ASSERT_TRUE(start_database(dir.path())); }
    // The third start, kept open for the counts. A start that managed only once on emptied tables,
    // or that added the libraries a second time, would show here.
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // The tools' built-in libraries come back in full. (The time-recording
    // staff list is built from the live profiles, which are gone here.)
    const char* libraries[] = {"rot_common_replies", "sdd_common_issues",  "ur_templates",       "dd_issue_library",
                               "dd_suggestion_templates", "ca_bank_accounts", "lng_templates", "sda_templates",
                               "lmud_templates",     "wd_templates",       "fls_templates",      "trb_templates",
                               "tdr_templates",      "tdr_common_library", "aft_templates",      "aft_common_library",
                               "pra_checklist_items", "pra_custom_templates"};
    // Listed by name so that a library which silently stopped coming back is caught. The loop over
    // all tables further down sets just an upper limit and would accept zero live rows.
    for (const char* t : libraries) {
        // Must come before fresh[t] is read: for a table missing from the map, operator[] would
        // insert 0, and a library with no rows would then match it and pass.
        ASSERT_TRUE(fresh.count(t)) << t << " holds no seeded rows";
        // Equality with the first start in both directions: with 20 replies seeded and all 20
        // retired, exactly 20 must be live again, neither a part of them nor a doubled set.
        EXPECT_EQ(count_rows(*c, std::string("SELECT COUNT(*) FROM ") + t + " WHERE deleted_at IS NULL"), fresh[t]) << t;
    }
    // Two starts have run since the counter was set. A value of "0" here would let matter
    // references be handed out a second time.
    EXPECT_EQ(get_app_meta(*c, "matter_ref_" + current_utc_year()), "41");
    // Covers the remaining tables too, where some rows rightly stay away, so the live count may
    // fall below n but not pass it.
    for (const auto& [t, n] : fresh) {
        // Never more live rows than the first start gave, however often it ran.
        EXPECT_LE(count_rows(*c, "SELECT COUNT(*) FROM \"" + t + "\" WHERE deleted_at IS NULL"), n) << t;
        // Rows with fixed ids are revived in place, not inserted again.
        if (fixed_ids[t]) {
            // Retired rows are counted as well. A table of 20 rows revived in place still holds
            // 20, while a fresh set inserted beside the retired one would make 40 and yet show the
            // right number of live rows.
            EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM \"" + t + "\""), n) << t;
        }
    }
}

// Each library's guard counts what the firm may have done to it: an archived
// condition, one retired letter or issue, a settings row under another id and
// a firm's own entry are left as they are, while a slot or list whose live
// system rows are all gone is filled again.
TEST(DbSeed, WhatTheFirmArchivedOrRetiredStaysSoAndOnlyEmptiedListsReturn) {
    // All the changes are made in one session on one database and a single start follows, so the
    // cases share their state. A new case must not touch rows that another case counts.
    TempDir dir;
    // A case is a change and the count expected once the next start has run. An empty change adds
    // a second count on the state left by the cases above it. Some totals include retired rows:
    // custom_blank in sda_templates counts 2, the retired row and its replacement. A library that
    // is only thinned out stays thin: cfs_search_templates is cut to one row and remains at 1,
    // although a fresh start gives 15.
    struct Case {
        // May hold several statements separated by semicolons, since it is run as a batch.
        const char* change;  // made after the first start
        const char* sql;     // counted after the next start
        // The exact number of rows, not a minimum, so both a missing refill and an unwanted one
        // fail.
        std::int64_t n;
    } cases[] = {
        {"UPDATE cfs_special_conditions SET is_archived = 1", "SELECT COUNT(*) FROM cfs_special_conditions", 10},
        {"DELETE FROM cfs_search_templates WHERE sort_order > 1", "SELECT COUNT(*) FROM cfs_search_templates", 1},
        {"UPDATE lng_templates SET deleted_at = 'x' WHERE template_key = 'client_progress_update'",
         "SELECT COUNT(*) FROM lng_templates WHERE template_key = 'client_progress_update' AND deleted_at IS NULL", 0},
        {"UPDATE lng_templates SET deleted_at = 'x' WHERE template_key = 'once_off'",
         "SELECT COUNT(*) FROM lng_templates WHERE template_key = 'once_off' AND deleted_at IS NULL AND is_active = 0", 1},
        {"UPDATE sda_templates SET deleted_at = 'x' WHERE template_key = 'custom_blank'",
         "SELECT COUNT(*) FROM sda_templates WHERE template_key = 'custom_blank'", 2},
        {"DELETE FROM sda_settings",
         "SELECT COUNT(*) FROM sda_settings WHERE id = 'default' AND default_mode = 'quick' AND permissions_json = '{}'", 1},
        // Settings the firm saved stay as saved.
        {"UPDATE lng_settings SET default_mode = 'full', auto_attach_to_new_matters = 0, disclaimer_text = 'Ours'",
         "SELECT COUNT(*) FROM lng_settings WHERE default_mode = 'full' AND auto_attach_to_new_matters = 0 AND "
         "disclaimer_text = 'Ours'",
         1},
        {"UPDATE lmud_settings SET default_mode = 'full_mud', auto_attach_to_new_matters = 1, permissions_json = 'x'",
         "SELECT COUNT(*) FROM lmud_settings WHERE default_mode = 'full_mud' AND auto_attach_to_new_matters = 1 AND "
         "permissions_json = 'x'",
         1},
        {"UPDATE sdd_common_issues SET deleted_at = 'x' WHERE id = 'seed_lis_pendens'",
         "SELECT COUNT(*) FROM sdd_common_issues WHERE deleted_at IS NULL", 14},
        {"DELETE FROM intake_settings; INSERT INTO intake_settings (id, updated_at) VALUES ('other', 'x')",
         "SELECT COUNT(*) FROM intake_settings WHERE id = 'other'", 1},
        {"", "SELECT COUNT(*) FROM intake_settings", 1},
        // The intake templates have a guard of their own: the settings row
        // kept away above does not keep the emptied templates away.
        {"DELETE FROM intake_templates", "SELECT COUNT(*) FROM intake_templates", 11},
        // These settings are looked for under 'default' alone, so a row under
        // another id gets the default row beside it.
        {"UPDATE cs_settings SET id = 'firm'", "SELECT COUNT(*) FROM cs_settings WHERE id = 'default'", 1},
        {"UPDATE sdd_settings SET id = 'firm'", "SELECT COUNT(*) FROM sdd_settings WHERE id = 'default'", 1},
        {"UPDATE cb_settings SET id = 'firm'", "SELECT COUNT(*) FROM cb_settings WHERE id = 'default'", 1},
        {"UPDATE it_settings SET id = 'firm'", "SELECT COUNT(*) FROM it_settings WHERE id = 'default'", 1},
        {"UPDATE pra_settings SET id = 'firm'", "SELECT COUNT(*) FROM pra_settings WHERE id = 'default'", 1},
        {"UPDATE sd_settings SET id = 'firm'", "SELECT COUNT(*) FROM sd_settings WHERE id = 'default'", 1},
        {"UPDATE rot_settings SET id = 'firm'", "SELECT COUNT(*) FROM rot_settings WHERE id = 'default'", 1},
        {"DELETE FROM cb_templates WHERE id <> 'core_bundle'", "SELECT COUNT(*) FROM cb_templates", 1},
        // The firm's checklist catalogue is the rows of no matter; a matter's
        // own list does not stand in for it.
        {"INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'T', 'pra-builder', 'x', 'x');"
         "INSERT INTO pra_checklist_items (id, matter_id, item_key, label, created_at, updated_at) "
         "VALUES ('mine', 'm1', 'deed', 'Deed', 'x', 'x');"
         "UPDATE pra_checklist_items SET deleted_at = 'x' WHERE matter_id IS NULL",
         "SELECT COUNT(*) FROM pra_checklist_items WHERE matter_id IS NULL AND deleted_at IS NULL", 8},
        {"", "SELECT COUNT(*) FROM pra_checklist_items WHERE matter_id = 'm1'", 1},
        // A firm's own entry may share a system key and does not count as the
        // system library.
        {"UPDATE tdr_common_library SET deleted_at = 'x';"
         "INSERT INTO tdr_common_library (id, library_key, is_system, created_at, updated_at) "
         "VALUES ('own', 'req_root_deed', 0, 'x', 'x')",
         "SELECT COUNT(*) FROM tdr_common_library WHERE deleted_at IS NULL AND library_key = 'req_root_deed'", 2},
        // The title templates all retired come back beside a settings row the
        // firm changed: each step asks only of its own rows.
        {"UPDATE tdr_templates SET deleted_at = 'x' WHERE is_system = 1; UPDATE tdr_settings SET default_mode = 'full'",
         "SELECT COUNT(*) FROM tdr_templates WHERE is_system = 1 AND deleted_at IS NULL AND version_number = 1", 7},
        {"", "SELECT COUNT(*) FROM tdr_settings WHERE default_mode = 'full'", 1},
        {"UPDATE ca_bank_accounts SET deleted_at = 'x'",
         "SELECT COUNT(*) FROM ca_bank_accounts WHERE deleted_at IS NULL AND is_default_client_account = 1", 1},
        {"", "SELECT COUNT(DISTINCT id) FROM ca_bank_accounts", 2},
        // The diary's issues all retired come back as six new system rows
        // beside the retired ones; one template left live keeps the rest away.
        {"UPDATE dd_issue_library SET deleted_at = 'x'", "SELECT COUNT(*) FROM dd_issue_library", 12},
        {"", "SELECT COUNT(DISTINCT sort_order) FROM dd_issue_library WHERE deleted_at IS NULL AND is_system = 1", 6},
        {"UPDATE dd_suggestion_templates SET deleted_at = 'x' WHERE template_key <> 'court_bundle_review'",
         "SELECT COUNT(*) FROM dd_suggestion_templates WHERE deleted_at IS NULL", 1},
        // The separation tool's nine texts return only with no live system
        // template left: its once-off slot, live though inactive, counts.
        {"UPDATE fls_templates SET deleted_at = 'x' WHERE template_key <> 'custom_blank'",
         "SELECT COUNT(*) FROM fls_templates WHERE deleted_at IS NULL", 1},
        {"", "SELECT COUNT(*) FROM fls_templates", 10},
    };
    {
        // The first start supplies the seeded rows that the changes act on. The block ends this
        // session before the start under test.
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        for (const auto& k : cases) {
            // Tests the first character, which is the terminator for an empty string. Such cases
            // have nothing to run and take part in the counting alone.
            if (!*k.change) continue;
            // Stops at the first change that is refused, since its count afterwards would say
            // nothing about start-up.
            ASSERT_TRUE(c->exec_batch(k.change).ok()) << k.change;
        }
    }
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // Counting happens after the start with no change in between, so the order of the cases does
    // not matter here. EXPECT lets the remaining counts be reported when one is wrong.
    for (const auto& k : cases) EXPECT_EQ(count_rows(*c, k.sql), k.n) << k.sql;
}


// Every start gives each live matter without an owner the built-in staff
// profile and its primary tool, quietly: no activity, no change mark. An
// owned or archived matter is left as it is.
TEST(DbSeed, ALiveMatterWithoutAnOwnerGetsTheStaffProfileAndItsPrimaryTool) {
    // Four matters differ in one respect each from 'bare': one already has its tool attached, one
    // has an owner, one is deleted. Each count below can therefore be traced to a single
    // condition.
    TempDir dir;
    {
        // This start builds the schema and the profiles. The matters are added after it, so
        // nothing has yet looked at them when the second start begins.
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        // The odd values are markers. 'bare' gets sync_version 7 and updated_at 'y', so an update
        // that bumped the version to 8 or stamped a time would show. 'has_tool' gets its
        // attachment beforehand, to reveal a second one being added.
        ASSERT_TRUE(c->exec_batch(
                         "INSERT INTO matters (id, title, primary_tool_id, profile_id, deleted_at, sync_version, "
                         "created_at, updated_at) VALUES "
                         "('bare', 'T', 'court-bundle', NULL, NULL, 7, 'x', 'y'),"
                         "('has_tool', 'T', 'stamp-duty', NULL, NULL, 1, 'x', 'y'),"
                         "('owned', 'T', 'court-bundle', 'profile-master', NULL, 1, 'x', 'y'),"
                         "('binned', 'T', 'court-bundle', NULL, 'z', 1, 'x', 'y');"
                         "INSERT INTO matter_attached_tools (id, matter_id, tool_id, attached_at) VALUES "
                         "('t1', 'has_tool', 'stamp-duty', 'x');")
                        .ok());
    }
    // The start under test: it finds the four matters already in place and should act on two of
    // them.
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // The first count expects both ownerless live matters to have the profile. 'has_tool' must
    // still have one attachment, and 'owned' none, which shows that a matter with an owner is not
    // given its tool either. The last count covers the whole activity table, so an entry for any
    // of the four matters would fail it.
    const tbtest::CountCase cases[] = {
        {"SELECT COUNT(*) FROM matters WHERE id IN ('bare', 'has_tool') AND profile_id = 'profile-velmor'", 2},
        {"SELECT COUNT(*) FROM matters WHERE id = 'bare' AND sync_version = 7 AND updated_at = 'y'", 1},
        {"SELECT COUNT(*) FROM matter_attached_tools WHERE matter_id = 'bare' AND tool_id = 'court-bundle' "
         "AND detached_at IS NULL AND status_json = '{}' AND sync_version = 1",
         1},
        {"SELECT COUNT(*) FROM matter_attached_tools WHERE matter_id = 'has_tool'", 1},
        {"SELECT COUNT(*) FROM matters WHERE id = 'owned' AND profile_id = 'profile-master'", 1},
        {"SELECT COUNT(*) FROM matters WHERE id = 'binned' AND profile_id IS NULL", 1},
        {"SELECT COUNT(*) FROM matter_attached_tools WHERE matter_id IN ('owned', 'binned')", 0},
        {"SELECT COUNT(*) FROM matter_activity", 0},
    };
    tbtest::expect_counts(*c, cases);
}
// Runs one ordered list of statements against a started database, each marked as accepted or
// refused by the schema, and then removes the matter m1 to see what goes with it. The statements
// build on each other: a soft delete in one decides whether a later insert may reuse the same key.
TEST(DbSchema, InlineUniqueRulesAndChecks) {
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // Rows the cases lean on: the token t1 holds the hash 'h1', and the link l1 holds the
    // direction from m1 to m2. The link l9 runs from m3 to m1, so that the removal of m1 is also
    // tested on the target side.
    ASSERT_TRUE(c->exec_batch(
                    "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'T', 't', 'x', 'x');"
                    "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m2', 'T', 't', 'x', 'x');"
                    "INSERT INTO client_portal_tokens (id, matter_id, token_hash, expires_at, created_at) VALUES ('t1', 'm1', 'h1', 'x', 'x');"
                    "INSERT INTO matter_links (id, source_matter_id, target_matter_id, created_at, updated_at) VALUES ('l1', 'm1', 'm2', 'x', 'x');"
                    // A link made from another matter goes when the matter it points to goes.
                    "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m3', 'T', 't', 'x', 'x');"
                    "INSERT INTO matter_links (id, source_matter_id, target_matter_id, created_at, updated_at) VALUES ('l9', 'm3', 'm1', 'x', 'x');")
                    .ok());
    // Takes whatever code the seeded catalogue has first, so the test does not depend on a
    // particular form being there.
    auto seeded_code = c->scalar_text("SELECT short_code FROM official_forms ORDER BY id LIMIT 1");
    // Two things can be absent: the query may fail, and the value itself may be NULL. Both must be
    // ruled out before the double dereference that follows.
    ASSERT_TRUE(seeded_code.ok() && *seeded_code);
    const std::string code = **seeded_code;
    // The flag says whether SQLite should accept the statement. A refused insert leaves no row, so
    // later cases see the effects of the accepted ones alone.
    struct Case {
        std::string sql;
        bool ok;
    };
    // Pairs around a soft delete show which kind of rule applies. After the form is marked deleted
    // its code is still refused, so that rule covers all rows; after l1 is marked deleted the same
    // direction is accepted as l4, so that rule covers live links. The upload u2 leaves out
    // upload_type and is accepted with the column's default, while 'passport' is refused.
    const Case cases[] = {
        // official_forms.short_code: unique over every row, deleted ones too.
        {"INSERT INTO official_forms (id, short_code, display_name, category, created_at, updated_at) VALUES ('of-x', '" +
             code + "', 'D', 'c', 'x', 'x')",
         false},
        {"UPDATE official_forms SET deleted_at = 'x' WHERE short_code = '" + code + "'", true},
        {"INSERT INTO official_forms (id, short_code, display_name, category, created_at, updated_at) VALUES ('of-y', '" +
             code + "', 'D', 'c', 'x', 'x')",
         false},
        {"INSERT INTO official_forms (id, short_code, display_name, category, created_at, updated_at) VALUES ('of-z', 'NEW-CODE', 'D', 'c', 'x', 'x')",
         true},
        // client_portal_tokens.token_hash: one link per hash, even after revoking.
        {"INSERT INTO client_portal_tokens (id, matter_id, token_hash, expires_at, created_at) VALUES ('t2', 'm2', 'h1', 'x', 'x')", false},
        {"UPDATE client_portal_tokens SET revoked_at = 'x' WHERE id = 't1'", true},
        {"INSERT INTO client_portal_tokens (id, matter_id, token_hash, expires_at, created_at) VALUES ('t3', 'm2', 'h1', 'x', 'x')", false},
        {"INSERT INTO client_portal_tokens (id, matter_id, token_hash, expires_at, created_at) VALUES ('t4', 'm2', 'h2', 'x', 'x')", true},
        {"INSERT INTO client_portal_uploads (id, matter_id, token_id, filename, stored_path, upload_type, created_at) VALUES ('u1', 'm1', 't1', 'f', 'p', 'passport', 'x')", false},
        {"INSERT INTO client_portal_uploads (id, matter_id, token_id, filename, stored_path, created_at) VALUES ('u2', 'm1', 't1', 'f', 'p', 'x')", true},
        // matter_tool_data: one row per matter and tool, soft-deleted rows included.
        {"INSERT INTO matter_tool_data (id, matter_id, tool_id, created_at, updated_at) VALUES ('d1', 'm1', 'stamp-duty', 'x', 'x')", true},
        {"INSERT INTO matter_tool_data (id, matter_id, tool_id, created_at, updated_at) VALUES ('d2', 'm1', 'stamp-duty', 'x', 'x')", false},
        {"UPDATE matter_tool_data SET deleted_at = 'x' WHERE id = 'd1'", true},
        {"INSERT INTO matter_tool_data (id, matter_id, tool_id, created_at, updated_at) VALUES ('d3', 'm1', 'stamp-duty', 'x', 'x')", false},
        {"INSERT INTO matter_tool_data (id, matter_id, tool_id, created_at, updated_at) VALUES ('d4', 'm2', 'stamp-duty', 'x', 'x')", true},
        {"INSERT INTO matter_tool_data (id, matter_id, tool_id, created_at, updated_at) VALUES ('d5', 'm1', 'pra-builder', 'x', 'x')", true},
        // matter_links: never to itself; one live link per direction.
        {"INSERT INTO matter_links (id, source_matter_id, target_matter_id, created_at, updated_at) VALUES ('l2', 'm1', 'm1', 'x', 'x')", false},
        {"INSERT INTO matter_links (id, source_matter_id, target_matter_id, created_at, updated_at) VALUES ('l3', 'm1', 'm2', 'x', 'x')", false},
        {"UPDATE matter_links SET deleted_at = 'x' WHERE id = 'l1'", true},
        {"INSERT INTO matter_links (id, source_matter_id, target_matter_id, created_at, updated_at) VALUES ('l4', 'm1', 'm2', 'x', 'x')", true},
        // Completion stage statuses are one of four names.
        {"INSERT INTO matter_completion_stages (matter_id, stage_key, status, updated_at) VALUES ('m1', 'k', 'blue', 'x')", false},
        {"INSERT INTO matter_completion_stages (matter_id, stage_key, manual_status, updated_at) VALUES ('m1', 'k', 'Green', 'x')", false},
        {"INSERT INTO matter_completion_stages (matter_id, stage_key, auto_status, updated_at) VALUES ('m1', 'k', 'amber', 'x')", true},
    };
    // The order is part of the test. Moving the insert of l4 ahead of the update of l1, for
    // instance, would turn its expected success into a refusal.
    for (const auto& k : cases) {
        auto r = c->exec_batch(k.sql);
        // The message is added only when the statement failed, because a successful result has no
        // error to read. It tells a constraint failure from a misspelt column when a case goes
        // wrong.
        EXPECT_EQ(r.ok(), k.ok) << k.sql << (r.ok() ? "" : " -> " + r.error().message());
    }
    // The portal's rows go with their matter.
    ASSERT_TRUE(c->exec_batch("DELETE FROM matters WHERE id = 'm1'").ok());
    // Filtered by matter because the token t4 belongs to m2 and stays.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM client_portal_tokens WHERE matter_id = 'm1'"), 0);
    // No filter is needed: u2 was the single upload accepted, and it belonged to m1.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM client_portal_uploads"), 0);
    // All the links touched m1: l1, though soft-deleted, and l4 start from it, and l9 points to
    // it. An empty table shows that the removal follows both columns and does not skip deleted
    // rows.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM matter_links"), 0);
    // The one accepted stage row, with auto_status 'amber', belonged to m1.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM matter_completion_stages"), 0);
}

// The undertakings register and the deadline diary: one live row per key
// (a deleted row frees its key), and a matter's rows go with it while the
// settings, the libraries and the firm-wide sync log stay.
TEST(DbSchema, RegisterAndDiaryKeysAndWhatGoesWithAMatter) {
    // The deadlines accepted in the first half are used as parents in the second, so the ids d4,
    // d5 and d6 must keep their meaning across the whole test.
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // The key is pasted in as SQL, without quotes added, so that one helper can write both a text
    // and a real NULL. A caller passes "'cfs:completion'" with its own quotes, or "NULL" without;
    // quoting it here would turn NULL into a four-letter key.
    auto dl = [](const std::string& id, const std::string& matter, const std::string& key) {
        return "INSERT INTO dd_deadlines (id, matter_id, source_key, created_at, updated_at) VALUES ('" + id + "', '" +
               matter + "', " + key + ", 'x', 'x')";
    };
    // The same shape as in the test above, with std::string because some statements are put
    // together by the helper.
    struct Case {
        std::string sql;
        bool ok;
    };
    // d2 is refused while d1 holds the key in m1, and d3 is accepted because it is in m2. Once d1
    // is marked deleted, d6 takes the key. m1 then has d4, d5 and d6 live and d1 retired. In the
    // libraries the key is held by a seeded row, so the first insert is refused and the second
    // succeeds after that row is retired.
    const Case cases[] = {
        {"INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'T', 't', 'x', 'x')", true},
        {"INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m2', 'T', 't', 'x', 'x')", true},
        // One live deadline per matter and source key; none, any number.
        {dl("d1", "m1", "'cfs:completion'"), true},
        {dl("d2", "m1", "'cfs:completion'"), false},
        {dl("d3", "m2", "'cfs:completion'"), true},
        {dl("d4", "m1", "NULL"), true},
        {dl("d5", "m1", "NULL"), true},
        {"UPDATE dd_deadlines SET deleted_at = 'x' WHERE id = 'd1'", true},
        {dl("d6", "m1", "'cfs:completion'"), true},
        // One live template or issue per key in each library.
        {"INSERT INTO ur_templates (id, template_key, created_at, updated_at) VALUES ('t1', 'vacant_possession', 'x', 'x')", false},
        {"INSERT INTO dd_issue_library (id, issue_key, created_at, updated_at) VALUES ('i1', 'missing_completion', 'x', 'x')", false},
        {"INSERT INTO dd_suggestion_templates (id, template_key, created_at, updated_at) VALUES ('s1', 'requisitions_due', 'x', 'x')", false},
        {"UPDATE ur_templates SET deleted_at = 'x' WHERE template_key = 'vacant_possession'", true},
        {"INSERT INTO ur_templates (id, template_key, created_at, updated_at) VALUES ('t2', 'vacant_possession', 'x', 'x')", true},
        {"UPDATE dd_issue_library SET deleted_at = 'x' WHERE issue_key = 'missing_completion'", true},
        {"INSERT INTO dd_issue_library (id, issue_key, created_at, updated_at) VALUES ('i2', 'missing_completion', 'x', 'x')", true},
        {"UPDATE dd_suggestion_templates SET deleted_at = 'x' WHERE template_key = 'requisitions_due'", true},
        {"INSERT INTO dd_suggestion_templates (id, template_key, created_at, updated_at) VALUES ('s2', 'requisitions_due', 'x', 'x')", true},
    };
    // Run in order on one connection, as the soft deletes free keys for the inserts after them.
    for (const auto& k : cases) {
        auto r = c->exec_batch(k.sql);
        EXPECT_EQ(r.ok(), k.ok) << k.sql << (r.ok() ? "" : " -> " + r.error().message());
    }

    // Fills the per-matter tables for m1. Where the next step removes a parent there is more than
    // one: u1 stays when u2 goes, and d6 with r1 and z1 stays when d4 and r3 go. Without these,
    // some tables would be empty before the matter itself is removed. The row 'df' has no matter
    // and stands for the firm-wide log.
    ASSERT_TRUE(c->exec_batch(
                    "INSERT INTO ur_matter_meta (matter_id, created_at, updated_at) VALUES ('m1', 'x', 'x');"
                    "INSERT INTO ur_undertakings (id, matter_id, created_at, updated_at) VALUES ('u1', 'm1', 'x', 'x');"
                    "INSERT INTO ur_undertakings (id, matter_id, created_at, updated_at) VALUES ('u2', 'm1', 'x', 'x');"
                    "INSERT INTO ur_attachments (id, matter_id, undertaking_id, created_at, updated_at) VALUES ('a1', 'm1', 'u1', 'x', 'x');"
                    "INSERT INTO ur_attachments (id, matter_id, undertaking_id, created_at, updated_at) VALUES ('a2', 'm1', 'u2', 'x', 'x');"
                    "INSERT INTO ur_audit_log (id, matter_id, undertaking_id, action, created_at) VALUES ('ua', 'm1', 'u2', 'created', 'x');"
                    "INSERT INTO ur_versions (id, matter_id, created_at) VALUES ('uv', 'm1', 'x');"
                    "INSERT INTO ur_chase_log (id, matter_id, undertaking_id, created_at) VALUES ('uc', 'm1', 'u2', 'x');"
                    "INSERT INTO ur_exports (id, matter_id, export_type, file_path, created_at) VALUES ('ue', 'm1', 'pdf', 'p', 'x');"
                    "INSERT INTO dd_matter_meta (matter_id, created_at, updated_at) VALUES ('m1', 'x', 'x');"
                    "INSERT INTO dd_reminders (id, deadline_id, matter_id, reminder_date, created_at, updated_at) VALUES ('r1', 'd6', 'm1', '2026-01-01', 'x', 'x');"
                    "INSERT INTO dd_reminders (id, deadline_id, matter_id, reminder_date, created_at, updated_at) VALUES ('r2', 'd4', 'm1', '2026-01-01', 'x', 'x');"
                    "INSERT INTO dd_reminders (id, deadline_id, matter_id, reminder_date, created_at, updated_at) VALUES ('r3', 'd5', 'm1', '2026-01-01', 'x', 'x');"
                    "INSERT INTO dd_snooze_log (id, reminder_id, deadline_id, matter_id, snoozed_until, created_at) VALUES ('z1', 'r1', 'd6', 'm1', 'x', 'x');"
                    "INSERT INTO dd_snooze_log (id, reminder_id, deadline_id, matter_id, snoozed_until, created_at) VALUES ('z2', 'r2', 'd4', 'm1', 'x', 'x');"
                    "INSERT INTO dd_snooze_log (id, reminder_id, deadline_id, matter_id, snoozed_until, created_at) VALUES ('z3', 'r3', 'd5', 'm1', 'x', 'x');"
                    "INSERT INTO dd_audit_log (id, matter_id, action, created_at) VALUES ('da', 'm1', 'created', 'x');"
                    "INSERT INTO dd_versions (id, matter_id, created_at) VALUES ('dv', 'm1', 'x');"
                    "INSERT INTO dd_sync_log (id, matter_id, action, created_at) VALUES ('ds', 'm1', 'sync', 'x');"
                    "INSERT INTO dd_sync_log (id, matter_id, action, created_at) VALUES ('df', NULL, 'sync', 'x');"
                    "INSERT INTO dd_exports (id, matter_id, export_type, file_path, created_at) VALUES ('de', 'm1', 'pdf', 'p', 'x');")
                    .ok());

    // An undertaking's attachment outlives it, unlinked; a deadline takes its
    // reminders and their snoozes, a reminder its snoozes.
    ASSERT_TRUE(c->exec_batch("DELETE FROM ur_undertakings WHERE id = 'u2';"
                              "DELETE FROM dd_deadlines WHERE id = 'd4';"
                              "DELETE FROM dd_reminders WHERE id = 'r3'")
                    .ok());
    // Looks for the row by id with a NULL reference, so a deleted attachment and one still naming
    // u2 would both give 0.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM ur_attachments WHERE id = 'a2' AND undertaking_id IS NULL"), 1);
    // The audit trail and the chase log name the undertaking as plain text
    // and keep naming it.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM ur_audit_log WHERE id = 'ua' AND undertaking_id = 'u2'"), 1);
    // The undertaking is gone by now, so these rows name an id that no longer exists. They could
    // not do so if the column were an enforced reference.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM ur_chase_log WHERE id = 'uc' AND undertaking_id = 'u2'"), 1);
    // r2 went because its deadline d4 was deleted, and r3 was deleted directly. r1 is left out,
    // since it must still be there for the removal of the matter.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM dd_reminders WHERE id IN ('r2', 'r3')"), 0);
    // z2 belonged to r2 and d4, z3 to r3. That z3 has gone although d5 remains shows that a snooze
    // follows its reminder and not just its deadline.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM dd_snooze_log WHERE id IN ('z2', 'z3')"), 0);
    // Deleting r3 does not reach upwards: the deadline it belonged to stays.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM dd_deadlines WHERE id = 'd5'"), 1);

    // Each of these tables has a matter_id column, which the two loops below rely on. A new
    // per-matter table needs a row in the batch above as well, or the check before the removal
    // fails.
    const char* per_matter[] = {"ur_matter_meta", "ur_undertakings", "ur_attachments", "ur_audit_log", "ur_versions",
                                "ur_chase_log",   "ur_exports",      "dd_matter_meta", "dd_deadlines", "dd_reminders",
                                "dd_snooze_log",  "dd_audit_log",    "dd_versions",    "dd_sync_log",  "dd_exports"};
    // Taken before the removal. Without it, a table that had no rows of m1 in the first place
    // would pass the zero count afterwards and prove nothing.
    for (const char* t : per_matter)
        EXPECT_GT(count_rows(*c, std::string("SELECT COUNT(*) FROM ") + t + " WHERE matter_id = 'm1'"), 0) << t;
    // Tables that belong to the firm as a whole and so must not shrink with a matter.
    const char* kept[] = {"ur_settings", "ur_templates", "dd_settings", "dd_issue_library", "dd_suggestion_templates"};
    // Holds the counts in the order of kept, so index i means the same table in both.
    std::vector<std::int64_t> before;
    // Measured here and not written as fixed numbers, because the cases above have added rows such
    // as t2, i2 and s2 to the libraries.
    for (const char* t : kept) before.push_back(count_rows(*c, std::string("SELECT COUNT(*) FROM ") + t));

    // A single delete: everything the loops then find gone was removed by the schema itself.
    ASSERT_TRUE(c->exec_batch("DELETE FROM matters WHERE id = 'm1'").ok());
    // Rows of every state are counted, so d1, retired long before, must be gone too. The audit and
    // chase rows that outlived their undertaking do not outlive the matter.
    for (const char* t : per_matter)
        EXPECT_EQ(count_rows(*c, std::string("SELECT COUNT(*) FROM ") + t + " WHERE matter_id = 'm1'"), 0) << t;
    // Compares each table with its own earlier count, so a loss in one cannot be hidden by a gain
    // in another.
    for (std::size_t i = 0; i < std::size(kept); ++i)
        EXPECT_EQ(count_rows(*c, std::string("SELECT COUNT(*) FROM ") + kept[i]), before[i]) << kept[i];
    // 'ds', which named m1, went in the loop above, while the entry without a matter is untouched.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM dd_sync_log WHERE id = 'df' AND matter_id IS NULL"), 1);
    // This is d3. It has the same source key as the rows removed from m1, so its survival shows
    // that the delete went by matter and not by key.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM dd_deadlines WHERE matter_id = 'm2'"), 1);
}

// Time recording: one running timer per profile, one live invoice per number
// (a deleted invoice frees its number), no staff member removed while an
// entry names them; a matter takes its billing rows with it while the batch
// jobs and the audit trail stay, unlinked.
TEST(DbSchema, TimeRecordingKeysAndWhatGoesWithAMatter) {
    // As in the register test, the rows made by the cases are used again when the matter is
    // removed; the second batch adds the tables the cases did not reach.
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // The staff member is fixed as 's1', so the cases can vary the profile and the matter alone.
    // That staff row has to be inserted before a timer is.
    auto timer = [](const std::string& id, const std::string& profile, const std::string& matter) {
        return "INSERT INTO trb_active_timers (id, profile_id, matter_id, staff_id, started_at, created_at, updated_at) "
               "VALUES ('" + id + "', '" + profile + "', '" + matter + "', 's1', 'x', 'x', 'x')";
    };
    // The number is the same on each call, so any two live invoices built here collide, whichever
    // matters they belong to.
    auto invoice = [](const std::string& id, const std::string& matter) {
        return "INSERT INTO trb_invoices (id, matter_id, invoice_number, created_at, updated_at) VALUES ('" + id +
               "', '" + matter + "', 'INV-0001', 'x', 'x')";
    };
    // Says whether the schema should accept the statement, run after those before it.
    struct Case {
        std::string sql;
        bool ok;
    };
    // t2 is refused though it is for another matter, because the limit is per profile; t3 in the
    // same matter m2 passes with profile p2. i2 is refused in m2 because i1 holds the number in
    // m1, so numbers are shared across matters. After i1 is marked deleted, i3 may have it. The
    // last case tries to remove s1 while e1 names it, and must come after that entry is in place.
    const Case cases[] = {
        {"INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'T', 't', 'x', 'x')", true},
        {"INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m2', 'T', 't', 'x', 'x')", true},
        {"INSERT INTO trb_staff_members (id, created_at, updated_at) VALUES ('s1', 'x', 'x')", true},
        {timer("t1", "p1", "m1"), true},
        {timer("t2", "p1", "m2"), false},
        {timer("t3", "p2", "m2"), true},
        {invoice("i1", "m1"), true},
        {invoice("i2", "m2"), false},
        {"UPDATE trb_invoices SET deleted_at = 'x' WHERE id = 'i1'", true},
        {invoice("i3", "m2"), true},
        {"INSERT INTO trb_time_entries (id, matter_id, staff_id, entry_date, created_at, updated_at) "
         "VALUES ('e1', 'm1', 's1', '2026-01-05', 'x', 'x')",
         true},
        {"DELETE FROM trb_staff_members WHERE id = 's1'", false},
    };
    // Each result feeds the next: i3 depends on the update of i1, and the refusal for s1 depends
    // on e1.
    for (const auto& k : cases) {
        auto r = c->exec_batch(k.sql);
        EXPECT_EQ(r.ok(), k.ok) << k.sql << (r.ok() ? "" : " -> " + r.error().message());
    }

    // Adds the tables without a row of m1 so far. Time entries, timers and invoices already have
    // e1, t1 and i1 from the cases above.
    ASSERT_TRUE(c->exec_batch(
                    "INSERT INTO trb_matter_billing (matter_id, created_at, updated_at) VALUES ('m1', 'x', 'x');"
                    "INSERT INTO trb_disbursements (id, matter_id, disbursement_date, created_at, updated_at) VALUES ('b1', 'm1', 'x', 'x', 'x');"
                    "INSERT INTO trb_generated_documents (id, matter_id, created_at, updated_at) VALUES ('g1', 'm1', 'x', 'x');"
                    "INSERT INTO trb_batch_jobs (id, matter_id, created_at) VALUES ('j1', 'm1', 'x');"
                    "INSERT INTO trb_audit_log (id, matter_id, action, created_at) VALUES ('a1', 'm1', 'invoice_generated', 'x');")
                    .ok());
    // The batch jobs and the audit log are left out: their rows remain and are checked separately.
    // Adding them here would still give zero rows for m1, but would not show that they were kept.
    const char* per_matter[] = {"trb_matter_billing", "trb_time_entries", "trb_active_timers",
                                "trb_disbursements",  "trb_invoices",     "trb_generated_documents"};
    // Makes sure there is something to remove. The invoices count through i1 alone, which is
    // soft-deleted, so the filter must not leave deleted rows out.
    for (const char* t : per_matter)
        EXPECT_GT(count_rows(*c, std::string("SELECT COUNT(*) FROM ") + t + " WHERE matter_id = 'm1'"), 0) << t;
    // The matter can go although its entry names a staff member: the refusal seen above protects
    // s1, not the entry.
    ASSERT_TRUE(c->exec_batch("DELETE FROM matters WHERE id = 'm1'").ok());
    for (const char* t : per_matter)
        EXPECT_EQ(count_rows(*c, std::string("SELECT COUNT(*) FROM ") + t + " WHERE matter_id = 'm1'"), 0) << t;
    // Matching on both the id and a NULL matter tells an unlinked row from a deleted one, which a
    // count for 'm1' could not.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM trb_batch_jobs WHERE id = 'j1' AND matter_id IS NULL"), 1);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM trb_audit_log WHERE id = 'a1' AND matter_id IS NULL"), 1);
    // i3 shares its number with the removed i1 but belongs to m2.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM trb_invoices WHERE id = 'i3'"), 1);
    // Likewise the timer of the other matter. t3 names the same staff member as t1 and is not
    // affected.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM trb_active_timers WHERE id = 't3'"), 1);
}

// Makes one declaration from the schema's own list of required columns, then tries execution
// records against it: a second one for the same declaration and one for an unknown declaration are
// both refused. Deleting the declaration removes its record.
TEST(DbSchema, OneExecutionRecordPerDeclaration) {
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // Selects the columns an INSERT has to supply: NOT NULL, no declared default, and not part of
    // the primary key, as the id is given separately. Reading them from the schema keeps the test
    // working when a required column is added. notnull is quoted because NOTNULL is an SQL keyword
    // in SQLite.
    auto cols = c->query_all<std::string>(
        "SELECT name FROM pragma_table_info('sda_generated_declarations') WHERE \"notnull\" = 1 AND dflt_value IS NULL "
        "AND pk = 0",
        [](const Row& r) { return r.text(0); });
    ASSERT_TRUE(cols.ok());
    // A declaration row with only its required columns filled.
    std::string names = "id", values = "'g1'";
    // Both lists grow together, so the nth name keeps the nth value. They start with the id, so a
    // comma can go in front of each addition.
    for (const auto& n : *cols) {
        names += ", " + n;
        // The same text for each column, whatever its declared type, since this test needs the row
        // to exist and does not read its contents.
        values += ", 'x'";
    }
    ASSERT_TRUE(c->exec_batch("PRAGMA foreign_keys = OFF; INSERT INTO sda_generated_declarations (" + names +
                              ") VALUES (" + values + "); PRAGMA foreign_keys = ON;")
                    .ok());
    // Shows that the columns given here are enough for a record, so the refusals below come from
    // the declaration id and not from a missing column.
    EXPECT_TRUE(c->exec_batch("INSERT INTO sda_execution_records (id, generated_declaration_id, created_at, updated_at) VALUES ('e1', 'g1', 'x', 'x')").ok());
    // A new id but the same declaration as e1, so what refuses it is the rule of one record for
    // each.
    EXPECT_FALSE(c->exec_batch("INSERT INTO sda_execution_records (id, generated_declaration_id, created_at, updated_at) VALUES ('e2', 'g1', 'x', 'x')").ok());
    // Refused because no declaration has this id. It also confirms that foreign keys are enforced
    // again after the batch above.
    EXPECT_FALSE(c->exec_batch("INSERT INTO sda_execution_records (id, generated_declaration_id, created_at, updated_at) VALUES ('e3', 'nope', 'x', 'x')").ok());
    // The declaration's own made-up references do not stand in the way of deleting it.
    ASSERT_TRUE(c->exec_batch("DELETE FROM sda_generated_declarations WHERE id = 'g1'").ok());
    // e1 was the only record accepted, so the whole table must be empty.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM sda_execution_records"), 0);
}

// What insert_a_row_per_matter needs to know about a column to choose a value. refers_to is the
// table its foreign key points to, or empty when it has none.
struct Column {
    std::string name, type, refers_to;
    bool of_the_matter = false;  // the row referred to has a matter of its own
};

// One row for each of the matters m1 and m2 in `table`, with only the columns
// it requires filled (a required reference names a seeded row, or the same
// matter's row where the table referred to has matters); the other matter's
// row shows that only m1's rows are touched.
void insert_a_row_per_matter(Connection& c, const std::string& table, const std::string& matter_column) {
    // Finds the columns that must be filled: the required ones, and the matter column even where
    // it may be NULL, as in the audit logs. Primary keys are not excluded, so a key declared NOT
    // NULL gets a predictable value such as 'id-m1', which later checks use. The LEFT JOIN keeps
    // columns without a foreign key, and COALESCE turns their missing table name into an empty
    // string. The table name is bound once and used twice.
    auto cols = c.query_all<Column>(
        "SELECT p.name, p.type, COALESCE(f.\"table\", ''), "
        "EXISTS (SELECT 1 FROM pragma_table_info(f.\"table\") m WHERE m.name = 'matter_id') "
        "FROM pragma_table_info(?1) p LEFT JOIN pragma_foreign_key_list(?1) f ON f.\"from\" = p.name "
        "WHERE p.name = ?2 OR (p.\"notnull\" = 1 AND p.dflt_value IS NULL)",
        [](const Row& r) { return Column{r.text(0), r.text(1), r.text(2), r.int64(3) != 0}; }, table, matter_column);
    // A failed ASSERT leaves this helper only and not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(cols.ok()) << table;
    ASSERT_FALSE(cols->empty()) << table;
    // The matters m1 and m2 must already exist, as the matter column may be an enforced reference
    // to them.
    for (const char* matter : {"m1", "m2"}) {
        std::string names, values;
        for (const auto& col : *cols) {
            // Names and values are extended once per column in the same pass, which keeps the two
            // lists in step.
            names += (names.empty() ? "" : ", ") + col.name;
            // The order of the tests matters: the matter column may itself be a reference and must
            // get the given matter, not a looked-up row. For client_portal_uploads and m1,
            // matter_id becomes 'm1', token_id becomes the id of m1's row in client_portal_tokens,
            // and filename becomes 'filename-m1'. Types other than TEXT get 0. With the matter in
            // the text, the two rows do not clash on a unique column.
            std::string v = col.name == matter_column ? "'" + std::string(matter) + "'"
                            : !col.refers_to.empty()  ? "(SELECT id FROM " + col.refers_to +
                                                           (col.of_the_matter ? " WHERE matter_id = '" +
                                                                                    std::string(matter) + "'"
                                                                              : std::string()) +
                                                           " LIMIT 1)"
                            : col.type == "TEXT"      ? "'" + col.name + "-" + matter + "'"
                                                      : "0";
            values += (values.empty() ? "" : ", ") + v;
        }
        // A looked-up reference gives NULL when the table it points to has no suitable row, and a
        // required column then refuses the insert. Callers must therefore fill parent tables
        // before the tables that refer to them.
        auto r = c.exec_batch("INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")");
        ASSERT_TRUE(r.ok()) << table << ": " << r.error().message();
    }
}

// Removing a matter for good takes the document tools' rows that belong to it
// (the document, its versions, exports, attachments, comments, generated
// documents and batch jobs, and the title and farm registers' checklists,
// defects with their events and resolutions, and scenarios); the rows that
// only mention it stay: intake drafts, versions and clients and the gifts
// register keep the id they were given, and the drafting tools' and registers'
// audit trails keep their entries, unlinked.
TEST(DbSchema, WhatGoesWithAMatterInTheDocumentTools) {
    // One row per matter goes into each listed table, m1 is deleted, and three counts per table
    // tell what happened to its row.
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // Both matters have to be there first, as the helper writes their ids into each table.
    ASSERT_TRUE(c->exec_batch("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES "
                              "('m1', 'T', 't', 'x', 'x'), ('m2', 'T', 't', 'x', 'x')")
                    .ok());
    // Removed means the row is gone, Kept means it still has the old matter id, and Unlinked means
    // it is still there with NULL in place of the id.
    enum class After { Removed, Kept, Unlinked };
    struct Case {
        const char* table;
        // Mostly matter_id, but a few tables that just mention a matter use another name, such as
        // finalized_matter_id or last_matter_id. The helper fills this column and the counts
        // filter on it.
        const char* matter_column;
        After after;
    };
    // Rows are inserted in this order, so a table has to stand after those its required references
    // point to; tdr_defects, for example, comes before tdr_defect_events. The order plays no part
    // in the counts.
    const Case cases[] = {
        {"cs_matter_data", "matter_id", After::Removed},
        {"cs_versions", "matter_id", After::Removed},
        {"cs_exports", "matter_id", After::Removed},
        {"sdd_matter_data", "matter_id", After::Removed},
        {"sdd_attachments", "matter_id", After::Removed},
        {"sdd_versions", "matter_id", After::Removed},
        {"sdd_exports", "matter_id", After::Removed},
        {"intake_matter_data", "matter_id", After::Removed},
        {"intake_exports", "matter_id", After::Removed},
        {"intake_drafts", "finalized_matter_id", After::Kept},
        {"intake_versions", "matter_id", After::Kept},
        {"intake_clients", "last_matter_id", After::Kept},
        {"cb_matter_data", "matter_id", After::Removed},
        {"cb_versions", "matter_id", After::Removed},
        {"cb_exports", "matter_id", After::Removed},
        {"cb_comments", "matter_id", After::Removed},
        {"it_matter_data", "matter_id", After::Removed},
        {"it_versions", "matter_id", After::Removed},
        {"it_exports", "matter_id", After::Removed},
        {"it_gifts_register", "source_matter_id", After::Kept},
        {"lmud_matter_meta", "matter_id", After::Removed},
        {"lmud_generated_documents", "matter_id", After::Removed},
        {"lmud_batch_jobs", "matter_id", After::Removed},
        {"lmud_audit_log", "matter_id", After::Unlinked},
        {"wd_matter_meta", "matter_id", After::Removed},
        {"wd_generated_documents", "matter_id", After::Removed},
        {"wd_draft_versions", "matter_id", After::Removed},
        {"wd_batch_jobs", "matter_id", After::Removed},
        {"wd_audit_log", "matter_id", After::Unlinked},
        {"fls_matter_meta", "matter_id", After::Removed},
        {"fls_generated_documents", "matter_id", After::Removed},
        {"fls_draft_versions", "matter_id", After::Removed},
        {"fls_batch_jobs", "matter_id", After::Removed},
        {"fls_audit_log", "matter_id", After::Unlinked},
        {"lng_matter_meta", "matter_id", After::Removed},
        {"lng_generated_letters", "matter_id", After::Removed},
        {"lng_batch_jobs", "matter_id", After::Removed},
        {"lng_audit_log", "matter_id", After::Unlinked},
        {"sda_matter_meta", "matter_id", After::Removed},
        {"sda_generated_declarations", "matter_id", After::Removed},
        {"sda_batch_jobs", "matter_id", After::Removed},
        {"sda_audit_log", "matter_id", After::Unlinked},
        {"tdr_matter_meta", "matter_id", After::Removed},
        {"tdr_investigation_items", "matter_id", After::Removed},
        {"tdr_defects", "matter_id", After::Removed},
        {"tdr_defect_events", "matter_id", After::Removed},
        {"tdr_resolutions", "matter_id", After::Removed},
        {"tdr_scenarios", "matter_id", After::Removed},
        {"tdr_generated_documents", "matter_id", After::Removed},
        {"tdr_batch_jobs", "matter_id", After::Removed},
        {"tdr_exports", "matter_id", After::Removed},
        {"tdr_versions", "matter_id", After::Removed},
        {"tdr_audit_log", "matter_id", After::Unlinked},
        {"aft_matter_meta", "matter_id", After::Removed},
        {"aft_investigation_items", "matter_id", After::Removed},
        {"aft_defects", "matter_id", After::Removed},
        {"aft_defect_events", "matter_id", After::Removed},
        {"aft_resolutions", "matter_id", After::Removed},
        {"aft_scenarios", "matter_id", After::Removed},
        {"aft_generated_documents", "matter_id", After::Removed},
        {"aft_batch_jobs", "matter_id", After::Removed},
        {"aft_exports", "matter_id", After::Removed},
        {"aft_versions", "matter_id", After::Removed},
        {"aft_audit_log", "matter_id", After::Unlinked},
    };
    // All the tables are filled before anything is deleted. One that cannot be filled ends the
    // test, because its later count of zero would look like a removal.
    for (const auto& k : cases) ASSERT_NO_FATAL_FAILURE(insert_a_row_per_matter(*c, k.table, k.matter_column));
    ASSERT_TRUE(c->exec_batch("DELETE FROM matters WHERE id = 'm1'").ok());
    for (const auto& k : cases) {
        // The shared start of the three queries, ending in the column name so that each can add
        // its own condition.
        const std::string from = std::string("SELECT COUNT(*) FROM ") + k.table + " WHERE " + k.matter_column;
        // Zero here fits both a removed and an unlinked row; the next count tells them apart.
        EXPECT_EQ(count_rows(*c, from + " = 'm1'"), k.after == After::Kept ? 1 : 0) << k.table;
        // One row with NULL is expected for Unlinked alone. For Kept, a NULL would mean that the
        // id had been lost, and for Removed, that the row had stayed behind.
        EXPECT_EQ(count_rows(*c, from + " IS NULL"), k.after == After::Unlinked ? 1 : 0) << k.table;
        // The other matter's row must be there whatever the outcome for m1, so a delete that
        // cleared the whole table would fail.
        EXPECT_EQ(count_rows(*c, from + " = 'm2'"), 1) << k.table;
    }
}

// The completion spine keeps one row per matter and key (its INSERT OR IGNORE
// leaves the first as it was) and only the four statuses; a portal link has a
// hash of its own and takes the uploads made through it (each of a known
// kind) but not the log or the signing queue that name it; a matter takes its
// spine, portal and payment rows.
TEST(DbSchema, TheSpineThePortalAndPaymentRequestsBelongToTheirMatter) {
    // The helper gives each table one row per matter with predictable texts, such as
    // 'stage_key-m1' and 'id-m1'. The cases and the later counts refer to those texts by name.
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->exec_batch("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES "
                              "('m1', 'T', 't', 'x', 'x'), ('m2', 'T', 't', 'x', 'x')")
                    .ok());
    // client_portal_tokens stands before client_portal_uploads because an upload's required
    // token_id is looked up in the tokens of the same matter.
    const char* tables[] = {"matter_completion_stages", "completion_funds_checks", "cot_checklist_items",
                            "client_portal_tokens",     "client_portal_uploads",   "client_portal_events",
                            "client_portal_esign_pending", "payment_requests"};
    // Fills required columns only, so the others show their declared defaults, which the counts
    // after the cases depend on.
    for (const char* t : tables) ASSERT_NO_FATAL_FAILURE(insert_a_row_per_matter(*c, t, "matter_id"));

    // For an INSERT OR IGNORE, accepted means just that no error was raised; a row that clashes is
    // skipped in silence. Whether the first row was left as it was is settled by the three counts
    // after the loop.
    struct Case {
        const char* sql;
        bool ok;
    } cases[] = {
        {"INSERT INTO matter_completion_stages (matter_id, stage_key, updated_at) VALUES ('m1', 'stage_key-m1', 'y')", false},
        {"INSERT INTO completion_funds_checks (matter_id, check_key, label, updated_at) VALUES ('m1', 'check_key-m1', 'L', 'y')", false},
        {"INSERT INTO cot_checklist_items (matter_id, item_key, label, updated_at) VALUES ('m1', 'item_key-m1', 'L', 'y')", false},
        {"INSERT OR IGNORE INTO matter_completion_stages (matter_id, stage_key, status, note, updated_at) VALUES ('m1', 'stage_key-m1', 'red', 'n', 'y')", true},
        {"INSERT OR IGNORE INTO completion_funds_checks (matter_id, check_key, label, met, updated_at) VALUES ('m1', 'check_key-m1', 'L', 1, 'y')", true},
        {"INSERT OR IGNORE INTO cot_checklist_items (matter_id, item_key, label, completed, updated_at) VALUES ('m1', 'item_key-m1', 'L', 1, 'y')", true},
        // Only the computed and the chosen status may be unset.
        {"INSERT INTO matter_completion_stages (matter_id, stage_key, status, updated_at) VALUES ('m1', 'k2', NULL, 'y')", false},
        {"INSERT INTO matter_completion_stages (matter_id, stage_key, auto_status, manual_status, updated_at) VALUES ('m1', 'k3', NULL, NULL, 'y')", true},
        {"UPDATE matter_completion_stages SET manual_status = 'amber', status = 'amber' WHERE stage_key = 'k3'", true},
        {"UPDATE matter_completion_stages SET auto_status = 'grey' WHERE stage_key = 'k3'", false},
        {"UPDATE matter_completion_stages SET manual_status = 'grey' WHERE stage_key = 'k3'", false},
        {"UPDATE matter_completion_stages SET status = 'grey' WHERE stage_key = 'k3'", false},
        // A visit is matched by the hash alone, so no two links may share one.
        {"INSERT INTO client_portal_tokens (id, matter_id, token_hash, expires_at, created_at) VALUES ('t-other', 'm1', 'hash-other', 'y', 'y')", true},
        {"INSERT INTO client_portal_tokens (id, matter_id, token_hash, expires_at, created_at) VALUES ('t-same', 'm1', 'token_hash-m1', 'y', 'y')", false},
        {"INSERT INTO client_portal_uploads (id, matter_id, token_id, filename, stored_path, upload_type, created_at) VALUES ('u-poa', 'm1', 'id-m1', 'f', 'p', 'proof_of_address', 'y')", true},
        {"INSERT INTO client_portal_uploads (id, matter_id, token_id, filename, stored_path, upload_type, created_at) VALUES ('u-bad', 'm1', 'id-m1', 'f', 'p', 'passport', 'y')", false},
    };
    // k3 has to be inserted before the updates that test its status columns, and the upload cases
    // need the link 'id-m1' still in place.
    for (const auto& k : cases) {
        auto r = c->exec_batch(k.sql);
        EXPECT_EQ(r.ok(), k.ok) << k.sql << (r.ok() ? "" : " -> " + r.error().message());
    }
    // 'pending' and the empty note are column defaults, and 'updated_at-m1' is the helper's text.
    // Had the ignored insert replaced or merged the row, the status would be 'red', the note 'n'
    // and the time 'y'. The row k3 is not counted, as its status has become 'amber'.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM matter_completion_stages WHERE matter_id = 'm1' AND status = 'pending' "
                             "AND note = '' AND updated_at = 'updated_at-m1'"),
              1);
    // The ignored insert carried met = 1 and the label 'L', so either value here would mean that
    // it had overwritten the first row.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM completion_funds_checks WHERE matter_id = 'm1' AND met = 0 "
                             "AND label = 'label-m1'"),
              1);
    // The same for the checklist: a completed item must not come from, or be lost to, a repeated
    // insert.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM cot_checklist_items WHERE matter_id = 'm1' AND completed = 0 "
                             "AND label = 'label-m1'"),
              1);

    // The log and the signing queue name m1's link; deleting the link keeps them.
    ASSERT_TRUE(c->exec_batch("UPDATE client_portal_events SET token_id = 'id-m1' WHERE matter_id = 'm1';"
                              "UPDATE client_portal_esign_pending SET token_id = 'id-m1' WHERE matter_id = 'm1';"
                              "DELETE FROM client_portal_tokens WHERE id = 'id-m1'")
                    .ok());
    // Two uploads had come through this link, the helper's own and 'u-poa', and both go with it.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM client_portal_uploads WHERE matter_id = 'm1'"), 0);
    // m2's upload hangs on the link 'id-m2', so the removal went by link and did not empty the
    // table.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM client_portal_uploads WHERE token_id = 'id-m2'"), 1);
    // The event still holds the id of a link that no longer exists: neither deleted with it nor
    // set to NULL.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM client_portal_events WHERE token_id = 'id-m1'"), 1);
    // The pending signature keeps the id in the same way.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM client_portal_esign_pending WHERE token_id = 'id-m1'"), 1);

    // Comes after the link is gone, so the rows of m1 in the log and the signing queue are removed
    // through their matter and not through the link.
    ASSERT_TRUE(c->exec_batch("DELETE FROM matters WHERE id = 'm1'").ok());
    // Each name is copied into a std::string, so that it can be joined to the literals with a plus
    // sign.
    for (const std::string t : tables) {
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM " + t + " WHERE matter_id = 'm1'"), 0) << t;
        // m2 was given one row per table and no case added to it, so the count is exact.
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM " + t + " WHERE matter_id = 'm2'"), 1) << t;
    }
}

// Removing a matter for good takes the conveyancing tools' rows that belong
// to it, through its properties to their folios and through its applications
// to their parties; the firm's catalogue, letter texts, replies and settings
// stay. A search template that a matter still tracks cannot be removed, and a
// generated document or a reply may name an application or item that is gone.
TEST(DbSchema, WhatGoesWithAMatterInTheConveyancingTools) {
    // Two tables are reached by a second step, folios through a property and parties through an
    // application. They are filled and checked apart from the list of tables that name the matter
    // directly.
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->exec_batch("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES "
                              "('m1', 'T', 't', 'x', 'x'), ('m2', 'T', 't', 'x', 'x')")
                    .ok());
    // Filled in this order, so properties and applications come before the tables that may need
    // them. pra_folios and pra_application_parties are not listed because the rows made for them
    // below are tied to a property or an application, not to a matter.
    const char* tables[] = {"cfs_matter_search_items", "cfs_export_history", "pra_matter_meta",   "pra_properties",
                            "pra_applications",        "pra_checklist_items", "pra_generated_documents",
                            "sd_matter_data",          "sd_exports",          "rot_matter_data",  "rot_search_results",
                            "rot_versions",            "rot_chase_log",       "rot_exports"};
    // For cfs_matter_search_items this also ties a seeded search template to both matters, which
    // the refused delete below depends on.
    for (const char* t : tables) ASSERT_NO_FATAL_FAILURE(insert_a_row_per_matter(*c, t, "matter_id"));
    // The SELECTs make one folio per property and one party per application, with ids taken from
    // the matter: 'folio-m1', 'folio-m2' and so on. The last two inserts name an application and
    // an item called 'gone', which do not exist; that they are accepted is itself part of the
    // test. 'doc' belongs to m2, so it outlives m1.
    ASSERT_TRUE(c->exec_batch("INSERT INTO pra_folios (id, property_id, created_at, updated_at) "
                              "SELECT 'folio-' || matter_id, id, 'x', 'x' FROM pra_properties;"
                              "INSERT INTO pra_application_parties (id, application_id, created_at, updated_at) "
                              "SELECT 'party-' || matter_id, id, 'x', 'x' FROM pra_applications;"
                              "INSERT INTO pra_generated_documents (id, matter_id, application_id, document_type, "
                              "file_name, file_path, created_at) VALUES ('doc', 'm2', 'gone', 'cover_letter', 'f', 'p', 'x');"
                              "INSERT INTO rot_common_replies (id, item_key, created_at, updated_at) "
                              "VALUES ('own', 'gone', 'x', 'x')")
                    .ok());

    // Picks a template that is certainly in use, by reading its id from the tracked items.
    auto refused = c->exec_batch(
        "DELETE FROM cfs_search_templates WHERE id = (SELECT template_id FROM cfs_matter_search_items LIMIT 1)");
    ASSERT_FALSE(refused.ok());
    // Checks the reason and not just the failure: a misspelt table or column would fail as well,
    // but with another message.
    EXPECT_NE(refused.error().message().find("FOREIGN KEY constraint failed"), std::string::npos)
        << refused.error().message();
    // The refused delete left the catalogue whole.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM cfs_search_templates"), 15);

    // The same matter tracks a search template, yet it can be removed: the reference holds back
    // the template and not the matter.
    ASSERT_TRUE(c->exec_batch("DELETE FROM matters WHERE id = 'm1'").ok());
    for (const std::string t : tables) {
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM " + t + " WHERE matter_id = 'm1'"), 0) << t;
        // m2 has one row in each table from the helper. pra_generated_documents has a second, the
        // 'doc' row added by hand, hence 2.
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM " + t + " WHERE matter_id = 'm2'"), t == "pra_generated_documents" ? 2 : 1) << t;
    }
    // The folio and party counts show that the delete reached two steps down for m1 and left m2
    // alone. The 21 replies are the 20 seeded ones and 'own'. The 8 checklist items without a
    // matter are the firm's catalogue, which shares its table with the matters' own lists.
    const tbtest::CountCase kept[] = {
        {"SELECT COUNT(*) FROM pra_folios WHERE id = 'folio-m1'", 0},
        {"SELECT COUNT(*) FROM pra_folios WHERE id = 'folio-m2'", 1},
        {"SELECT COUNT(*) FROM pra_application_parties WHERE id = 'party-m1'", 0},
        {"SELECT COUNT(*) FROM pra_application_parties WHERE id = 'party-m2'", 1},
        {"SELECT COUNT(*) FROM pra_checklist_items WHERE matter_id IS NULL", 8},
        {"SELECT COUNT(*) FROM pra_custom_templates", 1},
        {"SELECT COUNT(*) FROM rot_common_replies", 21},
        {"SELECT COUNT(*) FROM cfs_special_conditions", 10},
        {"SELECT COUNT(*) FROM cfs_search_templates", 15},
        {"SELECT COUNT(*) FROM pra_settings WHERE id = 'default'", 1},
        {"SELECT COUNT(*) FROM sd_settings WHERE id = 'default'", 1},
        {"SELECT COUNT(*) FROM rot_settings WHERE id = 'default'", 1},
    };
    tbtest::expect_counts(*c, kept);

    // A settings row written without its texts takes the column defaults as
    // declared: the "\n" pairs stay two characters, not line breaks.
    ASSERT_TRUE(c->exec_batch("DELETE FROM rot_settings; INSERT INTO rot_settings (id, updated_at) VALUES ('default', 'x');"
                              "DELETE FROM sd_settings; INSERT INTO sd_settings (id, updated_at) VALUES ('default', 'x')")
                    .ok());
    // "\\n" in C++ is a backslash and an n in SQL. 'Dear Sirs,' has 10 characters and the two
    // pairs have 4, so the comparison takes the first 14. With real line breaks that start would
    // be 12 characters long and would not match. instr with char(10) looks for a line break
    // anywhere in the chase text.
    const tbtest::CountCase defaults[] = {
        {"SELECT COUNT(*) FROM rot_settings WHERE default_mode = 'quick' AND instr(chase_template, char(10)) = 0 "
         "AND substr(chase_template, 1, 14) = 'Dear Sirs,\\n\\n' AND substr(cover_letter_template, 1, 14) = "
         "'Dear Sirs,\\n\\n' AND sync_version = 1 AND export_folder_path IS NULL",
         1},
        {"SELECT COUNT(*) FROM sd_settings WHERE bank_name = '' AND iban = '' AND bic = '' AND account_name = '' "
         "AND payment_reference_template = '{{matter_reference}} \u2014 Stamp Duty' AND sync_version = 1",
         1},
    };
    tbtest::expect_counts(*c, defaults);
}

// An upgrade that reaches the payment-requests script with a client account
// already in place leaves the firm's real account untouched: no invented
// bank details reach the payment instructions sent to clients.
TEST(DbMigrations, PaymentRequestsScriptLeavesTheClientAccountAlone) {
    // Runs the migrations in two parts, with an account put in between, to stand for a database
    // that had been in use before the script arrived.
    TempDir dir;
    auto list = migration_list();
    ASSERT_TRUE(list.ok());
    // Here the migrations are run by hand instead of through start_database, which makes it
    // possible to stop before a chosen script.
    auto c = open_database(dir.path());
    ASSERT_TRUE(c.ok());
    // Becomes the index of the first script not to run yet, which is also the number of scripts in
    // the first part. The comparison is by text: a name starting with "033" sorts before "034",
    // while "034_payment_requests" sorts after it because it is longer, so the search stops there.
    std::size_t cut = 0;
    while (cut < list->size() && (*list)[cut].version < "034") ++cut;
    // Makes sure the cut falls at the intended script. If another one were put in its place, the
    // test would otherwise go on and check the wrong step.
    ASSERT_EQ((*list)[cut].version, "034_payment_requests");
    // The span covers the entries from 0 to cut - 1, so the payment-requests script itself is not
    // among them.
    ASSERT_TRUE(run_migrations(**c, std::span(list->data(), cut)).ok());
    // The bank details are left out and so stay NULL. That is the state in which a script filling
    // in blanks would be tempted to write, and the account is marked as the default one.
    ASSERT_TRUE((*c)->exec_batch(
                      "INSERT INTO ca_bank_accounts (id, name, is_default_client_account, created_at, updated_at) "
                      "VALUES ('acc', 'Client Account', 1, 'x', 'x')")
                    .ok());
    // quote() turns NULL into the text NULL. Joining a bare NULL with || would make the whole
    // result NULL and hide which field had changed. updated_at and sync_version are included so
    // that a write leaving the bank details alone would show too.
    auto before = (*c)->query_one<std::string>("SELECT quote(bank_name) || quote(sort_code) || quote(account_number) || "
                                               "quote(iban) || updated_at || sync_version FROM ca_bank_accounts",
                                               [](const Row& r) { return r.text(0); });
    ASSERT_TRUE(before.ok());
    // The full list is given this time. With the first part already applied, the run goes on from
    // the payment-requests script through to the end, so later scripts are held to the same rule.
    ASSERT_TRUE(run_migrations(**c, *list).ok());
    // The same expression as before, so the two texts can be compared directly.
    auto after = (*c)->query_one<std::string>("SELECT quote(bank_name) || quote(sort_code) || quote(account_number) || "
                                              "quote(iban) || updated_at || sync_version FROM ca_bank_accounts",
                                              [](const Row& r) { return r.text(0); });
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(*after, *before);
    // Pins the starting state as well: four empty details, then the 'x' of updated_at and the
    // default sync_version of 1. Two equal texts with details already filled in would not test the
    // blanks.
    EXPECT_EQ(*before, "NULLNULLNULLNULLx1");
}

// The catalogue's detected placeholders read with the template placeholder
// reader, one entry per mapped token.
TEST(DbSeed, OfficialFormPlaceholdersReadAsDetectedPlaceholders) {
    // Reads the seeded forms back through the matter code's own parser, so the stored JSON and the
    // reader cannot drift apart unnoticed.
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // code serves to name the form in failure messages; the other two hold JSON text as stored.
    struct Form {
        std::string code, detected, map;
    };
    auto forms = c->query_all<Form>(
        "SELECT short_code, detected_placeholders_json, placeholder_map_json FROM official_forms",
        [](const Row& r) { return Form{r.text(0), r.text(1), r.text(2)}; });
    ASSERT_TRUE(forms.ok());
    // An empty catalogue would skip the loop and pass.
    ASSERT_FALSE(forms->empty());
    // Adds up the placeholders of all forms, for the check after the loop.
    std::size_t entries = 0;
    for (const auto& f : *forms) {
        auto list = tb::matter::parse_detected_placeholders(f.detected);
        // Stops at the first list that cannot be read, since its entries are used right after.
        ASSERT_TRUE(list.ok()) << f.code << ": " << list.error().detail();
        // The map is a JSON object, so its size is the number of different tokens. A token
        // detected twice, or one without a mapping, makes the two sizes differ.
        EXPECT_EQ(list->size(), nlohmann::json::parse(f.map).size()) << f.code;
        // Each entry needs a key to look up and a field to fill it from; the raw token is printed
        // so the faulty one can be found.
        for (const auto& p : *list) {
            EXPECT_FALSE(p.normalised_key.empty()) << f.code << " " << p.raw_token;
            EXPECT_TRUE(p.mapped_field_key.has_value()) << f.code << " " << p.raw_token;
        }
        entries += list->size();
    }
    // If all lists and maps were empty, the sizes would agree form by form and the inner loop
    // would not run. A total above zero rules that out.
    EXPECT_GT(entries, 0u);
}

// The forms catalogue as the migrations leave it, in insertion order: each
// form's code, name, category, tier, file format and edition; only the forms
// downloaded live carry a download address, and none has a cached file yet.
// Every placeholder of a form's lines is mapped, and its map and its detected
// list name the same tokens in the same order.
TEST(DbSeed, TheFormsCatalogueHoldsItsSixteenFormsAsSeeded) {
    // Compares the visible columns with a fixed list first, and then checks within each form that
    // its flags, map, detected list and lines agree with one another.
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // Used both for the expected rows and for those read. The expected ones fill the first seven
    // texts and leave the flags and the JSON empty, so whole objects must not be compared.
    struct Form {
        std::string id, code, name, category, tier, format, label;
        bool has_fetch_url = false, has_file = false;
        std::string lines, map, detected;
        // Joins exactly the seven texts that the expected rows fill, so one comparison covers them
        // and a failure prints the full row.
        std::string shown() const {
            return id + " | " + code + " | " + name + " | " + category + " | " + tier + " | " + format + " | " + label;
        }
    };
    // The order is the order of insertion and must follow the catalogue. Dashes are written as
    // UTF-8 bytes; a hex escape in C++ takes in all hex digits that follow it, so the byte must be
    // followed by a space or another character that is not one.
    const std::vector<Form> expected = {
        {"of-sd1-001", "SD1", "Stamp Duty Return (SD1)", "conveyancing", "link", "docx", "ROS SD1 prep pack (file on ROS)"},
        {"of-lr17-001", "LR_17_3", "LR Form 17 \xE2\x80\x94 Transfer", "conveyancing", "fetch", "pdf", "Tailte LR Form 17 (2025)"},
        {"of-eng-001", "ENGAGEMENT", "Engagement of Solicitor Notice", "conveyancing", "bundle", "docx", "Practice standard 2026"},
        {"of-ca24-001", "CA24", "CA24 \xE2\x80\x94 Inland Revenue Affidavit (demo layout)", "probate", "bundle", "docx",
         "Revenue CA24 (demo layout) 2026"},
        {"of-cbc-001", "CIVIL_BILL", "Civil Bill Cover Sheet (demo layout)", "litigation", "bundle", "docx",
         "Courts Service (demo layout) 2026"},
        {"of-aff-001", "AFFIDAVIT", "General Affidavit (demo layout)", "litigation", "bundle", "docx",
         "Courts Service (demo layout) 2026"},
        {"of-lr3-001", "LR_FORM_3", "LR Form 3 \xE2\x80\x94 First registration (solicitor certification)", "conveyancing",
         "fetch", "docx", "Tailte LR Form 3 (2025)"},
        {"of-lr2-001", "LR_FORM_2", "LR Form 2 \xE2\x80\x94 First registration of leaseholds", "conveyancing", "fetch", "doc",
         "Tailte LR Form 2 (2025)"},
        {"of-it38-001", "IT38", "IT38 \xE2\x80\x94 CAT Return (demo layout)", "revenue", "link", "docx",
         "ROS IT38 prep pack (file on ROS)"},
        {"of-oath-001", "OATH_EXECUTOR", "Oath of Executor (demo layout)", "probate", "bundle", "docx",
         "Courts Service (demo layout) 2026"},
        {"of-pf1-001", "PROBATE_FORM1", "Form 1 \xE2\x80\x94 Grant of Probate (demo layout)", "probate", "bundle", "docx",
         "Courts Service (demo layout) 2026"},
        {"of-rtbn-001", "RTB_NOTICE", "RTB Notice of Tenancy (demo layout)", "tenancy", "bundle", "docx", "RTB (demo layout) 2026"},
        {"of-rtbt-001", "RTB_TERMINATION", "Notice of Termination (demo layout)", "tenancy", "bundle", "docx",
         "RTB (demo layout) 2026"},
        {"of-rtbr-001", "RTB_RENT_REVIEW", "Rent Review Notice (demo layout)", "tenancy", "bundle", "docx",
         "RTB (demo layout) 2026"},
        {"of-rtbh-001", "RTB_HAP", "HAP Landlord Notification (demo layout)", "tenancy", "bundle", "docx",
         "RTB / HAP (demo layout) 2026"},
        {"of-rtbreg-001", "RTB_REGISTRATION", "RTB Registration Summary (demo layout)", "tenancy", "bundle", "docx",
         "RTB (demo layout) 2026"},
    };
    // Rowid order stands for insertion order here, as sorting by id or code would give another
    // sequence. The twelve columns are read by position, so the list and the reader below have to
    // change together.
    auto forms = c->query_all<Form>(
        "SELECT id, short_code, display_name, category, fetch_tier, file_format, version_label, fetch_url IS NOT NULL, "
        "file_path IS NOT NULL, bundled_body_json, placeholder_map_json, detected_placeholders_json "
        "FROM official_forms ORDER BY rowid",
        [](const Row& r) {
            // IS NOT NULL gives 1 or 0, read here as text and compared with "1" to get a bool.
            return Form{r.text(0), r.text(1), r.text(2),         r.text(3),          r.text(4),  r.text(5),
                        r.text(6), r.text(7) == "1", r.text(8) == "1", r.text(9), r.text(10), r.text(11)};
        });
    ASSERT_TRUE(forms.ok());
    // Must hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(forms->size(), expected.size());
    // EXPECT lets all the differing rows be reported in one run.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ((*forms)[i].shown(), expected[i].shown());
    for (const auto& f : *forms) {
        // Tests both directions: a form of the tier "fetch" without an address fails, and so does
        // one of the tier "link" or "bundle" with one.
        EXPECT_EQ(f.has_fetch_url, f.tier == "fetch") << f.code;
        EXPECT_FALSE(f.has_file) << f.code;
        std::vector<std::string> mapped, detected;
        // ordered_json keeps the keys as they stand in the text. The plain json type sorts them,
        // and the comparison with the detected list would then fail for most forms.
        const auto map = nlohmann::ordered_json::parse(f.map);
        for (const auto& [token, mapping] : map.items()) {
            mapped.push_back(token);
            // Both keys have to be present, though either may be empty; what they hold is checked
            // in another test.
            EXPECT_TRUE(mapping.contains("field_key") && mapping.contains("fallback")) << f.code << " " << token;
        }
        // An array keeps its order in the plain json type as well, so the ordered one is not
        // needed here.
        for (const auto& d : nlohmann::json::parse(f.detected)) detected.push_back(d["raw_token"]);
        // Comparing whole vectors checks the tokens, their order and their number at once.
        EXPECT_EQ(detected, mapped) << f.code;
        // The lines are a JSON array of strings, one for each printed line, and a line may hold
        // none, one or several placeholders.
        for (const auto& line : nlohmann::json::parse(f.lines)) {
            const std::string text = line.get<std::string>();
            // Goes on two characters past each opening pair, so a line with two placeholders, such
            // as the matter line of the affidavit, has both checked.
            for (auto at = text.find("{{"); at != std::string::npos; at = text.find("{{", at + 2)) {
                // Takes the token with its braces, as the map's keys have them. In "Date:
                // {{date}}" the opening is at 6 and the closing at 12, so the length is 12 + 2 - 6
                // = 8, which gives "{{date}}".
                const std::string token = text.substr(at, text.find("}}", at) + 2 - at);
                // A line's placeholder without a mapping would have nothing to say how it is
                // filled.
                EXPECT_NE(std::find(mapped.begin(), mapped.end(), token), mapped.end()) << f.code << " " << token;
            }
        }
    }
}

// Each form's built-in layout, line by line as it prints, and the placeholders
// its map and detected list name, in their stored order.
TEST(DbSeed, EachFormsLayoutHoldsItsLinesAndPlaceholdersAsSeeded) {
    // The lines are compared word for word, so a changed label in the seeded layout has to be
    // changed here as well.
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // The lines and the keys are kept apart because their orders differ: the first placeholder on
    // the lines of SD1 is vendor_name, while its stored list starts with client_name.
    struct Layout {
        std::string code;
        std::vector<std::string> lines;
        std::string keys;  // the placeholders' keys in stored order, by spaces
    };
    // In the forms' insertion order, which the loop below follows by index. Two forms may use one
    // field under different labels: purchase_price is the consideration in SD1 and the rent in
    // RTB_NOTICE.
    const std::vector<Layout> expected = {
        {"SD1",
         {"Stamp Duty Return (SD1)", "Vendor: {{vendor_name}}", "Purchaser: {{client_name}}",
          "Property: {{property_address}}", "Consideration: {{purchase_price}}", "Matter ref: {{matter_reference}}",
          "Date: {{date}}", "Firm: {{firm_name}}"},
         "client_name property_address matter_reference purchase_price vendor_name firm_name date"},
        {"LR_17_3",
         {"LR Form 17 \xE2\x80\x94 Transfer (demo)", "Transferor: {{vendor_name}}", "Transferee: {{client_name}}",
          "Property: {{property_address}}", "Folio: {{folio_number}}", "Matter: {{matter_reference}}",
          "Date: {{date}}", "{{firm_name}}"},
         "client_name vendor_name property_address matter_reference folio_number firm_name date"},
        {"ENGAGEMENT",
         {"Notice of Engagement of Solicitor", "Client: {{client_name}}", "Property: {{property_address}}",
          "Matter: {{matter_reference}}", "Solicitor: {{solicitor_name}}", "Firm: {{firm_name}}", "Date: {{date}}"},
         "client_name property_address matter_reference solicitor_name firm_name date"},
        {"CA24",
         {"CA24 \xE2\x80\x94 Inland Revenue Affidavit (demo)", "Deceased: {{deceased_name}}",
          "Executor: {{client_name}}", "Estate address: {{property_address}}", "Matter: {{matter_reference}}",
          "Date: {{date}}", "{{firm_name}}"},
         "client_name deceased_name property_address matter_reference firm_name date"},
        {"CIVIL_BILL",
         {"Civil Bill \xE2\x80\x94 Cover Sheet (demo)", "Plaintiff: {{client_name}}",
          "Defendant: {{defendant_name}}", "Relief sought: {{matter_title}}", "Matter ref: {{matter_reference}}",
          "Date: {{date}}", "Solicitor: {{solicitor_name}}", "{{firm_name}}"},
         "client_name defendant_name matter_title matter_reference solicitor_name firm_name date"},
        {"AFFIDAVIT",
         {"General Affidavit (demo)", "Deponent: {{client_name}}", "Address: {{property_address}}",
          "Matter: {{matter_reference}} \xE2\x80\x94 {{matter_title}}", "Sworn before me on {{date}}",
          "{{firm_name}}", "Solicitor: {{solicitor_name}}"},
         "client_name property_address matter_reference matter_title firm_name solicitor_name date"},
        {"LR_FORM_3",
         {"LR Form 3 \xE2\x80\x94 Charge (demo)", "Chargor: {{client_name}}", "Property: {{property_address}}",
          "Folio: {{folio_number}}", "Lender: {{lender_name}}", "Matter: {{matter_reference}}", "Date: {{date}}",
          "{{firm_name}}"},
         "client_name property_address folio_number lender_name matter_reference firm_name date"},
        {"LR_FORM_2",
         {"LR Form 2 \xE2\x80\x94 Discharge (demo)", "Borrower: {{client_name}}", "Property: {{property_address}}",
          "Folio: {{folio_number}}", "Lender: {{lender_name}}", "Matter: {{matter_reference}}",
          "Completion: {{completion_date}}", "{{firm_name}}"},
         "client_name property_address folio_number lender_name matter_reference completion_date firm_name"},
        {"IT38",
         {"IT38 \xE2\x80\x94 Capital Acquisitions Tax Return (demo)", "Disponer / deceased: {{deceased_name}}",
          "Beneficiary: {{client_name}}", "Property: {{property_address}}", "Value: {{purchase_price}}",
          "Matter: {{matter_reference}}", "Date: {{date}}", "{{firm_name}}"},
         "deceased_name client_name property_address purchase_price matter_reference firm_name date"},
        {"OATH_EXECUTOR",
         {"Oath of Executor (demo)", "Deceased: {{deceased_name}}", "Executor: {{client_name}}",
          "Estate property: {{property_address}}", "Matter: {{matter_reference}}", "Sworn {{date}}", "{{firm_name}}",
          "Solicitor: {{solicitor_name}}"},
         "deceased_name client_name property_address matter_reference firm_name solicitor_name date"},
        {"PROBATE_FORM1",
         {"Form 1 \xE2\x80\x94 Grant of Probate (demo)", "Deceased: {{deceased_name}}", "Applicant: {{client_name}}",
          "Last address: {{property_address}}", "Estate value: {{purchase_price}}", "Matter: {{matter_reference}}",
          "Date: {{date}}", "{{firm_name}}"},
         "deceased_name client_name property_address purchase_price matter_reference firm_name date"},
        {"RTB_NOTICE",
         {"Notice of Tenancy \xE2\x80\x94 RTB (demo)", "Landlord: {{client_name}}", "Property: {{property_address}}",
          "Rent: {{purchase_price}}", "Matter: {{matter_reference}}", "Commencement: {{completion_date}}",
          "Date: {{date}}", "{{firm_name}}"},
         "client_name property_address purchase_price matter_reference completion_date firm_name date"},
        {"RTB_TERMINATION",
         {"Notice of Termination (demo)", "Landlord: {{client_name}}", "Tenant: {{vendor_name}}",
          "Dwelling: {{property_address}}", "Termination date: {{completion_date}}", "Matter: {{matter_reference}}",
          "Date: {{date}}", "{{firm_name}}"},
         "client_name vendor_name property_address completion_date matter_reference firm_name date"},
        {"RTB_RENT_REVIEW",
         {"Rent Review Notice (demo)", "Landlord: {{client_name}}", "Property: {{property_address}}",
          "Current rent: {{purchase_price}}", "Review date: {{completion_date}}", "Matter: {{matter_reference}}",
          "Date: {{date}}", "{{firm_name}}"},
         "client_name property_address purchase_price completion_date matter_reference firm_name date"},
        {"RTB_HAP",
         {"HAP Landlord Notification (demo)", "Landlord: {{client_name}}", "Dwelling: {{property_address}}",
          "Local authority reference: {{matter_reference}}", "Effective date: {{completion_date}}", "Date: {{date}}",
          "{{firm_name}}"},
         "client_name property_address matter_reference completion_date firm_name date"},
        {"RTB_REGISTRATION",
         {"RTB Registration Summary (demo)", "Registrant: {{client_name}}", "Property: {{property_address}}",
          "Tenancy start: {{completion_date}}", "Matter: {{matter_reference}}", "Solicitor: {{solicitor_name}}",
          "{{firm_name}}", "Date: {{date}}"},
         "client_name property_address completion_date matter_reference solicitor_name firm_name date"},
    };
    // The columns read back, with the lines and the map still as JSON text.
    struct Form {
        std::string code, lines, map;
    };
    auto forms = c->query_all<Form>(
        "SELECT short_code, bundled_body_json, placeholder_map_json FROM official_forms ORDER BY rowid",
        [](const Row& r) { return Form{r.text(0), r.text(1), r.text(2)}; });
    ASSERT_TRUE(forms.ok());
    // Keeps the indexing of expected within its bounds.
    ASSERT_EQ(forms->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Form& f = (*forms)[i];
        // Stops the test when the forms are out of step. Going on would compare each form with
        // another one's layout and report a difference for all that follow.
        ASSERT_EQ(f.code, expected[i].code);
        // Turned into a vector of strings and compared whole, so a missing, added or moved line
        // fails as well as a changed one.
        EXPECT_EQ(nlohmann::json::parse(f.lines).get<std::vector<std::string>>(), expected[i].lines) << f.code;
        std::string keys;
        // Needs the ordered type, because the expected keys are written in stored order and the
        // plain type would give them alphabetically.
        const auto map = nlohmann::ordered_json::parse(f.map);
        // Dropping the first two characters and taking four fewer than the length strips both
        // pairs of braces: "{{date}}" has 8 characters, so 4 are taken from position 2, giving
        // "date". The space is put in front of each key except the first.
        for (const auto& [token, mapping] : map.items())
            keys += (keys.empty() ? "" : " ") + token.substr(2, token.size() - 4);
        EXPECT_EQ(keys, expected[i].keys) << f.code;
    }
}

// What fills each form's placeholders: most from the field of their own name
// with nothing in its place when that field is empty; the few below from
// another field of the matter, or with a word of their own to print instead.
TEST(DbSeed, EachFormsPlaceholdersAreFilledFromTheirOwnFieldsAndFallbacks) {
    // Collects, for each form, the placeholders that depart from the usual rule, and compares that
    // list with the expected exceptions. Forms without an entry below must have none.
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // Written in the form the loop below builds: token, arrow, field, and the fallback in quotes
    // if there is one. A placeholder that uses its own field is still listed when it has a
    // fallback, as with vendor_name in RTB_TERMINATION. Several exceptions for one form would have
    // to follow the stored order of its map.
    const std::map<std::string, std::vector<std::string>> other_than_own = {
        {"CA24", {"{{deceased_name}} <- matter_title"}},
        {"CIVIL_BILL", {"{{defendant_name}} <- vendor_name or \"TBC\""}},
        {"LR_FORM_3", {"{{lender_name}} <- lender or \"TBC\""}},
        {"LR_FORM_2", {"{{lender_name}} <- lender"}},
        {"IT38", {"{{deceased_name}} <- matter_title"}},
        {"OATH_EXECUTOR", {"{{deceased_name}} <- matter_title"}},
        {"PROBATE_FORM1", {"{{deceased_name}} <- matter_title"}},
        {"RTB_TERMINATION", {"{{vendor_name}} <- vendor_name or \"Tenant TBC\""}},
    };
    auto forms = c->query_all<std::pair<std::string, std::string>>(
        "SELECT short_code, placeholder_map_json FROM official_forms ORDER BY rowid",
        [](const Row& r) { return std::pair{r.text(0), r.text(1)}; });
    ASSERT_TRUE(forms.ok());
    // Without forms the loop would not run and the test would pass on nothing.
    ASSERT_FALSE(forms->empty());
    for (const auto& [code, map_text] : *forms) {
        // Starts empty for each form, so an exception in one does not count for the next.
        std::vector<std::string> unusual;
        const auto map = nlohmann::ordered_json::parse(map_text);
        for (const auto& [token, m] : map.items()) {
            // The field a placeholder uses by default is its own name without the braces.
            const std::string own = token.substr(2, token.size() - 4);
            // A missing field_key reads as an empty text, which differs from the token's name, so
            // the placeholder is reported as an exception and not passed over.
            const std::string field = m.value("field_key", "");
            const std::string fallback = m.value("fallback", "");
            // The default is "?" and not an empty text, so a mapping without the key fails here,
            // as does one with a format set.
            EXPECT_EQ(m.value("format", "?"), "") << code << " " << token;
            // Either departure is enough. The defendant in CIVIL_BILL has both and becomes
            // "{{defendant_name}} <- vendor_name or "TBC"", while the lender in LR_FORM_2 has
            // another field and no fallback, so the text ends after the field.
            if (field != own || !fallback.empty())
                unusual.push_back(token + " <- " + field + (fallback.empty() ? "" : " or \"" + fallback + "\""));
        }
        // Looked up with find because the map is const, and operator[] would need to add an entry.
        const auto want = other_than_own.find(code);
        // A form that is not listed is compared with an empty vector, so a new exception in the
        // seeded data fails until it is added to the map above.
        EXPECT_EQ(unusual, want == other_than_own.end() ? std::vector<std::string>{} : want->second) << code;
    }
}

}  // namespace
