// Who may work on which intake: the profile a command names, and the owner of
// the draft it touches, are checked against the signed-in session. The master
// may act for anyone; a solicitor only for themselves.
#include <functional>
#include <set>
#include <utility>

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

// A version list that names no intake holds every matter's versions and
// those of the caller's own drafts, never another fee earner's draft
// snapshots (their clients' names and addresses). A draft id sent beside a
// matter id is checked as the draft's own commands check it.
TEST_F(IntakeAccess, AnotherProfilesDraftVersionsAreNeitherListedNorAddedTo) {
    const std::string orla = ok("create_profile", {{"input", {{"name", "orla"}, {"display_name", "Orla Keane"}}}})["id"];
    const std::string matter = finalize(complete_intake())["matter_id"];
    const std::string opened = ok("intake_save_version", {{"label", "opened"}, {"matterId", matter}})["id"];
    const auto draft_with_version = [&](const std::string& profile, const std::string& client) {
        as_solicitor(profile);
        json d = ok("intake_save_draft", {{"detail", complete_intake(client, "3 Mill Lane, Ennis", profile)}});
        json v = ok("intake_save_version", {{"label", "first call"}, {"draftId", d["draft_id"]}});
        return std::pair<std::string, std::string>{d["draft_id"], v["id"]};
    };
    const auto [velmor_draft, velmor_version] = draft_with_version("profile-velmor", "Ciarán Doyle");
    const auto [orla_draft, orla_version] = draft_with_version(orla, "Máire Quinn");
    const auto listed = [&](const json& args) {
        std::set<std::string> ids;
        for (const auto& v : ok("intake_list_versions", args)) ids.insert(v["id"]);
        return ids;
    };
    using Ids = std::set<std::string>;

    const struct {
        std::string profile;
        Ids seen;
    } cases[] = {
        {"profile-velmor", {opened, velmor_version}},
        {orla, {opened, orla_version}},
    };
    for (const auto& c : cases) {
        as_solicitor(c.profile);
        EXPECT_EQ(listed(json::object()), c.seen) << c.profile;
        EXPECT_EQ(listed({{"matterId", matter}, {"draftId", orla_draft}}), Ids{opened}) << c.profile;
    }
    as_master();
    EXPECT_EQ(listed(json::object()), (Ids{opened, velmor_version, orla_version}));
    signed_out();
    EXPECT_EQ(fail("intake_list_versions", json::object()), kNobody);

    // Beside a matter id, another's draft id is refused and nothing stored.
    as_solicitor();
    EXPECT_EQ(fail("intake_save_version", {{"label", "x"}, {"matterId", matter}, {"draftId", orla_draft}}),
              kOtherProfile);
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_versions WHERE draft_id = '" + orla_draft + "'"), 1);

    // A version holding both ids restores into the matter alone: the draft
    // beside it is not written.
    as_master();
    const std::string both =
        ok("intake_save_version", {{"label", "both"}, {"matterId", matter}, {"draftId", orla_draft}})["id"];
    const auto orlas_before = text("SELECT data_json FROM intake_drafts WHERE id = '" + orla_draft + "'");
    as_solicitor();
    EXPECT_EQ(ok("intake_restore_version", {{"versionId", both}})["matter_id"], matter);
    EXPECT_EQ(fail("intake_restore_version", {{"versionId", orla_version}}), kOtherProfile);
    EXPECT_EQ(text("SELECT data_json FROM intake_drafts WHERE id = '" + orla_draft + "'"), orlas_before);
}

}  // namespace
}  // namespace tbtest
