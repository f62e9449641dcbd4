// The core's schema stands without the tools: its scripts run alone on an
// empty database, the statements three of them shipped with on tools' tables
// run once from the tools' own scripts, a database migrated by the scripts as
// they shipped migrates on with nothing run twice and ends with the schema of
// a fresh one, and a program without one tool's scripts migrates and answers.
// The tools' template tables are the template kit's one declaration, on a new
// database as on one the tools' scripts made as they shipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/embedded.hpp"
#include "db/database.hpp"
#include "db/row_readers.hpp"
#include "lib/dispatch.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/app_state.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"
#include "services/tool_templates/template_table.hpp"
#include "support/database_start.hpp"
#include "support/temp_dir.hpp"

using namespace tb;
using namespace tb::db;
using Json = nlohmann::json;
using tbtest::count_rows;
using tbtest::TempDir;

namespace {

bool is_core(const std::string& version) {
    const auto core = migration_versions();
    return std::find(core.begin(), core.end(), version) != core.end();
}

// The tools' scripts that took over statements of a core script: named
// after it ("028_firm_templates_letters_notices"), by the core's version.
std::map<std::string, std::vector<Migration>> moved_scripts(const std::vector<Migration>& list) {
    std::map<std::string, std::vector<Migration>> out;
    for (const auto& m : list) {
        if (is_core(m.version)) continue;
        for (auto v : migration_versions())
            if (m.version.size() > v.size() && m.version.starts_with(v) && m.version[v.size()] == '_')
                out[std::string(v)].push_back(m);
    }
    return out;
}

std::vector<Migration> current_list() {
    auto list = migration_list();
    EXPECT_TRUE(list.ok());
    return list.ok() ? *list : std::vector<Migration>{};
}

// A script's bytes as the program embeds them, the core's or a tool's; none
// for a migration a tool registers in code.
std::optional<std::string> shipped_script(const std::string& version) {
    if (is_core(version)) {
        const EmbeddedFile* f = find_embedded(embedded_migrations(), "/" + version + ".sql");
        EXPECT_NE(f, nullptr) << version;
        return f ? std::string(f->bytes()) : std::string();
    }
    for (const auto& f : embedded_tool_migrations())
        if (f.path && std::string_view(f.path).ends_with("/" + version + ".sql")) return std::string(f.bytes());
    return std::nullopt;
}

// The list as the program had it before the move: every script whole, as it
// shipped, and neither the record of the move nor the tools' new scripts.
std::vector<Migration> shipped_list() {
    const auto list = current_list();
    const auto moved = moved_scripts(list);
    std::set<std::string> new_versions = {"027_moved_to_tools"};
    for (const auto& [core, scripts] : moved)
        for (const auto& s : scripts) new_versions.insert(s.version);
    std::vector<Migration> out;
    for (auto m : list) {
        if (new_versions.count(m.version)) continue;
        if (auto shipped = shipped_script(m.version)) m.script = std::move(*shipped);
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<Migration> before(const std::vector<Migration>& list, const std::string& version) {
    std::vector<Migration> out;
    for (const auto& m : list)
        if (m.version < version) out.push_back(m);
    return out;
}

std::unique_ptr<Connection> open_empty(const TempDir& dir) {
    auto c = open_database(dir.path());
    EXPECT_TRUE(c.ok());
    return c.ok() ? std::move(c).value() : nullptr;
}

void migrate(Connection& c, const std::vector<Migration>& list) {
    auto r = run_migrations(c, list);
    ASSERT_TRUE(r.ok()) << r.error().message();
}

bool has_table(Connection& c, const std::string& name) {
    return count_rows(c, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '" + name + "'") == 1;
}

// A statement without its comments and surrounding blanks.
std::string bare(std::string_view statement) {
    std::string out;
    std::size_t start = 0;
    while (start < statement.size()) {
        auto end = statement.find('\n', start);
        if (end == std::string_view::npos) end = statement.size();
        std::string_view line = statement.substr(start, end - start);
        const auto first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos && line.substr(first, 2) != "--") out.append(line).append("\n");
        start = end + 1;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

std::multiset<std::string> statements(std::string_view script) {
    std::multiset<std::string> out;
    for (auto s : split_statements(script)) out.insert(bare(s));
    return out;
}

std::vector<std::string> rows(Connection& c, const std::string& sql) {
    auto r = c.query_all<std::string>(sql, [](const Row& row) {
        std::string line;
        for (int i = 0; i < row.column_count(); ++i) line += (i ? "|" : "") + (row.is_null(i) ? "\\N" : row.text(i));
        return line;
    });
    EXPECT_TRUE(r.ok()) << sql;
    return r.ok() ? *r : std::vector<std::string>{};
}

// An uploaded Word template in the letters tool's own table, as a user had
// it before the firm's template registry existed.
void upload_letter_template(Connection& c) {
    auto r = c.exec_batch(
        "INSERT INTO lng_templates (id, template_key, title, source_type, file_path, created_at, updated_at) "
        "VALUES ('lng-up-1', 'custom_letter', 'Letter to the county council', 'uploaded_docx', "
        "'templates/lng-up-1.docx', '2025-03-04T10:00:00Z', '2025-03-04T10:00:00Z')");
    ASSERT_TRUE(r.ok()) << r.error().message();
}

TEST(ToolSchema, TheCoresScriptsRunAloneOnAnEmptyDatabase) {
    std::vector<Migration> core;
    for (auto& m : current_list())
        if (is_core(m.version)) core.push_back(std::move(m));
    ASSERT_EQ(core.size(), migration_versions().size());
    TempDir dir;
    auto c = open_empty(dir);
    ASSERT_TRUE(c);
    ASSERT_NO_FATAL_FAILURE(migrate(*c, core));
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM schema_migrations"), static_cast<std::int64_t>(core.size()));
    EXPECT_TRUE(has_table(*c, "firm_templates"));
    EXPECT_FALSE(has_table(*c, "official_forms"));
    EXPECT_FALSE(has_table(*c, "lng_templates"));
    // The core's own parts of the three scripts ran.
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM pragma_table_info('firm_templates') WHERE name = 'owner_profile_id'"), 1);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM pragma_table_info('branding') WHERE name = 'house_style_docx_path'"), 1);
}

// A tool's script opens with the tool's own name as its first line.
TEST(ToolSchema, TheToolScriptsOpenWithTheirTitleLines) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"005_stamp_duty", "-- Stamp Duty Calculator & Payment Assistant"},
        {"016_client_account", "-- Client Account Reconciliation & Trust Account Manager"},
    };
    for (const auto& [version, title] : cases) {
        const auto script = shipped_script(version);
        ASSERT_TRUE(script) << version;
        EXPECT_EQ(script->substr(0, script->find('\n')), title);
    }
}

