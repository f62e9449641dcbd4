// The ids a page sends with the records it saves. "" is a new record every
// time (three new entries are three rows, never one row whose id is empty);
// an id that could not be one (control characters, a megabyte of text, a
// path: "/", "\\" or a leading ".") is refused and nothing is stored. Rows
// stored under such an id before still read.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "client_account/ca_fixture.hpp"
#include "deadline_diary/dd_fixture.hpp"
#include "time_billing/trb_fixture.hpp"
#include "undertakings_register/ur_fixture.hpp"

namespace tbtest {
namespace {

// Checks the rule on caller-made ids from both sides: the answer or error a save command gives,
// and the rows its table holds afterwards. Two tests send ids through the commands, one for whole
// records and one for entries inside a document, and a third puts an old id straight into the
// database and lists it.
class CallerIds : public TrbFixture {
protected:
    // The first row a list command answers, under `id` (and a key of its
    // own where the library keys its rows), as the argument `key`.
    json copy_of(const std::string& list, const std::string& key, const std::string& id) {
        // Asks for the list again on each call and takes index 0, so the library must already hold
        // a row. Sending a listed row back keeps its other fields in the shape the command itself
        // gave them.
        json row = ok(list)[0];
        row["id"] = id;
        // A key carried over unchanged would repeat the source row's, and a clash of keys could
        // then be mistaken for a fault of the id. The first keyed copy gets "copied_1", the next
        // "copied_2".
        for (const char* unique : {"issue_key", "template_key"})
            if (row.contains(unique)) row[unique] = "copied_" + std::to_string(++copies_);
        return json{{key, row}};
    }
    // Never reset between commands, so keys differ across the whole test even when a copy is made
    // from a row that is itself a copy.
    int copies_ = 0;
};

// For each command the row count goes from before to before + 3 after three empty ids, stays there
// through eight refusals, and ends at before + 4 once a plain id is accepted.
TEST_F(CallerIds, AnEmptyIdIsANewRowAndNoIdPassesTheLimits) {
    struct Command {
        std::string name;
        std::string table;
        // A function and not a fixed object, because the id sits at a different place in the
        // arguments from command to command, and lookups inside it must run when the command is
        // called.
        std::function<json(const std::string& id)> args;
    };
    // The lambdas capture the fixture by reference and are only called inside this test, while it
    // is alive. Table names are pasted into SQL as they stand, so they must stay plain names
    // written here.
    const std::vector<Command> commands = {
        {"trb_save_time_entry", "trb_time_entries",
         [&](const std::string& id) { return json{{"entry", entry(id, purchase_, master_staff_)}, {"actorProfileId", nullptr}}; }},
        {"trb_save_staff", "trb_staff_members", [&](const std::string& id) { return json{{"staff", staff(id, "Ciara Nolan")}}; }},
        {"trb_save_rate_rule", "trb_rate_rules",
         [&](const std::string& id) { return json{{"rule", rule(id, nullptr, nullptr, 20000)}}; }},
        {"trb_save_disbursement", "trb_disbursements",
         [&](const std::string& id) { return json{{"disbursement", disbursement(id, purchase_)}, {"actorProfileId", nullptr}}; }},
        {"ca_save_bank_account", "ca_bank_accounts",
         [&](const std::string& id) {
             // Starts from a listed account, then clears the default flag, so that the copies do
             // not each claim to be the default client account.
             json a = ok("ca_list_bank_accounts")[0];
             a["id"] = id;
             a["name"] = "Office";
             a["account_type"] = "office";
             a["is_default_client_account"] = false;
             return json{{"account", a}};
         }},
        // The firm's libraries: a listed row sent back under another id.
        {"rot_upsert_common_reply", "rot_common_replies", [&](const std::string& id) { return copy_of("rot_list_common_replies", "reply", id); }},
        {"dd_upsert_issue", "dd_issue_library", [&](const std::string& id) { return copy_of("dd_list_issues", "issue", id); }},
        {"ur_upsert_template", "ur_templates", [&](const std::string& id) { return copy_of("ur_list_templates", "template", id); }},
        {"cfs_upsert_special_condition", "cfs_special_conditions",
         [&](const std::string& id) {
             // The one command here whose fields sit at the top level of the arguments; the others
             // wrap the record under a name such as "entry" or "issue".
             return json{{"id", id}, {"title", "Vacant possession"}, {"bodyText", "On completion."}, {"category", nullptr}};
         }},
        {"sdd_upsert_common_issue", "sdd_common_issues",
         [&](const std::string& id) { return copy_of("sdd_list_common_issues", "issue", id); }},
        {"it_add_gift", "it_gifts_register",
         [&](const std::string& id) {
             // Each field must stay a pair that starts with a string: nlohmann's json reads a
             // braced list as an object only then, and as an array otherwise.
             return json{{"entry",
                          {{"id", id},
                           {"profile_id", "profile-master"},
                           {"donor_name", "Mary Byrne"},
                           {"donor_id_hint", nullptr},
                           {"beneficiary_name", "Sean Byrne"},
                           {"beneficiary_id_hint", nullptr},
                           {"gift_date", "2019-06-01"},
                           {"value", 20000.0},
                           {"small_gift_exemption_applied", false},
                           {"source_matter_id", nullptr},
                           {"notes", nullptr},
                           {"created_at", ""},
                           {"updated_at", ""}}}};
         }},
        {"ca_create_transaction", "ca_transactions",
         [&](const std::string& id) {
             // Looked up at call time, after the ca_save_bank_account case has added accounts of
             // its own, so the row goes to whichever account is listed first then.
             json t = new_ledger_row(purchase_, ok("ca_list_bank_accounts")[0]["id"], 150000);
             t["id"] = id;
             return json{{"transaction", t}, {"actorProfileId", nullptr}};
         }},
        {"dd_create_deadline", "dd_deadlines",
         [&](const std::string& id) {
             json d = new_deadline(purchase_, "Closing date");
             d["id"] = id;
             return json{{"deadline", d}, {"actorProfileId", nullptr}};
         }},
        {"ur_create_undertaking", "ur_undertakings",
         [&](const std::string& id) {
             json u = new_undertaking_record(purchase_, "Discharge of mortgage");
             u["id"] = id;
             return json{{"undertaking", u}, {"actorProfileId", nullptr}};
         }},
    };
    // 1,048,576 plain letters, so the length is the only rule this id breaks.
    const std::string megabyte(1 << 20, 'a');
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // Counts are compared with this start and not with zero, since the libraries already hold
        // the rows that copy_of reads.
        const std::int64_t before = count("SELECT COUNT(*) FROM " + c.table);
        std::set<std::string> ids;
        for (int i = 0; i < 3; ++i) {
            const json saved = ok(c.name, c.args(""));
            // A missing id becomes "" here, so it fails the length check below with a size of 0
            // instead of throwing.
            const std::string id = saved.value("id", "");
            // 32 hex digits and four hyphens make 36 characters.
            EXPECT_EQ(id.size(), 36u) << id;  // the back end's UUID
            ids.insert(id);
        }
        // The set drops repeats: a save that wrote the same row three times would leave one id
        // here, not three.
        EXPECT_EQ(ids.size(), 3u);
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table), before + 3);
        // The answer could name a fresh id while the row kept the empty one, so the table is asked
        // as well.
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table + " WHERE id = ''"), 0);

        // The id is a std::string so that one with a NUL inside keeps its full length.
        struct Refused {
            std::string id, error;
        };
        // The NUL is added as a char because a literal "cut\0short" would end at "cut", a valid
        // id. "../../x" breaks two rules, the slash and the leading dot, and the expected message
        // shows that the slash is reported; ".hidden" is the one that reaches the dot rule.
        for (const auto& r : std::vector<Refused>{
                 {megabyte, "Validation error: Id must be at most 1,000 characters"},
                 {"entry\x01one", "Validation error: Id must not contain control characters"},
                 {std::string("cut") + '\0' + "short", "Validation error: Id must not contain control characters"},
                 {"two\nlines", "Validation error: Id must not contain control characters"},
                 // An id is never a path.
                 {"../../x", "Validation error: Id must not contain \"/\" or \"\\\""},
                 {"/abs/entry", "Validation error: Id must not contain \"/\" or \"\\\""},
                 {"..\\..\\x", "Validation error: Id must not contain \"/\" or \"\\\""},
                 {".hidden", "Validation error: Id must not start with \".\""},
             }) {
            EXPECT_EQ(fail(c.name, c.args(r.id)), r.error);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table), before + 3);
        // Looks at the ids themselves, which an unchanged count would not show if a refused save
        // had renamed a row. The SQL receives '%\%', and SQLite's LIKE has no escape character by
        // default, so the backslash is matched literally.
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table + " WHERE length(id) > 1000 OR id LIKE '%/%' OR "
                        "id LIKE '%\\%' OR id LIKE '.%'"),
                  0);

        // A plain id of the page's own is kept.
        EXPECT_EQ(ok(c.name, c.args("page-made-1"))["id"], "page-made-1");
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table), before + 4);
    }
}

