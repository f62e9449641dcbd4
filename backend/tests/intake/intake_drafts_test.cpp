// Drafts, the risk evaluation and the duplicate check, through the dispatcher.
#include <algorithm>
#include <cstdio>

#include "db/seed.hpp"
#include "modules/matter_intake/db/directory.hpp"
#include "modules/matter_intake/db/store.hpp"
#include "modules/matter_intake/engine/evaluate.hpp"
#include "modules/matter_intake/engine/templates.hpp"
#include "intake/intake_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using Drafts = IntakeFixture;

TEST_F(Drafts, NewDraftHoldsTheBlankDocumentOfItsTemplate) {
    json d = new_draft("remortgage", "FULL");
    EXPECT_EQ(d["meta"]["mode"], "quick");  // only exactly "full" is full
    EXPECT_EQ(d["matter_scope"]["matter_type"], "remortgage_transfer");
    EXPECT_EQ(d["matter_scope"]["category_label"], "Remortgage / Transfer");
    EXPECT_EQ(d["meta"]["catalog_version"], "2026.1");
    EXPECT_EQ(d["meta"]["current_step"], "clients");
    EXPECT_EQ(d["aml"]["items"].size(), 5u);
    EXPECT_EQ(d["aml"]["items"][0]["label"], "Client ID verified");
    EXPECT_EQ(d["signatures"], json::parse(R"([{"id":"client_sig","label":"Client signature","party_name":""}])"));
    EXPECT_NULL_MEMBER(d, "property");
    EXPECT_EQ(d["created_at"], d["updated_at"]);
    EXPECT_EQ(new_draft("litigation", "full")["meta"]["mode"], "full");
    EXPECT_EQ(new_draft("remortgage_transfer")["matter_scope"]["category_label"], "Other Matter");

    // Stored as a row in progress, and read back unchanged.
    EXPECT_EQ(ok("intake_get_draft", {{"draftId", d["draft_id"]}}), d);
    EXPECT_EQ(text("SELECT status FROM intake_drafts WHERE id = '" + d["draft_id"].get<std::string>() + "'"),
              "in_progress");
}

// A draft names its kind of matter with the label and type of its built-in
// template, the ones the start screen lists and finalising reads.
TEST_F(Drafts, EveryTemplateGivesItsDraftTheTemplatesOwnLabelAndType) {
    for (const auto& t : tb::intake::intake_template_catalogue()) {
        const json scope = new_draft(t.id)["matter_scope"];
        EXPECT_EQ(scope["category_label"], t.label) << t.id;
        EXPECT_EQ(scope["matter_type"], json::parse(tb::json::to_text(t))["matter_type"]) << t.id;
    }
}

TEST_F(Drafts, SavingThroughEveryStepKeepsTheDocumentAndDerivesTheConflictStatus) {
    json d = complete_intake();
    d["meta"]["completed_steps"] = json::array();
    d["conflicts"]["status"] = "confirmed";  // whatever the page sent is replaced
    const std::vector<std::string> steps = {"clients", "matter_scope", "property", "funding", "conflicts",
                                            "aml",     "fees",         "dates",    "notes",   "review"};
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        d["meta"]["current_step"] = steps[i + 1];
        d["meta"]["completed_steps"].push_back(steps[i]);
        json saved = ok("intake_save_draft", {{"detail", d}});
        const bool left_conflicts = i >= 4;
        EXPECT_EQ(saved["conflicts"]["status"], left_conflicts ? "clear" : "pending") << steps[i];
        d = saved;
    }
    json back = ok("intake_get_draft", {{"draftId", d["draft_id"]}});
    EXPECT_EQ(back, d);
    EXPECT_EQ(back["meta"]["current_step"], "review");
    EXPECT_EQ(text("SELECT current_step FROM intake_drafts WHERE id = '" + d["draft_id"].get<std::string>() + "'"),
              "review");

    // Acting for both sides outweighs any other flag raised beside it.
    struct Case {
        std::vector<const char*> flags;
        const char* status;
    } cases[] = {{{"acting_both_sides"}, "confirmed"},
                 {{"acting_both_sides", "existing_client"}, "confirmed"},
                 {{"existing_client"}, "flagged"},
                 {{"personal_connection"}, "flagged"},
                 {{"prior_matter_opposing"}, "flagged"}};
    for (const auto& c : cases) {
        json x = d;
        for (const char* flag : c.flags) x["conflicts"][flag] = true;
        EXPECT_EQ(ok("intake_save_draft", {{"detail", x}})["conflicts"]["status"], c.status) << c.flags.back();
    }
    json other_case = d;
    other_case["meta"]["completed_steps"] = {"Conflicts"};
    EXPECT_EQ(ok("intake_save_draft", {{"detail", other_case}})["conflicts"]["status"], "pending");

    json no_id = d;
    no_id["draft_id"] = nullptr;
    EXPECT_EQ(fail("intake_save_draft", {{"detail", no_id}}), "Validation error: Draft id required");
}

// A document sent with a command is read as a stored one is: the property,
// funding and AML blocks and the signature lines a command refuses are the
// ones stored text refuses, in the same words, and what one reads the other
// reads alike.
TEST_F(Drafts, ADocumentSentWithACommandReadsAsAStoredOne) {
    const json base = complete_intake();
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
    } cases[] = {
        {"folios null", [](json& d) { d["property"]["folios"] = nullptr; }},
        {"a folio null", [](json& d) { d["property"]["folios"] = json::array({"GY1", nullptr}); }},
        {"price as text", [](json& d) { d["property"]["purchase_price_eur"] = "350000"; }},
        {"price whole", [](json& d) { d["property"]["purchase_price_eur"] = 350000; }},
        {"property without is_commercial", [](json& d) { d["property"].erase("is_commercial"); }},
        {"a key of the property's own", [](json& d) { d["property"]["price"] = 1; }},
        {"funding null", [](json& d) { d["funding"] = nullptr; }},
        {"funding of the three flags", [](json& d) {
             d["funding"] = {{"has_mortgage", false}, {"third_party_payer", false}, {"gift_component", false}};
         }},
        {"a flag as text", [](json& d) { d["funding"]["gift_component"] = "true"; }},
        {"an AML status in other case", [](json& d) { d["aml"]["items"][0]["status"] = "Complete"; }},
        {"no PEP screening", [](json& d) { d["aml"].erase("pep_screening"); }},
        {"no pathway", [](json& d) { d["aml"].erase("cdd_pathway"); }},
        {"a signature line without its party", [](json& d) { d["signatures"][0].erase("party_name"); }},
    };
    for (const auto& c : cases) {
        json d = base;
        c.edit(d);
        auto stored = tb::intake::parse_intake_detail(d.dump());
        auto sent = call("intake_save_draft", {{"detail", d}});
        ASSERT_EQ(sent.ok, stored.ok()) << c.name << ": " << sent.error_text();
        if (stored.ok()) {
            json saved = json::parse(sent.json);
            json kept = json::parse(tb::intake::write_intake_detail(stored.value()));
            EXPECT_EQ(saved["property"], kept["property"]) << c.name;
            EXPECT_EQ(saved["funding"], kept["funding"]) << c.name;
            EXPECT_EQ(saved["aml"], kept["aml"]) << c.name;
        } else {
            // Stored text is refused with where the fault stands in it; the
            // fault itself is named alike.
            std::string fault = stored.error().message();
            fault = fault.substr(fault.find(": ") + 2);
            fault = fault.substr(0, fault.rfind(" at line "));
            EXPECT_EQ(sent.error_text(), "invalid args `detail` for command `intake_save_draft`: " + fault) << c.name;
        }
    }
}

