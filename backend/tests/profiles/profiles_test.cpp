// Profiles through the dispatcher: the seeded pair, the exact texts of every
// refusal, archiving rules, and the master-only guard on changes.
#include "profiles_fixture.hpp"

#include "db/seed.hpp"
#include "support/null_member.hpp"

namespace {

using nlohmann::json;
using tbtest::ProfilesFixture;

class Profiles : public ProfilesFixture {
protected:
    json create(const json& input) { return ok("create_profile", {{"input", input}}); }
    void add_matter(const std::string& id, const std::string& owner, const char* status, bool deleted) {
        exec("INSERT INTO matters (id, title, primary_tool_id, status, created_at, updated_at, deleted_at, "
             "profile_id) VALUES (?1, 'M', 'matter-intake', ?2, 'x', 'x', ?3, ?4)",
             id, status, deleted ? std::optional<std::string>("x") : std::nullopt, owner);
    }
};

TEST_F(Profiles, FreshDatabaseListsMasterThenTheSolicitorWithoutPins) {
    auto list = ok("list_profiles");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], "profile-master");
    EXPECT_EQ(list[0]["is_master"], true);
    EXPECT_EQ(list[1]["id"], "profile-velmor");
    EXPECT_EQ(list[1]["display_name"], "Niamh Brennan");
    // Both made at the one time taken for the seeding.
    for (const auto& p : list) {
        EXPECT_EQ(p["has_pin"], false);
        EXPECT_EQ(p["created_at"], list[0]["created_at"]);
        EXPECT_EQ(p["updated_at"], list[0]["created_at"]);
    }
    // Every member, in the answer's order; the PIN columns never appear.
    auto raw = call("get_profile", {{"id", "profile-velmor"}}).json;
    EXPECT_EQ(raw.substr(0, raw.find(",\"created_at\"")),
              R"({"id":"profile-velmor","name":"niamh","display_name":"Niamh Brennan","email":null,"phone":null,)"
              R"("signature_block":"","is_master":false,"has_pin":false)");
    EXPECT_NE(raw.find(R"("deleted_at":null,"sync_version":1})"), std::string::npos);
    EXPECT_EQ(raw.find("pin_salt"), std::string::npos);
}

TEST_F(Profiles, CreateTrimsNamesOnlyAndFillsDefaults) {
    as_master();
    auto p = create({{"name", "  ann  "}, {"display_name", "\u00a0Ann Byrne\t"}, {"email", " ann@x.ie "}});
    EXPECT_EQ(p["name"], "ann");
    EXPECT_EQ(p["display_name"], "Ann Byrne");
    EXPECT_EQ(p["email"], " ann@x.ie ");
    EXPECT_NULL_MEMBER(p, "phone");
    EXPECT_EQ(p["signature_block"], "");
    EXPECT_EQ(p["is_master"], false);
    EXPECT_EQ(p["sync_version"], 1);
    EXPECT_EQ(p["id"].get<std::string>().size(), 36u);
    // Also accepted as an array of the members in order.
    auto q = create(json::array({"bob", "Bob", nullptr, "01 234", "Bob\nSolicitor"}));
    EXPECT_EQ(q["phone"], "01 234");
    EXPECT_EQ(q["signature_block"], "Bob\nSolicitor");
}

