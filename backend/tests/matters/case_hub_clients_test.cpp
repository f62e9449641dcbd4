// Matter links, the matter hub and the client directory through their
// commands.
#include "matters/matters_fixture.hpp"
#include "repositories/sqlite/clients.hpp"
#include "services/session.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

// Both suites take MattersFixture as it stands; the two names only sort the tests into links and
// hub on one side and the client directory on the other.
class CaseHub : public MattersFixture {};
class Clients : public MattersFixture {};

// The link's line names the other matter by its reference, or by its title
// when the reference is none or only blanks.
TEST_F(CaseHub, TheLinkLineNamesTheOtherMatterByReferenceOrTitle) {
    // A reference that is NULL, empty or made only of a space and a tab falls back to the title
    // "Target"; "KB-77" is used as it is.
    const struct {
        std::optional<std::string> reference;
        std::string summary;
    } cases[] = {{std::nullopt, "Linked to case: Target"},
                 {"", "Linked to case: Target"},
                 {" \t", "Linked to case: Target"},
                 {"KB-77", "Linked to case: KB-77"}};
    for (const auto& k : cases) {
        // Every row gets its own pair of matters, so no row meets the refusal of a pair already
        // linked, and the target's stored reference is the only thing that differs.
        const json from = create_simple("From"), to = create_simple("Target");
        // The reference is written straight into the table, replacing whatever create_simple gave.
        // An empty string is bound as text and is not NULL, which is why the NULL case needs a
        // statement of its own.
        if (k.reference) exec("UPDATE matters SET reference = ?1 WHERE id = ?2", *k.reference, to["id"].get<std::string>());
        else exec("UPDATE matters SET reference = NULL WHERE id = ?1", to["id"].get<std::string>());
        ok("create_matter_link", {{"input", {{"matter_id", from["id"]}, {"linked_matter_id", to["id"]}, {"link_type", "chain"}}}});
        // The log is answered newest first, so index 0 is the link line and the line written when
        // the matter was created comes after it.
        EXPECT_EQ(ok("list_matter_activity", {{"matterId", from["id"]}})[0]["summary"], k.summary)
            << k.reference.value_or("(none)");
    }
}