TEST_F(Drafts, ListShowsLiveUnfinalisedDraftsAndDeleteHidesThem) {
    json a = new_draft();
    json b = complete_intake("Ciarán Ó Súilleabháin");
    b["meta"]["mode"] = "full";
    b["meta"]["status"] = "ready_for_review";
    b["meta"]["current_step"] = "fees";
    b = ok("intake_save_draft", {{"detail", b}});
    new_draft("other", "quick", "profile-velmor");
    json list = ok("intake_list_drafts", {{"profileId", "profile-master"}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], b["draft_id"]);  // newest change first
    EXPECT_EQ(list[0]["client_name"], "Ciarán Ó Súilleabháin");
    EXPECT_EQ(list[0]["matter_description"], "Purchase of 12 Quay Street");
    EXPECT_NULL_MEMBER(list[1], "client_name");
    EXPECT_NULL_MEMBER(list[1], "matter_description");

    EXPECT_TRUE(ok("intake_delete_draft", {{"draftId", a["draft_id"]}}).is_null());
    EXPECT_TRUE(ok("intake_delete_draft", {{"draftId", a["draft_id"]}}).is_null());  // again: the same answer
    EXPECT_EQ(ok("intake_list_drafts", {{"profileId", "profile-master"}}).size(), 1u);
    EXPECT_EQ(fail("intake_get_draft", {{"draftId", a["draft_id"]}}), "Not found: Draft not found");
    EXPECT_EQ(count("SELECT sync_version FROM intake_drafts WHERE id = '" + a["draft_id"].get<std::string>() + "'"), 3);
    // A delete of a draft that was never stored is already done: it answers
    // success and writes nothing.
    const auto drafts_before = count("SELECT COUNT(*) FROM intake_drafts");
    ok("intake_delete_draft", {{"draftId", "5c2e9a10-7b3d-4f8e-a1c6-0d9b8e7f6a54"}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_drafts"), drafts_before);

    // An unreadable draft still lists, as a blank intake, with its own row's
    // id, template, step and times.
    const json readable = list[0];
    EXPECT_EQ(readable["mode"], "full");
    EXPECT_EQ(readable["status"], "ready_for_review");
    exec("UPDATE intake_drafts SET data_json = '{broken' WHERE id = '" + b["draft_id"].get<std::string>() + "'");
    list = ok("intake_list_drafts", {{"profileId", "profile-master"}});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NULL_MEMBER(list[0], "client_name");
    EXPECT_NULL_MEMBER(list[0], "matter_description");
    EXPECT_EQ(list[0]["template_id"], "residential_purchase");
    EXPECT_EQ(list[0]["mode"], "quick");
    EXPECT_EQ(list[0]["status"], "in_progress");
    for (const char* own : {"id", "profile_id", "current_step", "created_at", "updated_at"})
        EXPECT_EQ(list[0][own], readable[own]) << own;
    EXPECT_EQ(fail("intake_get_draft", {{"draftId", b["draft_id"]}}).rfind("A saved record could not be read: ", 0), 0u);
}

// The draft row starts in progress whatever its first document says and
// follows the document's status from the second save; a deleted draft saved
// again is written but stays out of the list and out of reach; a first
// client with an empty name lists as an empty name, not as none. A matter's
// intake is one row beside its mirror in the matter's tool data, each
// counting every later save once.
TEST_F(Drafts, TheRowFollowsItsDocumentAfterTheFirstSaveAndADeletedDraftStaysDeleted) {
    json d = new_draft();
    const std::string id = d["draft_id"];
    const auto column = [&](const std::string& col) {
        return text("SELECT " + col + " FROM intake_drafts WHERE id = '" + id + "'");
    };
    json fresh = d;
    fresh["draft_id"] = "8a3b0c1e-5f2d-4c6a-9b7e-1d2c3b4a5f60";
    fresh["meta"]["status"] = "ready_for_review";
    ok("intake_save_draft", {{"detail", fresh}});
    EXPECT_EQ(text("SELECT status FROM intake_drafts WHERE id = '8a3b0c1e-5f2d-4c6a-9b7e-1d2c3b4a5f60'"), "in_progress");
    // The list answers the document's own status, not the column's.
    for (const auto& listed : ok("intake_list_drafts", {{"profileId", "profile-master"}}))
        if (listed["id"] == fresh["draft_id"]) {
            EXPECT_EQ(listed["status"], "ready_for_review");
        }
    ok("intake_save_draft", {{"detail", fresh}});
    EXPECT_EQ(text("SELECT status FROM intake_drafts WHERE id = '8a3b0c1e-5f2d-4c6a-9b7e-1d2c3b4a5f60'"),
              "ready_for_review");
    // A caller's "abandoned" is stored and read back as sent; the list
    // answers it so, and the hub leaves it out.
    fresh["meta"]["status"] = "abandoned";
    ok("intake_save_draft", {{"detail", fresh}});
    EXPECT_EQ(text("SELECT status FROM intake_drafts WHERE id = '8a3b0c1e-5f2d-4c6a-9b7e-1d2c3b4a5f60'"), "abandoned");
    EXPECT_EQ(ok("intake_get_draft", {{"draftId", fresh["draft_id"]}})["meta"]["status"], "abandoned");
    for (const auto& listed : ok("intake_list_drafts", {{"profileId", "profile-master"}}))
        if (listed["id"] == fresh["draft_id"]) {
            EXPECT_EQ(listed["status"], "abandoned");
        }
    ok("intake_delete_draft", {{"draftId", fresh["draft_id"]}});

    d["clients"] = json::array({{{"id", "c1"}, {"client_type", "individual"}, {"display_name", ""},
                                 {"is_repeat_client", false}}});
    ok("intake_save_draft", {{"detail", d}});
    json list = ok("intake_list_drafts", {{"profileId", "profile-master"}});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["client_name"], "");

    ok("intake_delete_draft", {{"draftId", id}});
    const std::string deleted_at = column("deleted_at");
    d["meta"]["current_step"] = "property";
    ok("intake_save_draft", {{"detail", d}});
    EXPECT_EQ(column("current_step"), "property");
    EXPECT_EQ(column("deleted_at"), deleted_at);
    EXPECT_TRUE(ok("intake_list_drafts", {{"profileId", "profile-master"}}).empty());
    EXPECT_EQ(fail("intake_get_draft", {{"draftId", id}}), "Not found: Draft not found");

    const json done = finalize(complete_intake());
    const std::string matter = done["matter_id"];
    const auto versions = [&] {
        return text("SELECT (SELECT sync_version FROM intake_matter_data WHERE matter_id = '" + matter +
                    "') || '/' || (SELECT sync_version FROM matter_tool_data WHERE matter_id = '" + matter +
                    "' AND tool_id = 'matter-intake')");
    };
    const std::string before = versions();
    json saved = ok("intake_get_detail", {{"matterId", matter}});
    saved["notes"] = "Keys with the agent";
    ok("intake_save_detail", {{"detail", saved}});
    const auto bump = [](const std::string& pair) {
        const auto slash = pair.find('/');
        return std::to_string(std::stoi(pair.substr(0, slash)) + 1) + "/" +
               std::to_string(std::stoi(pair.substr(slash + 1)) + 1);
    };
    EXPECT_EQ(versions(), bump(before));
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_matter_data WHERE matter_id = '" + matter + "'"), 1);
}

// Finishing a draft marks its row with the matter and the time, and leaves
// the sync count to the saves; an id no row holds is already done.
TEST_F(Drafts, MarkingADraftFinishedKeepsItsSyncCountAndAnUnknownIdIsNoError) {
    const std::string id = new_draft()["draft_id"];
    const std::string row = " WHERE id = '" + id + "'";
    const std::string where = " FROM intake_drafts" + row;
    exec("UPDATE intake_drafts SET sync_version = 4, updated_at = '2026-01-01T00:00:00+00:00'" + row);
    const std::string created = text("SELECT created_at" + where);
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(tb::intake::mark_intake_draft_finalized(db.value().conn(), id, "matter-1").ok());
        ASSERT_TRUE(tb::intake::mark_intake_draft_finalized(db.value().conn(), "no-such-draft", "matter-1").ok());
    }
    EXPECT_EQ(text("SELECT status || '/' || finalized_matter_id || '/' || sync_version || '/' || created_at" + where),
              "finalized/matter-1/4/" + created);
    EXPECT_NE(text("SELECT updated_at" + where), "2026-01-01T00:00:00+00:00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_drafts WHERE id = 'no-such-draft'"), 0);
    EXPECT_EQ(ok("intake_get_draft", {{"draftId", id}})["draft_id"], id);
    EXPECT_TRUE(ok("intake_list_drafts", {{"profileId", "profile-master"}}).empty());
}

