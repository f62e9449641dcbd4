// Finalising an intake into a matter, through the dispatcher.
#include <future>

#include "base/utf8.hpp"
#include "intake/intake_fixture.hpp"
#include "modules/matter_intake/commands/finalize.hpp"
#include "modules/matter_intake/engine/evaluate.hpp"
#include "modules/matter_intake/engine/templates.hpp"
#include "support/held_point.hpp"

namespace tbtest {
namespace {

class Finalize : public IntakeFixture {
protected:
    json complete_intake_copy_;
};

TEST_F(Finalize, OpensTheMatterWithEverythingTheIntakeGathered) {
    json d = complete_intake();
    d["clients"].push_back({{"id", "c2"}, {"client_type", "individual"}, {"display_name", "Seán Brennan"},
                            {"is_repeat_client", false}});
    d["opposing_parties"] = json::array({{{"name", "Declan Vendor"}, {"role", "Vendor's Solicitor"},
                                          {"solicitor_firm", "Firm F"}, {"contact_email", "f@firm.ie"}},
                                         {{"name", "B"}, {"role", "Vendor"}}});
    d["meta"]["vulnerable_client"] = true;
    d["meta"]["fee_earner_profile_id"] = "profile-velmor";
    d["notes"] = "Keys with agent";
    d = ok("intake_save_draft", {{"detail", d}});
    const std::string draft_id = d["draft_id"];

    json r = finalize(d);
    const std::string id = r["matter_id"];
    EXPECT_FALSE(r["reference"].is_null());
    EXPECT_EQ(r["propagation_manifest"], json::parse(R"J([
        {"tool_id":"contract-for-sale","fields_prefilled":["case_profile (via hub)"],"status":"hub_only"},
        {"tool_id":"requisitions-on-title","fields_prefilled":["property.address","property.folios"],"status":"ok"},
        {"tool_id":"searches-due-diligence","fields_prefilled":["property.address","parties.purchaser_names","meta.deadlines.completion_date"],"status":"ok"},
        {"tool_id":"stamp-duty","fields_prefilled":["input.consideration","input.property_class"],"status":"ok"},
        {"tool_id":"closing-statement","fields_prefilled":["meta.property_address","purchase.price"],"status":"ok"}])J"));

    json m = ok("get_matter", {{"id", id}});
    EXPECT_EQ(m["stage"], "instruction");
    EXPECT_EQ(m["matter_type"], "residential_purchase");
    EXPECT_EQ(m["title"], "Purchase of 12 Quay Street");
    EXPECT_EQ(m["client_name"], "Aoife Brennan");
    EXPECT_EQ(m["primary_tool_id"], "contract-for-sale");
    EXPECT_EQ(m["key_dates"]["instruction_date"], "2026-01-05");
    EXPECT_EQ(m["key_dates"]["completion"], "2026-03-01");
    const json& p = m["case_profile"];
    EXPECT_EQ(p["case_subject"], "Residential Purchase");
    EXPECT_EQ(p["purchaser_name"], "Aoife Brennan, Seán Brennan");
    EXPECT_EQ(p["vendor_name"], "Declan Vendor");
    EXPECT_EQ(p["vendor_solicitor"], "Firm F");
    EXPECT_EQ(p["other_party_contact"], "f@firm.ie");
    EXPECT_EQ(p["property_address"], "12 Quay Street, Galway");
    EXPECT_EQ(p["folios"], json::parse(R"(["GY1234F","GY99"])"));
    EXPECT_EQ(p["purchase_price"], 350000.0);
    EXPECT_EQ(p["lender"], "Harbour Bank");
    EXPECT_EQ(p["fee_estimate_eur"], 2500.5);
    EXPECT_EQ(p["client_type"], "individual");
    EXPECT_EQ(p["aml_risk_level"], "high");
    EXPECT_EQ(p["intake_risk_score"], "65");
    EXPECT_EQ(p["conflict_check_status"], "clear");
    EXPECT_EQ(p["vulnerable_client"], true);
    EXPECT_EQ(p["fee_earner_profile_id"], "profile-velmor");
    EXPECT_EQ(m["internal_notes"],
              "── Intake summary (auto-generated) ──\nTemplate: residential_purchase\nRisk: High (65)\n"
              "CDD: Enhanced due diligence (EDD) recommended — review AML checklist and partner sign-off.\n"
              "Vulnerable client: yes\nNotes: Keys with agent");
    std::vector<std::string> tools = m["attached_tool_ids"];
    for (const char* t : {"contract-for-sale", "requisitions-on-title", "searches-due-diligence", "stamp-duty",
                          "closing-statement", "matter-intake"})
        EXPECT_NE(std::find(tools.begin(), tools.end(), t), tools.end()) << t;

    // The activity, the intake kept with the matter and the finished draft.
    EXPECT_EQ(text("SELECT profile_id || ' | ' || summary || ' | ' || detail_json FROM matter_activity "
                   "WHERE matter_id = '" + id + "' AND activity_type = 'intake_completed'"),
              R"(profile-master | Matter intake completed. | {"template":"residential_purchase"})");
    json kept = ok("intake_get_detail", {{"matterId", id}});
    EXPECT_EQ(kept["matter_id"], id);
    EXPECT_EQ(kept["meta"]["status"], "finalized");
    EXPECT_EQ(text("SELECT status || ' ' || finalized_matter_id FROM intake_drafts WHERE id = '" + draft_id + "'"),
              "finalized " + id);
    EXPECT_EQ(ok("intake_list_drafts", {{"profileId", "profile-master"}}), json::array());
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" + id + "' AND tool_id = 'matter-intake'"), 1);

    // The four tools' first documents.
    json sdd = json::parse(text("SELECT data_json FROM sdd_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(sdd["property"]["address"], "12 Quay Street, Galway");
    EXPECT_EQ(sdd["property"]["county"], "Galway");
    EXPECT_EQ(sdd["parties"]["purchaser_names"], json::parse(R"(["Aoife Brennan","Seán Brennan"])"));
    EXPECT_EQ(sdd["meta"]["deadlines"]["completion_date"], "2026-03-01");
    json rot = json::parse(text("SELECT data_json FROM rot_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(rot["property"]["folios"], json::parse(R"([{"folio_number":"GY1234F","county":"Galway"},{"folio_number":"GY99","county":"Galway"}])"));
    json sd = json::parse(text("SELECT data_json FROM sd_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(sd["scenarios"][0]["input"]["consideration"], 350000.0);
    EXPECT_EQ(sd["scenarios"][0]["input"]["property_class"], "residential");
    json cs = json::parse(text("SELECT data_json FROM cs_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(cs["meta"]["property_address"], "12 Quay Street, Galway");
    EXPECT_EQ(cs["meta"]["completion_date"], "2026-03-01");
    EXPECT_EQ(cs["purchase"]["price"], 350000.0);
    // What the hub then pushed in beyond the intake's own pre-fill.
    EXPECT_EQ(cs["parties"]["purchaser"], m["case_profile"]["purchaser_name"]);
    EXPECT_FALSE(cs["parties"]["purchaser"].is_null());
    EXPECT_EQ(sd["meta"]["execution_date"], "2026-03-01");
    EXPECT_EQ(sd["properties"][0]["address"], "12 Quay Street, Galway");
    EXPECT_EQ(sd["properties"][0]["folio_number"], "GY1234F");
    EXPECT_EQ(rot["meta"]["deadlines"]["completion_date"], "2026-03-01");
    EXPECT_EQ(rot["meta"]["mortgage_lender"], m["case_profile"]["lender"]);

    // The first client, and only the first, is remembered for the profile.
    json hits = ok("intake_search_clients", {{"profileId", "profile-master"}, {"query", "BRENNAN"}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["display_name"], "Aoife Brennan");
    EXPECT_EQ(hits[0]["last_matter_id"], id);
}

// Once the intake's matter has committed, the writer is free: held there,
// before the hub's facts go into the tools, a save of another matter is
// answered, and the same intake finalised again answers the same matter. A
// change made to the matter meanwhile is what the tools are then given.
TEST_F(Finalize, TheHubsFactsReachTheToolsWithTheWriterFree) {
    const std::string other = ok("create_matter", {{"input", {{"title", "Other matter"},
                                                              {"profile_id", "profile-master"},
                                                              {"matter_type", "litigation_general"}}}})["id"];
    const json d = ok("intake_save_draft", {{"detail", complete_intake()}});
    const std::string draft_id = d["draft_id"];
    tbtest::HeldPoint held(tb::intake::kFinalizedHold);
    auto pending = std::async(std::launch::async,
                              [&] { return call("intake_finalize", {{"detail", d}, {"duplicateAcknowledged", false}}); });
    ASSERT_TRUE(held.wait_reached());
    EXPECT_TRUE(held.reached_on_long_slice());
    EXPECT_EQ(ok("update_matter", {{"input", {{"id", other}, {"internal_notes", "Saved meanwhile"}}}})["internal_notes"],
              "Saved meanwhile");
    const std::string id = text("SELECT finalized_matter_id FROM intake_drafts WHERE id = '" + draft_id + "'");
    EXPECT_EQ(finalize(d)["matter_id"], id);
    json profile = ok("get_matter", {{"id", id}})["case_profile"];
    profile["purchaser_name"] = "Aoife N\xC3\xAD Bhriain";
    ok("update_matter", {{"input", {{"id", id}, {"case_profile", profile}}}});
    held.release();
    const tb::Answer answer = pending.get();
    EXPECT_EQ(held.log(), "reached\nreleased\n");
    ASSERT_TRUE(answer.ok) << answer.error_text();
    EXPECT_EQ(json::parse(answer.json)["matter_id"], id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE title = 'Purchase of 12 Quay Street'"), 1);
    const json cs = json::parse(text("SELECT data_json FROM cs_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(cs["parties"]["purchaser"], "Aoife N\xC3\xAD Bhriain");
    EXPECT_EQ(json::parse(text("SELECT data_json FROM sd_matter_data WHERE matter_id = '" + id + "'"))["meta"]["execution_date"],
              "2026-03-01");
}

// What the caller sends gives way to what the intake itself says: the
// conflict status is worked out again from the flags and the steps, the
// summary note adds its last lines only when there is something to say, and
// an intake without a draft leaves every draft row as it was. The matter
// store's own entries come before the intake's.
TEST_F(Finalize, TheStatusTheNoteAndTheDraftFollowTheIntakeAsATable) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* status;
        const char* after_cdd;  // the note's lines after its "CDD:" line
    } cases[] = {
        {"both sides and every other flag, the caller saying clear",
         [](json& d) {
             for (const char* f : {"acting_both_sides", "existing_client", "personal_connection", "prior_matter_opposing"})
                 d["conflicts"][f] = true;
             d["conflicts"]["status"] = "clear";
             d["meta"]["conflict_override_confirmed"] = true;
             d["meta"]["conflict_override_note"] = "Partner approved";
         },
         "confirmed", ""},
        {"a step written Conflicts, the caller saying clear",
         [](json& d) {
             d["meta"]["completed_steps"] = {"clients", "Conflicts"};
             d["conflicts"]["status"] = "clear";
         },
         "pending", ""},
        {"notes of one space", [](json& d) { d["notes"] = " "; }, "clear", "\nNotes:  "},
        {"no draft", [](json& d) { d["draft_id"] = nullptr; }, "clear", ""},
    };
    for (const auto& c : cases) {
        json d = complete_intake(c.name, std::string(c.name) + " Road");
        const std::string draft_id = d["draft_id"];
        const std::string draft_before = text("SELECT status || ' ' || updated_at FROM intake_drafts WHERE id = '" +
                                              draft_id + "'");
        c.edit(d);
        const std::string id = finalize(d)["matter_id"];
        const json m = ok("get_matter", {{"id", id}});
        EXPECT_EQ(m["case_profile"]["conflict_check_status"], std::string(c.status)) << c.name;
        const json kept = ok("intake_get_detail", {{"matterId", id}});
        EXPECT_EQ(kept["conflicts"]["status"], std::string(c.status)) << c.name;
        const std::string note = m["internal_notes"];
        EXPECT_EQ(note.rfind("── Intake summary (auto-generated) ──\nTemplate: residential_purchase\nRisk: ", 0), 0u)
            << c.name;
        const auto after_cdd = note.find('\n', note.find("\nCDD: ") + 1);
        EXPECT_EQ(after_cdd == std::string::npos ? std::string() : note.substr(after_cdd), c.after_cdd) << c.name;
        const bool drafted = !d["draft_id"].is_null();
        EXPECT_EQ(kept["draft_id"], d["draft_id"]) << c.name;
        EXPECT_EQ(text("SELECT status || ' ' || updated_at FROM intake_drafts WHERE id = '" + draft_id + "'") ==
                      draft_before,
                  !drafted)
            << c.name;
        EXPECT_EQ(text("SELECT group_concat(activity_type, ' ') FROM (SELECT activity_type FROM matter_activity "
                       "WHERE matter_id = '" + id + "' ORDER BY rowid)"),
                  "case_created case_updated intake_completed")
            << c.name;
    }
}

// A description longer than a matter title may be (the wizard's box takes
// any length) still opens the matter, titled by its first 1,000 characters;
// the whole description stays the case summary and in the intake.
TEST_F(Finalize, ADescriptionLongerThanATitleOpensTheMatterUnderItsFirstThousandCharacters) {
    std::string description = "Purchase of Teach \xC3\x93g, ";
    while (tb::utf8::length(description) < 1200) description += "Baile \xC3\x81tha Cliath \xE2\x80\x94 ";
    json d = complete_intake();
    d["matter_scope"]["description"] = description;
    const std::string id = finalize(d)["matter_id"];
    const json m = ok("get_matter", {{"id", id}});
    EXPECT_EQ(m["title"], std::string(tb::utf8::first_chars(description, 1000)));
    EXPECT_EQ(tb::utf8::length(m["title"].get<std::string>()), 1000u);
    EXPECT_EQ(m["case_profile"]["case_summary"], description);
    EXPECT_EQ(ok("intake_get_detail", {{"matterId", id}})["matter_scope"]["description"], description);
}

TEST_F(Finalize, RefusalsAreExactAndStoreNothing) {
    const auto matters_before = count("SELECT COUNT(*) FROM matters");
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* error;
    } cases[] = {
        {"no client", [](json& d) { d["clients"] = json::array(); },
         "Validation error: Cannot finalize: At least one client is required"},
        // A description of spaces only is no description: no matter is opened for it.
        {"a description of spaces only", [](json& d) { d["matter_scope"]["description"] = "   "; },
         "Validation error: Cannot finalize: Matter description is required"},
        {"no fee, no date",
         [](json& d) {
             d["fees"]["fee_estimate_eur"] = nullptr;
             d["dates"]["instruction_date"] = nullptr;
         },
         "Validation error: Cannot finalize: Fee estimate is required"},
        {"not reviewed", [](json& d) { d["meta"]["finalize_acknowledged"] = false; },
         "Validation error: Cannot finalize: Review checklist incomplete"},
        {"conflict without override", [](json& d) { d["conflicts"]["acting_both_sides"] = true; },
         "Validation error: Cannot finalize: Review checklist incomplete"},
        {"matter type instead of template", [](json& d) {
             d["meta"]["template_id"] = "remortgage_transfer";
         }, "Validation error: Unknown template"},
        {"no profile", [](json& d) { d["profile_id"] = ""; }, "Validation error: Profile id is required"},
        {"a completion that is no day", [](json& d) { d["dates"]["completion"] = "next Tuesday"; },
         "Validation error: Completion date must be a date (YYYY-MM-DD)"},
        {"an instruction date with a time", [](json& d) { d["dates"]["instruction_date"] = "2026-01-05T09:00"; },
         "Validation error: Instruction date must be a date (YYYY-MM-DD)"},
        {"a date the wizard never sets", [](json& d) { d["dates"]["stamp_duty_due"] = "2026-02-30"; },
         "Validation error: Stamp duty due date must be a date (YYYY-MM-DD)"},
    };
    for (const auto& c : cases) {
        json d = complete_intake();
        c.edit(d);
        EXPECT_EQ(fail("intake_finalize", {{"detail", d}, {"duplicateAcknowledged", false}}), c.error) << c.name;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), matters_before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_matter_data"), 0);
}

// A draft stored with a date that is no day (drafts keep what was typed, and
// an older one may hold such a text) is refused naming the date; the draft
// stays open as it was, and once the date is mended it finalises.
TEST_F(Finalize, ADraftWhoseDateIsNoDayIsRefusedAndKeptToMend) {
    json d = complete_intake();
    d["dates"]["completion"] = "next Tuesday";
    d = ok("intake_save_draft", {{"detail", d}});
    const std::string draft_id = d["draft_id"];
    const std::string written = "SELECT (SELECT COUNT(*) FROM matters) || '|' || (SELECT COUNT(*) FROM matter_activity) "
                                "|| '|' || (SELECT COUNT(*) FROM intake_matter_data) || '|' || "
                                "(SELECT group_concat(status || ':' || data_json) FROM intake_drafts)";
    const std::string before = text(written);
    EXPECT_EQ(fail("intake_finalize", {{"detail", d}, {"duplicateAcknowledged", true}}),
              "Validation error: Completion date must be a date (YYYY-MM-DD)");
    EXPECT_EQ(text(written), before);
    const json kept = ok("intake_get_draft", {{"draftId", draft_id}});
    EXPECT_EQ(kept["dates"]["completion"], "next Tuesday");
    EXPECT_EQ(kept["meta"]["status"], d["meta"]["status"]);
    EXPECT_EQ(ok("intake_list_drafts", {{"profileId", "profile-master"}}).size(), 1u);

    json mended = kept;
    mended["dates"]["completion"] = "2026-03-06";
    const std::string id = finalize(mended)["matter_id"];
    EXPECT_EQ(ok("get_matter", {{"id", id}})["key_dates"]["completion"], "2026-03-06");
}

TEST_F(Finalize, StrongDuplicateNeedsAcknowledgementAndSameIntakeTwiceOpensOneMatter) {
    json first = finalize(complete_intake());
    json second = complete_intake();  // same client and address: score 90
    EXPECT_EQ(fail("intake_finalize", {{"detail", second}, {"duplicateAcknowledged", false}}),
              "Validation error: Possible duplicate matter detected — acknowledge to proceed");
    json r = finalize(second, true);
    EXPECT_NE(r["matter_id"], first["matter_id"]);

    // The wizard's copy finalised again (a double click, a retried request).
    const auto before = count("SELECT COUNT(*) FROM matters");
    json again = finalize(second, true);
    EXPECT_EQ(again["matter_id"], r["matter_id"]);
    EXPECT_EQ(again["reference"], r["reference"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), before);

    // The same address for another client (50), or the same client elsewhere
    // (40), never stops an intake.
    for (const auto& [client, address] : {std::pair{"Ciarán Walsh", "12 Quay Street, Galway"},
                                          std::pair{"Aoife Brennan", "3 Mill Lane, Ennis"}}) {
        ASSERT_EQ(ok("intake_check_duplicates", {{"detail", complete_intake(client, address)}})[0]["similarity_score"],
                  std::string(client) == "Ciarán Walsh" ? 50 : 40);
        EXPECT_EQ(ok("get_matter", {{"id", finalize(complete_intake(client, address))["matter_id"]}})["client_name"],
                  client);
    }
}

// The duplicate check's own failure stops an intake the user has not yet
// cleared, never letting it through unchecked; once the user has chosen to
// go on, the check is not run at all.
TEST_F(Finalize, AFailingDuplicateCheckStopsOnlyAnUnacknowledgedIntake) {
    ok("create_matter", {{"input", {{"title", "Damaged matter"}, {"profile_id", "profile-master"},
                                    {"matter_type", "litigation_general"}}}});
    exec("UPDATE matters SET case_profile_json = CAST(case_profile_json AS BLOB) WHERE title = 'Damaged matter'");
    const json d = complete_intake();
    const std::string err = fail("intake_check_duplicates", {{"detail", d}});
    EXPECT_EQ(fail("intake_finalize", {{"detail", d}, {"duplicateAcknowledged", false}}), err);
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_matter_data"), 0);
    const std::string id = finalize(d, true)["matter_id"];
    EXPECT_EQ(ok("get_matter", {{"id", id}})["title"], "Purchase of 12 Quay Street");
}

TEST_F(Finalize, IsOneTransaction) {
    // The activity log refuses the last write: nothing of the finalising stays.
    exec("CREATE TRIGGER refuse_intake_activity BEFORE INSERT ON matter_activity "
         "WHEN NEW.activity_type = 'intake_completed' BEGIN SELECT RAISE(ABORT, 'activity refused'); END;");
    json d = complete_intake();
    const std::string draft_id = d["draft_id"];
    const auto matters_before = count("SELECT COUNT(*) FROM matters");
    const std::string err = fail("intake_finalize", {{"detail", d}, {"duplicateAcknowledged", false}});
    EXPECT_NE(err.find("activity refused"), std::string::npos) << err;
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), matters_before);
    for (const char* table : {"intake_matter_data", "intake_clients", "sdd_matter_data", "rot_matter_data",
                              "sd_matter_data", "cs_matter_data"})
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    EXPECT_EQ(text("SELECT status FROM intake_drafts WHERE id = '" + draft_id + "'"), "in_progress");
}

TEST_F(Finalize, AFailingDraftWriteDoesNotTurnSuccessIntoAnError) {
    exec("CREATE TRIGGER refuse_draft_update BEFORE UPDATE ON intake_drafts "
         "BEGIN SELECT RAISE(ABORT, 'draft locked'); END;");
    complete_intake_copy_ = complete_intake();
    json r = finalize(complete_intake_copy_);
    ASSERT_TRUE(r.contains("matter_id"));
    EXPECT_EQ(ok("get_matter", {{"id", r["matter_id"]}})["stage"], "instruction");
    EXPECT_EQ(ok("intake_get_detail", {{"matterId", r["matter_id"]}})["meta"]["status"], "finalized");
    // Even with the draft row unmarked, the same intake does not open a second matter.
    const auto before = count("SELECT COUNT(*) FROM matters");
    EXPECT_EQ(finalize(complete_intake_copy_, true)["matter_id"], r["matter_id"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), before);
}

// The draft's own copy is marked finalised with its row: the wizard opened
// again on a finished draft (from the browser's history) saves what it shows,
// and that save must not bring the draft back as one to resume.
TEST_F(Finalize, AFinalisedDraftOpenedAndSavedAgainStaysOutOfTheList) {
    const json d = ok("intake_save_draft", {{"detail", complete_intake()}});
    const std::string id = finalize(d)["matter_id"];
    json again = ok("intake_get_draft", {{"draftId", d["draft_id"]}});
    EXPECT_EQ(again["meta"]["status"], "finalized");
    EXPECT_EQ(again["matter_id"], id);
    again["notes"] = "Typed after finalising";
    ok("intake_save_draft", {{"detail", again}});
    EXPECT_EQ(text("SELECT status FROM intake_drafts WHERE id = '" + d["draft_id"].get<std::string>() + "'"),
              "finalized");
    EXPECT_EQ(ok("intake_list_drafts", {{"profileId", "profile-master"}}), json::array());
}

// The document's layout version and its two times are fixed when it is
// built, never by a save: a draft saved, a version taken and put back,
// finalising and the matter's own saves all carry them as they came, and
// finalising changes nothing else of the document but its matter and status.
TEST_F(Finalize, TheDocumentsVersionAndTimesOutliveEverySaveAndFinalising) {
    json d = complete_intake();
    d["schema_version"] = 2;
    d["created_at"] = "2025-03-01T10:00:00+01:00";
    d["updated_at"] = "2025-06-30T23:59:59.5Z";
    const auto expect_kept = [](const json& doc, const char* where) {
        EXPECT_EQ(doc["schema_version"], 2) << where;
        EXPECT_EQ(doc["created_at"], "2025-03-01T09:00:00Z") << where;
        EXPECT_EQ(doc["updated_at"], "2025-06-30T23:59:59.500Z") << where;
        EXPECT_EQ(doc["profile_id"], "profile-master") << where;
    };
    d = ok("intake_save_draft", {{"detail", d}});
    expect_kept(d, "draft saved");
    const std::string draft_id = d["draft_id"];
    expect_kept(ok("intake_get_draft", {{"draftId", draft_id}}), "draft read");
    const json v = ok("intake_save_version", {{"label", "first"}, {"draftId", draft_id}});
    expect_kept(json::parse(v["snapshot_json"].get<std::string>()), "draft snapshot");
    expect_kept(ok("intake_restore_version", {{"versionId", v["id"]}}), "draft put back");

    const std::string id = finalize(d)["matter_id"];
    json kept = ok("intake_get_detail", {{"matterId", id}});
    json expected = d;
    expected["matter_id"] = id;
    expected["meta"]["status"] = "finalized";
    EXPECT_EQ(kept, expected);
    expect_kept(json::parse(text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id +
                                 "' AND tool_id = 'matter-intake'")),
                "the matter's tool copy");
    kept["notes"] = "Keys with the agent";
    expect_kept(ok("intake_save_detail", {{"detail", kept}}), "matter saved");
    const json mv = ok("intake_save_version", {{"label", "opened"}, {"matterId", id}});
    expect_kept(ok("intake_restore_version", {{"versionId", mv["id"]}}), "matter put back");
    expect_kept(ok("intake_get_detail", {{"matterId", id}}), "matter read");
}

// A draft id no draft row holds (a caller's own, or a draft never stored)
// still finalises; the draft kept for it is a finished one, marked with its
// matter, never an open draft to resume for an intake that is now a matter.
TEST_F(Finalize, ADraftIdNeverStoredLeavesNoDraftToResume) {
    json d = complete_intake();
    d["draft_id"] = "draft-never-stored";
    const std::string id = finalize(d)["matter_id"];
    EXPECT_EQ(text("SELECT status || ' ' || finalized_matter_id FROM intake_drafts WHERE id = 'draft-never-stored'"),
              "finalized " + id);
    json open = ok("intake_list_drafts", {{"profileId", "profile-master"}});
    for (const auto& row : open) EXPECT_NE(row["id"], "draft-never-stored");
    EXPECT_EQ(finalize(d)["matter_id"], id);
}

TEST_F(Finalize, ARememberedClientThatCannotBeReadIsNotRememberedASecondTime) {
    finalize(complete_intake("Aoife Brennan", "1 Main Street, Cork"));
    ASSERT_EQ(count("SELECT COUNT(*) FROM intake_clients"), 1);
    // The directory row's id no longer reads as text: looking the client up fails.
    exec("UPDATE intake_clients SET id = CAST(id AS BLOB), email = 'kept@example.ie'");
    json r = finalize(complete_intake("Aoife Brennan", "12 Quay Street, Galway"), true);
    // The matter is opened; the directory, a convenience, is left as it was.
    EXPECT_EQ(ok("get_matter", {{"id", r["matter_id"]}})["client_name"], "Aoife Brennan");
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_clients"), 1);
    EXPECT_EQ(text("SELECT email FROM intake_clients"), "kept@example.ie");
}

TEST_F(Finalize, TemplatesWithoutRulesAndWithoutProperty) {
    json d = new_draft("remortgage");
    json c = complete_intake();
    c["meta"]["template_id"] = "remortgage";
    c["matter_scope"] = d["matter_scope"];
    c["matter_scope"]["description"] = "Switch lender";
    c["property"]["is_commercial"] = true;
    json r = finalize(c);
    EXPECT_EQ(r["propagation_manifest"], json::parse(R"J([
        {"tool_id":"pra-builder","fields_prefilled":[],"status":"skipped"},
        {"tool_id":"stamp-duty","fields_prefilled":["input.consideration","input.property_class"],"status":"ok"},
        {"tool_id":"closing-statement","fields_prefilled":["meta.property_address","purchase.price"],"status":"ok"}])J"));
    json sd = json::parse(text("SELECT data_json FROM sd_matter_data WHERE matter_id = '" + r["matter_id"].get<std::string>() + "'"));
    EXPECT_EQ(sd["scenarios"][0]["input"]["property_class"], "non_residential");

    json lit = complete_intake("Róisín Doyle", "");
    lit["meta"]["template_id"] = "litigation";
    lit["property"] = nullptr;
    lit["matter_scope"]["description"] = "   ";
    lit["clients"] = json::array();
    lit["clients"].push_back({{"id", "x"}, {"client_type", "individual"}, {"display_name", "Róisín Doyle"},
                              {"is_repeat_client", false}});
    // The description becomes the title as typed, its spaces and line break kept.
    lit["matter_scope"]["description"] = " Claim\nfor damages ";
    json lr = finalize(lit);
    EXPECT_EQ(lr["propagation_manifest"], json::array());
    const json lm = ok("get_matter", {{"id", lr["matter_id"]}});
    EXPECT_EQ(lm["matter_type"], "litigation_general");
    EXPECT_EQ(lm["title"], " Claim\nfor damages ");
    EXPECT_EQ(lm["case_profile"]["case_summary"], " Claim\nfor damages ");
}

// Finalising takes its template from the built-in catalogue: a stored
// template row, changed or added, neither renames, retypes nor re-tools the
// matter, and a template only stored is unknown.
TEST_F(Finalize, TheTemplateIsTheBuiltInOneWhateverTheStoredRowsSay) {
    exec("UPDATE intake_templates SET label = 'Stored label', matter_type = 'probate', primary_tool_id = 'stamp-duty', "
         "default_tool_ids_json = '[\"stamp-duty\"]' WHERE id = 'litigation'");
    exec("CREATE TEMP TABLE stored_template AS SELECT * FROM intake_templates WHERE id = 'litigation'; "
         "UPDATE stored_template SET id = 'stored_only', sort_order = 99; "
         "INSERT INTO intake_templates SELECT * FROM stored_template;");
    json d = complete_intake();
    d["meta"]["template_id"] = "litigation";
    d["property"] = nullptr;
    d["matter_scope"]["description"] = "Claim for damages";
    const json r = finalize(d);
    EXPECT_EQ(r["propagation_manifest"], json::array());
    const json m = ok("get_matter", {{"id", r["matter_id"]}});
    EXPECT_EQ(m["matter_type"], "litigation_general");
    EXPECT_EQ(m["primary_tool_id"], "matter-intake");

    json stored = complete_intake("Róisín Doyle", "");
    stored["meta"]["template_id"] = "stored_only";
    stored["property"] = nullptr;
    EXPECT_EQ(fail("intake_finalize", {{"detail", stored}, {"duplicateAcknowledged", true}}),
              "Validation error: Unknown template");
}

// The case profile as the intake stands, before any evaluation rule can stop
// an intake: no clients, a property block with an empty address, and the
// first party whose role names a solicitor having no firm.
TEST(IntakeCaseProfile, TakesTheIntakesFirstPartiesAndItsPropertyAsTheyStand) {
    using namespace tb::intake;
    IntakeDetail d = new_intake_document("d1", "p1", "residential_sale");
    d.property = PropertyBlock{};
    d.opposing_parties = {PartyBlock{"Úna Ní Bhriain", "VENDOR'S SOLICITOR", std::nullopt, "una@firm.ie", std::nullopt},
                          PartyBlock{"Later Firm", "Solicitor", "Firm L", "l@firm.ie", std::nullopt}};
    const IntakeEvaluation e = intake_evaluate(d);
    const tb::matter::CaseProfile p = case_profile_from_intake(d, e);
    EXPECT_EQ(p.purchaser_name, std::optional<std::string>(""));  // empty, not none
    EXPECT_EQ(p.client_email, std::nullopt);
    EXPECT_EQ(p.client_type, std::nullopt);
    EXPECT_EQ(p.property_address, std::optional<std::string>(""));
    EXPECT_TRUE(p.folios.empty());
    EXPECT_EQ(p.purchase_price, std::nullopt);
    EXPECT_EQ(p.vendor_name, "Úna Ní Bhriain");  // the role is read lower-cased
    EXPECT_EQ(p.vendor_solicitor, std::nullopt);  // the first solicitor party has no firm
    EXPECT_EQ(p.vendor_solicitor_email, "una@firm.ie");
    EXPECT_EQ(p.opposing_party, "Úna Ní Bhriain");
    EXPECT_EQ(p.estate_agent, std::nullopt);
    EXPECT_EQ(p.case_subject, "Residential Sale");
    EXPECT_EQ(p.transaction_role, "Residential Sale");
    EXPECT_EQ(p.conflict_check_status, "pending");
    EXPECT_EQ(p.aml_risk_level, std::string(tb::json::enum_name(e.score)));
    EXPECT_EQ(p.intake_risk_score, std::to_string(e.numeric_score));

    d.property.reset();
    EXPECT_EQ(case_profile_from_intake(d, e).property_address, std::nullopt);
}

// The other side is the first party whatever its role; the vendor is the first
// party whose role names one, which need not be the same party.
TEST(IntakeCaseProfile, TheVendorIsTheFirstPartyCalledOneAndTheOtherSideTheFirstParty) {
    using namespace tb::intake;
    IntakeDetail d = new_intake_document("d1", "p1", "residential_sale");
    d.opposing_parties = {PartyBlock{"Pól Ó Dónaill", "Purchaser", std::nullopt, "pol@mail.ie", std::nullopt},
                          PartyBlock{"Máire Kelly", "VENDOR", std::nullopt, std::nullopt, std::nullopt}};
    const tb::matter::CaseProfile p = case_profile_from_intake(d, intake_evaluate(d));
    EXPECT_EQ(p.vendor_name, "Máire Kelly");
    EXPECT_EQ(p.opposing_party, "Pól Ó Dónaill");
    EXPECT_EQ(p.other_party_contact, "pol@mail.ie");
    EXPECT_EQ(p.vendor_solicitor, std::nullopt);
}

// The profile keeps the client type, the risk level and the conflict status
// by their names lower-cased, and the score as decimal text, a negative one
// with its minus sign.
TEST(IntakeCaseProfile, NamesItsKindsLowerCasedAndTheScoreAsDecimalText) {
    using namespace tb::intake;
    struct Case {
        ClientType client_type;
        RiskScore score;
        std::int32_t numeric_score;
        ConflictStatus status;
        const char* client_type_name;
        const char* risk;
        const char* score_text;
        const char* conflict;
    } cases[] = {
        {ClientType::individual, RiskScore::low, 0, ConflictStatus::pending, "individual", "low", "0", "pending"},
        {ClientType::company, RiskScore::medium, 45, ConflictStatus::clear, "company", "medium", "45", "clear"},
        {ClientType::joint, RiskScore::high, 120, ConflictStatus::flagged, "joint", "high", "120", "flagged"},
        {ClientType::company, RiskScore::low, -7, ConflictStatus::confirmed, "company", "low", "-7", "confirmed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score_text);
        IntakeDetail d = new_intake_document("d1", "p1", "residential_purchase");
        ClientBlock client;
        client.display_name = "Clann Uí Néill";
        client.client_type = c.client_type;
        d.clients.push_back(client);
        d.conflicts.status = c.status;
        IntakeEvaluation e;
        e.score = c.score;
        e.numeric_score = c.numeric_score;
        const tb::matter::CaseProfile p = case_profile_from_intake(d, e);
        EXPECT_EQ(p.client_type, std::optional<std::string>(c.client_type_name));
        EXPECT_EQ(p.aml_risk_level, std::optional<std::string>(c.risk));
        EXPECT_EQ(p.intake_risk_score, std::optional<std::string>(c.score_text));
        EXPECT_EQ(p.conflict_check_status, std::optional<std::string>(c.conflict));
    }
}

// The title and client name a new matter takes from its intake. A blank
// description cannot pass the evaluation, so the template's label is the
// title's last resort, never reached by a complete intake.
TEST(IntakeMatterTitle, TheDescriptionAsTypedOrTheTemplatesLabelAndTheClient) {
    using namespace tb::intake;
    struct Case {
        const char* description;
        std::vector<std::string> clients;
        const char* template_id;
        const char* title;
        const char* client_name;
    } cases[] = {
        {"  Purchase of 12 Quay Street ", {"Aoife Brennan"}, "residential_purchase", "  Purchase of 12 Quay Street ",
         "Aoife Brennan"},
        {"Sale of 4 Dock Road\nVacant possession", {"Seán Brennan"}, "residential_sale",
         "Sale of 4 Dock Road\nVacant possession", "Seán Brennan"},
        {"   ", {}, "residential_sale", "Residential Sale — New Matter", "New Matter"},
        {"", {"Róisín Doyle", "Seán Brennan"}, "litigation", "Litigation (General) — Róisín Doyle", "Róisín Doyle"},
        {"\xC2\xA0\xE2\x80\x83\t\n", {"Úna Ní Bhriain"}, "family_law", "Family Law — Úna Ní Bhriain",
         "Úna Ní Bhriain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.template_id);
        IntakeDetail d = new_intake_document("d1", "p1", c.template_id);
        d.matter_scope.description = c.description;
        for (const auto& name : c.clients) {
            ClientBlock client;
            client.display_name = name;
            d.clients.push_back(client);
        }
        const auto tmpl = find_intake_template(c.template_id);
        ASSERT_TRUE(tmpl);
        EXPECT_EQ(intake_matter_title(d, *tmpl), c.title);
        EXPECT_EQ(intake_client_name(d), c.client_name);
    }
}

}  // namespace
}  // namespace tbtest
