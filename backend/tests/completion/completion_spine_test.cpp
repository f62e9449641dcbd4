// The completion dashboard and its setters through the dispatcher: stages
// moving with what the tools hold, the user's answers against the
// suggestions, refused keys, readiness and the chained matters.
#include <algorithm>
#include <optional>

#include "completion/completion_fixture.hpp"
#include "services/completion/readiness_facts.hpp"
#include "services/matter_autofill/tool_rows.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using Completion = CompletionFixture;

// The order in which the dashboard lists its stages: alphabetical by key, not the order in which a
// matter passes through them.
const json kStageOrder = {"closed",          "completion",   "contract", "funds_in",    "instructed",  "lender",
                          "post_completion", "registration", "requisitions", "searches", "undertakings"};

TEST_F(Completion, AFreshMatterIsInstructedAndNothingElse) {
    struct Case {
        json client;
        std::string instructed;
    };
    // A name of blanks counts as no name at all, so it gives red just as null does. Red and not
    // pending is the status for a missing client.
    for (const Case& c : {Case{"Aoife Brennan", "green"}, Case{"   ", "red"}, Case{nullptr, "red"}}) {
        json extra = json::object();
        if (!c.client.is_null()) extra["client_name"] = c.client;
        // `matter` fills in a client name by default, so the null case creates an ordinary matter
        // first and then empties the column directly.
        const std::string id = c.client.is_null() ? [&] {
            std::string m = matter();
            exec("UPDATE matters SET client_name = NULL WHERE id = '" + m + "'");
            return m;
        }()
                                                  : matter(extra);
        json d = dashboard(id);
        SCOPED_TRACE(c.client.dump());
        json keys = json::array();
        for (const auto& s : d["stages"]) {
            keys.push_back(s["stage_key"]);
            EXPECT_EQ(s["status"], s["stage_key"] == "instructed" ? c.instructed : "pending") << s["stage_key"];
            // With no answer from the user, the status shown is the engine's own.
            EXPECT_EQ(s["status"], s["auto_status"]);
            EXPECT_NULL_MEMBER(s, "manual_status");
        }
        EXPECT_EQ(keys, kStageOrder);
        EXPECT_EQ(stage(d, "post_completion")["label"], "Post-completion");
        ASSERT_EQ(d["funds_checks"].size(), 5u);
        // On a fresh matter no tool holds anything, so the suggestions are false too, and
        // `user_set` tells that false apart from a "no" given by the user.
        for (const auto& f : d["funds_checks"]) {
            EXPECT_EQ(f["met"], false) << f["check_key"];
            EXPECT_EQ(f["auto_met"], false);
            EXPECT_EQ(f["user_set"], false);
        }
        EXPECT_EQ(d["cot_items"].size(), 7u);
        EXPECT_EQ(d["cot_items"][0]["label"], "Title investigation complete");
        EXPECT_EQ(d["funds_all_met"], false);
        EXPECT_EQ(d["cot_all_complete"], false);
        EXPECT_EQ(d["ready_for_completion"], false);
        EXPECT_EQ(d["chain_matters"], json::array());
    }
    EXPECT_EQ(fail("completion_get_dashboard", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
    // The refusal comes before the default rows are made, so asking for an unknown matter leaves
    // no stage rows behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_completion_stages WHERE matter_id = 'nope'"), 0);
}

// Each case starts from a new matter, does one thing through the tools' own commands or store, and
// then reads the dashboard. Only the stages and checks named in the case are compared, so a stage
// that must stay put has to be listed as pending.
TEST_F(Completion, StagesMoveWithWhatTheToolsHoldInTheirOwnStores) {
    struct Case {
        std::string name;
        std::function<void(const std::string&)> act;
        std::map<std::string, std::string> stages;
        std::map<std::string, bool> suggested;
    };
    // Sets every search to `not_required` and then, if a status is given, puts it on the first
    // one. A null `first_status` therefore means a saved document in which no search has come
    // back.
    auto searches = [&](const std::string& id, const char* first_status) {
        json d = ok("sdd_get_detail", {{"matterId", id}});
        for (auto& s : d["searches"]) s["status"] = "not_required";
        if (first_status) d["searches"][0]["status"] = first_status;
        ok("sdd_save_detail", {{"detail", d}});
    };
    const std::vector<Case> cases = {
        {"searches document, none back", [&](const std::string& id) { searches(id, nullptr); },
         {{"searches", "amber"}}, {}},
        {"searches document, one received", [&](const std::string& id) { searches(id, "received"); },
         {{"searches", "green"}}, {}},
        {"two documents", [&](const std::string& id) {
             // Two uploads are one short of what moves `post_completion`; the next case adds the
             // third and gets amber, so the pair fixes the threshold at three.
             upload(id, "a.txt", "a");
             upload(id, "b.txt", "b");
         },
         {{"post_completion", "pending"}}, {}},
        {"three documents", [&](const std::string& id) {
             for (const char* n : {"a.txt", "b.txt", "c.txt"}) upload(id, n, n);
         },
         {{"post_completion", "amber"}}, {}},
        {"closing statement with a completion date and a lender", [&](const std::string& id) {
             // The lender is a single space, and the case expects both the lender stage and the
             // drawdown suggestion to count it as present. A blank client name, by contrast,
             // counts as missing.
             update(id, {{"key_dates", {{"completion", "2026-03-05"}}}, {"case_profile", {{"lender", " "}, {"folios", json::array()}}}});
             ok("cs_save_detail", {{"detail", ok("cs_get_detail", {{"matterId", id}})}});
         },
         {{"funds_in", "amber"}, {"completion", "amber"}, {"lender", "amber"}},
         {{"purchase_money_received", true}, {"stamp_duty_funds", true}, {"lender_drawdown", true},
          {"search_fees", false}}},
        {"contract kept in the shared tool-data store", [&](const std::string& id) {
             // An empty object is enough: the contract stage looks at whether a readable copy is
             // kept, not at what is in it.
             ok("upsert_tool_data",
                {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"}, {"data_json", "{}"}}}});
         },
         {{"contract", "amber"}}, {}},
        // A copy that does not read as JSON tells nothing; one that reads
        // counts whatever it holds.
        {"contract and statement copies that do not read", [&](const std::string& id) {
             update(id, {{"key_dates", {{"completion", "2026-03-05"}}}});
             // The text breaks off inside a list, so it is not valid JSON. The completion date is
             // set all the same, so completion staying pending is due to the unreadable statement
             // and not to a missing date.
             for (const char* tool : {"contract-for-sale", "closing-statement"})
                 ok("upsert_tool_data",
                    {{"input", {{"matter_id", id}, {"tool_id", tool}, {"data_json", "{\"buyers\": ["}}}});
         },
         {{"contract", "pending"}, {"funds_in", "pending"}, {"completion", "pending"}},
         {{"purchase_money_received", false}, {"stamp_duty_funds", false}}},
        {"statement copy holding a bare list", [&](const std::string& id) {
             update(id, {{"key_dates", {{"completion", "2026-03-05"}}}});
             // A list is not the shape of a statement, but it reads as JSON, so the same stages
             // and suggestions move as with a saved statement.
             ok("upsert_tool_data",
                {{"input", {{"matter_id", id}, {"tool_id", "closing-statement"}, {"data_json", "[]"}}}});
         },
         {{"funds_in", "amber"}, {"completion", "amber"}},
         {{"purchase_money_received", true}, {"stamp_duty_funds", true}}},
        {"undertakings given", [&](const std::string& id) { ok("ur_load_sample_data", {{"matterId", id}}); },
         {{"undertakings", "amber"}}, {{"undertaking_release", true}}},
        {"one undertaking created, the register's page never opened", [&](const std::string& id) {
             // Creates one undertaking straight away, without the register's sample data or page.
             // The undertakings stage must count the undertaking itself and not depend on the
             // register having a record for the matter.
             ok("ur_create_undertaking",
                {{"undertaking", {{"id", ""}, {"matter_id", id}, {"title", "Discharge the mortgage"},
                                  {"description", ""}, {"category", "general"}, {"direction", "given"},
                                  {"status", "active"}, {"priority", "normal"}, {"risk_level", "medium"},
                                  {"source_tool", "manual"}, {"chase_required", false}, {"sort_order", 0},
                                  {"created_at", "2026-03-01T10:00:00+00:00"},
                                  {"updated_at", "2026-03-01T10:00:00+00:00"}}}});
             // Guards the case's own premise: if creating an undertaking also made this record,
             // the case would no longer test what its name says.
             EXPECT_EQ(count("SELECT COUNT(*) FROM ur_matter_meta WHERE matter_id = '" + id + "'"), 0)
                 << "the case is one without the register's own record";
         },
         {{"undertakings", "amber"}}, {{"undertaking_release", true}}},
        {"requisitions raised", [&](const std::string& id) { ok("rot_load_sample_data", {{"matterId", id}}); },
         {{"requisitions", "amber"}, {"registration", "pending"}}, {}},
        // The lender named on the requisitions alone puts the lender stage
        // under way; the drawdown still waits for the matter's own lender.
        {"requisitions naming the lender, the matter none", [&](const std::string& id) {
             // The matter's own case profile is left without a lender. The requisitions stage
             // stays pending as well, since naming a lender raises no requisition.
             ok("rot_apply_lender_bank", {{"matterId", id}, {"lenderId", "aib"}});
         },
         {{"lender", "amber"}, {"requisitions", "pending"}}, {{"lender_drawdown", false}}},
        {"land registry application opened, nothing saved", [&](const std::string& id) {
             ok("attach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", "pra-builder"}}}});
             // Reading the detail without saving it must not count as work on the application, so
             // registration stays pending. The next case makes the same two calls and then saves.
             ok("pra_get_detail", {{"matterId", id}});
         },
         {{"registration", "pending"}}, {}},
        {"land registry application saved", [&](const std::string& id) {
             ok("attach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", "pra-builder"}}}});
             json d = ok("pra_get_detail", {{"matterId", id}});
             // The edit is followed by a save, and that moves registration to amber. Requisitions
             // stay pending, so the two stages do not share this fact.
             d["matter"]["description"] = "Transfer of the whole of folio DN12345F";
             ok("pra_save_detail", {{"detail", d}});
         },
         {{"registration", "amber"}, {"requisitions", "pending"}}, {}},
        {"matter completed", [&](const std::string& id) { update(id, {{"status", "completed"}}); },
         {{"closed", "green"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new matter each time keeps one case's uploads and saves from counting in the next.
        const std::string id = matter();
        c.act(id);
        json d = dashboard(id);
        for (const auto& [key, status] : c.stages) EXPECT_EQ(stage(d, key)["status"], status) << key;
        for (const auto& [key, met] : c.suggested) {
            // Nobody has answered a check in these cases, so `met` has to equal the suggestion;
            // both are compared to catch one moving without the other.
            EXPECT_EQ(check(d, key)["auto_met"], met) << key;
            EXPECT_EQ(check(d, key)["met"], met) << key;
        }
    }
}

// Today is fixed at 1 March 2026, so 5 March gives 4, the day itself 0, and 28 February -1,
// because 2026 is not a leap year. Days past completion are negative and not cut off at zero.
TEST_F(Completion, DaysToCompletionCountFromTodayInUtc) {
    struct Case {
        json completion;
        json days;
    };
    // Month and day may lack their leading zero, so "2026-3-5" also gives 4. A day-first date or
    // one with a time after it gives no count at all, rather than a wrong one.
    for (const Case& c : {Case{"2026-03-05", 4}, Case{"2026-03-01", 0}, Case{"2026-02-28", -1},
                          Case{"2026-3-5", 4},
                          Case{"05/03/2026", nullptr}, Case{"2026-03-05T10:00", nullptr}, Case{nullptr, nullptr}}) {
        const std::string id = matter();
        // Texts no save takes now are still read from what an older version stored.
        if (!c.completion.is_null())
            exec("UPDATE matters SET key_dates_json = json_object('completion', ?1) WHERE id = ?2",
                 c.completion.get<std::string>(), id);
        json d = dashboard(id);
        // The stored text comes back unchanged even where no day count could be made from it.
        EXPECT_EQ(d["completion_date"], c.completion);
        EXPECT_EQ(d["days_to_completion"], c.days) << c.completion;
    }
}

TEST_F(Completion, AStageSetByTheUserWinsUntilCleared) {
    const std::string id = matter();  // never computed: the first set counts
    json d = ok("completion_set_stage",
                {{"input", {{"matter_id", id}, {"stage_key", "searches"}, {"status", "green"}, {"note", "all in"}}}});
    // The status shown is the user's, while `auto_status` keeps the engine's own view beside it,
    // so that clearing the answer has something to fall back on.
    EXPECT_EQ(stage(d, "searches")["status"], "green");
    EXPECT_EQ(stage(d, "searches")["manual_status"], "green");
    EXPECT_EQ(stage(d, "searches")["auto_status"], "pending");
    EXPECT_EQ(stage(d, "searches")["note"], "all in");

    struct Refused {
        json input;
        std::string error;
    };
    // One case for each thing that can be wrong: the status, the stage key and the matter. Each is
    // refused with its own message and must leave the stored stages as they were.
    for (const Refused& r : {
             Refused{{{"matter_id", id}, {"stage_key", "searches"}, {"status", "blue"}},
                     "Validation error: Unknown stage status: blue (expected pending, amber, green or red)"},
             Refused{{{"matter_id", id}, {"stage_key", "valuation"}, {"status", "green"}},
                     "Validation error: Unknown completion stage: valuation"},
             Refused{{{"matter_id", "nope"}, {"stage_key", "searches"}, {"status", "green"}},
                     "Not found: Matter not found: nope"},
         }) {
        // The snapshot includes `updated_at`, so a row written again with the same values would
        // show up as well, not only a changed status.
        const std::string before = text("SELECT group_concat(stage_key || status || coalesce(manual_status, '-') || "
                                        "updated_at) FROM matter_completion_stages");
        EXPECT_EQ(fail("completion_set_stage", {{"input", r.input}}), r.error);
        EXPECT_EQ(text("SELECT group_concat(stage_key || status || coalesce(manual_status, '-') || updated_at) "
                       "FROM matter_completion_stages"),
                  before);
    }
    // The refused key must not have been stored as a new stage row either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_completion_stages WHERE stage_key = 'valuation'"), 0);

    // Cleared: the automatic status shows again, the note stays.
    d = ok("completion_set_stage", {{"input", {{"matter_id", id}, {"stage_key", "searches"}, {"status", nullptr}}}});
    // A null status withdraws the user's answer. The call left the note out, and a note left out
    // is kept.
    EXPECT_EQ(stage(d, "searches")["status"], "pending");
    EXPECT_NULL_MEMBER(stage(d, "searches"), "manual_status");
    EXPECT_EQ(stage(d, "searches")["note"], "all in");
    // The array gives its values by position: matter, stage, status, note. The status is null
    // again, so only the note changes.
    d = ok("completion_set_stage",
           {{"input", json::array({id, "searches", nullptr, ""})}});  // the array form; "" clears the note
    EXPECT_EQ(stage(d, "searches")["note"], "");
}

// The store only records the user's choice: a status cleared leaves "pending"
// stored, whatever the engine computed last, and the recomputation every
// command runs afterwards brings the engine's status back.
TEST_F(Completion, AClearedStageStaysPendingUntilTheEngineWritesAgain) {
    const std::string id = matter();
    ok("completion_set_stage", {{"input", {{"matter_id", id}, {"stage_key", "instructed"}, {"status", "red"}}}});
    // Shows the row as status, automatic status, manual status and note, with "-" for null, so one
    // comparison covers all four. "red/green/red/" is the user's red over the engine's green, with
    // an empty note.
    const std::string row =
        "SELECT status || '/' || coalesce(auto_status, '-') || '/' || coalesce(manual_status, '-') || '/' || note "
        "FROM matter_completion_stages WHERE stage_key = 'instructed'";
    EXPECT_EQ(text(row), "red/green/red/");
    {
        // The inner block lets the database handle go before the dashboard command further down
        // has to use the database itself.
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        // Calls the store directly and not through the dispatcher, so no recomputation follows and
        // the row can be seen as the store alone leaves it.
        auto r = tb::completion::set_stage_manual_status(db.value().conn(), id, "instructed", std::nullopt, "asked");
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    // The status falls to pending although `auto_status` still says green: the store does not copy
    // one into the other. The dashboard read below recomputes and brings green back.
    EXPECT_EQ(text(row), "pending/green/-/asked");
    EXPECT_EQ(stage(dashboard(id), "instructed")["status"], "green");
}

// The engine's own status follows the tools under a status the user set, and
// every reading writes the engine's values afresh, changed or not.
TEST_F(Completion, EachReadingRewritesTheEnginesValuesUnderTheUsersStatus) {
    const std::string id = matter();
    ok("completion_set_stage", {{"input", {{"matter_id", id}, {"stage_key", "contract"}, {"status", "red"}}}});
    // Gives the engine a reason to move its own value to amber while the user's red is in force.
    ok("upsert_tool_data", {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"}, {"data_json", "{}"}}}});
    // A date that no run can write, used as a mark: a row that still carries it after the reading
    // was not rewritten.
    const std::string old = "2000-01-01T00:00:00Z";
    for (const char* table : {"matter_completion_stages", "completion_funds_checks"})
        exec(std::string("UPDATE ") + table + " SET updated_at = ?1 WHERE matter_id = ?2", old, id);
    const json d = dashboard(id);
    // The engine's value moved from pending to amber underneath, while the status shown and the
    // manual one both stay red.
    EXPECT_EQ(stage(d, "contract")["auto_status"], "amber");
    EXPECT_EQ(stage(d, "contract")["status"], "red");
    EXPECT_EQ(stage(d, "contract")["manual_status"], "red");
    for (const char* table : {"matter_completion_stages", "completion_funds_checks"})
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE matter_id = '" + id +
                        "' AND updated_at = '" + old + "'"),
                  0)
            << table;
}

TEST_F(Completion, AMalformedInputIsRefusedNamingWhatIsWrongAndWritesNothing) {
    const std::string id = matter();
    // Reading once creates the default rows, so the snapshots below have something in them to
    // compare.
    ok("completion_get_dashboard", {{"matterId", id}});
    struct Malformed {
        const char* command;
        json input;
        std::vector<std::string> words;  // each in the refusal
    };
    for (const Malformed& m : {
             // The check must be answered outright: leaving `met` out is an error naming the
             // field, not a way to say false or to clear an answer.
             Malformed{"completion_set_funds_check", {{"matter_id", id}, {"check_key", "search_fees"}},
                       {"input", "completion_set_funds_check", "missing field `met`"}},
             Malformed{"completion_set_funds_check",
                       {{"matter_id", id}, {"check_key", "search_fees"}, {"met", "yes"}},
                       {"input", "invalid type"}},
             Malformed{"completion_set_cot_item", json::array({id, "planning_ber", true}),
                       {"input", "invalid length 3, expected struct SetCotItemInput with 4 elements"}},
             Malformed{"completion_set_stage", json::array({id, "searches", "green", nullptr, nullptr}),
                       {"input", "invalid length 5"}},
             Malformed{"completion_set_stage", {{"stage_key", "searches"}, {"status", "green"}},
                       {"input", "missing field `matter_id`"}},
         }) {
        // All three tables are taken together, so a refused command that touched any of them would
        // be noticed, including one that only renewed `updated_at`.
        const std::string before =
            text("SELECT group_concat(status || coalesce(manual_status, '-') || updated_at) FROM "
                 "matter_completion_stages") +
            text("SELECT group_concat(met || updated_at) FROM completion_funds_checks") +
            text("SELECT group_concat(completed || note || updated_at) FROM cot_checklist_items");
        const std::string error = fail(m.command, {{"input", m.input}});
        // Only fragments are looked for, so the wording around them may change as long as the
        // input, the command or the field is still named.
        for (const auto& w : m.words) EXPECT_NE(error.find(w), std::string::npos) << m.command << ": " << error;
        EXPECT_EQ(text("SELECT group_concat(status || coalesce(manual_status, '-') || updated_at) FROM "
                       "matter_completion_stages") +
                      text("SELECT group_concat(met || updated_at) FROM completion_funds_checks") +
                      text("SELECT group_concat(completed || note || updated_at) FROM cot_checklist_items"),
                  before)
            << m.command;
    }
    // Members beyond the record's are passed over.
    json d = ok("completion_set_cot_item",
                {{"input", {{"matter_id", id}, {"item_key", "planning_ber"}, {"completed", true}, {"by", "me"}}}});
    // `planning_ber` is the second item of the checklist. The tick went through although the input
    // also held the unknown member `by`.
    EXPECT_EQ(d["cot_items"][1]["completed"], true);
}

TEST_F(Completion, AFundsCheckTheUserAnsweredWinsOverTheSuggestion) {
    const std::string id = matter();
    ok("cs_save_detail", {{"detail", ok("cs_get_detail", {{"matterId", id}})}});  // suggests money and duty
    // The saved statement suggests both the purchase money and the stamp duty, so each is met
    // without an answer from the user.
    json d = dashboard(id);
    EXPECT_EQ(check(d, "stamp_duty_funds")["met"], true);
    EXPECT_EQ(check(d, "stamp_duty_funds")["user_set"], false);

    d = ok("completion_set_funds_check",
           {{"input", {{"matter_id", id}, {"check_key", "stamp_duty_funds"}, {"met", false}}}});
    // A "no" from the user beats a suggestion that says yes. `user_set` is what makes this false
    // an answer, where otherwise the suggestion would show through.
    EXPECT_EQ(check(d, "stamp_duty_funds")["met"], false);
    EXPECT_EQ(check(d, "stamp_duty_funds")["auto_met"], true);
    EXPECT_EQ(check(d, "stamp_duty_funds")["user_set"], true);
    EXPECT_EQ(check(d, "purchase_money_received")["met"], true);  // untouched: still the suggestion
    EXPECT_EQ(check(d, "purchase_money_received")["user_set"], false);
    // One check answered with "no" is enough to break the total, whatever its suggestion says.
    EXPECT_EQ(d["funds_all_met"], false);

    EXPECT_EQ(fail("completion_set_funds_check",
                   {{"input", {{"matter_id", id}, {"check_key", "deposit"}, {"met", true}}}}),
              "Validation error: Unknown funds check: deposit");
    const std::string missing = fail("completion_set_funds_check",
                                     {{"input", {{"matter_id", id}, {"check_key", "search_fees"}}}});
    EXPECT_NE(missing.find("input"), std::string::npos) << missing;
    EXPECT_NE(missing.find("met"), std::string::npos) << missing;
    // Only the one accepted answer is marked as the user's: neither refused command, nor the
    // recomputation after an accepted one, sets the flag.
    EXPECT_EQ(count("SELECT COUNT(*) FROM completion_funds_checks WHERE user_set = 1"), 1);
}

TEST_F(Completion, ReadinessNeedsTheFundsAndThreeStagesButNotTheChecklist) {
    const std::string id = matter();
    // These five keys are all the funds checks there are, answered by hand here so that the cases
    // below depend on the stages alone.
    for (const char* key : {"purchase_money_received", "stamp_duty_funds", "search_fees", "undertaking_release",
                            "lender_drawdown"})
        ok("completion_set_funds_check", {{"input", {{"matter_id", id}, {"check_key", key}, {"met", true}}}});
    struct Case {
        std::string funds_in, undertakings, completion;
        bool ready;
    };
    // Funds in must be green, while amber will do for undertakings and completion. In the second
    // case a pending completion holds the matter back. In the third a red `funds_in` does so
    // although the other two are green and all checks are met.
    for (const Case& c : {Case{"green", "amber", "amber", true}, Case{"green", "amber", "pending", false},
                          Case{"red", "green", "green", false}}) {
        json d;
        // Each setter returns the whole dashboard, so after the loop `d` is the picture with all
        // three statuses in place.
        for (const auto& [key, status] : {std::pair{"funds_in", c.funds_in}, std::pair{"undertakings", c.undertakings},
                                          std::pair{"completion", c.completion}})
            d = ok("completion_set_stage",
                   {{"input", {{"matter_id", id}, {"stage_key", key}, {"status", status}}}});
        EXPECT_EQ(d["funds_all_met"], true);
        EXPECT_EQ(d["ready_for_completion"], c.ready) << c.funds_in << c.undertakings << c.completion;
        EXPECT_EQ(d["cot_all_complete"], false);
    }

    // The stages stay as the last case left them, with `funds_in` at red. Ticking the whole
    // checklist therefore completes the checklist but does not make the matter ready, just as an
    // empty checklist did not stop the first case.
    json d;
    for (const char* key : {"title_investigation", "planning_ber", "rot_replies", "lender_requirements",
                            "encumbrances", "insurance_possession", "solicitor_certification"})
        d = ok("completion_set_cot_item",
               {{"input", {{"matter_id", id}, {"item_key", key}, {"completed", true}, {"note", "seen"}}}});
    EXPECT_EQ(d["cot_all_complete"], true);
    EXPECT_EQ(d["ready_for_completion"], false);  // completion is still red from the last case
    // Sent without a note, so "seen" from the loop above has to survive. The call after it sends
    // an empty note, which does clear it.
    d = ok("completion_set_cot_item", {{"input", {{"matter_id", id}, {"item_key", "planning_ber"}, {"completed", true}}}});
    EXPECT_EQ(d["cot_items"][1]["note"], "seen");
    d = ok("completion_set_cot_item",
           {{"input", {{"matter_id", id}, {"item_key", "planning_ber"}, {"completed", true}, {"note", ""}}}});
    EXPECT_EQ(d["cot_items"][1]["note"], "");
    EXPECT_EQ(fail("completion_set_cot_item",
                   {{"input", {{"matter_id", id}, {"item_key", "survey"}, {"completed", true}}}}),
              "Validation error: Unknown checklist item: survey");
}

TEST_F(Completion, ChainedMattersShowTheirGreenStages) {
    const std::string id = matter();
    const std::string sale = matter({{"title", "Sale of 3 Elm Rd"}, {"reference", "QB/9"}});
    const std::string other = matter({{"title", "Unrelated"}});
    ok("create_matter_link", {{"input", {{"matter_id", id}, {"linked_matter_id", sale}, {"link_type", "chain"}}}});
    ok("create_matter_link", {{"input", {{"matter_id", id}, {"linked_matter_id", other}, {"link_type", "same_client"}}}});
    // The linked sale has never been read, so it has no stage rows yet; the count after the next
    // call shows that reading this matter makes them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_completion_stages WHERE matter_id = '" + sale + "'"), 0);
    json d = dashboard(id);
    // Three matters exist and two links were made, but a link of type `same_client` is not a
    // chain, so only the sale is listed.
    ASSERT_EQ(d["chain_matters"].size(), 1u);
    EXPECT_EQ(d["chain_matters"][0],
              json({{"matter_id", sale}, {"reference", "QB/9"}, {"title", "Sale of 3 Elm Rd"}, {"link_type", "chain"},
                    {"stages_green", 0}, {"stages_total", 11}}));
    // Reading the first matter gave the sale its 11 default rows without computing them. That is
    // why `stages_green` was 0 above, although the sale has a client and its `instructed` stage
    // turns green once it is read itself.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_completion_stages WHERE matter_id = '" + sale + "'"), 11);
    dashboard(sale);  // its own computation makes "instructed" green
    EXPECT_EQ(dashboard(id)["chain_matters"][0]["stages_green"], 1);

    // The two chain types the matter screen offers count as chains too.
    const std::string onward = matter({{"title", "Onward purchase"}});
    const std::string funding = matter({{"title", "Funding sale"}});
    ok("create_matter_link", {{"input", {{"matter_id", id}, {"linked_matter_id", onward}, {"link_type", "same_chain"}}}});
    ok("create_matter_link",
       {{"input", {{"matter_id", id}, {"linked_matter_id", funding}, {"link_type", "sale_funds_purchase"}}}});
    std::vector<std::string> titles;
    const json chained = dashboard(id)["chain_matters"];
    for (const auto& cm : chained) titles.push_back(cm["title"]);
    // Sorted before comparing, so the test does not depend on the order in which the linked
    // matters are returned.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Funding sale", "Onward purchase", "Sale of 3 Elm Rd"}));
}

// The setter's own write and the recomputation after it must stand or fall together. If they did
// not, the user's status could be stored while the command reported an error.
TEST_F(Completion, AFailedRecomputationUndoesTheWholeCommand) {
    const std::string id = matter();
    dashboard(id);
    const std::string before =
        text("SELECT group_concat(stage_key || status || coalesce(manual_status, '-') || updated_at) "
             "FROM matter_completion_stages");
    // Makes the engine's write of its suggestions fail inside the database, whatever the value. No
    // setter input could bring about a failure at that late step.
    exec("CREATE TRIGGER no_suggestions BEFORE UPDATE OF auto_met ON completion_funds_checks "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    EXPECT_NE(fail("completion_set_stage",
                   {{"input", {{"matter_id", id}, {"stage_key", "contract"}, {"status", "green"}}}})
                  .find("refused by test"),
              std::string::npos);
    // A plain reading recomputes too, so it meets the same trigger and reports the error instead
    // of an older picture.
    EXPECT_NE(fail("completion_get_dashboard", {{"matterId", id}}).find("refused by test"), std::string::npos);
    // Neither the green set by the first call nor a renewed `updated_at` from either call is left
    // behind.
    EXPECT_EQ(text("SELECT group_concat(stage_key || status || coalesce(manual_status, '-') || updated_at) "
                   "FROM matter_completion_stages"),
              before);
}

// The spine is the completion tab's own working state: reading it or
// answering a stage, a funds check or a checklist item leaves the matter,
// its activity and the sync queue as they were. A checklist note given
// replaces the stored one, "" clears it, and none keeps it.
TEST_F(Completion, TheCommandsLeaveTheMatterAloneAndAChecklistNoteOnlyWhenGiven) {
    // With sync on, a command that queued something would raise the outbox count, so an unchanged
    // count below means something.
    cloud_sync_on();
    const std::string id = matter();
    const json first = dashboard(id);
    // The time of change and the sync version together show whether a command wrote to the matter
    // row, even if no visible field changed.
    const std::string matter_row = "SELECT updated_at || '/' || sync_version FROM matters WHERE id = '" + id + "'";
    const std::string before = text(matter_row);
    // Counted after the matter was created and first read, so that what creation itself logged or
    // queued is not held against the commands.
    const std::int64_t activity = count("SELECT COUNT(*) FROM matter_activity");
    const std::int64_t outbox = count("SELECT COUNT(*) FROM sync_outbox");
    // The word "then" is no timestamp the program would write, so a row still holding it after the
    // next reading was skipped.
    exec("UPDATE matter_completion_stages SET updated_at = 'then'");
    exec("UPDATE completion_funds_checks SET updated_at = 'then'");
    EXPECT_EQ(dashboard(id), first);  // read again: the same picture,
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_completion_stages WHERE updated_at = 'then'") +
                  count("SELECT COUNT(*) FROM completion_funds_checks WHERE updated_at = 'then'"),
              0);  // every stage and funds row written afresh

    struct Step {
        const char* command;
        json input;
        std::string note;  // the planning item's note after it
    };
    // Starts from a ticked planning item and lays the given members over it. A null among them is
    // sent as an explicit null and not dropped, which lets the steps tell null from absent.
    auto item = [&](const json& changes) {
        json in = {{"matter_id", id}, {"item_key", "planning_ber"}, {"completed", true}};
        for (const auto& [k, v] : changes.items()) in[k] = v;
        return in;
    };
    // The steps build on each other in one matter. The note set in the third step must survive
    // unticking, where it is left out, and an explicit null; only the empty text in the last step
    // removes it.
    for (const Step& s : {
             Step{"completion_set_stage", {{"matter_id", id}, {"stage_key", "searches"}, {"status", "green"}}, ""},
             Step{"completion_set_funds_check", {{"matter_id", id}, {"check_key", "search_fees"}, {"met", true}}, ""},
             Step{"completion_set_cot_item", item({{"note", "BER cert with the agent"}}),
                  "BER cert with the agent"},
             Step{"completion_set_cot_item", item({{"completed", false}}), "BER cert with the agent"},
             Step{"completion_set_cot_item", item({{"note", nullptr}}), "BER cert with the agent"},
             Step{"completion_set_cot_item", item({{"note", ""}}), ""},
         }) {
        json d = ok(s.command, {{"input", s.input}});
        // The note is checked after the stage and funds commands as well, where the item has not
        // been touched and its note is still empty.
        EXPECT_EQ(d["cot_items"][1]["note"], s.note) << s.command << " " << s.input.dump();
        EXPECT_EQ(text(matter_row), before) << s.command;
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity"), activity) << s.command;
        EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), outbox) << s.command;
    }
}