TEST(ToolSchema, EveryShippedStatementRunsOnceFromTheCoreOrATool) {
    const auto list = current_list();
    const auto moved = moved_scripts(list);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved.at("028_firm_templates").size(), 7u);
    for (const auto& [version, scripts] : moved) {
        const EmbeddedFile* shipped = find_embedded(embedded_migrations(), "/" + version + ".sql");
        ASSERT_NE(shipped, nullptr) << version;
        const auto core = std::find_if(list.begin(), list.end(), [&](const Migration& m) { return m.version == version; });
        ASSERT_NE(core, list.end());
        auto now = statements(core->script);
        for (const auto& s : scripts) {
            EXPECT_GT(s.version, version);  // right after the core's script, whose tables it may use
            for (const auto& st : statements(s.script)) now.insert(st);
        }
        EXPECT_EQ(now, statements(shipped->bytes())) << version;
    }
}

TEST(ToolSchema, AnInstalledDatabaseMigratesOnWithNothingRunTwice) {
    const auto shipped = shipped_list();
    const auto current = current_list();

    // A letters template uploaded before the firm's templates were copied
    // (028), then the rest of the scripts.
    auto with_a_letter_before_028 = [](auto& db, const auto& scripts) {
        ASSERT_NO_FATAL_FAILURE(migrate(db, before(scripts, "028")));
        ASSERT_NO_FATAL_FAILURE(upload_letter_template(db));
        ASSERT_NO_FATAL_FAILURE(migrate(db, scripts));
    };
    // As an installed database had it: the letters tool's uploaded template
    // was there before the scripts as they shipped copied it.
    TempDir installed_dir;
    auto installed = open_empty(installed_dir);
    ASSERT_TRUE(installed);
    ASSERT_NO_FATAL_FAILURE(with_a_letter_before_028(*installed, shipped));
    ASSERT_EQ(count_rows(*installed, "SELECT COUNT(*) FROM schema_migrations "
                                     "WHERE version > '028_firm_templates' AND version < '029'"), 0);
    // The program now: the tools' new scripts are recorded, not run (a copy
    // made twice would clash on its id, an added column on its name).
    ASSERT_NO_FATAL_FAILURE(migrate(*installed, current));

    TempDir fresh_dir;
    auto fresh = open_empty(fresh_dir);
    ASSERT_TRUE(fresh);
    ASSERT_NO_FATAL_FAILURE(with_a_letter_before_028(*fresh, current));

    for (const auto& [version, scripts] : moved_scripts(current))
        for (const auto& s : scripts)
            EXPECT_EQ(rows(*installed, "SELECT applied_at FROM schema_migrations WHERE version = '" + s.version + "'"),
                      rows(*installed, "SELECT applied_at FROM schema_migrations WHERE version = '" + version + "'"))
                << s.version << " is recorded as run with " << version;
    const std::string ledger = "SELECT version FROM schema_migrations ORDER BY version";
    EXPECT_EQ(rows(*installed, ledger), rows(*fresh, ledger));
    EXPECT_EQ(rows(*installed, ledger).size(), current.size());

    const std::string schema = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";
    EXPECT_EQ(rows(*installed, schema), rows(*fresh, schema));
    const std::string copies = "SELECT id, tool_scope, template_key, display_name, file_path, migrated_from FROM firm_templates";
    EXPECT_EQ(rows(*installed, copies), (std::vector<std::string>{
                                            "lng-up-1|letters-notices|custom_letter|Letter to the county council|"
                                            "templates/lng-up-1.docx|letters-notices:lng-up-1"}));
    EXPECT_EQ(rows(*installed, copies), rows(*fresh, copies));
    const std::string forms =
        "SELECT short_code, fetch_tier, fetch_url, source_url, file_format, version_label, file_path, bundled_body_json "
        "FROM official_forms ORDER BY short_code";
    EXPECT_EQ(rows(*installed, forms), rows(*fresh, forms));
    EXPECT_EQ(rows(*fresh, "SELECT fetch_tier, file_format FROM official_forms WHERE short_code IN ('AFFIDAVIT', 'LR_17_3') "
                           "ORDER BY short_code"),
              (std::vector<std::string>{"bundle|docx", "fetch|pdf"}));
}

