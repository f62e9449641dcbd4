// What a command stores is what it claims to store, through the dispatcher
// on a real database: a library entry is refused in words without the text
// it is made of.
#include <functional>

#include "services/session.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class StoredAsClaimed : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        if (HasFatalFailure()) return;
        tb::session::sign_in_master(*state_, "profile-master");
        matter_id_ = new_matter("Purchase of 4 Quay St");
        other_id_ = new_matter("Sale of 9 Main St");
    }
    std::string new_matter(const std::string& title) {
        return ok("create_matter",
                  {{"input",
                    {{"title", title},
                     {"profile_id", "profile-master"},
                     {"tool_ids",
                      {"deadline-diary", "undertakings-register", "searches-due-diligence", "requisitions-on-title",
                       "closing-statement", "court-bundle", "inheritance-tax"}}}}})
            .at("id")
            .get<std::string>();
    }
    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    std::string matter_id_, other_id_;
};

// A library entry is the text it is made of: one without its title (or its
// wording, where the entry is its wording) is refused in words and nothing
// is stored; a blank category is no category.
TEST_F(StoredAsClaimed, ALibraryEntryWithoutItsTextIsRefusedInWords) {
    auto first = [&](const std::string& list, json args = json::object()) {
        json all = ok(list, args);
        EXPECT_FALSE(all.empty()) << list;
        json e = all.empty() ? json::object() : all[0];
        e["id"] = "";
        return e;
    };
    auto with = [](json e, const json& changes) {
        e.update(changes);
        return e;
    };
    const json issue = first("dd_list_issues");
    const json common = first("sdd_list_common_issues");
    const json reply = first("rot_list_common_replies");
    const json undertaking = first("ur_list_templates");
    json will = first("wd_list_templates", {{"profileId", nullptr}});
    will["template_key"] = "firm_own_will";
    will["is_system"] = false;
    struct Case {
        std::string name, command;
        json args;
        std::string error, table;
    };
    const std::vector<Case> cases = {
        {"a condition with nothing in it", "cfs_upsert_special_condition",
         {{"id", nullptr}, {"title", ""}, {"bodyText", ""}, {"category", ""}}, "Validation error: Title is required",
         "cfs_special_conditions"},
        {"a condition without its wording", "cfs_upsert_special_condition",
         {{"id", nullptr}, {"title", "Fixtures"}, {"bodyText", " \n "}, {"category", "fixtures"}},
         "Validation error: Condition text is required", "cfs_special_conditions"},
        {"a diary issue without a title", "dd_upsert_issue", {{"issue", with(issue, {{"title", "  "}})}},
         "Validation error: Title is required", "dd_issue_library"},
        {"a searches issue without a title", "sdd_upsert_common_issue", {{"issue", with(common, {{"title", ""}})}},
         "Validation error: Title is required", "sdd_common_issues"},
        {"a reply without a title", "rot_upsert_common_reply", {{"reply", with(reply, {{"title", ""}})}},
         "Validation error: Title is required", "rot_common_replies"},
        {"a reply without its text", "rot_upsert_common_reply", {{"reply", with(reply, {{"reply_text", "\t"}})}},
         "Validation error: Reply text is required", "rot_common_replies"},
        {"an undertaking template without a title", "ur_upsert_template",
         {{"template", with(undertaking, {{"title", ""}, {"template_key", "firm_own"}})}},
         "Validation error: Template title is required", "ur_templates"},
        {"a will template without a title", "wd_upsert_template", {{"template", with(will, {{"title", " "}})}},
         "Validation error: Title is required", "wd_templates"},
    };
    for (const auto& c : cases) {
        const auto before = count("SELECT COUNT(*) FROM " + c.table);
        EXPECT_EQ(fail(c.command, c.args), c.error) << c.name;
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table), before) << c.name;
    }

    const json kept = ok("cfs_upsert_special_condition",
                         {{"id", nullptr}, {"title", "Fixtures"}, {"bodyText", "The curtains stay."}, {"category", " "}});
    EXPECT_EQ(kept["category"], nullptr);
    EXPECT_EQ(kept["bodyText"], "The curtains stay.");
}

}  // namespace
}  // namespace tbtest