// One run over three matters in which each step builds on the links left by the one before. Moving
// a step changes the counts and the index 0 entries that later steps expect.
TEST_F(CaseHub, LinksBothWays) {
    auto a = create_simple("A");
    auto b = create({{"title", "B no ref"}, {"profile_id", "profile-master"}});
    // With no reference, B has to be named by its title in the activity line and has a null
    // linked_matter_reference in the link itself.
    exec("UPDATE matters SET reference = NULL WHERE id = '" + b["id"].get<std::string>() + "'");
    auto c = create_simple("C");
    // Answers the raw result, so the same helper serves links that are made and links that are
    // refused. The keys in extra overwrite the defaults: passing link_type "chain" replaces
    // "same_chain".
    auto link = [&](const json& from, const json& to, const json& extra = json::object()) {
        json in = {{"matter_id", from["id"]}, {"linked_matter_id", to["id"]}, {"link_type", "same_chain"}};
        in.update(extra);
        return call("create_matter_link", {{"input", in}});
    };

    // The next link names this profile in its input, and a name other than the signed-in one is
    // refused. It stays signed in for the rest of the test, including the links that name nobody.
    tb::session::sign_in_profile(*state_, "profile-velmor");
    auto made = link(a, b, {{"profile_id", "profile-velmor"}});
    ASSERT_TRUE(made.ok) << made.error_text();
    json l = json::parse(made.json);
    // The parsed keys serve only to be counted; the order in which they were written has to be
    // read from the raw text.
    std::vector<std::string> keys;
    for (auto it = l.begin(); it != l.end(); ++it) keys.push_back(it.key());
    // nlohmann sorts keys on parse, so check the written order on the text.
    EXPECT_EQ(made.json.find("{\"id\":"), 0u);
    // find gives byte offsets, so the smaller one was written earlier in the answer.
    EXPECT_LT(made.json.find("\"linked_matter_type\""), made.json.find("\"created_at\""));
    EXPECT_EQ(keys.size(), 10u);
    EXPECT_EQ(l["matter_id"], a["id"]);
    EXPECT_EQ(l["linked_matter_id"], b["id"]);
    EXPECT_EQ(l["direction"], "outbound");
    // Notes left out of the input come back as an empty string, not as null.
    EXPECT_EQ(l["notes"], "");
    EXPECT_EQ(l["linked_matter_title"], "B no ref");
    EXPECT_NULL_MEMBER(l, "linked_matter_reference");
    EXPECT_EQ(l["linked_matter_type"], "residential_purchase");

    // The one stored link is told from the side of whoever asks: matter_id is the matter asked
    // about, linked_matter_id the far end, and direction turns from outbound to inbound.
    auto from_b = ok("list_matter_links", {{"matterId", b["id"]}});
    ASSERT_EQ(from_b.size(), 1u);
    EXPECT_EQ(from_b[0]["direction"], "inbound");
    EXPECT_EQ(from_b[0]["linked_matter_id"], a["id"]);
    EXPECT_EQ(from_b[0]["matter_id"], b["id"]);

    struct Case {
        json from, to;
        std::string error;
    };
    // The rows also fix the order of the checks. Linking "ghost" to itself gets the self-link
    // message, so the two ids are compared before either is looked up, and {b, a} is refused
    // because the pair counts as linked in both directions.
    const std::vector<Case> refused = {
        {a, a, "Validation error: Cannot link a case to itself"},
        {json{{"id", "ghost"}}, json{{"id", "ghost"}}, "Validation error: Cannot link a case to itself"},
        {a, b, "Validation error: These cases are already linked"},
        {b, a, "Validation error: These cases are already linked"},
        {a, json{{"id", "ghost"}}, "Not found: Matter not found: ghost"},
        {json{{"id", "ghost"}}, c, "Not found: Matter not found: ghost"},
    };
    // None of these may leave a row behind; the exact link and activity counts further down would
    // show it.
    for (const auto& r : refused) EXPECT_EQ(link(r.from, r.to).error_text(), r.error);

    // Notes are stored with their outer spaces, unlike a client's display name, which is trimmed.
    ASSERT_TRUE(link(c, a, {{"notes", " keep spaces "}, {"link_type", "chain"}}).ok);
    auto from_a = ok("list_matter_links", {{"matterId", a["id"]}});
    // The two are A's own link to B and the one C has just made to A; the refused attempts added
    // nothing.
    ASSERT_EQ(from_a.size(), 2u);
    EXPECT_EQ(from_a[0]["linked_matter_id"], c["id"]);  // newest first
    EXPECT_EQ(from_a[0]["direction"], "inbound");
    EXPECT_EQ(from_a[0]["notes"], " keep spaces ");
    EXPECT_EQ(from_a[0]["link_type"], "chain");

    // Only the source matter logs the link, naming the target by reference
    // or, without one, by title.
    auto log_a = ok("list_matter_activity", {{"matterId", a["id"]}});
    // Still the line for B at index 0, although C linked to A afterwards: being the target writes
    // nothing to A's log.
    EXPECT_EQ(log_a[0]["summary"], "Linked to case: B no ref");
    EXPECT_EQ(log_a[0]["profile_id"], "profile-velmor");
    auto log_c = ok("list_matter_activity", {{"matterId", c["id"]}});
    // A kept the reference it was created with, so C's line uses that and not the title "A".
    EXPECT_EQ(log_c[0]["summary"], "Linked to case: " + a["reference"].get<std::string>());
    // B has been linked to, but its log holds just the one line from its creation.
    EXPECT_EQ(ok("list_matter_activity", {{"matterId", b["id"]}}).size(), 1u);

    // Removing, twice; linking again afterwards makes a new link.
    std::string id = l["id"];
    // A removal answers null. The second removal is an error, so a caller cannot repeat it and
    // expect silence.
    EXPECT_EQ(call("delete_matter_link", {{"id", id}}).json, "null");
    EXPECT_EQ(fail("delete_matter_link", {{"id", id}}), "Not found: Matter link not found: " + id);
    // Made from B to A this time, the reverse of the removed link. It is accepted because a
    // removed link no longer counts as linking the pair, and it gets a fresh id.
    auto again = link(b, a);
    ASSERT_TRUE(again.ok);
    EXPECT_NE(json::parse(again.json)["id"], id);

    // A link whose other matter is archived drops out of the listing; the
    // archived matter's own listing still shows it, its other matter live.
    ok("delete_matter", {{"id", c["id"]}});
    // A had two links at this point, from C and from B; with C archived only the one from B is
    // listed.
    EXPECT_EQ(ok("list_matter_links", {{"matterId", a["id"]}}).size(), 1u);
    // Archiving C leaves the link row in place. It is listed or not according to the matter at the
    // far end, and here that is A, which is live.
    EXPECT_EQ(ok("list_matter_links", {{"matterId", c["id"]}}).size(), 1u);
    // An archived matter links to nothing more, from either side.
    EXPECT_EQ(link(c, b).error_text(), "Not found: Matter not found: " + c["id"].get<std::string>());
    // Source and target are both looked up among live matters, so the message names C whichever
    // end it stands at.
    EXPECT_EQ(link(b, c).error_text(), "Not found: Matter not found: " + c["id"].get<std::string>());
    // A stored type that names none is told as none, not as a guess.
    exec("UPDATE matters SET matter_type = 'Family_law' WHERE id = ?1", a["id"].get<std::string>());
    // B's only link has A at its far end, so A's spoiled type is the one being told.
    EXPECT_NULL_MEMBER(ok("list_matter_links", {{"matterId", b["id"]}})[0], "linked_matter_type");
    // Listing the links of an unknown matter gives an empty list, whereas the hub refuses an
    // unknown matter.
    EXPECT_EQ(ok("list_matter_links", {{"matterId", "nobody"}}), json::array());

    // An input may also come as an array of values in field order, but then all five must be
    // there: four are refused even though the last one is null.
    EXPECT_EQ(fail("create_matter_link", {{"input", json::array({"x", "y", "related", nullptr})}}),
              "invalid args `input` for command `create_matter_link`: invalid length 4, expected struct "
              "CreateMatterLinkInput with 5 elements");
}

