// A flag column these stores keep as a 32-bit integer reads by its store's
// rule within that range (any value but 0 is true; the contract library's
// kinds are true only at 1), and one wider than 32 bits (a sync, an older
// build, a hand edit) is a damaged row: the read that meets it fails in the
// database's words instead of being cut to some other flag. One table over
// the stores, each through its command on a real database.
#include <functional>
#include <optional>
#include <string>

#include "base/file_names.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class StoredFlagReading : public CommandFixture {};

// The value under `key` of each record of `list`, as one list.
json values(const json& list, const char* key) {
    json out = json::array();
    for (const auto& r : list) out.push_back(r.at(key));
    return out;
}

TEST_F(StoredFlagReading, AFlagInRangeReadsAsNotZeroAndAWiderOneFailsTheRead) {
    const std::string matter = ok("create_matter", {{"input",
                                                     {{"title", "Sale of 9 Quay Street"},
                                                      {"reference", "SF/1"},
                                                      {"client_name", "Aoife Brennan"},
                                                      {"profile_id", "profile-master"},
                                                      {"tool_ids", json::array({"deadline-diary"})},
                                                      {"primary_tool_id", "deadline-diary"}}}})["id"];
    const json m = matter;
    ok("dd_load_sample_data", {{"matterId", m}});
    const std::string file =
        ok("upload_matter_file",
           {{"input", {{"matter_id", matter}, {"source_path", "Title deed.pdf"}}},
            {"content", {{"file_name", "Title deed.pdf"},
                         {"content_base64", tb::files::base64_encode("%PDF-1.4 deed")}}}})["id"];
    // The funds checks are made on the dashboard's first read.
    ok("completion_get_dashboard", {{"matterId", m}});

    const struct {
        const char* table;
        const char* column;
        std::string rows;            // the rows planted
        std::function<json()> read;  // the flag of each planted row, as the command answers it
        const char* command;         // the read that a wide value fails
        json args;
        const char* refusal;
        bool two = true;  // what a stored 2 reads as
    } cases[] = {
        {"dd_deadlines", "is_critical_path", "matter_id = '" + matter + "'",
         [&] { return values(ok("dd_list_for_matter", {{"matterId", m}}), "is_critical_path"); },
         "dd_list_for_matter", {{"matterId", m}}, "Database error: Integer 4294967296 out of range at index 18"},
        {"matter_files", "is_current", "matter_id = '" + matter + "'",
         [&] { return values(ok("list_matter_file_versions", {{"fileId", file}}), "is_current"); },
         "list_matter_file_versions", {{"fileId", file}},
         "Database error: Integer 4294967296 out of range at index 11"},
        // An answer the user gave stands as stored, so the check reads the planted value.
        {"completion_funds_checks", "met", "user_set = 1 AND matter_id = '" + matter + "'",
         [&] { return values(ok("completion_get_dashboard", {{"matterId", m}})["funds_checks"], "met"); },
         "completion_get_dashboard", {{"matterId", m}}, "Database error: Column met out of range: 4294967296"},
        {"ca_settings", "restrict_accounts_by_profile", "id = 'default'",
         [&] { return json::array({ok("ca_get_settings")["restrict_accounts_by_profile"]}); }, "ca_get_settings",
         json::object(), "Database error: Integer 4294967296 out of range at index 1"},
        {"ca_settings", "auto_attach_to_new_matters", "id = 'default'",
         [&] { return json::array({ok("ca_get_settings")["auto_attach_to_new_matters"]}); }, "ca_get_settings",
         json::object(), "Database error: Integer 4294967296 out of range at index 2"},
        {"cfs_special_conditions", "is_system", "title = 'Vacant Possession'",
         [&] {
             json system = json::array();
             for (const auto& c : ok("cfs_list_special_conditions"))
                 if (c["title"] == "Vacant Possession") system.push_back(c["isSystem"]);
             return system;
         },
         "cfs_list_special_conditions", json::object(), "Database error: Integer 4294967296 out of range at index 4",
         false},
    };
    exec("UPDATE completion_funds_checks SET user_set = 1 WHERE matter_id = ?1", matter);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const std::string set = std::string("UPDATE ") + c.table + " SET " + c.column + " = ";
        exec(set + "2 WHERE " + c.rows);
        const json read = c.read();
        ASSERT_FALSE(read.empty());
        for (const auto& flag : read) EXPECT_EQ(flag, c.two);
        exec(set + "4294967296 WHERE " + c.rows);
        EXPECT_EQ(fail(c.command, c.args), c.refusal);
        exec(set + "0 WHERE " + c.rows);
        for (const auto& flag : c.read()) EXPECT_EQ(flag, false);
    }
}