TEST_F(Profiles, RefusalsCarryTheExactTextsAndChangeNothing) {
    as_master();
    auto ann = create({{"name", "ann"}, {"display_name", "Ann"}});
    const std::string id = ann["id"];
    struct Case {
        const char* command;
        json args;
        std::string text;
    } cases[] = {
        {"create_profile", {{"input", {{"name", "   "}, {"display_name", "X"}}}},
         "Validation error: Name and display name are required"},
        {"create_profile", {{"input", {{"name", "x"}, {"display_name", "\u3000"}}}},
         "Validation error: Name and display name are required"},
        {"create_profile", {{"input", {{"display_name", "X"}}}},
         "invalid args `input` for command `create_profile`: missing field `name`"},
        {"get_profile", {{"id", "nope"}}, "Not found: Profile not found: nope"},
        {"update_profile", {{"input", {{"id", "nope"}}}}, "Not found: Profile not found: nope"},
        {"update_profile", {{"input", {{"id", "profile-master"}, {"display_name", "Boss"}}}},
         "Validation error: Use master settings to update the master profile"},
        {"delete_profile", {{"id", "profile-master"}}, "Validation error: Cannot delete the master profile"},
        {"delete_profile", {{"id", "nope"}}, "Not found: Profile not found: nope"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail(c.command, c.args), c.text) << c.command << " " << c.args.dump();
    // A name another profile has is refused in words.
    EXPECT_EQ(fail("create_profile", {{"input", {{"name", "ann"}, {"display_name", "Other Ann"}}}}),
              "Validation error: Name \"ann\" is already used by another profile");
    EXPECT_EQ(fail("update_profile", {{"input", {{"id", "profile-velmor"}, {"name", "ann"}}}}),
              "Validation error: Name \"ann\" is already used by another profile");
    EXPECT_EQ(ok("update_profile", {{"input", {{"id", id}, {"name", "ann"}}}})["name"], "ann");
    EXPECT_EQ(ok("list_profiles").size(), 3u);
    EXPECT_EQ(ok("get_profile", {{"id", "profile-master"}})["display_name"], "Master");
    EXPECT_EQ(ok("get_profile", {{"id", "profile-velmor"}})["sync_version"], 1);
}

TEST_F(Profiles, UpdateReplacesOnlyGivenFieldsAndRaisesTheVersion) {
    as_master();
    auto p = create({{"name", "ann"}, {"display_name", "Ann"}, {"email", "a@x.ie"}, {"phone", "1"}});
    auto u = ok("update_profile", {{"input", {{"id", p["id"]}, {"email", nullptr}, {"display_name", ""}}}});
    EXPECT_EQ(u["email"], "a@x.ie");
    EXPECT_EQ(u["display_name"], "");
    EXPECT_EQ(u["name"], "ann");
    EXPECT_EQ(u["sync_version"], 2);
    u = ok("update_profile", {{"input", {{"id", p["id"]}, {"phone", "2"}, {"signature_block", "S"}}}});
    EXPECT_EQ(u["phone"], "2");
    EXPECT_EQ(u["signature_block"], "S");
    EXPECT_EQ(u["sync_version"], 3);
    // Blanking the other name too is refused, as creating such a profile is,
    // and changes nothing.
    for (const json& names : {json{{"name", " "}}, json{{"name", ""}, {"display_name", "\t"}}}) {
        json input = names;
        input["id"] = p["id"];
        EXPECT_EQ(fail("update_profile", {{"input", input}}),
                  "Validation error: Name and display name cannot both be blank")
            << names;
    }
    EXPECT_EQ(ok("get_profile", {{"id", p["id"]}})["name"], "ann");
    EXPECT_EQ(ok("get_profile", {{"id", p["id"]}})["sync_version"], 3);
    // A field sent blank is the user clearing it: cleared, the other kept.
    const json stored = {{"email", "a@x.ie"}, {"phone", "2"}};
    for (const auto& [key, other] : {std::pair{"email", "phone"}, std::pair{"phone", "email"}}) {
        for (const char* blank : {"", "  "}) {
            ok("update_profile", {{"input", {{"id", p["id"]}, {"email", stored["email"]}, {"phone", stored["phone"]}}}});
            u = ok("update_profile", {{"input", {{"id", p["id"]}, {key, blank}}}});
            EXPECT_NULL_MEMBER(u, key) << key << " \"" << blank << "\"";
            EXPECT_EQ(u[other], stored[other]) << key;
            EXPECT_NULL_MEMBER(ok("get_profile", {{"id", p["id"]}}), key) << key;
        }
    }
    // The array form holds every field in order, null leaving what is stored;
    // without its id it is refused.
    ok("update_profile", {{"input", {{"id", p["id"]}, {"email", "a@x.ie"}}}});
    const auto before = ok("get_profile", {{"id", p["id"]}})["sync_version"].get<int>();
    u = ok("update_profile", {{"input", json::array({p["id"], nullptr, "Ann B", nullptr, "3", nullptr})}});
    EXPECT_EQ(u["display_name"], "Ann B");
    EXPECT_EQ(u["phone"], "3");
    EXPECT_EQ(u["name"], "ann");
    EXPECT_EQ(u["email"], "a@x.ie");
    EXPECT_EQ(u["signature_block"], "S");
    EXPECT_EQ(u["sync_version"], before + 1);
    EXPECT_EQ(fail("update_profile", {{"input", json::array()}}),
              "invalid args `input` for command `update_profile`: invalid length 0, expected struct "
              "UpdateProfileInput with 6 elements");
}

TEST_F(Profiles, ArchivingFollowsTheOwnedMatters) {
    as_master();
    const std::string a = create({{"name", "ann"}, {"display_name", "Ann"}})["id"];
    const std::string b = create({{"name", "bob"}, {"display_name", "Bob"}})["id"];
    add_matter("m-b", b, "active", true);  // soft-deleted only
    // A matter not soft-deleted holds its owner, whatever its status.
    for (const char* status : {"active", "archived", "completed"}) {
        exec("DELETE FROM matters WHERE id = 'm-a'");
        add_matter("m-a", a, status, false);
        EXPECT_EQ(fail("delete_profile", {{"id", a}}),
                  "Validation error: Cannot delete a profile that still owns active cases")
            << status;
    }
    EXPECT_EQ(ok("delete_profile", {{"id", b}}), json());
    EXPECT_EQ(text("SELECT deleted_at = updated_at AND deleted_at >= created_at FROM profiles WHERE id = ?1", b), "1");
    EXPECT_EQ(fail("get_profile", {{"id", b}}), "Not found: Profile not found: " + b);
    EXPECT_EQ(fail("delete_profile", {{"id", b}}), "Not found: Profile not found: " + b);
    for (const auto& p : ok("list_profiles")) EXPECT_NE(p["id"], b);
    // The archived profile's login name is free again; the matter keeps its owner.
    EXPECT_EQ(create({{"name", "bob"}, {"display_name", "Bob Two"}})["name"], "bob");
    EXPECT_EQ(text("SELECT profile_id FROM matters WHERE id = ?1", "m-b"), b);
}

// A database seeded under the earlier made-up name takes the plain one on its
// next start; a name the firm chose itself, or a clash with a profile the firm
// made, is left as it is.
TEST_F(Profiles, TheSeededSolicitorIsRenamedOnlyWhileItKeepsItsSeededName) {
    auto seed_again = [&] {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto r = tb::db::ensure_default_profiles(db.value().conn());
        ASSERT_TRUE(r.ok()) << r.error().message();
    };
    const std::string who = "SELECT name || '|' || display_name FROM profiles WHERE id = 'profile-velmor'";
    exec("UPDATE profiles SET name = 'velmor', display_name = 'Velmor' WHERE id = 'profile-velmor'");
    ASSERT_NO_FATAL_FAILURE(seed_again());
    EXPECT_EQ(text(who), "niamh|Niamh Brennan");

    exec("UPDATE profiles SET name = 'velmor', display_name = 'Velmor Office' WHERE id = 'profile-velmor'");
    ASSERT_NO_FATAL_FAILURE(seed_again());
    EXPECT_EQ(text(who), "velmor|Velmor Office");

    exec("UPDATE profiles SET display_name = 'Velmor' WHERE id = 'profile-velmor'");
    as_master();
    create({{"name", "niamh"}, {"display_name", "Niamh Ryan"}});
    ASSERT_NO_FATAL_FAILURE(seed_again());
    EXPECT_EQ(text(who), "velmor|Velmor");
}

// The built-in pair is made once per database: archived rows count, so a
// firm that archived them gets none back, while a matter left without an
// owner is still given the built-in solicitor at each start.
TEST_F(Profiles, ArchivedRowsKeepTheBuiltInPairFromComingBackButUnownedMattersAreStillGiven) {
    exec("UPDATE profiles SET deleted_at = 'x'");
    add_matter("m-none", "profile-velmor", "active", false);
    exec("UPDATE matters SET profile_id = NULL WHERE id = 'm-none'");
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto r = tb::db::ensure_default_profiles(db.value().conn());
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    EXPECT_EQ(text("SELECT COUNT(*) || '|' || COUNT(deleted_at) FROM profiles"), "2|2");
    EXPECT_EQ(text("SELECT profile_id FROM matters WHERE id = ?1", "m-none"), "profile-velmor");
    EXPECT_EQ(text("SELECT group_concat(tool_id) FROM matter_attached_tools WHERE matter_id = ?1 AND detached_at IS NULL",
                   "m-none"),
              "matter-intake");
}

// After the master, display names come in byte order: a capital before any
// small letter, whatever the letters, and a name starting with a fada after
// every plain one.
TEST_F(Profiles, ListOrdersMasterFirstThenDisplayNameByteWise) {
    as_master();
    const char* shown[] = {"zed", "Zed", "alan", "Alan", "zed lower", "Zoe", "Órla", "Émer", "Oisín",
                           "Eoin", "Íde", "Úna", "Áine", "Aoife", "órla", "Orla"};
    int n = 0;
    for (const char* d : shown) create({{"name", "p" + std::to_string(n++)}, {"display_name", d}});
    std::vector<std::string> names;
    for (const auto& p : ok("list_profiles")) names.push_back(p["display_name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Master", "Alan", "Aoife", "Eoin", "Niamh Brennan", "Oisín", "Orla", "Zed",
                                               "Zoe", "alan", "zed", "zed lower", "Áine", "Émer", "Íde", "Órla", "Úna",
                                               "órla"}));
}