// The link's activity line names the profile signed in, whichever profile
// the request names; another named is refused before anything is written.
TEST_F(CaseHub, ALinkIsPutDownToTheProfileSignedIn) {
    using Named = std::optional<std::string>;
    // A named of nullopt leaves profile_id out of the request altogether. The logged column is
    // compared only in rows where refusal is null.
    struct Case {
        const char* what;
        Named signed_in;
        Named named;
        Named logged;         // the activity line's profile
        const char* refusal;  // nullptr: linked
    };
    // In the last row the name given is dropped without an error: the link is made and its
    // activity line has a null profile.
    const Case cases[] = {
        {"another profile named", "profile-velmor", "profile-master", std::nullopt,
         "Validation error: Signed in as a different profile."},
        {"nothing named", "profile-velmor", std::nullopt, "profile-velmor", nullptr},
        {"itself named", "profile-master", "profile-master", "profile-master", nullptr},
        // The command line: a name nobody could check is not stored.
        {"nobody signed in", std::nullopt, "profile-master", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The session outlives a turn of the loop. Without signing out, the last row would still
        // run as "profile-master" from the row before it.
        tb::session::sign_out(*state_);
        auto a = create_simple(std::string("From ") + c.what);
        auto b = create_simple(std::string("To ") + c.what);
        if (c.signed_in) tb::session::sign_in_profile(*state_, *c.signed_in);
        json in = {{"matter_id", a["id"]}, {"linked_matter_id", b["id"]}, {"link_type", "related"}};
        if (c.named) in["profile_id"] = *c.named;
        // Counted after both matters exist, because creating a matter writes activity too. From
        // here on, only the link request can move these numbers.
        const std::int64_t links = count("SELECT COUNT(*) FROM matter_links");
        const std::int64_t activity = count("SELECT COUNT(*) FROM matter_activity");
        auto r = call("create_matter_link", {{"input", in}});
        if (c.refusal) {
            EXPECT_EQ(r.error_text(), c.refusal);
            EXPECT_EQ(count("SELECT COUNT(*) FROM matter_links"), links);
            EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity"), activity);
            // A refused row has written no line, so there is nothing further to read.
            continue;
        }
        ASSERT_TRUE(r.ok) << r.error_text();
        const json logged = ok("list_matter_activity", {{"matterId", a["id"]}})[0];
        EXPECT_EQ(logged["activity_type"], "matter_linked");
        // A missing profile must be a JSON null, so the expected value is built as json(nullptr)
        // when logged is empty.
        EXPECT_EQ(logged["profile_id"], c.logged ? json(*c.logged) : json(nullptr));
    }
}

TEST_F(CaseHub, FailedLinkLeavesNoRow) {
    auto a = create_simple("A");
    auto b = create_simple("B");
    // Comes after both matters are created, since creating them inserts activity as well and would
    // fail already there.
    break_inserts("matter_activity");
    EXPECT_EQ(fail("create_matter_link",
                   {{"input", {{"matter_id", a["id"]}, {"linked_matter_id", b["id"]}, {"link_type", "related"}}}}),
              "Database error: refused by test");
    // The link and its activity line stand or fall together: when the line cannot be inserted, the
    // link must not remain. No other link is made in this test, so the whole table has to be
    // empty.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_links"), 0);
}

TEST_F(CaseHub, HubAnswer) {
    // Only "stamp-duty" is asked for, yet the hub further down also lists "deadline-diary", and
    // "letters-notices" is there to be detached: creation attaches more tools than the input
    // names.
    auto m = create({{"title", "Hub"}, {"profile_id", "profile-master"}, {"tool_ids", {"stamp-duty"}}});
    std::string id = m["id"];
    auto other = create_simple("Other");
    // The link runs from the other matter to this one. The hub then shows it as inbound, and this
    // matter's own log gains no line from it.
    ok("create_matter_link",
       {{"input", {{"matter_id", other["id"]}, {"linked_matter_id", id}, {"link_type", "related"}}}});
    ok("detach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", "letters-notices"}}}});
    // Only f2 counts towards document_count: f1 is a superseded version in the same group, and f3
    // is current but has a deleted_at.
    exec("INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, updated_at, version_group_id, "
         "is_current, deleted_at) VALUES "
         "('f1', '" + id + "', 'a.pdf', 'a', 't', 't', 'g1', 0, NULL), "
         "('f2', '" + id + "', 'a.pdf', 'a', 't', 't', 'g1', 1, NULL), "
         "('f3', '" + id + "', 'b.pdf', 'b', 't', 't', 'g2', 1, 'gone')");
    // The seconds are padded to two digits so that the times sort correctly as text, "09" before
    // "10". The year 2000 puts all sixty lines behind those the commands write now.
    for (int i = 0; i < 60; ++i)
        exec("INSERT INTO matter_activity (id, matter_id, activity_type, summary, created_at) VALUES ('a" +
             std::to_string(i) + "', '" + id + "', 'note', 'n" + std::to_string(i) + "', '2000-01-01T00:00:" +
             (i < 10 ? "0" : "") + std::to_string(i) + "+00:00')");

    auto a = call("get_matter_hub", {{"matterId", id}});
    ASSERT_TRUE(a.ok) << a.error_text();
    // Keys in their declared order.
    std::vector<std::string> order = {"matter_id",      "profile_id",     "profile_display_name", "matter_type",
                                      "stage",          "case_profile",   "key_dates",            "internal_notes",
                                      "attached_tools", "recent_activity", "document_count",      "linked_matters"};
    // Each key must start after the one before it. The opening brace takes offset 0, so even the
    // first key has an offset above 0.
    std::size_t pos = 0;
    for (const auto& k : order) {
        auto at = a.json.find("\"" + k + "\":");
        // Checked before the comparison because npos is the largest size_t: a missing key would
        // otherwise pass as coming later than all the rest.
        ASSERT_NE(at, std::string::npos) << k;
        EXPECT_GT(at, pos == 0 ? 0 : pos) << k;
        pos = at;
    }
    json hub = json::parse(a.json);
    EXPECT_EQ(hub.size(), order.size());  // those twelve and nothing else
    EXPECT_EQ(hub["profile_display_name"], "Master");
    // The detached "letters-notices" is left out of the list, while its detaching still shows as
    // the newest activity.
    ASSERT_EQ(hub["attached_tools"].size(), 2u);
    EXPECT_EQ(hub["attached_tools"][0]["tool_id"], "stamp-duty");
    EXPECT_EQ(hub["attached_tools"][1]["tool_id"], "deadline-diary");
    EXPECT_EQ(hub["attached_tools"][0]["status_json"], "{}");
    EXPECT_NULL_MEMBER(hub["attached_tools"][0], "detached_at");
    ASSERT_EQ(hub["recent_activity"].size(), 50u);
    EXPECT_EQ(hub["recent_activity"][0]["activity_type"], "tool_detached");
    // The 50 newest, newest first: the two written now, then n59 down to n12.
    EXPECT_EQ(hub["recent_activity"][1]["activity_type"], "case_created");
    for (int i = 2; i < 50; ++i) EXPECT_EQ(hub["recent_activity"][i]["summary"], "n" + std::to_string(61 - i)) << i;
    EXPECT_EQ(hub["document_count"], 1);
    ASSERT_EQ(hub["linked_matters"].size(), 1u);
    EXPECT_EQ(hub["linked_matters"][0]["direction"], "inbound");
    // Sixty inserted lines, the creation and the detaching make 62. The cap of 50 belongs to the
    // hub and not to this listing.
    EXPECT_EQ(ok("list_matter_activity", {{"matterId", id}}).size(), 62u);  // the whole log

    // No hub for a matter that is not there, nor for one that was deleted.
    auto gone = create_simple("Gone");
    const std::string gone_id = gone["id"];
    // The deletion is written directly as a deleted_at, and the hub must then give the same
    // refusal as for an id that never existed.
    exec("UPDATE matters SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = '" + gone_id + "'");
    for (const std::string& absent : {std::string("ghost"), gone_id})
        EXPECT_EQ(fail("get_matter_hub", {{"matterId", absent}}), "Not found: Matter not found: " + absent);

    // A bare matter: empty lists, no documents, no owner.
    auto bare = create({{"title", "Bare"}, {"profile_id", "profile-master"}});
    // The matter is created with an owner, and creation brings activity and tools with it. These
    // three statements strip all that away to reach the bare state.
    exec("UPDATE matters SET profile_id = NULL WHERE id = '" + bare["id"].get<std::string>() + "'");
    exec("DELETE FROM matter_activity WHERE matter_id = '" + bare["id"].get<std::string>() + "'");
    exec("DELETE FROM matter_attached_tools WHERE matter_id = '" + bare["id"].get<std::string>() + "'");
    auto empty = ok("get_matter_hub", {{"matterId", bare["id"]}});
    // Empty lists must be written as [] and not as null or a missing key.
    EXPECT_EQ(empty["attached_tools"], json::array());
    EXPECT_EQ(empty["recent_activity"], json::array());
    EXPECT_EQ(empty["linked_matters"], json::array());
    EXPECT_EQ(empty["document_count"], 0);
    EXPECT_NULL_MEMBER(empty, "profile_id");
    EXPECT_NULL_MEMBER(empty, "profile_display_name");
}