// A flag these tools' lists read, left as text by a hand edit, an import or
// an older build, reads by its spelling, or as the column's default when it
// spells neither, instead of closing the whole list (or, for the register's
// setting, the register and its statistics); the row is kept, and the next
// save writes it back as a number.
TEST_F(StoredFlagReading, AFlagStoredAsTextReadsByItsSpellingOrTheColumnsDefault) {
    state_->set_session(tb::Session{"profile-a", false});
    ok("it_add_gift", {{"entry",
                        {{"id", "gift-1"}, {"profile_id", "profile-a"}, {"donor_name", "Áine Walsh"},
                         {"beneficiary_name", "Liam Walsh"}, {"gift_date", "2024-02-10"}, {"value", 5000},
                         {"small_gift_exemption_applied", true}, {"created_at", "x"}, {"updated_at", "x"}}}});
    const json all = {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}};

    // Each tool's list, as the flag of the planted row it answers, and its save of that row.
    const auto first = [](const json& list, const std::string& id) {
        for (const auto& r : list)
            if (r.at("id") == id) return r;
        ADD_FAILURE() << id << " not listed";
        return json();
    };
    const struct {
        const char* table;
        const char* column;
        const char* row;  // the planted row
        bool fallback;    // the column's default
        std::function<json()> read;
        std::function<void(const json&)> save;
    } cases[] = {
        {"rot_common_replies", "is_firm_default", "id = 'seed_title_clear'", false,
         [&] { return first(ok("rot_list_common_replies"), "seed_title_clear"); },
         [&](const json& r) { ok("rot_upsert_common_reply", {{"reply", r}}); }},
        {"ur_templates", "is_system", "id = 'seed_vacant_possession'", false,
         [&] { return first(ok("ur_list_templates"), "seed_vacant_possession"); },
         [&](const json& r) { ok("ur_upsert_template", {{"template", r}}); }},
        {"ur_settings", "restrict_register_by_profile", "id = 'default'", true,
         [&] {
             ok("ur_list_register", all);
             ok("ur_get_register_stats", {{"viewerIsMaster", false}});
             return ok("ur_get_settings");
         },
         [&](const json& r) { ok("ur_save_settings", {{"settings", r}}); }},
        {"it_gifts_register", "small_gift_exemption_applied", "id = 'gift-1'", false,
         [&] { return first(ok("it_list_gifts", {{"profileId", "profile-a"}}), "gift-1"); },
         [&](const json& r) { ok("it_add_gift", {{"entry", r}}); }},
    };
    const struct {
        const char* stored;  // an SQL literal
        std::optional<bool> reads;  // none: the column's default
    } stored[] = {{"'true'", true},  {"'TRUE'", true},    {"'False'", false}, {"'false'", false},
                  {"'yes'", {}},     {"''", {}},          {"' true'", {}},    {"X'01'", {}}};
    for (const auto& c : cases) {
        for (const auto& v : stored) {
            SCOPED_TRACE(std::string(c.table) + "." + c.column + " = " + v.stored);
            exec(std::string("UPDATE ") + c.table + " SET " + c.column + " = " + v.stored + " WHERE " + c.row);
            const json r = c.read();
            if (!r.is_object()) continue;  // the read's failure is already reported
            const bool expected = v.reads.value_or(c.fallback);
            EXPECT_EQ(r.at(c.column), expected);
            c.save(r);
            EXPECT_EQ(text(std::string("SELECT typeof(") + c.column + ") || ' ' || " + c.column + " FROM " + c.table +
                           " WHERE " + c.row),
                      std::string("integer ") + (expected ? "1" : "0"));
        }
    }
}

}  // namespace
}  // namespace tbtest