// The row's copies of the mode, template and step follow every save; the
// list takes the template and step from the row, the mode and status from
// the document.
TEST_F(Drafts, TheRowCopiesModeTemplateAndStepAndTheListReadsEachFromItsOwnPlace) {
    json d = new_draft("litigation", "quick");
    const std::string id = d["draft_id"];
    const auto row = [&] {
        return text("SELECT mode || '/' || template_id || '/' || current_step FROM intake_drafts WHERE id = '" + id +
                    "'");
    };
    EXPECT_EQ(row(), "quick/litigation/clients");
    d["meta"]["mode"] = "full";
    d["meta"]["template_id"] = "residential_purchase";
    d["meta"]["current_step"] = "property";
    ok("intake_save_draft", {{"detail", d}});
    EXPECT_EQ(row(), "full/residential_purchase/property");
    d["meta"]["mode"] = "quick";
    ok("intake_save_draft", {{"detail", d}});
    EXPECT_EQ(row(), "quick/residential_purchase/property");

    exec("UPDATE intake_drafts SET mode = 'full', template_id = 'probate', current_step = 'fees', "
         "status = 'ready_for_review' WHERE id = '" + id + "'");
    const json list = ok("intake_list_drafts", {{"profileId", "profile-master"}});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["template_id"], "probate");
    EXPECT_EQ(list[0]["current_step"], "fees");
    EXPECT_EQ(list[0]["mode"], "quick");
    EXPECT_EQ(list[0]["status"], "in_progress");
}

// The draft list gives the description as typed, none only for an empty
// one (the page titles a draft of blanks by what comes next); a quick-fill
// takes the remembered name over a name of white space only.
TEST_F(Drafts, TheListGivesTheDescriptionAsTypedAndAQuickFillFillsABlankName) {
    for (const char* typed : {"", "   ", "\t", "\u00a0 \u2003"}) {
        json d = new_draft("other");
        d["matter_scope"]["description"] = typed;
        ok("intake_save_draft", {{"detail", d}});
        json list = ok("intake_list_drafts", {{"profileId", "profile-master"}});
        ASSERT_EQ(list.size(), 1u);
        const json expected = *typed ? json(typed) : json(nullptr);
        EXPECT_EQ(list[0]["matter_description"], expected) << typed;
        ok("intake_delete_draft", {{"draftId", d["draft_id"]}});
    }

    finalize(complete_intake("Niamh Keane"));
    json hits = ok("intake_search_clients", {{"profileId", "profile-master"}, {"query", "keane"}});
    ASSERT_EQ(hits.size(), 1u);
    json spaces = complete_intake("  ", "1 Other Road");
    spaces = ok("intake_save_draft", {{"detail", spaces}});
    json filled = ok("intake_apply_client_snapshot", {{"draftId", spaces["draft_id"]}, {"clientId", hits[0]["id"]}});
    EXPECT_EQ(filled["clients"][0]["display_name"], "Niamh Keane");

    // An Irish name is found, and remembered once, whatever its case.
    finalize(complete_intake("Síle Ó Briain", "3 Mill Lane, Cork"), true);
    finalize(complete_intake("SÍLE Ó BRIAIN", "4 Mill Lane, Cork"), true);
    for (const char* query : {"ó briain", "Ó BRIAIN"}) {
        json found = ok("intake_search_clients", {{"profileId", "profile-master"}, {"query", query}});
        ASSERT_EQ(found.size(), 1u) << query;
        EXPECT_EQ(found[0]["display_name"], "Síle Ó Briain") << query;
    }
    EXPECT_TRUE(ok("intake_search_clients", {{"profileId", "profile-master"}, {"query", "o briain"}}).empty());
}