// Rows already there are read as stored: the defaults only add what is
// missing, a stage key the program does not know shows its key, and a flag
// too wide for its column fails the read rather than passing for a tick.
TEST_F(Completion, StoredRowsReadAsStoredAndTheDefaultsOnlyAddWhatIsMissing) {
    const std::string id = matter();
    dashboard(id);
    // Changes a label and a note behind the program's back. The recomputation rewrites this row's
    // suggestion on the next reading, and must leave these two columns alone.
    exec("UPDATE completion_funds_checks SET label = 'Deposit held', note = 'with the agent' WHERE check_key = "
         "'search_fees'");
    exec("UPDATE cot_checklist_items SET label = 'Title checked', updated_at = '2026-01-01T00:00:00Z' "
         "WHERE item_key = 'title_investigation'");
    // Leaves a gap among the seven items, so the next reading has one default to add while the
    // other six are already there.
    exec("DELETE FROM cot_checklist_items WHERE item_key = 'encumbrances'");
    // A stage the engine has no rule for: no automatic status is stored, and the amber given here
    // must come through the reading as it is.
    exec("INSERT INTO matter_completion_stages (matter_id, stage_key, status, note, updated_at) "
         "VALUES (?1, 'valuation', 'amber', '', '2026-01-01T00:00:00Z')",
         id);
    const json d = dashboard(id);
    EXPECT_EQ(check(d, "search_fees")["label"], "Deposit held");
    EXPECT_EQ(check(d, "search_fees")["note"], "with the agent");
    EXPECT_EQ(stage(d, "valuation")["label"], "valuation");
    EXPECT_EQ(stage(d, "valuation")["status"], "amber");
    ASSERT_EQ(d["cot_items"].size(), 7u);
    EXPECT_EQ(d["cot_items"][0]["label"], "Title checked");
    EXPECT_EQ(d["cot_items"][4]["item_key"], "encumbrances");  // made again in its place
    EXPECT_EQ(d["cot_items"][4]["label"], "Encumbrances and rights noted");
    // Unlike stages and funds checks, checklist items hold nothing computed, so a reading does not
    // write the existing ones again.
    EXPECT_EQ(text("SELECT updated_at FROM cot_checklist_items WHERE item_key = 'title_investigation'"),
              "2026-01-01T00:00:00Z");

    // The engine suggests only for its own five checks, so a stored row of
    // another key keeps the suggestion it holds, none included.
    struct StoredCheck {
        const char* key;
        int met;                      // stored
        std::optional<int> auto_met;  // stored
        bool read_met;
        json read_auto_met;
    };
    // None of these rows is marked as the user's answer, so either column can make the check met.
    // `retention` is met through its suggestion alone. `bridging` is met through a stored 2, as
    // any value but zero counts as true, although its suggestion is 0. `deposit` has neither, and
    // its missing suggestion reads as null, not false.
    for (const StoredCheck& s : {StoredCheck{"deposit", 0, std::nullopt, false, nullptr},
                                 StoredCheck{"retention", 0, 1, true, true},
                                 StoredCheck{"bridging", 2, 0, true, false}}) {
        exec("INSERT INTO completion_funds_checks (matter_id, check_key, label, met, auto_met, note, updated_at) "
             "VALUES (?1, ?2, 'Held', ?3, ?4, '', '2026-01-01T00:00:00Z')",
             id, std::string(s.key), s.met, s.auto_met);
        const json f = check(dashboard(id), s.key);
        EXPECT_EQ(f["met"], s.read_met) << s.key;
        EXPECT_EQ(f["auto_met"], s.read_auto_met) << s.key;
    }

    struct TooWide {
        const char* update;
        const char* error;
        const char* undo;
    };
    // 4294967296 is 2 to the power 32, so its low 32 bits are all zero. Cut down to that width
    // without a check, the value would read as 0 and the row would quietly look unticked.
    for (const TooWide& w : {
             TooWide{"UPDATE completion_funds_checks SET auto_met = 4294967296 WHERE check_key = 'deposit'",
                     "Database error: Column auto_met out of range: 4294967296",
                     "UPDATE completion_funds_checks SET auto_met = NULL WHERE check_key = 'deposit'"},
             TooWide{"UPDATE cot_checklist_items SET completed = 4294967296 WHERE item_key = 'rot_replies'",
                     "Database error: Column completed out of range: 4294967296",
                     "UPDATE cot_checklist_items SET completed = 0 WHERE item_key = 'rot_replies'"},
         }) {
        exec(w.update);
        EXPECT_EQ(fail("completion_get_dashboard", {{"matterId", id}}), w.error) << w.update;
        // Put back before the next case, because the bad value would make that reading fail too,
        // with the wrong column in the message.
        exec(w.undo);
    }
}