// A row stored under an id the rule now refuses (by an earlier build, or
// from a peer) still reads.
TEST_F(CallerIds, ARowStoredUnderAnOldIdStillReads) {
    // Written by SQL because the save command would refuse "../legacy", which both holds a slash
    // and starts with a dot.
    exec("INSERT INTO sdd_common_issues (id, category, title, description, suggested_action, risk_level, sort_order, "
         "created_at, updated_at) VALUES ('../legacy', 'planning', 'Old issue', '', '', 'amber', 99, "
         "'2020-01-01T00:00:00Z', '2020-01-01T00:00:00Z')");
    bool found = false;
    // Searches the whole list, so the test does not depend on where the old row is sorted.
    for (const auto& issue : ok("sdd_list_common_issues")) found = found || issue["id"] == "../legacy";
    EXPECT_TRUE(found);
}

// The entries of the lists a document carries follow the same rule: each
// "" is an entry of its own, an id that is no plain text is refused, and so
// is one id given to two entries, with nothing stored.
TEST_F(CallerIds, EachNewEntryOfADocumentsListIsItsOwn) {
    // json('true') stores a JSON boolean where a bare 'true' would store a string. The hyphen in
    // the tool's name is why that part of the path is quoted.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"inheritance-tax\"', json('true')) "
         "WHERE id = 'default'");
    struct List {
        std::string get, save, list;
        json entry;  // with the id to fill in
        // Ends before WHERE; the loop adds the matter's filter.
        std::string stored_sql;  // the document as stored
    };
    const json executor = {{"full_name", "Mary Byrne"}, {"address", "Dublin"}, {"is_primary", true},
                           {"is_substitute", false},    {"is_professional", false}};
    const json will_gift = {{"description", "Watch"}, {"beneficiary_name", "Ciar\u00e1n"}, {"fails_if_predeceases", true}};
    const json person = {{"full_name", "Aoife Walsh"}, {"relationship", "Daughter"}, {"group", "group_a"},
                         {"is_minor", false},          {"reliefs", json::array()},  {"relief_answers", json::object()}};
    const json estate_gift = {{"donor_name", "Se\u00e1n"}, {"beneficiary_name", "Aoife Walsh"}, {"gift_date", "2020-03-01"},
                              {"value", 1000.0},           {"small_gift_exemption_applied", false}};
    const json estate_asset = {{"asset_type", "cash"}, {"description", "Account"}, {"value", 1000.0}};
    // All the cases work on one matter, so a later one loads what an earlier one saved: the
    // specific_gifts case sends back a document that already holds two executors.
    const std::vector<List> lists = {
        {"wd_get_detail", "wd_save_detail", "executors", executor, "SELECT data_json FROM wd_matter_meta"},
        {"wd_get_detail", "wd_save_detail", "specific_gifts", will_gift, "SELECT data_json FROM wd_matter_meta"},
        {"fls_get_detail", "fls_save_detail", "executors", executor, "SELECT data_json FROM fls_matter_meta"},
        {"it_get_detail", "it_save_detail", "beneficiaries", person, "SELECT data_json FROM it_matter_data"},
        {"it_get_detail", "it_save_detail", "lifetime_gifts", estate_gift, "SELECT data_json FROM it_matter_data"},
        {"it_get_detail", "it_save_detail", "assets", estate_asset, "SELECT data_json FROM it_matter_data"},
        {"sd_get_detail", "sd_save_detail", "properties", {{"address", "4 Quay Street, Cork"}, {"county", "Cork"}},
         "SELECT data_json FROM sd_matter_data"},
        {"sdd_get_detail", "sdd_save_detail", "findings",
         {{"search_key", "planning"},
          {"title", "Unauthorised extension"},
          {"description", "No permission on file."},
          {"risk", "amber"},
          {"status", "open"},
          {"created_at", ""}},
         "SELECT data_json FROM sdd_matter_data"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.save + " " + l.list);
        // Loads the whole document and replaces one list, so the rest goes back as it was given.
        json d = ok(l.get, {{"matterId", purchase_}});
        json e = l.entry;
        e["id"] = "";
        // The two entries are alike in every field, so nothing but the ids made for them can tell
        // them apart.
        d[l.list] = json::array({e, e});
        const json saved = ok(l.save, {{"detail", d}});
        // Stops here if the list is short, since the next lines read entries 0 and 1.
        ASSERT_EQ(saved[l.list].size(), 2u);
        const std::string first = saved[l.list][0]["id"], second = saved[l.list][1]["id"];
        EXPECT_EQ(first.size(), 36u);
        EXPECT_EQ(second.size(), 36u);
        EXPECT_NE(first, second);
        // Reading back proves that the ids in the answer are the stored ones, not ids made for the
        // answer alone.
        EXPECT_EQ(ok(l.get, {{"matterId", purchase_}})[l.list], saved[l.list]);

        const std::string before = text(l.stored_sql + " WHERE matter_id = '" + purchase_ + "'");
        // The length 6 keeps "nul\0id" whole; without it the string would end at "nul", which is a
        // valid id.
        for (const std::string& bad : {std::string("../../x"), std::string("/abs"), std::string("tab\tid"),
                                       std::string("nul\0id", 6), std::string(1 << 20, 'i')}) {
            json refused = saved;
            // Only the second entry is spoiled. The first stays valid, so this also shows that one
            // bad entry refuses the whole save.
            refused[l.list][1]["id"] = bad;
            // rfind with position 0 can match only at the start, so this is a prefix test; the
            // rest of the message depends on the rule broken.
            EXPECT_EQ(fail(l.save, {{"detail", refused}}).rfind("Validation error: Id must ", 0), 0u);
        }
        json repeated = saved;
        // Each id is valid by itself and only the repeat is wrong, whereas two empty ids in one
        // list were accepted above.
        repeated[l.list][1]["id"] = repeated[l.list][0]["id"];
        EXPECT_EQ(fail(l.save, {{"detail", repeated}}), "Validation error: Two entries of one list have the same id");
        // Compares the stored text after all six refusals, so a partial write by any of them would
        // show.
        EXPECT_EQ(text(l.stored_sql + " WHERE matter_id = '" + purchase_ + "'"), before);
    }
}

}  // namespace
}  // namespace tbtest