// The client directory is kept per profile: a later intake's client of the
// same name (letter case aside) refreshes the entry, which keeps its first
// name; the search's "%" and "_" match as the database's wildcards; an entry
// is found by its id only under its own profile.
TEST_F(Drafts, TheClientDirectoryIsEachProfilesOwnAndMatchesNamesWhateverTheirCase) {
    auto db = state_->lock_db();
    ASSERT_TRUE(db.ok());
    auto& c = db.value().conn();
    const auto client = [](const char* name, const char* email) {
        tb::intake::ClientBlock b;
        b.display_name = name;
        b.email = email;
        return b;
    };
    ASSERT_TRUE(tb::intake::upsert_intake_client(c, "p1", client("Alex Sample", "a@x.ie"), "m1").ok());
    ASSERT_TRUE(tb::intake::upsert_intake_client(c, "p1", client("alex sample", "b@x.ie"), "m2").ok());
    ASSERT_TRUE(tb::intake::upsert_intake_client(c, "p2", client("alex sample", "c@x.ie"), "m3").ok());
    ASSERT_TRUE(tb::intake::upsert_intake_client(c, "p1", client("Brid Ni Bhriain", "d@x.ie"), "m4").ok());
    const auto names = [&](const std::string& profile, const std::string& query) {
        std::vector<std::string> out;
        const auto found = tb::intake::search_intake_clients(c, profile, query);
        for (const auto& r : found.value()) out.push_back(r.display_name);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names("p1", ""), (std::vector<std::string>{"Alex Sample", "Brid Ni Bhriain"}));
    EXPECT_EQ(names("p1", "%"), names("p1", ""));
    EXPECT_EQ(names("p1", "alex_sample"), (std::vector<std::string>{"Alex Sample"}));
    EXPECT_EQ(names("p2", ""), (std::vector<std::string>{"alex sample"}));
    const auto alex = tb::intake::search_intake_clients(c, "p1", "ALEX").value();
    ASSERT_EQ(alex.size(), 1u);
    EXPECT_EQ(alex[0].email, "b@x.ie");
    EXPECT_EQ(alex[0].last_matter_id, "m2");
    EXPECT_TRUE(tb::intake::find_intake_client(c, "p1", alex[0].id).value().has_value());
    EXPECT_FALSE(tb::intake::find_intake_client(c, "p2", alex[0].id).value().has_value());
}

// An entry whose stored snapshot no longer reads still quick-fills: from its
// columns, as an individual repeat client whatever type the row recorded,
// through the search and the lookup by id alike.
TEST_F(Drafts, AnEntryWhoseSnapshotDoesNotReadFillsFromItsColumns) {
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        tb::intake::ClientBlock firm;
        firm.id = "client-in-the-intake";
        firm.client_type = tb::intake::ClientType::company;
        firm.display_name = "Quay Holdings Ltd";
        firm.email = "office@quay.ie";
        firm.phone = "091 555 010";
        firm.address = "1 Dock Road, Galway";
        firm.company_name = "Quay Holdings Limited";
        firm.company_number = "654321";
        firm.capacity = "Director";
        ASSERT_TRUE(tb::intake::upsert_intake_client(db.value().conn(), "p1", firm, "m1").ok());
    }
    exec("UPDATE intake_clients SET snapshot_json = '{\"display_name\":' WHERE profile_id = 'p1'");
    EXPECT_EQ(text("SELECT client_type FROM intake_clients WHERE profile_id = 'p1'"), "company");
    auto db = state_->lock_db();
    ASSERT_TRUE(db.ok());
    auto& c = db.value().conn();
    const auto found = tb::intake::search_intake_clients(c, "p1", "quay").value();
    ASSERT_EQ(found.size(), 1u);
    const auto& row = found[0];
    const tb::intake::ClientBlock expected{row.id,           tb::intake::ClientType::individual,
                                           "Quay Holdings Ltd", "office@quay.ie",
                                           "091 555 010",    "1 Dock Road, Galway",
                                           std::nullopt,     "654321",
                                           std::nullopt,     true};
    EXPECT_EQ(row.snapshot, expected);
    EXPECT_EQ(row.client_type, tb::intake::ClientType::individual);
    EXPECT_EQ(row.last_matter_id, "m1");
    const auto by_id = tb::intake::find_intake_client(c, "p1", row.id).value();
    ASSERT_TRUE(by_id.has_value());
    EXPECT_EQ(by_id->snapshot, expected);
}

// A search that matches everything quick-fills from the twenty clients of
// the profile used last, the latest first, whatever order they were added in.
TEST_F(Drafts, TheClientDirectoryOffersTheTwentyClientsUsedLast) {
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto& c = db.value().conn();
        for (int k = 0; k < 21; ++k) {
            const int day = (k * 8) % 21 + 1;  // every day of 1..21 once, out of order
            char name[16];
            std::snprintf(name, sizeof name, "Client %02d", day);
            tb::intake::ClientBlock b;
            b.display_name = name;
            ASSERT_TRUE(tb::intake::upsert_intake_client(c, "p1", b, "m1").ok());
        }
        tb::intake::ClientBlock other;
        other.display_name = "Client of another profile";
        ASSERT_TRUE(tb::intake::upsert_intake_client(c, "p2", other, "m2").ok());
    }
    exec("UPDATE intake_clients SET last_intake_at = '2026-01-' || substr(display_name, 8, 2) || 'T09:00:00Z' "
         "WHERE profile_id = 'p1'");
    exec("UPDATE intake_clients SET last_intake_at = '2026-02-01T09:00:00Z' WHERE profile_id = 'p2'");
    std::vector<std::string> newest;
    for (int day = 21; day >= 2; --day) newest.push_back((day < 10 ? "Client 0" : "Client ") + std::to_string(day));
    for (const char* query : {"%", ""}) {
        std::vector<std::string> got;
        for (const json& r : ok("intake_search_clients", {{"profileId", "p1"}, {"query", query}}))
            got.push_back(r["display_name"]);
        EXPECT_EQ(got, newest) << "query \"" << query << "\"";
    }
}

