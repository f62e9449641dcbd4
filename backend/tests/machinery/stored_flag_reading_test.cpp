// A flag column these stores keep as a 32-bit integer reads by its store's
// rule within that range (any value but 0 is true; the contract library's
// kinds are true only at 1), and one wider than 32 bits (a sync, an older
// build, a hand edit) is a damaged row: the read that meets it fails in the
// database's words instead of being cut to some other flag. One table over
// the stores, each through its command on a real database.
#include <functional>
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

}  // namespace
}  // namespace tbtest