TEST(ToolSchema, ADeclaredTableIsMadeFromItsDeclarationWhereItsScriptMadeIt) {
    const std::string script =
        "-- The notes.\nCREATE TABLE IF NOT EXISTS xyz_templates (id TEXT);\n"
        "CREATE TABLE xyz_templates_seen (id TEXT);\nCREATE INDEX idx_xyz ON xyz_templates (id);\n-- End.\n";
    const DeclaredTable declared{"019_xyz_tool", "xyz_templates", "CREATE TABLE IF NOT EXISTS xyz_templates (id TEXT, b TEXT)"};
    std::vector<Migration> list = {{"018_other", script}, {"019_xyz_tool", script}};
    ASSERT_TRUE(make_declared_tables(list, std::span(&declared, 1)).ok());
    EXPECT_EQ(list[0].script, script);
    EXPECT_EQ(list[1].script,
              "-- The notes.\nCREATE TABLE IF NOT EXISTS xyz_templates (id TEXT, b TEXT);\n"
              "CREATE TABLE xyz_templates_seen (id TEXT);\nCREATE INDEX idx_xyz ON xyz_templates (id);\n-- End.\n");

    struct Case {
        DeclaredTable declared;
        std::string error;
    };
    const Case refused[] = {
        {{"019_xyz_tool", "abc_templates", "CREATE TABLE abc_templates (id TEXT)"},
         "Migration 019_xyz_tool makes no table abc_templates"},
        {{"020_abc_tool", "abc_templates", "CREATE TABLE abc_templates (id TEXT)"},
         "Migration script missing from the program: 020_abc_tool.sql, which makes the table abc_templates"},
    };
    for (const auto& c : refused) {
        std::vector<Migration> one = {{"019_xyz_tool", script}};
        auto r = make_declared_tables(one, std::span(&c.declared, 1));
        ASSERT_FALSE(r.ok()) << c.error;
        EXPECT_EQ(r.error().detail(), c.error);
        EXPECT_EQ(one[0].script, script);
    }
}