// The stored rows are the built-in catalogue, the one finalising reads,
// field for field and in its order.
TEST_F(Drafts, TemplatesListInCatalogueOrder) {
    json t = ok("intake_list_templates");
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(t, tb::json::to_value(tb::intake::intake_template_catalogue()));
    EXPECT_EQ(t[0]["id"], "residential_purchase");
    EXPECT_EQ(t[3]["matter_type"], "remortgage_transfer");
    EXPECT_EQ(t[10]["conditional_packs"], json::array());
    EXPECT_EQ(t[10]["sort_order"], 110);
    // Seeded in one go: each row made and last changed at the same moment.
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_templates WHERE created_at = updated_at AND created_at <> '' "
                    "AND sync_version = 1"),
              11);
}

// With the database lock broken by an earlier fault, the drafts, the
// templates and the default folder are refused in plain words and nothing is
// written; the evaluation, which touches nothing stored, still answers.
TEST_F(Drafts, ABrokenLockRefusesTheDraftCommandsButNotTheEvaluation) {
    const json d = complete_intake();
    const std::string id = d["draft_id"];
    const json evaluation = ok("intake_evaluate", {{"detail", d}});
    const std::string row = "SELECT sync_version || '|' || status || '|' || IFNULL(deleted_at, '') || '|' || data_json "
                            "FROM intake_drafts WHERE id = '" + id + "'";
    const std::string before = text(row);
    const auto drafts = count("SELECT COUNT(*) FROM intake_drafts");

    poison_writer();
    const std::pair<const char*, json> refused[] = {
        {"intake_create_draft", {{"profileId", "profile-master"}, {"templateId", "litigation"}, {"mode", "full"}}},
        {"intake_delete_draft", {{"draftId", id}}},
        {"intake_list_templates", json::object()},
        {"intake_get_default_exports_path", json::object()},
        {"intake_get_draft", {{"draftId", id}}},
        {"intake_save_draft", {{"detail", d}}},
        {"intake_list_drafts", {{"profileId", "profile-master"}}},
    };
    for (const auto& [name, args] : refused) EXPECT_EQ(fail(name, args), "Database lock poisoned") << name;
    EXPECT_EQ(ok("intake_evaluate", {{"detail", d}}), evaluation);

    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_drafts"), drafts);
    EXPECT_EQ(text(row), before);
}

// A draft of a template the catalogue does not hold is an "other" matter; it
// still saves, lists and evaluates, with no property asked of it.
TEST_F(Drafts, ADraftOfAnUnknownTemplateSavesListsAndEvaluates) {
    json d = new_draft("boundary_dispute");
    EXPECT_EQ(d["matter_scope"]["matter_type"], "other");
    EXPECT_EQ(d["matter_scope"]["category_label"], "Other Matter");
    d["matter_scope"]["description"] = "Hedge along the boundary";
    d = ok("intake_save_draft", {{"detail", d}});
    EXPECT_EQ(d["meta"]["template_id"], "boundary_dispute");
    json list = ok("intake_list_drafts", {{"profileId", "profile-master"}});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["template_id"], "boundary_dispute");
    EXPECT_EQ(list[0]["matter_description"], "Hedge along the boundary");
    json e = ok("intake_evaluate", {{"detail", d}});
    for (const auto& missing : e["missing_required_fields"])
        EXPECT_NE(missing, "Property address is required for conveyancing matters");
}

// What the stored rows hold outside JSON reads leniently: a template's matter
// type the matter types do not name reads as a residential purchase, a tool or
// pack list that is no JSON array reads as empty, a mode other than exactly
// "full" is quick; the settings' mode likewise, and a stored time that is no
// time reads as now. Another start seeds nothing over rows that are there.
TEST_F(Drafts, StoredTemplateAndSettingsValuesReadAsTheirFallbacks) {
    struct Case {
        const char* column;
        const char* stored;
        const char* key;
        json reads;
    } cases[] = {
        {"matter_type", "Remortgage_transfer", "matter_type", "residential_purchase"},
        {"matter_type", "remortgage", "matter_type", "residential_purchase"},
        {"matter_type", "family_law", "matter_type", "family_law"},
        {"default_tool_ids_json", "not json", "default_tool_ids", json::array()},
        {"default_tool_ids_json", "[1,2]", "default_tool_ids", json::array()},
        {"conditional_packs_json", "{\"a\":1}", "conditional_packs", json::array()},
        {"mode_default", "Full", "mode_default", "quick"},
        {"mode_default", "full", "mode_default", "full"},
    };
    for (const auto& c : cases) {
        exec(std::string("UPDATE intake_templates SET ") + c.column + " = ?1 WHERE id = 'other'", std::string(c.stored));
        json t = ok("intake_list_templates");
        ASSERT_EQ(t.size(), 11u);
        EXPECT_EQ(t[10][c.key], c.reads) << c.column << " " << c.stored;
    }
    exec("UPDATE intake_settings SET default_mode = 'Full', updated_at = 'garbage' WHERE id = 'default'");
    json s = ok("intake_get_settings");
    EXPECT_EQ(s["default_mode"], "quick");
    EXPECT_NE(s["updated_at"], "garbage");
    EXPECT_EQ(s["updated_at"].get<std::string>().back(), 'Z');

    exec("DELETE FROM intake_templates WHERE id = 'family_law'");
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto seeded = tb::db::seed_defaults(db.value().conn());
        ASSERT_TRUE(seeded.ok()) << seeded.error().message();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_templates"), 10);
    EXPECT_EQ(ok("intake_get_settings")["default_mode"], "quick");

    // Any settings row at all, even one not named 'default', is left to stand
    // alone: the start does not add the defaults beside it.
    exec("UPDATE intake_settings SET id = 'hand-edited' WHERE id = 'default'");
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto seeded = tb::db::seed_defaults(db.value().conn());
        ASSERT_TRUE(seeded.ok()) << seeded.error().message();
    }
    EXPECT_EQ(text("SELECT group_concat(id) FROM intake_settings"), "hand-edited");
}

// ---- evaluation ---------------------------------------------------------------------

using Evaluate = IntakeFixture;