// A row of any of the hub's lists that does not read fails the whole hub
// with the database's words: never a hub with that row left out or guessed.
TEST_F(CaseHub, AnUnreadableRowInAnyListFailsTheHubWhole) {
    // The matter needs at least one row in each of the three lists, or a statement that spoils a
    // list would change nothing and the hub would still answer.
    auto m = create({{"title", "Hub"}, {"profile_id", "profile-master"}, {"tool_ids", {"stamp-duty"}}});
    const std::string id = m["id"];
    auto other = create_simple("Other");
    ok("create_matter_link", {{"input", {{"matter_id", id}, {"linked_matter_id", other["id"]}, {"link_type", "related"}}}});
    // Shows that the hub reads before anything is spoiled, so the failures that follow come from
    // the spoiled column alone.
    ASSERT_TRUE(call("get_matter_hub", {{"matterId", id}}).ok);
    // spoil turns one column into a blob, mend puts readable text back, and said is the exact
    // error expected in between.
    struct Case {
        const char *spoil, *mend, *said;
    };
    // SQLite keeps a blob as a blob even in a text column, so the damage shows only on reading.
    // The index in each message is the zero-based position in the query's columns: reordering a
    // SELECT changes the expected text.
    for (const Case& c : {
             Case{"UPDATE matter_attached_tools SET status_json = X'00' WHERE matter_id = ?1",
                  "UPDATE matter_attached_tools SET status_json = '{}' WHERE matter_id = ?1",
                  "Database error: Invalid column type Blob at index: 3, name: status_json"},
             Case{"UPDATE matter_activity SET summary = X'00' WHERE matter_id = ?1",
                  "UPDATE matter_activity SET summary = 's' WHERE matter_id = ?1",
                  "Database error: Invalid column type Blob at index: 4, name: summary"},
             Case{"UPDATE matter_links SET notes = X'00' WHERE source_matter_id = ?1",
                  "UPDATE matter_links SET notes = '' WHERE source_matter_id = ?1",
                  "Database error: Invalid column type Blob at index: 4, name: notes"},
         }) {
        exec(std::string(c.spoil), id);
        EXPECT_EQ(fail("get_matter_hub", {{"matterId", id}}), c.said);
        // Without mending, a list spoiled earlier could fail first and hide the error that the
        // next row waits for.
        exec(std::string(c.mend), id);
    }
    EXPECT_TRUE(call("get_matter_hub", {{"matterId", id}}).ok);
}