// The template kit declares the columns of every tool's template table once;
// a new database makes each table from that declaration, and the statement
// the tool's script shipped with made the very same table.
TEST(ToolSchema, EveryTemplateTableIsTheKitsDeclarationOnNewAndInstalledDatabases) {
    const auto declared = tool_templates::declared_template_tables();
    std::set<std::string> prefixes;
    for (const auto& t : declared) prefixes.insert(std::string(t.prefix));
    EXPECT_EQ(prefixes, (std::set<std::string>{"aft", "fls", "lmud", "lng", "sda", "tdr", "trb", "wd"}));

    const auto current = current_list();
    TempDir fresh_dir;
    auto fresh = open_empty(fresh_dir);
    ASSERT_TRUE(fresh);
    ASSERT_NO_FATAL_FAILURE(migrate(*fresh, current));
    TempDir installed_dir;
    auto installed = open_empty(installed_dir);
    ASSERT_TRUE(installed);
    ASSERT_NO_FATAL_FAILURE(migrate(*installed, shipped_list()));

    for (const auto& t : declared) {
        const std::string table = std::string(t.prefix) + "_templates";
        const std::string statement = tool_templates::template_table_statement(t);
        const auto script = std::find_if(current.begin(), current.end(),
                                         [&](const Migration& m) { return m.version == t.script; });
        ASSERT_NE(script, current.end()) << t.script;
        EXPECT_NE(script->script.find(statement + ";"), std::string::npos) << table << " is made from the kit";
        EXPECT_NE(shipped_script(script->version).value_or("").find(statement + ";"), std::string::npos)
            << table << " shipped as the kit declares it";

        std::vector<std::string> columns;
        for (const auto& c : tool_templates::template_table_columns(t))
            columns.push_back(c.name + "|" + c.type + "|" + (c.not_null ? "1" : "0") + "|" +
                              c.default_value.value_or("\\N") + "|" + (c.primary_key ? "1" : "0"));
        const std::string info =
            "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" + table + "') ORDER BY cid";
        EXPECT_EQ(rows(*fresh, info), columns) << table;
        EXPECT_EQ(rows(*installed, info), columns) << table;
        const std::string made = "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'";
        EXPECT_EQ(rows(*fresh, made), rows(*installed, made)) << table;
    }
}

// The program as built without the official forms tool: every script but
// that tool's, and none of what it registers besides its commands (which
// are not called): the engagement notice it files for a new matter.
std::vector<Migration> without_official_forms() {
    std::set<std::string> left_out;
    for (const auto& f : embedded_tool_migrations()) {
        std::string_view path = f.path ? f.path : "";
        if (!path.starts_with("/official_forms/") || !path.ends_with(".sql")) continue;
        path.remove_suffix(4);
        left_out.insert(std::string(path.substr(path.rfind('/') + 1)));
    }
    EXPECT_GE(left_out.size(), 3u);
    std::vector<Migration> out;
    for (auto& m : current_list())
        if (!left_out.count(m.version)) out.push_back(std::move(m));
    return out;
}

struct WithoutTheEngagementNotice {
    repo::EngagementNoticeFiler saved = repo::set_engagement_notice_filer(nullptr);
    ~WithoutTheEngagementNotice() { repo::set_engagement_notice_filer(saved); }
};

TEST(ToolSchema, WithoutOneToolTheProgramMigratesAndAnswers) {
    WithoutTheEngagementNotice no_notice;
    TempDir dir;
    const auto list = without_official_forms();
    auto conn = setup_database(dir.path(), list);
    ASSERT_TRUE(conn.ok()) << conn.error().message();
    EXPECT_FALSE(has_table(**conn, "official_forms"));
    EXPECT_EQ(count_rows(**conn, "SELECT COUNT(*) FROM schema_migrations"), static_cast<std::int64_t>(list.size()));

    AppState state(dir.path(), std::move(conn).value(), std::make_shared<EventBus>());
    enable_readers(state);
    session::sign_in_profile(state, "profile-master");
    auto call = [&](const std::string& name, const Json& args) {
        auto a = Registry::global().invoke(&state, name, args);
        EXPECT_TRUE(a && a->ok) << name << ": " << (a ? a->error_text() : "no such command");
        return a && a->ok ? Json::parse(a->json) : Json();
    };
    // Nothing the commands do reaches for the missing tool's table, not even
    // a step a command would undo and report.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(call("list_profiles", Json::object()).empty());
    const Json matter = call("create_matter", {{"input",
                                                {{"title", "Sale of 4 Quay Street"},
                                                 {"reference", "QS/1"},
                                                 {"client_name", "Aoife Brennan"},
                                                 {"profile_id", "profile-master"},
                                                 {"tool_ids", Json::array({"letters-notices"})},
                                                 {"primary_tool_id", "letters-notices"}}}});
    EXPECT_EQ(matter["reference"], "QS/1");
    EXPECT_FALSE(call("lng_list_templates", {{"profileId", nullptr}}).empty());
    EXPECT_TRUE(call("ft_list_templates", {{"toolScope", nullptr}}).is_array());
    EXPECT_NE(call("list_matters", {{"query", {{"include_all_profiles", false}}}}).dump().find("QS/1"), std::string::npos);
    const std::string complaints = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(complaints.find("no such table"), std::string::npos) << complaints;
}

}  // namespace