TEST_F(Evaluate, ScoresBandsBlockersAndFinalisingAsATable) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        int score;
        const char* band;
        std::vector<std::string> missing;
        std::size_t aml;
        std::size_t conflicts;
        bool can_finalize;
    };
    auto aml_done = [](json& d) {
        for (auto& i : d["aml"]["items"]) i["status"] = "complete";
    };
    std::vector<Case> cases = {
        {"complete, AML open", [](json&) {}, 60, "high", {}, 5, 0, true},
        {"complete, AML done", aml_done, 0, "low", {}, 0, 0, true},
        {"not acknowledged", [&](json& d) { aml_done(d); d["meta"]["finalize_acknowledged"] = false; }, 0, "low", {}, 0, 0, false},
        {"nothing filled",
         [&](json& d) {
             aml_done(d);
             d["clients"] = json::array();
             d["matter_scope"]["description"] = "   ";
             d["property"] = nullptr;
             d["fees"]["fee_estimate_eur"] = nullptr;
             d["fees"]["terms_of_business_issued"] = false;
             d["dates"]["instruction_date"] = nullptr;
         },
         48, "high",
         {"At least one client is required", "Matter description is required",
          "Property address is required for conveyancing matters", "Fee estimate is required",
          "Confirm terms of business will be issued", "Instruction date is required"},
         0, 0, false},
        {"blank company client",
         [&](json& d) {
             aml_done(d);
             d["fees"]["fee_estimate_eur"] = 0;  // zero is an estimate
             d["clients"].push_back({{"id", "c2"}, {"client_type", "company"}, {"display_name", "  "},
                                     {"is_repeat_client", false}});
         },
         22, "medium", {"Client 2 name is required", "Client 2 company name is required"}, 0, 0, false},
        {"flagged conflict, quick",
         [&](json& d) { aml_done(d); d["conflicts"]["status"] = "flagged"; }, 15, "low", {}, 0, 1, false},
        {"flagged conflict overridden, full mode",
         [&](json& d) {
             aml_done(d);
             d["meta"]["mode"] = "full";
             d["aml"]["pep_screening"] = true;
             d["conflicts"]["status"] = "flagged";
             d["meta"]["conflict_override_confirmed"] = true;
             d["meta"]["conflict_override_note"] = "Partner approved";
         },
         25, "medium", {}, 0, 1, true},
        {"override without a note",
         [&](json& d) {
             aml_done(d);
             d["conflicts"]["status"] = "confirmed";
             d["meta"]["conflict_override_confirmed"] = true;
             d["meta"]["conflict_override_note"] = "  ";
         },
         15, "low", {}, 0, 1, false},
        {"every factor",
         [&](json& d) {
             d["meta"]["mode"] = "full";
             d["meta"]["vulnerable_client"] = true;
             d["funding"]["third_party_payer"] = true;
             d["funding"]["gift_component"] = true;
             d["conflicts"]["status"] = "confirmed";
             d["clients"][0]["client_type"] = "company";
             d["clients"][0]["company_name"] = "Brennan Holdings DAC";
         },
         100, "high", {}, 7, 1, false},
        // The bands meet at 20 and 45: 19 low, 20 and 44 medium, 45 high.
        {"19: gift, vulnerable, a company",
         [&](json& d) {
             aml_done(d);
             d["funding"]["gift_component"] = true;
             d["meta"]["vulnerable_client"] = true;
             d["clients"][0]["client_type"] = "company";
             d["clients"][0]["company_name"] = "Brennan Holdings DAC";
         },
         19, "low", {}, 0, 0, true},
        {"20: a conflict and a vulnerable client",
         [&](json& d) { aml_done(d); d["conflicts"]["status"] = "flagged"; d["meta"]["vulnerable_client"] = true; },
         20, "medium", {}, 0, 1, false},
        {"44: a conflict and four factors, the payer checked",
         [&](json& d) {
             aml_done(d);
             d["conflicts"]["status"] = "confirmed";
             d["funding"]["third_party_payer"] = true;
             d["funding"]["gift_component"] = true;
             d["meta"]["vulnerable_client"] = true;
             d["clients"][0]["client_type"] = "company";
             d["clients"][0]["company_name"] = "Brennan Holdings DAC";
         },
         44, "medium", {}, 0, 1, false},
        {"45: a conflict, an open AML item, payer and gift",
         [&](json& d) {
             aml_done(d);
             d["aml"]["items"][0]["status"] = "in_progress";
             d["conflicts"]["status"] = "flagged";
             d["funding"]["third_party_payer"] = true;
             d["funding"]["gift_component"] = true;
         },
         45, "high", {}, 1, 1, false},
        // 8×6 + 12 + 15 = 75, with the five factors (39) 114, shown as 100.
        {"six missing, one of each blocker, every factor",
         [&](json& d) {
             aml_done(d);
             d["aml"]["items"][0]["status"] = "not_started";
             d["aml"]["pep_screening"] = true;
             d["meta"]["mode"] = "full";
             d["meta"]["vulnerable_client"] = true;
             d["funding"]["third_party_payer"] = true;
             d["funding"]["gift_component"] = true;
             d["conflicts"]["status"] = "confirmed";
             d["clients"][0]["client_type"] = "company";
             d["clients"][0]["display_name"] = " ";
             d["matter_scope"]["description"] = "";
             d["property"] = nullptr;
             d["fees"]["fee_estimate_eur"] = nullptr;
             d["fees"]["terms_of_business_issued"] = false;
         },
         100, "high",
         {"Client 1 name is required", "Client 1 company name is required", "Matter description is required",
          "Property address is required for conveyancing matters", "Fee estimate is required",
          "Confirm terms of business will be issued"},
         1, 1, false},
        {"two company clients count once",
         [&](json& d) {
             aml_done(d);
             d["clients"][0]["client_type"] = "company";
             d["clients"][0]["company_name"] = "Brennan Holdings DAC";
             d["clients"].push_back({{"id", "c2"}, {"client_type", "company"}, {"display_name", "Cara Walsh"},
                                     {"company_name", "Walsh Ltd"}, {"is_repeat_client", false}});
         },
         6, "low", {}, 0, 0, true},
        {"a remortgage without a property",
         [&](json& d) { aml_done(d); d["meta"]["template_id"] = "remortgage"; d["property"] = nullptr; },
         8, "low", {"Property address is required for conveyancing matters"}, 0, 0, false},
        {"another kind of matter without a property",
         [&](json& d) { aml_done(d); d["meta"]["template_id"] = "other"; d["property"] = nullptr; },
         0, "low", {}, 0, 0, true},
        {"a sale whose address is three spaces",
         [&](json& d) { aml_done(d); d["meta"]["template_id"] = "residential_sale"; d["property"]["address"] = "   "; },
         8, "low", {"Property address is required for conveyancing matters"}, 0, 0, false},
        {"a family law matter whose address is three spaces",
         [&](json& d) { aml_done(d); d["meta"]["template_id"] = "family_law"; d["property"]["address"] = "   "; },
         0, "low", {}, 0, 0, true},
        {"a family law matter without a property",
         [&](json& d) { aml_done(d); d["meta"]["template_id"] = "family_law"; d["property"] = nullptr; },
         0, "low", {}, 0, 0, true},
    };
    for (const auto& c : cases) {
        json d = complete_intake();
        c.edit(d);
        json e = ok("intake_evaluate", {{"detail", d}});
        EXPECT_EQ(e["numeric_score"], c.score) << c.name;
        EXPECT_EQ(e["score"], c.band) << c.name;
        EXPECT_EQ(e["missing_required_fields"].get<std::vector<std::string>>(), c.missing) << c.name;
        EXPECT_EQ(e["aml_blockers"].size(), c.aml) << c.name;
        EXPECT_EQ(e["conflict_blockers"].size(), c.conflicts) << c.name;
        EXPECT_EQ(e["can_finalize"], c.can_finalize) << c.name;
    }

    // The texts of the blockers and factors.
    json d = complete_intake();
    d["meta"]["mode"] = "full";
    d["funding"]["third_party_payer"] = true;
    d["aml"]["items"][4]["status"] = "waived";
    d["conflicts"]["status"] = "flagged";
    d["conflicts"]["acting_both_sides"] = true;
    const std::string where = " FROM intake_drafts WHERE id = '" + d["draft_id"].get<std::string>() + "'";
    const std::string stored = text("SELECT data_json || '|' || sync_version || '|' || updated_at" + where);
    json e = ok("intake_evaluate", {{"detail", d}});
    EXPECT_EQ(e["aml_blockers"].back(), "Third-party payer AML check incomplete");
    EXPECT_EQ(e["aml_blockers"][4], "PEP/sanctions screening not recorded (full mode)");
    EXPECT_EQ(e["aml_blockers"][0], "AML: Client ID verified not complete");
    EXPECT_EQ(e["conflict_blockers"][0], "Potential conflict: acting for both sides — confirm before finalizing");
    EXPECT_EQ(e["factors"][0]["code"], "third_party_payer");
    EXPECT_EQ(e["factors"][1]["code"], "potential_conflict");
    EXPECT_EQ(e["cdd_recommendation"],
              "Enhanced due diligence (EDD) recommended — review AML checklist and partner sign-off.");

    // The evaluation reads and writes nothing stored: a detail that no draft
    // row holds is evaluated alike, and the draft it came from stays as saved.
    json unstored = d;
    unstored["draft_id"] = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";
    EXPECT_EQ(ok("intake_evaluate", {{"detail", unstored}}), e);
    EXPECT_EQ(text("SELECT data_json || '|' || sync_version || '|' || updated_at" + where), stored);
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_drafts WHERE id = '0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0'"), 0);
}