TEST_F(Clients, CreateSearchUpdate) {
    // The three fields are treated differently: the name is trimmed, an email of only blanks
    // becomes null, and a phone with some content keeps its leading space.
    auto c = ok("create_client", {{"input", {{"display_name", "  Zoë Byrne  "}, {"email", "   "}, {"phone", " 087"}}}});
    EXPECT_EQ(c["display_name"], "Zoë Byrne");
    EXPECT_NULL_MEMBER(c, "email");
    EXPECT_EQ(c["phone"], " 087");
    EXPECT_EQ(c["created_at"], c["updated_at"]);
    auto answer = call("get_client", {{"id", c["id"]}});
    EXPECT_EQ(answer.json.find("{\"id\":"), 0u);
    EXPECT_LT(answer.json.find("\"address\""), answer.json.find("\"created_at\""));

    // This name and the next differ only in the case of their first letters, which makes both the
    // folding and the sort order visible. "Cork" is stored nowhere but in this address.
    ok("create_client", {{"input", {{"display_name", "bríd kelly"}, {"email", "brid@example.ie"}, {"address", "Cork"}}}});
    ok("create_client", {{"input", {{"display_name", "Bríd Kelly"}}}});  // no uniqueness rule

    struct Case {
        std::string query;
        std::vector<std::string> names;
    };
    // A query is trimmed, no-break space included, then matched anywhere in name, email or phone
    // but not in the address. "_" and "%" act as wildcards. Case is folded for accented letters
    // too, but accents are kept apart: "BRÍD" finds both Kellys, "kélly" neither.
    const std::vector<Case> cases = {
        {"", {"Bríd Kelly", "Zoë Byrne", "bríd kelly"}},  // byte order: upper case first
        {" \t\u00a0 ", {"Bríd Kelly", "Zoë Byrne", "bríd kelly"}},
        {"  KELLY ", {"Bríd Kelly", "bríd kelly"}},
        {"example.ie", {"bríd kelly"}},
        {"087", {"Zoë Byrne"}},
        {"Cork", {}},
        {"K_lly", {"Bríd Kelly", "bríd kelly"}},
        {"BRÍD", {"Bríd Kelly", "bríd kelly"}},
        {"zoË", {"Zoë Byrne"}},
        {"kélly", {}},
        {"%", {"Bríd Kelly", "Zoë Byrne", "bríd kelly"}},
    };
    for (const auto& k : cases) {
        std::vector<std::string> names;
        for (const auto& e : ok("search_clients", {{"query", k.query}})) names.push_back(e["display_name"]);
        // Whole vectors are compared, so the order of the names counts as much as which ones are
        // found.
        EXPECT_EQ(names, k.names) << k.query;
    }

    // In an update a blank name leaves the stored one alone, an empty email is stored as an empty
    // string, and a phone left out stays as it was.
    auto u = ok("update_client", {{"input", {{"id", c["id"]}, {"display_name", "  "}, {"email", ""}}}});
    EXPECT_EQ(u["display_name"], "Zoë Byrne");
    EXPECT_EQ(u["email"], "");
    EXPECT_EQ(u["phone"], " 087");
    // A null means no change: the email stays the empty string stored just before and does not
    // turn to null.
    u = ok("update_client", {{"input", {{"id", c["id"]}, {"display_name", " Zoë Ní Bhroin "}, {"email", nullptr}}}});
    EXPECT_EQ(u["display_name"], "Zoë Ní Bhroin");
    EXPECT_EQ(u["email"], "");

    // Only the id: the row is written again as it stands, at a new time.
    exec("UPDATE clients SET updated_at = '2000-01-01T00:00:00Z' WHERE id = ?1", c["id"].get<std::string>());
    // The stored time was first set back to 2000, so a rewrite is sure to show even when the calls
    // fall within the same tick of the clock.
    auto again = ok("update_client", {{"input", {{"id", c["id"]}}}});
    EXPECT_NE(again["updated_at"], "2000-01-01T00:00:00Z");
    // Evening out the one field allowed to differ lets the whole rows be compared, covering the
    // fields not named here.
    again["updated_at"] = u["updated_at"];
    EXPECT_EQ(again, u);

    struct Refusal {
        std::string command;
        json args;
        std::string error;
    };
    // Any deleted_at that is not NULL marks a client as removed, even "x". SQL's = is
    // case-sensitive here, so only "Bríd Kelly" is hit and "bríd kelly" stays.
    exec("UPDATE clients SET deleted_at = 'x' WHERE display_name = 'Bríd Kelly'");
    std::string removed = text("SELECT id FROM clients WHERE display_name = 'Bríd Kelly'");
    // The malformed inputs each have their own wording: a missing name differs from a null one,
    // and an array one value too long is told differently from one that is too short. The texts
    // are compared whole.
    const std::vector<Refusal> refusals = {
        {"create_client", {{"input", {{"display_name", " \u00a0 "}}}}, "Validation error: Client name is required"},
        {"get_client", {{"id", "nobody"}}, "Not found: Client not found: nobody"},
        {"get_client", {{"id", removed}}, "Not found: Client not found: " + removed},
        {"update_client", {{"input", {{"id", removed}}}}, "Not found: Client not found: " + removed},
        {"create_client", {{"input", {{"email", "x"}}}},
         "invalid args `input` for command `create_client`: missing field `display_name`"},
        {"create_client", {{"input", 3}},
         "invalid args `input` for command `create_client`: invalid type: integer `3`, expected struct "
         "CreateClientInput"},
        {"create_client", {{"input", json::array({"Ann Byrne"})}},
         "invalid args `input` for command `create_client`: invalid length 1, expected struct CreateClientInput with 4 "
         "elements"},
        {"create_client", {{"input", json::array({"Ann Byrne", nullptr, nullptr, nullptr, nullptr})}},
         "invalid args `input` for command `create_client`: invalid length 5, expected fewer elements in array"},
        {"create_client", {{"input", {{"display_name", nullptr}}}},
         "invalid args `input` for command `create_client`: invalid type: null, expected a string"},
        {"update_client", {{"input", json::array({c["id"], nullptr})}},
         "invalid args `input` for command `update_client`: invalid length 2, expected struct UpdateClientInput with 5 "
         "elements"},
        {"update_client", {{"input", "x"}},
         "invalid args `input` for command `update_client`: invalid type: string \"x\", expected struct "
         "UpdateClientInput"},
    };
    for (const auto& r : refusals) EXPECT_EQ(fail(r.command, r.args), r.error) << r.args.dump();
    // Zoë and the two Kellys: the removed client is still a row, and no refused creation added
    // one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM clients"), 3);
    // A removed client is found by no search, by its name or by a wildcard.
    for (const auto& k : std::vector<Case>{{"Kelly", {"bríd kelly"}}, {"%", {"Zoë Ní Bhroin", "bríd kelly"}}}) {
        std::vector<std::string> names;
        for (const auto& e : ok("search_clients", {{"query", k.query}})) names.push_back(e["display_name"]);
        EXPECT_EQ(names, k.names) << k.query;
    }
    // The array form, its values in field order.
    auto listed = ok("create_client", {{"input", json::array({" Ann Byrne ", nullptr, "", "Cork"})}});
    // The values stand for name, email, phone and address in that order. The name is trimmed here
    // as well, and the empty phone becomes null.
    EXPECT_EQ(listed["display_name"], "Ann Byrne");
    EXPECT_NULL_MEMBER(listed, "phone");
    EXPECT_EQ(listed["address"], "Cork");
    // The array form of an update starts with the id. The nulls leave name, phone and address
    // alone, so only the email changes.
    auto changed = ok("update_client", {{"input", json::array({listed["id"], nullptr, "ann@example.ie", nullptr, nullptr})}});
    EXPECT_EQ(changed["display_name"], "Ann Byrne");
    EXPECT_EQ(changed["email"], "ann@example.ie");
    EXPECT_EQ(changed["address"], "Cork");

    // A client row that does not read ends the read, the search and the update
    // with the database error, and the update writes nothing.
    const std::string unreadable = changed["id"];
    exec("UPDATE clients SET phone = x'00ff' WHERE id = ?1", unreadable);
    const std::string blob = "Database error: Invalid column type Blob at index: 3, name: phone";
    // The search for "Ann" matches this row by its name and still fails, because the phone is read
    // for every row found. Index 3 is the phone's zero-based place among the columns read.
    const std::vector<Refusal> unread = {
        {"get_client", {{"id", unreadable}}, blob},
        {"search_clients", {{"query", "Ann"}}, blob},
        {"update_client", {{"input", {{"id", unreadable}, {"display_name", "Ann Ní Bhroin"}}}}, blob},
    };
    for (const auto& r : unread) EXPECT_EQ(fail(r.command, r.args), r.error) << r.command;
    // Read with plain SQL, since get_client can no longer answer for this row.
    EXPECT_EQ(text("SELECT display_name FROM clients WHERE id = ?1", unreadable), "Ann Byrne");
}

