// What a command stores is what it claims to store, through the dispatcher
// on a real database: a snapshot a caller sends is read as the document it
// names before it is kept, a library entry is refused in words without the
// text it is made of, and a text that no longer reads as its record is said
// in words, never behind the reader's bare "Serialization error:".
#include <functional>

#include "services/session.hpp"
#include "support/command_fixture.hpp"
#include "support/null_member.hpp"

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

// A snapshot sent with a version is the tool's document of that very matter,
// or it is refused in words and no version is stored; one that is, is stored
// and restores.
TEST_F(StoredAsClaimed, ASnapshotSentIsReadAsItsDocumentBeforeItIsStored) {
    struct Tool {
        std::string save, get, restore, table, words;
    };
    const std::vector<Tool> tools = {
        {"dd_save_version", "dd_get_detail", "dd_restore_version", "dd_versions", "a deadline diary document"},
        {"ur_save_version", "ur_get_detail", "ur_restore_version", "ur_versions", "an undertakings register document"},
    };
    for (const auto& t : tools) {
        const json mine = ok(t.get, {{"matterId", matter_id_}});
        const json theirs = ok(t.get, {{"matterId", other_id_}});
        struct Case {
            std::string name, snapshot, error;
        };
        const std::vector<Case> cases = {
            {"not JSON", std::string("\0\0not json", 10),
             "Validation error: The snapshot is not " + t.words + ": expected value at line 1 column 1"},
            {"an empty object", "{}", "Validation error: The snapshot is not " + t.words + ": missing field `"},
            {"a list", "[1, 2]", "Validation error: The snapshot is not " + t.words + ": "},
            {"another matter's document", theirs.dump(), "Validation error: The snapshot belongs to another matter"},
        };
        for (const auto& c : cases) {
            const std::string error =
                fail(t.save, {{"matterId", matter_id_}, {"label", "Sent"}, {"snapshotJson", c.snapshot}});
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << t.save << " / " << c.name << ": " << error;
            EXPECT_EQ(count("SELECT COUNT(*) FROM " + t.table), 0) << t.save << " / " << c.name;
        }
        const json saved = ok(t.save, {{"matterId", matter_id_}, {"label", "Sent"}, {"snapshotJson", mine.dump()}});
        EXPECT_EQ(saved["snapshot_json"], mine.dump()) << t.save;
        EXPECT_EQ(ok(t.restore, {{"versionId", saved["id"]}})["matter_id"], matter_id_) << t.save;
    }

    // A deadline of another matter inside the diary's own document is refused too.
    json diary = ok("dd_get_detail", {{"matterId", matter_id_}});
    const json theirs = ok("dd_load_sample_data", {{"matterId", other_id_}});
    ASSERT_FALSE(theirs["deadlines"].empty());
    diary["deadlines"] = json::array({theirs["deadlines"][0]});
    EXPECT_EQ(fail("dd_save_version", {{"matterId", matter_id_}, {"label", "Sent"}, {"snapshotJson", diary.dump()}}),
              "Validation error: The snapshot holds a deadline of another matter");
}

// Every stored text a command reads back that no longer reads as its record
// (a version's snapshot, a tool's document) is answered in words that say
// so and name the fault, and nothing is written.
TEST_F(StoredAsClaimed, AStoredTextThatDoesNotReadIsSaidInWords) {
    struct Restore {
        std::string save, table, restore, words;
    };
    const std::vector<Restore> restores = {
        {"dd_save_version", "dd_versions", "dd_restore_version", "The saved version does not read: "},
        {"ur_save_version", "ur_versions", "ur_restore_version", "The saved version does not read: "},
        {"sdd_save_version", "sdd_versions", "sdd_restore_version", "The saved version does not read: "},
        {"rot_save_version", "rot_versions", "rot_restore_version", "The saved version does not read: "},
        {"cs_save_version", "cs_versions", "cs_restore_version", "The saved version does not read: "},
        {"bundle_save_version", "cb_versions", "bundle_restore_version", "The saved version does not read: "},
        {"it_save_version", "it_versions", "it_restore_version", "A saved record could not be read: "},
    };
    for (const auto& r : restores) {
        const json v = ok(r.save, {{"matterId", matter_id_}, {"label", "Before completion"}});
        exec("UPDATE " + r.table + " SET snapshot_json = '{}' WHERE id = ?1", v["id"].get<std::string>());
        const std::string error = fail(r.restore, {{"versionId", v["id"]}});
        EXPECT_EQ(error.rfind(r.words + "missing field `", 0), 0u) << r.restore << ": " << error;
        EXPECT_TRUE(has(error, " at line 1 column ")) << r.restore << ": " << error;
        EXPECT_FALSE(has(error, "Serialization error")) << r.restore << ": " << error;
    }

    struct Stored {
        std::string table, get;
    };
    for (const auto& s : std::vector<Stored>{{"sdd_matter_data", "sdd_get_detail"},
                                             {"rot_matter_data", "rot_get_detail"},
                                             {"it_matter_data", "it_get_detail"}}) {
        ok(s.get, {{"matterId", matter_id_}});
        ok(s.get.substr(0, s.get.find('_')) + "_load_sample_data", {{"matterId", matter_id_}});
        exec("UPDATE " + s.table + " SET data_json = '{}' WHERE matter_id = ?1", matter_id_);
        const std::string error = fail(s.get, {{"matterId", matter_id_}});
        EXPECT_EQ(error, "A saved record could not be read: missing field `schema_version` at line 1 column 2")
            << s.get;
        EXPECT_EQ(text("SELECT data_json FROM " + s.table + " WHERE matter_id = '" + matter_id_ + "'"), "{}") << s.get;
    }
}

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
    EXPECT_NULL_MEMBER(kept, "category");
    EXPECT_EQ(kept["bodyText"], "The curtains stay.");
}

}  // namespace
}  // namespace tbtest
