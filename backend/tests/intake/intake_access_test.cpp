// Who may work on which intake: the profile a command names, and the owner of
// the draft it touches, are checked against the signed-in session. The master
// may act for anyone; a solicitor only for themselves.
#include <functional>

#include "intake/intake_fixture.hpp"

namespace tbtest {
namespace {

using IntakeAccess = IntakeFixture;

const std::string kOtherProfile = "Validation error: Signed in as a different profile.";
const std::string kNobody = "Validation error: Nobody is signed in. Choose a profile first.";

struct Case {
    const char* command;
    std::function<json(const json& draft)> args;
};

// Every intake command that names a profile or a draft, given the target
// profile's draft.
std::vector<Case> profile_cases() {
    auto profile_of = [](const json& d) { return d["profile_id"].get<std::string>(); };
    return {
        {"intake_create_draft",
         [=](const json& d) { return json{{"profileId", profile_of(d)}, {"templateId", "other"}, {"mode", "quick"}}; }},
        {"intake_list_drafts", [=](const json& d) { return json{{"profileId", profile_of(d)}}; }},
        {"intake_search_clients", [=](const json& d) { return json{{"profileId", profile_of(d)}, {"query", "a"}}; }},
        {"intake_check_duplicates", [](const json& d) { return json{{"detail", d}}; }},
        {"intake_get_draft", [](const json& d) { return json{{"draftId", d["draft_id"]}}; }},
        {"intake_save_draft", [](const json& d) { return json{{"detail", d}}; }},
        {"intake_list_versions", [](const json& d) { return json{{"matterId", nullptr}, {"draftId", d["draft_id"]}}; }},
        {"intake_save_version",
         [](const json& d) { return json{{"label", "v1"}, {"matterId", nullptr}, {"draftId", d["draft_id"]}}; }},
        {"intake_get_preview_html", [](const json& d) { return json{{"matterId", nullptr}, {"draftId", d["draft_id"]}}; }},
        {"intake_finalize", [](const json& d) { return json{{"detail", d}, {"duplicateAcknowledged", true}}; }},
        {"intake_delete_draft", [](const json& d) { return json{{"draftId", d["draft_id"]}}; }},
    };
}

TEST_F(IntakeAccess, ASolicitorIsRefusedForAnotherProfileAndNothingChanges) {
    json masters = complete_intake();  // the master's own draft
    masters = ok("intake_save_draft", {{"detail", masters}});
    const std::string id = masters["draft_id"];
    const auto before = text("SELECT data_json FROM intake_drafts WHERE id = '" + id + "'");

    as_solicitor();
    for (const auto& c : profile_cases()) EXPECT_EQ(fail(c.command, c.args(masters)), kOtherProfile) << c.command;

    // Taking the master's draft over by saving it under one's own profile is refused too.
    json taken = masters;
    taken["profile_id"] = "profile-velmor";
    EXPECT_EQ(fail("intake_save_draft", {{"detail", taken}}), kOtherProfile);
    EXPECT_EQ(fail("intake_apply_client_snapshot", {{"draftId", id}, {"clientId", "any"}}), kOtherProfile);

    as_master();
    EXPECT_EQ(ok("intake_get_draft", {{"draftId", id}})["clients"][0]["display_name"], "Aoife Brennan");
    EXPECT_EQ(text("SELECT data_json FROM intake_drafts WHERE id = '" + id + "'"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_versions"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE deleted_at IS NULL AND title = 'Purchase of 12 Quay Street'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_drafts WHERE profile_id = 'profile-velmor'"), 0);
}

TEST_F(IntakeAccess, ASolicitorWorksOnTheirOwnIntakes) {
    as_solicitor();
    json mine = ok("intake_save_draft", {{"detail", complete_intake("Aoife Brennan", "12 Quay Street, Galway",
                                                                    "profile-velmor")}});
    for (const auto& c : profile_cases()) {
        auto a = call(c.command, c.args(mine));
        EXPECT_TRUE(a.ok) << c.command << ": " << a.error_text();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE deleted_at IS NULL AND profile_id = 'profile-velmor' AND "
                    "title = 'Purchase of 12 Quay Street'"),
              1);
}

TEST_F(IntakeAccess, TheMasterActsForAnyProfile) {
    json velmors = ok("intake_save_draft", {{"detail", complete_intake("Aoife Brennan", "12 Quay Street, Galway",
                                                                       "profile-velmor")}});
    for (const auto& c : profile_cases()) {
        auto a = call(c.command, c.args(velmors));
        EXPECT_TRUE(a.ok) << c.command << ": " << a.error_text();
    }
    // The matter is the solicitor's, opened by the master on their behalf.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE deleted_at IS NULL AND profile_id = 'profile-velmor' AND "
                    "title = 'Purchase of 12 Quay Street'"),
              1);
}

TEST_F(IntakeAccess, NobodySignedInIsRefused) {
    json d = new_draft();
    signed_out();
    for (const auto& c : profile_cases()) EXPECT_EQ(fail(c.command, c.args(d)), kNobody) << c.command;
}

}  // namespace
}  // namespace tbtest