// The AML blockers of a checklist: open items by their labels in list order,
// the PEP screening in full mode alone (sanctions screening does not count),
// and a third-party payer whose own item (found by its exact key, the first
// of that key) is anything but complete.
TEST(IntakeAmlBlockers, OpenItemsPepScreeningAndTheThirdPartyPayerAsATable) {
    using namespace tb::intake;
    using S = AmlItemStatus;
    const std::string pep = "PEP/sanctions screening not recorded (full mode)";
    const std::string payer = "Third-party payer AML check incomplete";
    const std::string payer_item = "AML: Third-party payer checked not complete";
    // The default checklist with every item complete but the payer's.
    auto payer_is = [](S s) {
        auto items = default_aml_checklist();
        for (auto& i : items) i.status = i.key == "third_party_payer" ? s : S::complete;
        return items;
    };
    struct Case {
        const char* name;
        std::vector<AmlItem> items;
        IntakeMode mode;
        bool pep_screening;
        bool sanctions_screening;
        bool third_party_payer;
        std::vector<std::string> blockers;
    };
    const std::vector<Case> cases = {
        {"no items, quick", {}, IntakeMode::quick, false, false, false, {}},
        {"a new document's checklist", default_aml_checklist(), IntakeMode::quick, false, false, false,
         {"AML: Client ID verified not complete", "AML: Proof of address obtained not complete",
          "AML: Source of funds documented not complete", "AML: Beneficial ownership (if company) not complete",
          payer_item}},
        {"full without PEP screening", {}, IntakeMode::full, false, true, false, {pep}},
        {"full with PEP screening", {}, IntakeMode::full, true, false, false, {}},
        {"each status",
         {AmlItem{"a", "First", S::not_started, {}}, AmlItem{"b", "Second", S::complete, {}},
          AmlItem{"c", "Third", S::in_progress, {}}, AmlItem{"d", "Fourth", S::waived, {}},
          AmlItem{"e", "Fifth", S::not_applicable, {}}},
         IntakeMode::quick, false, false, false,
         {"AML: First not complete", "AML: Third not complete"}},
        {"payer's item not started", payer_is(S::not_started), IntakeMode::quick, false, false, true,
         {payer_item, payer}},
        {"payer's item waived", payer_is(S::waived), IntakeMode::quick, false, false, true, {payer}},
        {"payer's item not applicable", payer_is(S::not_applicable), IntakeMode::quick, false, false, true, {payer}},
        {"payer's item complete", payer_is(S::complete), IntakeMode::quick, false, false, true, {}},
        {"payer's item open, no payer", payer_is(S::not_started), IntakeMode::quick, false, false, false,
         {payer_item}},
        {"no payer's item", {}, IntakeMode::quick, false, false, true, {payer}},
        {"payer's key in another case", {AmlItem{"Third_Party_Payer", "Payer", S::complete, {}}}, IntakeMode::quick,
         false, false, true, {payer}},
        {"the first item of the key counts",
         {AmlItem{"third_party_payer", "Payer", S::waived, {}}, AmlItem{"third_party_payer", "Payer", S::complete, {}}},
         IntakeMode::quick, false, false, true, {payer}},
        {"all three in order", payer_is(S::in_progress), IntakeMode::full, false, false, true,
         {payer_item, pep, payer}},
    };
    for (const auto& c : cases) {
        IntakeDetail d = new_intake_document("d1", "p1", "residential_purchase");
        d.aml.items = c.items;
        d.meta.mode = c.mode;
        d.aml.pep_screening = c.pep_screening;
        d.aml.sanctions_screening = c.sanctions_screening;
        d.funding.third_party_payer = c.third_party_payer;
        EXPECT_EQ(collect_aml_blockers(d), c.blockers) << c.name;
        EXPECT_EQ(intake_evaluate(d).aml_blockers, c.blockers) << c.name;
    }
}

