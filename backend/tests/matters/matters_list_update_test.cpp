// The matter store through its commands: listing (filters, search and the
// viewer's scope) and updating, with the client link.
#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "lib/app_state.hpp"
#include "matters/matters_fixture.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/matter_reference.hpp"

namespace tbtest {
namespace {

// The tests create matters through the commands, then list or update them and compare the answers,
// errors and raw stored text. For a listing, the session decides whether the query is allowed at
// all, and the query's filters then narrow the rows, later matters coming first. An update is a
// merge: fields left out keep what is stored, and a refused update changes nothing. A linked
// matter shows the client's current name from the directory while its own row keeps the name from
// when it was linked, and the search and unlinking tests rest on that difference.
TEST_F(Matters, ListFiltersAndSearch) {
    sign_in_master();
    auto a = create({{"title", "Alpha purchase"}, {"profile_id", "profile-master"}});
    auto b = create({{"title", "Bravo sale"}, {"profile_id", "profile-velmor"}, {"matter_type", "residential_sale"}});
    auto c = create({{"title", "Charlie"}, {"profile_id", "profile-velmor"}, {"reference", "REF-77"}});
    // Setting the status to archived is not the soft delete: Bravo still appears in every listing
    // below that does not filter it out.
    ok("update_matter", {{"input", {{"id", b["id"]}, {"status", "archived"}, {"stage", "contract"}}}});
    // Gives Charlie alone a case profile with a vendor_name key, for the search on that word
    // below.
    ok("update_matter",
       {{"input", {{"id", c["id"]}, {"case_profile", {{"folios", json::array()}, {"vendor_name", "Ó Súilleabháin"}}}}}});

    struct Case {
        json query;
        std::vector<std::string> titles;
    };
    // With include_all_profiles true a profile_id is ignored; it narrows the list only when the
    // flag is false. Search text is trimmed and matched without regard to case, so "  ALPHA "
    // finds Alpha, and blank text filters nothing. It also looks at the reference and the stored
    // case profile text, where even a key name such as vendor_name matches.
    const std::vector<Case> cases = {
        {{{"include_all_profiles", true}}, {"Charlie", "Bravo sale", "Alpha purchase"}},
        {{{"include_all_profiles", false}}, {"Charlie", "Bravo sale", "Alpha purchase"}},
        {{{"include_all_profiles", true}, {"profile_id", "profile-master"}}, {"Charlie", "Bravo sale", "Alpha purchase"}},
        {{{"include_all_profiles", false}, {"profile_id", "profile-velmor"}}, {"Charlie", "Bravo sale"}},
        {{{"include_all_profiles", true}, {"status", "archived"}}, {"Bravo sale"}},
        {{{"include_all_profiles", true}, {"stage", "contract"}}, {"Bravo sale"}},
        {{{"include_all_profiles", true}, {"search", "  ALPHA "}}, {"Alpha purchase"}},
        {{{"include_all_profiles", true}, {"search", "ref-77"}}, {"Charlie"}},
        // Bravo's status update sent no case profile, so its stored '{}' stayed.
        {{{"include_all_profiles", true}, {"search", "vendor_name"}}, {"Charlie"}},
        {{{"include_all_profiles", true}, {"search", "   "}}, {"Charlie", "Bravo sale", "Alpha purchase"}},
        {{{"include_all_profiles", true}, {"search", "nothing like it"}}, {}},
    };
    for (const auto& k : cases) EXPECT_EQ(ids_of(ok("list_matters", {{"query", k.query}})), k.titles) << k.query.dump();

    // The flag has no default, so a caller must say which scope it wants.
    EXPECT_EQ(fail("list_matters", {{"query", json::object()}}),
              "invalid args `query` for command `list_matters`: missing field `include_all_profiles`");
    // The number 1 is not taken as true.
    EXPECT_EQ(fail("list_matters", {{"query", {{"include_all_profiles", 1}}}}),
              "invalid args `query` for command `list_matters`: invalid type: integer `1`, expected a boolean");
    (void)a;
}

TEST_F(Matters, ListingEveryProfileNeedsTheMaster) {
    create({{"title", "Mine"}, {"profile_id", "profile-velmor"}});
    create({{"title", "Theirs"}, {"profile_id", "profile-master"}});
    const json all = {{"include_all_profiles", true}};
    const json other = {{"include_all_profiles", false}, {"profile_id", "profile-master"}};
    const json own = {{"include_all_profiles", false}, {"profile_id", "profile-velmor"}};
    // Asks for everyone while naming the solicitor's own profile. The flag wins, so a solicitor is
    // refused even though the named profile is theirs.
    const json own_and_all = {{"include_all_profiles", true}, {"profile_id", "profile-velmor"}};
    // Names no profile, so the scope comes from the session: a solicitor gets their own matters,
    // the master gets everyone's.
    const json unnamed = {{"include_all_profiles", false}, {"status", "active"}};
    const std::string refused = "Validation error: Master access is required to view every profile's work. Sign in "
                                "as Master.";
    // A marker that cannot be mistaken for a result, as the only titles here are Mine and Theirs.
    // An empty list would not do, because it could mean an allowed query that found nothing.
    const std::vector<std::string> refusal = {"<refused>"};

    struct Case {
        std::optional<tb::Session> session;  // none: nobody signed in
        json query;
        std::vector<std::string> titles;  // `refusal`: refused with the master text
    };
    const tb::Session solicitor{"profile-velmor", false};
    const tb::Session master{"profile-master", true};
    const std::vector<Case> cases = {
        // Nobody signed in: any query would show someone's matters.
        {std::nullopt, all, refusal},
        {std::nullopt, other, refusal},
        {std::nullopt, own, refusal},
        {std::nullopt, unnamed, refusal},
        // A solicitor lists their own matters, and no one else's.
        {solicitor, own, {"Mine"}},
        {solicitor, unnamed, {"Mine"}},
        {solicitor, all, refusal},
        {solicitor, other, refusal},
        {solicitor, own_and_all, refusal},
        // A master flag without a profile is not the master.
        {tb::Session{std::nullopt, true}, all, refusal},
        // The master sees what the query asks for.
        {master, all, {"Theirs", "Mine"}},
        {master, other, {"Theirs"}},
        {master, own, {"Mine"}},
        {master, unnamed, {"Theirs", "Mine"}},
    };
    for (const auto& c : cases) {
        // The session outlives a single call, so each case sets its own. An empty Session stands
        // for nobody signed in.
        state_->set_session(c.session.value_or(tb::Session{}));
        const std::string who = c.session ? c.session->profile_id.value_or("?") : "nobody";
        auto a = call("list_matters", {{"query", c.query}});
        if (c.titles == refusal) {
            EXPECT_FALSE(a.ok) << who << " " << c.query.dump() << ": " << a.json;
            EXPECT_EQ(a.error_text(), refused) << who << " " << c.query.dump();
        } else {
            // Stops the test here, so that a refused answer is not parsed as a list.
            ASSERT_TRUE(a.ok) << who << " " << c.query.dump() << ": " << a.error_text();
            EXPECT_EQ(ids_of(json::parse(a.json)), c.titles) << who << " " << c.query.dump();
        }
    }
}

TEST_F(Matters, UpdateMergesAndChecks) {
    auto m = create_simple("Original");
    std::string id = m["id"];
    // An update with nothing but the id still counts: the version goes from 1 to 2 and an activity
    // entry is written.
    auto u = ok("update_matter", {{"input", {{"id", id}}}});
    EXPECT_EQ(u["sync_version"], 2);
    EXPECT_EQ(u["title"], "Original");
    EXPECT_EQ(u["reference"], m["reference"]);

    // The matter type is sent in its object form, a single key with a null value, and must be read
    // like the plain string family_law. The whole-number price comes back as a floating-point one.
    auto v = ok("update_matter", {{"input",
                                   {{"id", id},
                                    {"title", "Renamed"},
                                    {"internal_notes", ""},
                                    {"key_dates", {{"completion", "2025-06-30"}}},
                                    {"case_profile", {{"folios", {"DN1"}}, {"purchase_price", 250000}}},
                                    {"matter_type", {{"family_law", nullptr}}}}}});
    EXPECT_EQ(v["title"], "Renamed");
    EXPECT_EQ(v["key_dates"]["completion"], "2025-06-30");
    EXPECT_EQ(v["case_profile"]["purchase_price"], 250000.0);
    EXPECT_EQ(v["matter_type"], "family_law");
    EXPECT_EQ(v["sync_version"], 3);
    // Changing the matter type does not choose a new primary tool.
    EXPECT_EQ(v["primary_tool_id"], m["primary_tool_id"]);

    struct Case {
        json input;
        std::string error;
    };
    // An empty client_id is looked up like any other id and not found, so it is no way to remove a
    // link. A case profile must be complete enough to carry folios. Input is also stricter than
    // stored rows: an unknown status is refused here, whereas reading a stored one falls back to a
    // default.
    const std::vector<Case> cases = {
        {{{"id", id}, {"title", " "}}, "Validation error: Title is required"},
        {{{"id", id}, {"client_id", ""}}, "Not found: Client not found: "},
        {{{"id", "missing"}}, "Not found: Matter not found: missing"},
        {{{"id", id}, {"case_profile", json::object()}},
         "invalid args `input` for command `update_matter`: missing field `folios`"},
        {{{"id", id}, {"status", "Archived"}},
         "invalid args `input` for command `update_matter`: unknown variant `Archived`, expected one of `active`, "
         "`archived`, `completed`"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail("update_matter", {{"input", c.input}}), c.error) << c.input.dump();
    // Still the version left by the second update, so none of the five refused inputs touched the
    // matter.
    EXPECT_EQ(ok("get_matter", {{"id", id}})["sync_version"], 3);
    // The two successful updates, including the one that changed no field, and no entry for the
    // refusals.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity WHERE activity_type = 'case_updated'"), 2);
}

TEST_F(Matters, UpdateWithoutProfileOrDatesKeepsTheirStoredText) {
    std::string id = create_simple("Kept")["id"];
    // Texts a newer version (or a hand edit) wrote: keys this build does not
    // know, odd spacing, and a damaged text.
    const std::string profile = R"({"folios":["DN9"], "future_key":{"x":1}})";
    const std::string dates = "not json at all";
    // Written with SQL because the command would only store texts it had built itself.
    exec("UPDATE matters SET case_profile_json = '" + profile + "', key_dates_json = '" + dates + "' WHERE id = '" +
         id + "'");
    ok("update_matter", {{"input", {{"id", id}, {"title", "Kept too"}}}});
    // The comparison is on the exact text. Parsing the profile and writing it back would lose the
    // spacing and could drop future_key, and the damaged dates would be replaced by defaults, all
    // through a mere change of title.
    EXPECT_EQ(text("SELECT case_profile_json FROM matters WHERE id = '" + id + "'"), profile);
    EXPECT_EQ(text("SELECT key_dates_json FROM matters WHERE id = '" + id + "'"), dates);

    // Sending one replaces that one only.
    auto u = ok("update_matter", {{"input", {{"id", id}, {"key_dates", {{"completion", "2026-01-31"}}}}}});
    EXPECT_EQ(u["key_dates"]["completion"], "2026-01-31");
    EXPECT_EQ(text("SELECT case_profile_json FROM matters WHERE id = '" + id + "'"), profile);
    // Sending key dates is what replaces the damaged text; the profile beside it is still
    // untouched.
    EXPECT_NE(text("SELECT key_dates_json FROM matters WHERE id = '" + id + "'"), dates);
}

TEST_F(Matters, ClientLinkFollowsTheDirectory) {
    auto client = ok("create_client", {{"input", {{"display_name", "Seán Murphy"}}}});
    auto m = create({{"title", "T"},
                     {"profile_id", "profile-master"},
                     {"client_id", client["id"]},
                     {"client_name", "ignored"}});
    // When both an id and a name are sent, the name comes from the client the id points to.
    EXPECT_EQ(m["client_name"], "Seán Murphy");
    EXPECT_EQ(m["client_id"], client["id"]);
    ok("update_client", {{"input", {{"id", client["id"]}, {"display_name", "Seán Ó Murchú"}}}});
    EXPECT_EQ(ok("get_matter", {{"id", m["id"]}})["client_name"], "Seán Ó Murchú");
    // Renaming the client did not write to the matter: the new name is found when the matter is
    // read, and the row keeps the old one.
    EXPECT_EQ(text("SELECT client_name FROM matters"), "Seán Murphy");
    // The list finds the matter by the name it shows as well as the stored one.
    sign_in_master();
    // After the rename, Murchú exists only in the directory and Murphy only in the matter's row,
    // so each term proves one of the two places is searched.
    for (const char* term : {"Murchú", "Murphy"})
        EXPECT_EQ(ok("list_matters", {{"query", {{"include_all_profiles", true}, {"search", term}}}}).size(), 1u)
            << term;
    // A removed client: the matter's own stored name shows again.
    exec("UPDATE clients SET deleted_at = '2025-01-01T00:00:00+00:00'");
    // The stored name is the one from linking, so the matter goes back to Murphy, not to the later
    // Murchú.
    EXPECT_EQ(ok("get_matter", {{"id", m["id"]}})["client_name"], "Seán Murphy");
}

TEST_F(Matters, ClearingTheClientNameUnlinksTheClient) {
    const std::string client_id = ok("create_client", {{"input", {{"display_name", "Seán Murphy"}}}})["id"];
    // Makes a fresh linked matter at version 1, so no case inherits the effects of the one before.
    auto linked = [&] {
        return create({{"title", "T"}, {"profile_id", "profile-master"}, {"client_id", client_id}})["id"]
            .get<std::string>();
    };
    // Reads the row itself, past the name lookup. IFNULL is needed because joining text with a
    // NULL gives NULL in SQL, and it also tells a missing name from an empty one.
    auto stored = [&](const std::string& id) {
        return text("SELECT IFNULL(client_name, '<null>') || '|' || IFNULL(client_id, '<null>') FROM matters WHERE "
                    "id = '" + id + "'");
    };

    // Sending other fields, or the shown name back, keeps the link.
    std::string id = linked();
    // A form that sends back every field repeats the name it was shown, and this must not be taken
    // as a typed name replacing the client.
    auto kept = ok("update_matter", {{"input", {{"id", id}, {"title", "Renamed"}, {"client_name", "Seán Murphy"}}}});
    EXPECT_EQ(kept["client_id"], client_id);
    EXPECT_EQ(stored(id), "Seán Murphy|" + client_id);
    // A client id sent with an empty name still links: the id decides.
    auto relinked = ok("update_matter", {{"input", {{"id", id}, {"client_id", client_id}, {"client_name", ""}}}});
    EXPECT_EQ(relinked["client_name"], "Seán Murphy");
    EXPECT_EQ(relinked["client_id"], client_id);

    // An empty or blank name clears the name and the link, for good: the
    // read no longer finds the client's name, and the client itself stays.
    for (const char* cleared : {"", " \t "}) {
        id = linked();
        auto u = ok("update_matter", {{"input", {{"id", id}, {"client_name", cleared}}}});
        EXPECT_TRUE(u["client_name"].is_null()) << u.dump();
        EXPECT_TRUE(u["client_id"].is_null()) << u.dump();
        // Both columns have to go. With the id left in place, the next read would find the
        // client's name again.
        EXPECT_EQ(stored(id), "<null>|<null>");
        auto got = ok("get_matter", {{"id", id}});
        EXPECT_TRUE(got["client_name"].is_null());
        EXPECT_TRUE(got["client_id"].is_null());
        // Creation gave 1 and the clearing made it 2, so removing name and link together is one
        // update.
        EXPECT_EQ(got["sync_version"], 2);
    }
    // Unlinking changes the matter only; the directory entry keeps its name.
    EXPECT_EQ(ok("get_client", {{"id", client_id}})["display_name"], "Seán Murphy");

    // A matter with a typed name only: clearing stores no name, not an empty one.
    std::string typed = create({{"title", "U"}, {"profile_id", "profile-master"}, {"client_name", "Aoife"}})["id"];
    EXPECT_TRUE(ok("update_matter", {{"input", {{"id", typed}, {"client_name", ""}}}})["client_name"].is_null());
    // The marker shows a real NULL; an empty stored name would leave nothing before the bar.
    EXPECT_EQ(stored(typed), "<null>|<null>");

    // A failed update (blank title) leaves the link in place.
    id = linked();
    // The input asks for the clearing as well, but the blank title refuses the update as a whole,
    // so no part of it may be stored.
    EXPECT_EQ(fail("update_matter", {{"input", {{"id", id}, {"title", " "}, {"client_name", ""}}}}),
              "Validation error: Title is required");
    EXPECT_EQ(stored(id), "Seán Murphy|" + client_id);
}

}  // namespace
}  // namespace tbtest