// A tool built later joins through its plugin: its facts and comparisons
// reach the rules and the report with nothing in the core naming it.
TEST_F(Completion, AToolRegisteredLaterJoinsTheRulesAndTheReport) {
    // Static, so the registered reader can use them without a capture and they outlive this test
    // body along with the registration.
    static std::string cleared_for;
    static std::int64_t cleared_cents = 0;
    // The source states its role as client money, and the funds rules go by that role. The balance
    // below therefore moves the same stage and checks as the client account ledger does.
    tb::completion::register_readiness_source(
        "test-ledger", {.role = tb::completion::ReadinessRole::client_money,
                        .read = [](tb::db::Connection&, const std::string& matter_id)
                            -> tb::Result<tb::completion::ReadinessFacts> {
                            tb::completion::ReadinessFacts f;
                            // For any other matter the facts stay empty, so this source says
                            // nothing about matters it was not told of.
                            if (matter_id == cleared_for) f.accepted_balance_cents = cleared_cents;
                            return f;
                        }});
    tb::autofill::register_drift_comparison(
        {"test-ledger", 1000,
         [](tb::db::Connection&, const tb::matter::Matter& m, tb::autofill::DriftSink& out) -> tb::Result<void> {
             // Hands the hub's fee estimate and a fixed 3000 to the shared comparison, which
             // builds the key, the label and the euro texts itself.
             out.compare_price_fact(m.case_profile.fee_estimate_eur, 3000);
             return {};
         }});
    struct Case {
        std::int64_t cents;
        std::string funds_in;
        bool search_fees;
    };
    // Switched on in the settings, as a firm would to use it.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"test-ledger\"', json('true')) "
         "WHERE id = 'default'");
    // The balance has to be above zero: 1 cent turns `funds_in` green, while 0 and an overdrawn -5
    // leave it pending and meet neither check.
    for (const Case& c : {Case{1, "green", true}, Case{0, "pending", false}, Case{-5, "pending", false}}) {
        const std::string id = matter({{"tool_ids", {"test-ledger"}}, {"primary_tool_id", "test-ledger"}});
        // The id is known only once the matter exists, so the reader is pointed at it here, before
        // the dashboard asks for the facts.
        cleared_for = id;
        cleared_cents = c.cents;
        json d = dashboard(id);
        EXPECT_EQ(stage(d, "funds_in")["status"], c.funds_in) << c.cents;
        EXPECT_EQ(check(d, "search_fees")["met"], c.search_fees) << c.cents;
        EXPECT_EQ(check(d, "purchase_money_received")["met"], c.search_fees) << c.cents;
    }
    // With no id stored the reader matches no matter, so it reports no balance for any read from
    // here on.
    cleared_for.clear();

    const std::string id = matter();
    exec("UPDATE matters SET primary_tool_id = 'test-ledger' WHERE id = '" + id + "'");
    // An estimate of 2500 against the comparison's 3000 gives the mismatch expected below.
    update(id, {{"case_profile", {{"fee_estimate_eur", 2500}, {"folios", json::array()}}}});
    json r = ok("matter_get_autofill_drift", {{"matterId", id}});
    // The new tool comes last among the tools checked, and its row last among the mismatches, so
    // both are read from the end.
    EXPECT_EQ(r["tools_checked"].back(), "test-ledger");
    EXPECT_EQ(r["mismatches"].back(),
              json({{"key", "purchase_price"}, {"label", "Purchase price"}, {"hub_value", "EUR 2500.00"},
                    {"tool_id", "test-ledger"}, {"tool_value", "EUR 3000.00"}}));
}

}  // namespace
}  // namespace tbtest
