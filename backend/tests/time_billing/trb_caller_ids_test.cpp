// The ids a page sends with the records it saves. "" is a new record every
// time (three new entries are three rows, never one row whose id is empty);
// an id that could not be one (control characters, a megabyte of text) is
// refused and nothing is stored; a path-like id is only ever a row's id
// (no save writes a file).
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "time_billing/trb_fixture.hpp"

namespace tbtest {
namespace {

class CallerIds : public TrbFixture {
protected:
    // The first row a list command answers, under `id` (and a key of its
    // own where the library keys its rows), as the argument `key`.
    json copy_of(const std::string& list, const std::string& key, const std::string& id) {
        json row = ok(list)[0];
        row["id"] = id;
        for (const char* unique : {"issue_key", "template_key"})
            if (row.contains(unique)) row[unique] = "copied_" + std::to_string(++copies_);
        return json{{key, row}};
    }
    int copies_ = 0;
};

TEST_F(CallerIds, AnEmptyIdIsANewRowAndNoIdPassesTheLimits) {
    struct Command {
        std::string name;
        std::string table;
        std::function<json(const std::string& id)> args;
    };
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
             return json{{"id", id}, {"title", "Vacant possession"}, {"bodyText", "On completion."}, {"category", nullptr}};
         }},
    };
    const std::string megabyte(1 << 20, 'a');
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        const std::int64_t before = count("SELECT COUNT(*) FROM " + c.table);
        std::set<std::string> ids;
        for (int i = 0; i < 3; ++i) {
            const json saved = ok(c.name, c.args(""));
            const std::string id = saved.value("id", "");
            EXPECT_EQ(id.size(), 36u) << id;  // the back end's UUID
            ids.insert(id);
        }
        EXPECT_EQ(ids.size(), 3u);
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table), before + 3);
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table + " WHERE id = ''"), 0);

        struct Refused {
            std::string id, error;
        };
        for (const auto& r : std::vector<Refused>{
                 {megabyte, "Validation error: Id must be at most 1,000 characters"},
                 {"entry\x01one", "Validation error: Id must not contain control characters"},
                 {std::string("cut") + '\0' + "short", "Validation error: Id must not contain control characters"},
                 {"two\nlines", "Validation error: Id must not contain control characters"},
             }) {
            EXPECT_EQ(fail(c.name, c.args(r.id)), r.error);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table), before + 3);
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table + " WHERE length(id) > 1000"), 0);

        // A path-like id names a row, and nothing else.
        const json odd = ok(c.name, c.args("../../x"));
        EXPECT_EQ(odd["id"], "../../x");
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table), before + 4);
    }
}

}  // namespace
}  // namespace tbtest