// A search answers the first 25 by name; the lookup by name that the
// demonstration data uses folds only A to Z and answers at most five.
TEST_F(Clients, ASearchAnswersTwentyFiveAndALookupByNameFive) {
    // One client more than a search answers. Two-digit numbers make the order by name the same as
    // the order by number.
    for (int i = 1; i <= 26; ++i) {
        const std::string n = (i < 10 ? "Client 0" : "Client ") + std::to_string(i);
        ok("create_client", {{"input", {{"display_name", n}}}});
    }
    const json found = ok("search_clients", {{"query", "CLIENT"}});
    ASSERT_EQ(found.size(), 25u);
    // With "Client 26" left out and "Client 25" last, the cut is made after sorting.
    EXPECT_EQ(found.back()["display_name"], "Client 25");
    for (int i = 0; i < 3; ++i) ok("create_client", {{"input", {{"display_name", "Ciarán Ó Sé"}}}});
    // Three of each spelling give six matches under folding, one above the lookup's limit of five.
    for (int i = 0; i < 6; ++i) ok("create_client", {{"input", {{"display_name", i % 2 ? "Same Name" : "SAME NAME"}}}});
    // A removed client is no longer found by its name.
    exec("UPDATE clients SET deleted_at = 'x' WHERE id = (SELECT id FROM clients WHERE display_name = 'Ciarán Ó Sé' LIMIT 1)");
    // The writer's lock is held from here to the end of the test, so the clients are all created
    // and removed before this point.
    auto db = state_->lock_db();
    ASSERT_TRUE(db.ok());
    struct Case {
        std::string name;
        std::size_t found;
    };
    // The lookup trims the name and wants all of it: "Client 7" does not find "Client 07". "CIARáN
    // Ó Sé" matches because its accented letters are already as stored, while "ciarán ó sé" fails
    // on "ó" against "Ó". Of the six Same Names, five are answered.
    for (const auto& k : {Case{"  client 07 ", 1}, Case{"Client 7", 0}, Case{"CIARáN Ó Sé", 2}, Case{"ciarán ó sé", 0},
                          Case{" same name ", 5}}) {
        auto rows = tb::repo::list_clients(db.value().conn(), k.name);
        ASSERT_TRUE(rows.ok()) << rows.error().message();
        EXPECT_EQ(rows.value().size(), k.found) << k.name;
    }
}

}  // namespace
}  // namespace tbtest