// A conveyancing template is one of six ids, byte for byte.
TEST(IntakeTemplates, TheSixConveyancingIdsAndNothingLikeThem) {
    for (const char* id : {"residential_purchase", "residential_sale", "purchase_and_sale", "remortgage",
                           "probate_estate_sale", "commercial_property"})
        EXPECT_TRUE(tb::intake::is_conveyancing_template(id)) << id;
    for (const char* id : {"Remortgage", "remortgage ", " remortgage", "remortgage_transfer", "residential", "other", ""})
        EXPECT_FALSE(tb::intake::is_conveyancing_template(id)) << id;
}

// ---- duplicates ---------------------------------------------------------------------

using Duplicates = IntakeFixture;

TEST_F(Duplicates, ProfileScopedArchivedExcludedBlankTextsIgnoredAndOrdered) {
    auto matter = [&](const std::string& title, const std::string& client, const std::string& address,
                      const std::string& profile = "profile-master") {
        json m = ok("create_matter", {{"input", {{"title", title}, {"profile_id", profile}, {"client_name", client}}}});
        if (!address.empty())
            ok("update_matter",
               {{"input", {{"id", m["id"]}, {"case_profile", {{"property_address", address}, {"folios", json::array()}}}}}});
        return m["id"].get<std::string>();
    };
    const auto name_only = matter("Name only", "AOIFE BRENNAN", "");
    const auto both = matter("Both", "Aoife Brennan", "12 Quay Street, Galway, H91");
    const auto address_only = matter("Address only", "Someone Else", "12 quay street, galway");
    matter("Other profile", "Aoife Brennan", "12 Quay Street, Galway", "profile-velmor");
    const auto archived = matter("Archived", "Aoife Brennan", "12 Quay Street, Galway");
    ok("update_matter", {{"input", {{"id", archived}, {"status", "archived"}}}});
    matter("No client", "", "");
    matter("Blank client", "   ", "   ");

    json found = ok("intake_check_duplicates", {{"detail", complete_intake()}});
    ASSERT_EQ(found.size(), 3u) << found.dump();
    EXPECT_EQ(found[0]["matter_id"], both);
    EXPECT_EQ(found[0]["similarity_score"], 90);
    EXPECT_EQ(found[0]["match_reason"], "Similar client name; Similar property address");
    EXPECT_EQ(found[1]["matter_id"], address_only);
    EXPECT_EQ(found[1]["similarity_score"], 50);
    EXPECT_EQ(found[2]["matter_id"], name_only);
    EXPECT_EQ(found[2]["match_reason"], "Similar client name");

    // With no client at all only the address is compared; the address-only
    // matter, saved last, comes first.
    json no_client = complete_intake();
    no_client["clients"] = json::array();
    found = ok("intake_check_duplicates", {{"detail", no_client}});
    ASSERT_EQ(found.size(), 2u) << found.dump();
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i]["matter_id"], i == 0 ? address_only : both) << i;  // newest first
        EXPECT_EQ(found[i]["similarity_score"], 50) << i;
        EXPECT_EQ(found[i]["match_reason"], "Similar property address") << i;
    }

    // An intake without a client name or address matches nothing, however
    // many matters lack them too.
    json blank = complete_intake("  ", "  ");
    EXPECT_EQ(ok("intake_check_duplicates", {{"detail", blank}}), json::array());
}

TEST_F(Duplicates, AtMostTenCandidatesAnswerTheStrongestFirst) {
    auto matter = [&](const std::string& title, const std::string& address) {
        json m = ok("create_matter", {{"input", {{"title", title}, {"profile_id", "profile-master"}, {"client_name", "Aoife Brennan"}}}});
        if (!address.empty())
            ok("update_matter",
               {{"input", {{"id", m["id"]}, {"case_profile", {{"property_address", address}, {"folios", json::array()}}}}}});
        return m["id"].get<std::string>();
    };
    // Eleven weak matches made first, so the two strong ones come last in
    // the matter list and only the score can put them first.
    for (int i = 0; i < 11; ++i) matter("Name only " + std::to_string(i), i % 2 ? "" : "Elsewhere, Sligo");
    const auto first = matter("Both one", "12 Quay Street, Galway");
    const auto second = matter("Both two", "12 quay street, galway, H91");

    json found = ok("intake_check_duplicates", {{"detail", complete_intake()}});
    ASSERT_EQ(found.size(), 10u) << found.dump();
    std::vector<std::string> strongest{found[0]["matter_id"], found[1]["matter_id"]};
    std::sort(strongest.begin(), strongest.end());
    std::vector<std::string> expected{first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(strongest, expected);
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i]["similarity_score"], i < 2 ? 90 : 40) << i;
}


// Names match when either contains the other after lower-casing; a completed
// matter is compared, and equal scores keep the most recently updated first.
TEST_F(Duplicates, NamesContainEachOtherAndEqualScoresComeNewestFirst) {
    auto matter = [&](const std::string& title, const std::string& client) {
        json m = ok("create_matter", {{"input", {{"title", title}, {"profile_id", "profile-master"}, {"client_name", client}}}});
        return m["id"].get<std::string>();
    };
    const auto longer = matter("Longer name", "Rade Raduviro");
    const auto lower = matter("Lower case", "raduviro");
    const auto completed = matter("Completed", "RADUVIRO");
    ok("update_matter", {{"input", {{"id", completed}, {"status", "completed"}}}});
    matter("Unlike", "Aoife Brennan");
    // Saved again last, so the newest of the three.
    ok("update_matter", {{"input", {{"id", longer}, {"title", "Longer name, renamed"}}}});

    auto ids = [&](const std::string& name) {
        std::vector<std::string> out;
        for (const json& m : ok("intake_check_duplicates", {{"detail", complete_intake(name, "")}})) {
            EXPECT_EQ(m["similarity_score"], 40) << m;
            EXPECT_EQ(m["match_reason"], "Similar client name") << m;
            out.push_back(m["matter_id"]);
        }
        return out;
    };
    EXPECT_EQ(ids("Raduviro"), (std::vector<std::string>{longer, completed, lower}));
    // The intake's name holds the matter's.
    EXPECT_EQ(ids("Rade Raduviro"), (std::vector<std::string>{longer, completed, lower}));
}

}  // namespace
}  // namespace tbtest