// The firm's registry takes every Word file uploaded to a tool before it
// existed, deleted ones with their deletion, but no row without a file; the
// governance step then counts the live ones approved as of their last change,
// from the day they were made, with no approver, and leaves deleted ones be.
TEST(ToolSchema, TheFirmRegistryCopiesUploadedFilesAndCountsTheLiveOnesApproved) {
    const auto list = current_list();
    TempDir dir;
    auto c = open_empty(dir);
    ASSERT_TRUE(c);
    ASSERT_NO_FATAL_FAILURE(migrate(*c, before(list, "028")));
    auto r = c->exec_batch(
        "INSERT INTO lng_templates (id, template_key, title, source_type, file_path, created_at, updated_at, deleted_at) VALUES "
        "('live', 'k1', 'Live letter', 'uploaded_docx', 'templates/live.docx', '2025-03-04T10:00:00Z', '2025-05-06T11:00:00Z', NULL), "
        "('gone', 'k2', 'Gone letter', 'uploaded_docx', 'templates/gone.docx', '2025-03-04T10:00:00Z', '2025-03-05T10:00:00Z', '2025-04-01T00:00:00Z'), "
        "('nofile', 'k3', 'No file', 'uploaded_docx', NULL, '2025-03-04T10:00:00Z', '2025-03-04T10:00:00Z', NULL), "
        "('text', 'k4', 'Built in', 'built_in', 'templates/text.docx', '2025-03-04T10:00:00Z', '2025-03-04T10:00:00Z', NULL)");
    ASSERT_TRUE(r.ok()) << r.error().message();
    // One uploaded Word template in each of the other six tools' tables.
    const std::pair<const char*, const char*> tools[] = {
        {"wd", "will-drafter"},           {"sda", "statutory-declarations"}, {"lmud", "leasehold-mud"},
        {"tdr", "title-defects-resolver"}, {"aft", "agricultural-farm"},     {"fls", "family-law-separation"},
    };
    std::vector<std::string> copied;
    for (const auto& [prefix, scope] : tools) {
        const std::string id = std::string(prefix) + "-up";
        // Found placeholders, their mapping, the version and the sync count
        // travel with the file, so none may fall back to its default.
        r = c->exec_batch("INSERT INTO " + std::string(prefix) +
                          "_templates (id, template_key, title, source_type, file_path, detected_placeholders_json, "
                          "placeholder_map_json, version_number, created_at, updated_at, sync_version) "
                          "VALUES ('" + id + "', 'own', 'Own " + prefix + "', 'uploaded_docx', 'templates/" + id +
                          ".docx', '[\"{{" + prefix + "}}\"]', '{\"{{" + prefix +
                          "}}\":\"client_name\"}', 3, '2025-03-04T10:00:00Z', '2025-03-05T09:30:00Z', 4)");
        ASSERT_TRUE(r.ok()) << r.error().message();
        copied.push_back(id + "|" + scope + "|own|Own " + prefix + "|" + id + ".docx|uploaded_docx|templates/" + id +
                         ".docx|[\"{{" + prefix + "}}\"]|{\"{{" + prefix + "}}\":\"client_name\"}|3|" + scope + ":" +
                         id + "|2025-03-04T10:00:00Z|2025-03-05T09:30:00Z|\\N|4");
    }
    std::sort(copied.begin(), copied.end());
    ASSERT_NO_FATAL_FAILURE(migrate(*c, list));
    EXPECT_EQ(rows(*c, "SELECT id, tool_scope, template_key, display_name, filename, source_type, file_path, "
                       "detected_placeholders_json, placeholder_map_json, version_number, migrated_from, created_at, "
                       "updated_at, deleted_at, sync_version FROM firm_templates "
                       "WHERE tool_scope <> 'letters-notices' ORDER BY id"),
              copied);
    EXPECT_EQ(rows(*c, "SELECT id, tool_scope, display_name, filename, migrated_from, deleted_at, approved_at, "
                       "effective_date, approved_by_profile_id, owner_profile_id FROM firm_templates "
                       "WHERE tool_scope = 'letters-notices' ORDER BY id"),
              (std::vector<std::string>{
                  "gone|letters-notices|Gone letter|gone.docx|letters-notices:gone|2025-04-01T00:00:00Z|\\N|\\N|\\N|\\N",
                  "live|letters-notices|Live letter|live.docx|letters-notices:live|\\N|2025-05-06T11:00:00Z|2025-03-04|\\N|\\N",
              }));
    EXPECT_EQ(rows(*c, "SELECT COUNT(*) FROM lng_templates"), (std::vector<std::string>{"4"}));
}