// Profiles belong to this computer: with cloud sync on, making, changing and
// archiving one still queues nothing for another.
TEST_F(Profiles, ChangesAreNeverQueuedForSync) {
    cloud_sync_on();
    as_master();
    const std::string id = create({{"name", "ann"}, {"display_name", "Ann"}})["id"];
    ok("update_profile", {{"input", {{"id", id}, {"display_name", "Ann Byrne"}}}});
    ok("delete_profile", {{"id", id}});
    EXPECT_EQ(text("SELECT COUNT(*) FROM sync_outbox"), "0");
}

TEST_F(Profiles, ManagementIsRefusedUnlessTheSessionIsTheMaster) {
    const std::string refused = "Validation error: Master access is required to manage profiles. Sign in as Master.";
    // Nobody signed in; then a solicitor picked on the sign-in screen.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(fail("create_profile", {{"input", {{"name", "eve"}, {"display_name", "Eve"}}}}), refused);
        EXPECT_EQ(fail("update_profile", {{"input", {{"id", "profile-velmor"}, {"name", "v2"}}}}), refused);
        EXPECT_EQ(fail("delete_profile", {{"id", "profile-velmor"}}), refused);
        // Claims in the arguments count for nothing.
        EXPECT_EQ(fail("create_profile", {{"input", {{"name", "eve"}, {"display_name", "Eve"}}}, {"viewerIsMaster", true}}),
                  refused);
        ASSERT_TRUE(sign_in("profile-velmor").ok());
        EXPECT_EQ(state_->session().profile_id, "profile-velmor");
        EXPECT_FALSE(state_->session().is_master);
    }
    // Reading the master's profile does not grant master rights, and the
    // master cannot be picked like a solicitor: it signs in with the PIN.
    ok("get_profile", {{"id", "profile-master"}});
    EXPECT_FALSE(state_->session().is_master);
    auto master = sign_in("profile-master");
    ASSERT_FALSE(master.ok());
    EXPECT_EQ(master.error().message(), "Validation error: The master profile signs in with the master PIN.");
    EXPECT_EQ(ok("get_current_session")["profileId"], "profile-velmor");
    ok("sign_out_profile");
    EXPECT_TRUE(ok("get_current_session").is_null());
    EXPECT_FALSE(state_->session().is_master);
    EXPECT_EQ(sign_in("nobody").error().message(), "Not found: Profile not found: nobody");
    EXPECT_EQ(ok("list_profiles").size(), 2u);
    EXPECT_EQ(ok("get_profile", {{"id", "profile-velmor"}})["name"], "niamh");
}

TEST_F(Profiles, ViewerClaimsAreCheckedAgainstTheSession) {
    using tb::session::check_viewer;
    const std::optional<std::string> velmor = "profile-velmor", other = "profile-other";
    EXPECT_EQ(check_viewer(*state_, velmor, false).error().message(),
              "Validation error: Nobody is signed in. Choose a profile first.");
    ASSERT_TRUE(sign_in("profile-velmor").ok());
    EXPECT_TRUE(check_viewer(*state_, velmor, false).ok());
    EXPECT_TRUE(check_viewer(*state_, std::nullopt, false).ok());
    EXPECT_EQ(check_viewer(*state_, other, false).error().message(), "Validation error: Signed in as a different profile.");
    EXPECT_EQ(check_viewer(*state_, velmor, true).error().message(),
              "Validation error: Master access is required to view every profile's work. Sign in as Master.");
    as_master();
    EXPECT_TRUE(check_viewer(*state_, other, true).ok());
    EXPECT_TRUE(check_viewer(*state_, velmor, false).ok());
}

}  // namespace
