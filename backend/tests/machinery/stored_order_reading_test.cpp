// A list position or version number stored past 32 bits (a hand-edited or
// imported row) reads as the nearest value the record holds, so that row is
// still listed and so is every other: one table over the lists, each through
// its command on a real database.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/file_names.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

// The test fills one matter and the firm's libraries, then walks a table of lists. For each list
// it picks one row, reads the list, plants an oversized number in that row, reads again and
// compares the two answers. The cases share one database, so each sets its row to 0 before the
// next one runs. After the table come two writes: a new document version numbered from an
// oversized one, and a save that carries an oversized position.
class StoredOrderReading : public CommandFixture {
protected:
    // Goes through the create_matter command and returns the new matter's id. The counter is
    // raised before it is used, so the first matter is SO/1 and the next SO/2, and no two matters
    // of a test share a reference.
    std::string new_matter(const std::string& title) {
        return ok("create_matter", {{"input",
                                     {{"title", title},
                                      {"reference", "SO/" + std::to_string(++matters_)},
                                      {"client_name", "Aoife Brennan"},
                                      {"profile_id", "profile-master"},
                                      {"tool_ids", json::array({"requisitions-on-title", "pra-builder"})},
                                      {"primary_tool_id", "requisitions-on-title"}}}})["id"];
    }
    // googletest builds a new fixture for each test, so the references start again at SO/1.
    int matters_ = 0;
};

// The record each wrapper of `list` holds under `inner`.
json records(const json& list, const char* inner) {
    // Starting from an array and not a null value makes an empty list come back as [], which the
    // is_array check in the test needs.
    json out = json::array();
    // at throws when a wrapper lacks the key, so a changed answer shape stops the test here.
    for (const auto& r : list) out.push_back(r.at(inner));
    return out;
}
// The records each of `parents` lists under `children`, as one list.
json nested(const json& parents, const char* children) {
    json out = json::array();
    // Parents with two children and one child give one list of three, in parent order; a parent
    // with no children adds nothing.
    for (const auto& p : parents)
        for (const auto& c : p.at(children)) out.push_back(c);
    return out;
}