// The catalogue's forms first arrive as built-in layouts, and the land
// registry forms, the stamp duty return and the CAT return later move to a
// live download or a link to the publisher. Those moves leave a form's
// updated_at as it was; only a new address for LR Form 2, the land registry
// forms' names and the tenancy board's address for the HAP notification
// stamp the forms they change.
TEST(ToolSchema, TheFormsCatalogueMovesFormsWithoutStampingThem) {
    const auto list = current_list();
    TempDir dir;
    auto c = open_empty(dir);
    ASSERT_TRUE(c);
    ASSERT_NO_FATAL_FAILURE(migrate(*c, before(list, "037")));
    const std::string moved =
        "SELECT short_code, fetch_tier, file_format, display_name, version_label FROM official_forms "
        "WHERE short_code IN ('IT38', 'LR_17_3', 'LR_FORM_2', 'LR_FORM_3', 'SD1') ORDER BY short_code";
    EXPECT_EQ(rows(*c, moved),
              (std::vector<std::string>{
                  "IT38|bundle|docx|IT38 \xE2\x80\x94 CAT Return (demo layout)|Revenue IT38 (demo layout) 2026",
                  "LR_17_3|bundle|docx|LR Form 17 \xE2\x80\x94 Transfer|PRA Form 17 (demo layout) 2026",
                  "LR_FORM_2|bundle|docx|LR Form 2 \xE2\x80\x94 Discharge (demo layout)|PRA Form 2 (demo layout) 2026",
                  "LR_FORM_3|bundle|docx|LR Form 3 \xE2\x80\x94 Charge (demo layout)|PRA Form 3 (demo layout) 2026",
                  "SD1|bundle|docx|Stamp Duty Return (SD1)|Revenue SD1 (demo layout) 2026",
              }));
    auto r = c->exec_batch("UPDATE official_forms SET updated_at = '2020-01-01 00:00:00'");
    ASSERT_TRUE(r.ok()) << r.error().message();
    ASSERT_NO_FATAL_FAILURE(migrate(*c, list));
    EXPECT_EQ(rows(*c, moved),
              (std::vector<std::string>{
                  "IT38|link|docx|IT38 \xE2\x80\x94 CAT Return (demo layout)|ROS IT38 prep pack (file on ROS)",
                  "LR_17_3|fetch|pdf|LR Form 17 \xE2\x80\x94 Transfer|Tailte LR Form 17 (2025)",
                  "LR_FORM_2|fetch|doc|LR Form 2 \xE2\x80\x94 First registration of leaseholds|Tailte LR Form 2 (2025)",
                  "LR_FORM_3|fetch|docx|LR Form 3 \xE2\x80\x94 First registration (solicitor certification)|"
                  "Tailte LR Form 3 (2025)",
                  "SD1|link|docx|Stamp Duty Return (SD1)|ROS SD1 prep pack (file on ROS)",
              }));
    EXPECT_EQ(rows(*c, "SELECT short_code FROM official_forms WHERE updated_at <> '2020-01-01 00:00:00' "
                       "ORDER BY short_code"),
              (std::vector<std::string>{"LR_FORM_2", "LR_FORM_3", "RTB_HAP"}));
}