TEST_F(StoredOrderReading, APositionPast32BitsReadsAsTheNearestAndTheListStands) {
    const std::string matter = new_matter("Sale of 4 Elm Row");
    for (const char* tool : {"pra", "ur", "dd", "ca", "rot", "tdr", "aft"})
        ok(std::string(tool) + "_load_sample_data", {{"matterId", matter}});
    // These libraries are seeded on their first read.
    for (const char* library : {"tdr_list_common_library", "aft_list_common_library", "sdd_list_common_issues"})
        ok(library);
    // A null group leaves version_group_id out of the request instead of sending null. Given the
    // group of an earlier upload, the new file joins that group as a further version, which the
    // end of the test relies on.
    const auto upload = [&](const char* name, const json& group) {
        json input = {{"matter_id", matter}, {"source_path", name}};
        if (!group.is_null()) input["version_group_id"] = group;
        return ok("upload_matter_file",
                  {{"input", input},
                   {"content", {{"file_name", name}, {"content_base64", tb::files::base64_encode("%PDF-1.4 deed")}}}});
    };
    for (const char* name : {"Title deed.pdf", "Map.pdf"}) upload(name, nullptr);
    const std::string now = "2026-03-01T10:00:00Z";
    // sort_order is not named, so both rows start from the column's default. Having two gives the
    // planted row a neighbour that must stay listed as well.
    exec("INSERT INTO rot_search_results (id, matter_id, title, created_at, updated_at) VALUES "
         "('search-a', ?1, 'Planning search', ?2, ?2), ('search-b', ?1, 'Judgments search', ?2, ?2)",
         matter, now);
    exec("INSERT INTO trb_rate_rules (id, label, hourly_rate_cents, created_at, updated_at) VALUES "
         "('rule-a', 'Partner rate', 30000, ?1, ?1), ('rule-b', 'Assistant rate', 15000, ?1, ?1)",
         now);
    // The completion checklist is made on the dashboard's first read.
    ok("completion_get_dashboard", {{"matterId", matter}});
    // The same detail is saved under two labels, so each tool's list has a second version beside
    // the one that gets planted.
    for (const std::string tool : {"wd", "fls"})
        for (const char* label : {"First draft", "Second draft"})
            ok(tool + "_save_draft_version", {{"matterId", matter},
                                              {"label", label},
                                              {"detail", ok(tool + "_get_detail", {{"matterId", matter}})},
                                              {"actorProfileId", nullptr}});
    exec("INSERT INTO firm_templates (id, template_key, display_name, filename, file_path, created_at, updated_at) "
         "VALUES ('firm-a', 'uploaded_a', 'Engagement letter', 'a.docx', 'a.docx', ?1, ?1), "
         "('firm-b', 'uploaded_b', 'Closing letter', 'b.docx', 'b.docx', ?1, ?1)",
         now);

    const json m = matter;
    // The cases fill these members by position, so one that changes only the last has to spell out
    // the two before it, as in "id", true, "version_number".
    const struct {
        const char* list;
        const char* table;
        // This SQL condition both chooses the row to plant and limits the update, so it must cover
        // only rows that the read below lists or copies from.
        std::string rows;                 // the rows the list shows
        // Called twice for each case, before and after the value is planted. The lambdas hold the
        // test's locals by reference, so the table must not outlive them.
        std::function<json()> read;       // the list as the command answers it
        // Used both as a column in the SQL and as a key in the answer, so the two names must
        // agree. A copied row has an id of its own, so that case goes by item_key, which the copy
        // carries over.
        const char* match = "id";         // the key a listed record has its row's value of
        bool answers_position = true;     // false: the list standing is the check
        // Also serves as column and as answer key: the position is looked up in the listed record
        // under this same name.
        const char* column = "sort_order";
    } cases[] = {
        {"common replies", "rot_common_replies", "deleted_at IS NULL", [&] { return ok("rot_list_common_replies"); }},
        {"search results", "rot_search_results", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return ok("rot_get_detail", {{"matterId", m}})["search_results"]; }},
        {"intake templates", "intake_templates", "1", [&] { return ok("intake_list_templates"); }},
        {"undertaking templates", "ur_templates", "deleted_at IS NULL", [&] { return ok("ur_list_templates"); }},
        {"undertakings", "ur_undertakings", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return ok("ur_get_detail", {{"matterId", m}})["undertakings"]; }},
        {"bundle templates", "cb_templates", "1", [&] { return ok("bundle_list_templates"); }},
        {"diary issues", "dd_issue_library", "deleted_at IS NULL", [&] { return ok("dd_list_issues"); }},
        // The matter's suggestions are made from these templates and name no position.
        {"diary suggestion templates", "dd_suggestion_templates", "deleted_at IS NULL",
         [&] { return ok("dd_suggest_for_matter", {{"matterId", m}}); }, "id", false},
        {"deadlines", "dd_deadlines", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return ok("dd_list_for_matter", {{"matterId", m}}); }},
        {"bank accounts", "ca_bank_accounts", "deleted_at IS NULL", [&] { return ok("ca_list_bank_accounts"); }},
        {"ledger", "ca_transactions", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return ok("ca_get_detail", {{"matterId", m}})["transactions"]; }},
        {"properties", "pra_properties", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return records(ok("pra_get_detail", {{"matterId", m}})["properties"], "property"); }},
        {"folios", "pra_folios", "deleted_at IS NULL",
         [&] { return nested(ok("pra_get_detail", {{"matterId", m}})["properties"], "folios"); }},
        {"applications", "pra_applications", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return records(ok("pra_get_detail", {{"matterId", m}})["applications"], "application"); }},
        {"parties", "pra_application_parties", "deleted_at IS NULL",
         [&] { return nested(ok("pra_get_detail", {{"matterId", m}})["applications"], "parties"); }},
        {"checklist", "pra_checklist_items", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return ok("pra_get_detail", {{"matterId", m}})["checklist_items"]; }},
        // The firm's checklist is copied into each new matter's on its first read.
        {"checklist copied to a new matter", "pra_checklist_items", "deleted_at IS NULL AND matter_id IS NULL",
         [&] {
             // Each read needs a matter of its own. The copy is made on the first read, so asking
             // the same matter again would answer with positions copied before the oversized one
             // was planted.
             const json fresh = new_matter("Purchase of 6 Elm Row");
             return ok("pra_get_detail", {{"matterId", fresh}})["checklist_items"];
         },
         "item_key"},
        {"staff", "trb_staff_members", "deleted_at IS NULL", [&] { return ok("trb_list_staff"); }},
        {"rate rules", "trb_rate_rules", "deleted_at IS NULL", [&] { return ok("trb_list_rate_rules"); }},
        {"certificate of title checklist", "cot_checklist_items", "matter_id = '" + matter + "'",
         [&] { return ok("completion_get_dashboard", {{"matterId", m}})["cot_items"]; }, "item_key"},
        {"will draft versions", "wd_draft_versions", "matter_id = '" + matter + "'",
         [&] { return ok("wd_list_draft_versions", {{"matterId", m}}); }, "id", true, "version_number"},
        {"separation draft versions", "fls_draft_versions", "matter_id = '" + matter + "'",
         [&] { return ok("fls_list_draft_versions", {{"matterId", m}}); }, "id", true, "version_number"},
        {"firm templates", "firm_templates", "deleted_at IS NULL",
         [&] { return ok("ft_list_templates", {{"toolScope", nullptr}}); }, "id", true, "version_number"},
        {"matter documents", "matter_files", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return ok("list_matter_files", {{"matterId", m}}); }, "id", true, "version"},
        {"searches common issues", "sdd_common_issues", "deleted_at IS NULL", [&] { return ok("sdd_list_common_issues"); }},
        {"title defects checklist", "tdr_investigation_items", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return ok("tdr_list_investigation_items", {{"matterId", m}}); }},
        {"title defects defects", "tdr_defects", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return ok("tdr_list_defects", {{"matterId", m}}); }},
        {"title defects common library", "tdr_common_library", "deleted_at IS NULL",
         [&] { return ok("tdr_list_common_library"); }},
        {"farm checklist", "aft_investigation_items", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return ok("aft_list_investigation_items", {{"matterId", m}}); }},
        {"farm defects", "aft_defects", "deleted_at IS NULL AND matter_id = '" + matter + "'",
         [&] { return ok("aft_list_defects", {{"matterId", m}}); }},
        {"farm common library", "aft_common_library", "deleted_at IS NULL",
         [&] { return ok("aft_list_common_library"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // Ordering by the match column makes the choice repeatable: the row with the lowest value
        // is planted.
        const std::string pick = "SELECT " + std::string(c.match) + " FROM " + c.table + " WHERE " + c.rows +
                                 " ORDER BY " + c.match + " LIMIT 1";
        // The row is picked before the list is read, so rows that a first read creates must exist
        // by now; that is why the setup above reads those lists once.
        const std::string planted = text(pick);
        const json before = c.read();
        ASSERT_TRUE(before.is_array());
        // The case's own condition is repeated because item_key alone does not name one row: the
        // firm's checklist item and its copies in the matters share it.
        const std::string planted_row = " WHERE " + std::string(c.match) + " = ?1 AND " + c.rows;
        const std::string set = "UPDATE " + std::string(c.table) + " SET " + c.column + " = ";
        // 4294967296 is 2 to the power 32, whose low 32 bits are all 0. A read that merely cut the
        // number would answer 0, an ordinary position, while the nearest 32-bit value is
        // 2147483647, so the check below tells the two apart.
        exec(set + "4294967296" + planted_row, planted);
        const json now_listed = c.read();
        // Equal sizes show that neither the planted row nor another one dropped out, even for the
        // case that answers no position.
        EXPECT_EQ(now_listed.size(), before.size());
        if (c.answers_position) {
            // Looked up by key and not by index, since the new position can move the row within
            // the list.
            const auto it = std::find_if(now_listed.begin(), now_listed.end(),
                                         [&](const json& r) { return r.at(c.match) == planted; });
            // The end check comes first, so a row that is missing fails the expectation instead of
            // being dereferenced.
            EXPECT_TRUE(it != now_listed.end() && (*it)[c.column] == 2147483647);
        }
        // Each case meets only its own planted row.
        exec(set + "0" + planted_row, planted);
    }
    // A new version of a document stored past 32 bits is numbered from the
    // stored number, so it is still the highest and listed first.
    const json deed = upload("Title deed.pdf", nullptr);
    // Only this upload's row is changed, and the next upload joins its group.
    exec("UPDATE matter_files SET version = 4294967296 WHERE id = ?1", deed["id"].get<std::string>());
    const json next = upload("Title deed.pdf", deed["version_group_id"]);
    // Read from the table because a listing answers the capped number. Counting on from the capped
    // 2147483647 would store 2147483648, below the older version; counting from the stored
    // 4294967296 gives 4294967297.
    EXPECT_EQ(text("SELECT CAST(version AS TEXT) FROM matter_files WHERE id = '" + next["id"].get<std::string>() + "'"),
              "4294967297");
    // Compared by id, as capped version numbers could not tell the two files apart.
    EXPECT_EQ(ok("list_matter_file_versions", {{"fileId", deed["id"]}})[0]["id"], next["id"]);
    // A save past 32 bits is still refused.
    json rule = ok("trb_list_rate_rules")[0];
    // The rule is sent back as it was listed except for this one member, so the refusal can only
    // come from the position.
    rule["sort_order"] = 4294967296LL;
    EXPECT_NE(fail("trb_save_rate_rule", {{"rule", rule}}).find("invalid value: integer `4294967296`"),
              std::string::npos);
}

}  // namespace
}  // namespace tbtest
