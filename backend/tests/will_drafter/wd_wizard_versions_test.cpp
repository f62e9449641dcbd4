// The will wizard's stored state and the draft's numbered versions, through
// the dispatcher on a real database.
#include <nlohmann/json.hpp>

#include "services/drafting/wizard.hpp"
#include "will_drafter/wd_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

// Pairs the wizard command with a direct read of the column it writes, so a test can hold the
// answer against what was really stored.
class WdWizard : public WdFixture {
protected:
    // The step checked is the one in the document's own wizard_state, not the one in the row. A
    // test moves the wizard by putting a state into `d` first, and the same `d` sent twice checks
    // the same step twice.
    json advance(const json& d) { return ok("wd_advance_wizard", {{"matterId", matter_id_}, {"detail", d}}); }
    // Goes round the dispatcher, so the text is seen as written. json::parse throws on text that
    // is not JSON, which fails the test.
    json stored_state() { return json::parse(text("SELECT wizard_draft_json FROM wd_matter_meta WHERE matter_id = '" + matter_id_ + "'")); }
};

TEST_F(WdWizard, AdvancingChecksTheCurrentStepFirst) {
    json d = detail();
    // Two spaces count as no name: the check looks at the trimmed text, not at its length.
    d["testator"]["full_name"] = "  ";
    json s = advance(d);
    EXPECT_EQ(s["current_step"], "testator");
    // Just the step that was checked gets an entry; the later steps are absent rather than false.
    EXPECT_EQ(s["step_valid"], json({{"testator", false}}));
    // A failed step does not join the completed ones, and current_step above stays where it was.
    EXPECT_EQ(s["completed_steps"], json::array());
    EXPECT_FALSE(s["last_saved_at"].is_null());
    // The failed attempt is stored too, with its time, so the row and the answer must agree member
    // for member.
    EXPECT_EQ(stored_state(), s);

    d["testator"]["full_name"] = "Seán Byrne";
    d["testator"]["address"] = "14 Glenageary Road";
    // `d` still carries the state from the first detail(), not `s`, so this checks the testator
    // step again, now with both fields filled in.
    s = advance(d);
    EXPECT_EQ(s["current_step"], "executors");
    // A braced list of plain strings builds a JSON array, while the nested pairs in the step_valid
    // comparison build an object.
    EXPECT_EQ(s["completed_steps"], json({"testator"}));
    EXPECT_EQ(s["step_valid"], json({{"testator", true}}));

    // Executors need a primary one.
    d["wizard_state"] = s;
    // The list is not empty and its one entry has a name and an address, so the missing primary
    // executor is what holds the step back.
    d["executors"] = json::parse(
        R"([{"id":"e","full_name":"A","address":"B","is_primary":false,"is_substitute":true,"is_professional":false}])");
    s = advance(d);
    EXPECT_EQ(s["current_step"], "executors");
    EXPECT_EQ(s["step_valid"]["executors"], false);

    // Guardians always pass; the review stays, listed once.
    d["wizard_state"] = json::parse(R"({"current_step":"guardians","completed_steps":["testator","guardians"],"step_valid":{}})");
    // The completed list already holds "guardians" on the way in. Passing the step again must
    // leave one entry, in its old place.
    s = advance(d);
    EXPECT_EQ(s["current_step"], "specific_gifts");
    EXPECT_EQ(s["completed_steps"], json({"testator", "guardians"}));
    d["wizard_state"] = json::parse(R"({"current_step":"review","completed_steps":[],"step_valid":{}})");
    // The answer is fed back in, so the second advance begins with "review" already completed. No
    // step follows it, so current_step stays and the list must not grow to two.
    d["wizard_state"] = advance(d);
    s = advance(d);
    EXPECT_EQ(s["current_step"], "review");
    EXPECT_EQ(s["completed_steps"], json({"review"}));

    // The wizard writes only its state: the document is as last saved.
    EXPECT_EQ(detail()["testator"]["full_name"], "");
    // The state came through a command that was given the full name, yet the saved document still
    // has none: the state is kept apart from the document and joined to it on reading.
    EXPECT_EQ(detail()["wizard_state"], s);
}

TEST_F(WdWizard, SavingAStepMarksItUnderItsKey) {
    detail();
    // The state says "testator" while the command below says "specific_gifts", so the test can
    // tell which of the two wins. The "other" entry is there to show that unknown keys survive.
    json state = json::parse(R"({"current_step":"testator","completed_steps":["testator"],"step_valid":{"other":false}})");
    json s = ok("wd_save_wizard_step", {{"matterId", matter_id_}, {"step", "specific_gifts"}, {"wizardState", state}});
    EXPECT_EQ(s["current_step"], "specific_gifts");
    // The key is the step's name without its underscore, "specificgifts", whereas current_step
    // keeps "specific_gifts". The new entry is added beside the old one, which stays false.
    EXPECT_EQ(s["step_valid"], json({{"other", false}, {"specificgifts", true}}));
    // Saving a step marks it valid without completing it; the list comes back as it was sent.
    EXPECT_EQ(s["completed_steps"], json({"testator"}));
    EXPECT_EQ(ok("wd_get_wizard_state", {{"matterId", matter_id_}}), s);
    // Step names are matched by case, so "Testator" is refused while the arguments are read and
    // the state saved above stays.
    EXPECT_NE(fail("wd_save_wizard_step", {{"matterId", matter_id_}, {"step", "Testator"}, {"wizardState", state}})
                  .find("invalid args `step` for command `wd_save_wizard_step`"),
              std::string::npos);

    // A matter without a row gets one, with the default document.
    const std::string other = new_matter("Will of Nora Walsh");
    ok("wd_save_wizard_step", {{"matterId", other}, {"step", "funeral"}, {"wizardState", state}});
    EXPECT_EQ(ok("wd_get_wizard_state", {{"matterId", other}})["current_step"], "funeral");
    // The nine checklist items come from the default document, which shows that the new row holds
    // a full draft and not just the wizard's state.
    EXPECT_EQ(detail(other)["execution_checklist"].size(), 9u);
    // A matter that does not exist is an error, unlike an unreadable state, which falls back to
    // the first step.
    EXPECT_EQ(fail("wd_get_wizard_state", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

// Both wizard writes stamp the row as changed, as a save of the draft does:
// the row's time is what tells a reader the wizard moved.
TEST_F(WdWizard, EachWizardWriteStampsTheRow) {
    // Reading the draft first means there is a row for the UPDATE in the loop to act on; an UPDATE
    // that matches no row changes nothing and reports no error.
    const json d = detail();
    const std::pair<std::string, json> writes[] = {
        {"wd_save_wizard_step", {{"matterId", matter_id_}, {"step", "funeral"}, {"wizardState", d["wizard_state"]}}},
        {"wd_advance_wizard", {{"matterId", matter_id_}, {"detail", d}}},
    };
    // A time far in the past makes the check independent of the clock: two writes within the same
    // second could otherwise carry equal stamps and hide a missing one.
    const std::string old = "2001-01-01T00:00:00+00:00";
    for (const auto& [command, args] : writes) {
        // Set back before each command, so the second cannot pass on the stamp the first one left.
        exec("UPDATE wd_matter_meta SET updated_at = ?1", old);
        ok(command, args);
        EXPECT_NE(text("SELECT updated_at FROM wd_matter_meta WHERE matter_id = '" + matter_id_ + "'"), old)
            << command;
    }
}

TEST_F(WdWizard, AnUnreadableStateReadsAsTheFirstStepAndIsKeptBeforeItIsReplaced) {
    detail();
    // The text is good JSON but no state: "Testator" with a capital is not a step name, and the
    // other members are missing.
    exec("UPDATE wd_matter_meta SET wizard_draft_json = '{\"current_step\":\"Testator\"}'");
    // Capturing starts before the read, so the empty output expected below covers both the
    // fallback on reading and the replacement on saving.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ok("wd_get_wizard_state", {{"matterId", matter_id_}})["current_step"], "testator");
    // This save overwrites the unreadable text, so the old text has to be copied to the audit log
    // before it is lost.
    ok("wd_save_wizard_step", {{"matterId", matter_id_}, {"step", "executors"}, {"wizardState", json::parse(
        R"({"current_step":"testator","completed_steps":[],"step_valid":{}})")}});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // kept aside in the file, said nowhere
    // The old text is held as a JSON string, quotes escaped, next to the column it came from, so
    // it can be recovered exactly even if it were not JSON at all.
    EXPECT_EQ(text("SELECT details_json FROM wd_audit_log WHERE action = 'kept_unreadable_text'"),
              R"({"column":"wizard_draft_json","text":"{\"current_step\":\"Testator\"}"})");
}

// The stored state is one whole JSON document: a second value after it, or an
// object of a space (which names no step), shows the first step; the array
// form and whitespace after the state read.
TEST_F(WdWizard, TheStoredStateReadsOnlyAsOneWholeState) {
    detail();
    // The last step is used because it differs from the fallback: "review" in the answer proves
    // the text was read, "testator" that it was not.
    const std::string review = R"({"current_step":"review","completed_steps":[],"step_valid":{}})";
    // In the array form the members stand by position: the step, the completed steps, the validity
    // entries, then a null. Trailing whitespace is allowed, but a second value is not, with or
    // without a space before it.
    const std::pair<std::string, std::string> cases[] = {
        {"{ }", "testator"},
        {review, "review"},
        {review + " \n ", "review"},
        {review + " {}", "testator"},
        {review + review, "testator"},
        {R"(["guardians",["testator"],{"x":false},null])", "guardians"},
    };
    for (const auto& [stored, step] : cases) {
        exec("UPDATE wd_matter_meta SET wizard_draft_json = ?1", stored);
        // Keeps whatever the fallback may print out of the test's output; the text is dropped,
        // since this test judges the states alone.
        testing::internal::CaptureStderr();
        const json state = ok("wd_get_wizard_state", {{"matterId", matter_id_}});
        // The state is read by two routes, the wizard's command and the whole document, and both
        // must fall back, or not, in the same way.
        const json shown = detail()["wizard_state"];
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(state["current_step"], step) << stored;
        EXPECT_EQ(shown, state) << stored;
    }
}

// The words each step's checks give, in order, over one document changed a
// little per case: the wizard answer carries only the outcome, so the words
// are read from the checks themselves.
TEST(WdWizardChecks, EachStepGivesItsProblemsInOrder) {
    using tb::drafting::DraftBody;
    using tb::drafting::WizardStep;
    // The base draft passes the four steps that have checks, so each problem a case expects comes
    // from that case's own change.
    DraftBody ok_draft;
    ok_draft.testator.full_name = "Seán Byrne";
    ok_draft.testator.address = "14 Glenageary Road";
    // Two executors with default, empty fields. The case with no primary expects one message, so
    // blank names and addresses are not reported by this step.
    ok_draft.executors.resize(2);
    // The second is the primary one, so a check that looked at the first entry alone would fail
    // the cases that rely on this draft.
    ok_draft.executors[1].is_primary = true;
    ok_draft.specific_gifts.resize(1);
    ok_draft.specific_gifts[0].description = "My piano";
    ok_draft.specific_gifts[0].beneficiary_name = "Aoife Byrne";
    ok_draft.residuary.primary_beneficiaries = {"Aoife Byrne"};

    struct Case {
        const char* name;
        WizardStep step;
        // A plain function pointer takes lambdas that capture nothing, so a change can depend on
        // the draft it is handed and on no local of the test.
        void (*change)(DraftBody&);
        std::vector<std::string> problems;
    };
    // The problems are compared as whole lists, so their wording, order and number all count:
    // clearing the executors must give two messages, the general one first.
    const Case cases[] = {
        {"a whole document passes", WizardStep::testator, [](DraftBody&) {}, {}},
        {"blank name and address", WizardStep::testator,
         [](DraftBody& d) { d.testator.full_name = " \t"; d.testator.address = ""; },
         {"Testator full name is required.", "Testator address is required."}},
        {"address only blank", WizardStep::testator, [](DraftBody& d) { d.testator.address = "  "; },
         {"Testator address is required."}},
        {"no executors gives both", WizardStep::executors, [](DraftBody& d) { d.executors.clear(); },
         {"At least one executor should be appointed.", "At least one primary executor should be identified."}},
        {"no primary executor", WizardStep::executors, [](DraftBody& d) { d.executors[1].is_primary = false; },
         {"At least one primary executor should be identified."}},
        {"two faulty gifts reported once", WizardStep::specific_gifts,
         [](DraftBody& d) {
             // Growing to three keeps the complete gift at index 0 and adds two empty ones. The
             // second then lacks a beneficiary and the third a description: two different faults,
             // one message.
             d.specific_gifts.resize(3);
             d.specific_gifts[1].description = "My car";
             d.specific_gifts[2].beneficiary_name = "Cian Byrne";
         },
         {"Each specific gift requires a description and beneficiary."}},
        {"no gifts at all pass", WizardStep::specific_gifts, [](DraftBody& d) { d.specific_gifts.clear(); }, {}},
        {"no residuary beneficiary", WizardStep::residuary,
         [](DraftBody& d) { d.residuary.primary_beneficiaries.clear(); },
         {"Residuary beneficiaries should be specified."}},
        {"only rows with neither name nor share", WizardStep::residuary,
         [](DraftBody& d) { d.residuary.primary_beneficiaries = {"", " \t"}; d.residuary.shares = {" "}; },
         {"Residuary beneficiaries should be specified."}},
        {"a share alone keeps its row", WizardStep::residuary,
         [](DraftBody& d) { d.residuary.primary_beneficiaries = {""}; d.residuary.shares = {"50%"}; }, {}},
        {"a named row among blank ones", WizardStep::residuary,
         [](DraftBody& d) { d.residuary.primary_beneficiaries = {"", "Aoife Byrne"}; d.residuary.shares = {"", ""}; }, {}},
        {"a step's checks read only its own part", WizardStep::residuary,
         [](DraftBody& d) { d.testator.full_name.clear(); d.executors.clear(); }, {}},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so changes do not add up and the cases can be reordered.
        DraftBody d = ok_draft;
        c.change(d);
        EXPECT_EQ(tb::drafting::validate_wizard_step(d, c.step), c.problems) << c.name;
    }
    // The steps without checks pass an empty document.
    for (WizardStep s : {WizardStep::guardians, WizardStep::funeral, WizardStep::additional, WizardStep::review})
        EXPECT_TRUE(tb::drafting::validate_wizard_step(DraftBody{}, s).empty()) << tb::drafting::step_valid_key(s);
}

class WdVersions : public WdFixture {
protected:
    // The document is sent along with the request, so a test can snapshot one that differs from
    // the saved draft. No actor is named; the null must be accepted.
    json save_version(const json& d, const std::string& label) {
        return ok("wd_save_draft_version", {{"matterId", matter_id_}, {"label", label}, {"detail", d}, {"actorProfileId", nullptr}});
    }
};

TEST_F(WdVersions, VersionsAreNumberedAboveTheHighest) {
    json d = detail();
    json v1 = save_version(d, "First instructions");
    EXPECT_EQ(v1["version_number"], 1);
    EXPECT_EQ(v1["matter_id"], matter_id_);
    // Taken from the current step in the document that was sent.
    EXPECT_EQ(v1["wizard_step"], "testator");
    // The snapshot is JSON text inside a JSON answer, so it is parsed again before comparing; that
    // way key order and spacing do not matter.
    EXPECT_EQ(json::parse(v1["snapshot_json"].get<std::string>()), d);
    // An empty label is allowed and takes a number like any other.
    EXPECT_EQ(save_version(d, "")["version_number"], 2);
    // A row written by hand leaves a gap at 3 and 4. Its step 'Review' has a capital and its time
    // an offset, to see how such values are read back.
    exec("INSERT INTO wd_draft_versions (id, matter_id, version_number, label, snapshot_json, wizard_step, created_at) "
         "VALUES ('v5', ?1, 5, 'Imported', '{}', 'Review', '2026-01-01T10:00:00+01:00')",
         matter_id_);
    // One above the highest, 5 + 1 = 6. Counting the three rows would give 4, and filling the gap
    // would give 3.
    EXPECT_EQ(save_version(d, "After meeting")["version_number"], 6);
    // Another matter starts at 1.
    json other = detail(new_matter("Will of Nora Walsh"));
    EXPECT_EQ(ok("wd_save_draft_version", {{"matterId", other["matter_id"]}, {"label", "x"}, {"detail", other},
                                           {"actorProfileId", "profile-master"}})["version_number"],
              1);

    json list = ok("wd_list_draft_versions", {{"matterId", matter_id_}});
    std::vector<int> numbers;
    for (const auto& v : list) numbers.push_back(v["version_number"]);
    // Highest number first, which puts the hand-written version 5 at index 1 for the checks that
    // follow.
    EXPECT_EQ(numbers, (std::vector<int>{6, 5, 2, 1}));
    EXPECT_NULL_MEMBER(list[1], "wizard_step");  // not a step name
    // Times are answered in UTC: 10:00 at +01:00 is 09:00Z.
    EXPECT_EQ(list[1]["created_at"], "2026-01-01T09:00:00Z");
    json summaries = detail()["draft_versions"];
    ASSERT_EQ(summaries.size(), 4u);
    EXPECT_EQ(summaries[0].size(), 6u);
    EXPECT_EQ(summaries[0]["label"], "After meeting");
    // Three saves for this matter and one for the other. The row inserted directly has no entry,
    // as the command writes the log and not the table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_audit_log WHERE action = 'save_draft_version'"), 4);
    EXPECT_EQ(text("SELECT details_json FROM wd_audit_log WHERE action = 'save_draft_version' AND details_json LIKE "
                   "'%After%'"),
              R"({"label":"After meeting","version":6})");
}

// A version keeps the document as the page held it, the lists worked out for
// it at that moment included, and a label may be given twice.
TEST_F(WdVersions, ASnapshotKeepsTheDocumentWithItsWorkedOutLists) {
    save_version(detail(), "Draft");
    save_version(detail(), "Draft");
    // Read after two saves, so its list of versions is not empty. The two ASSERTs guard the point
    // of the test: with empty lists, the comparison of the snapshot would prove little.
    const json d = detail();
    ASSERT_EQ(d["draft_versions"].size(), 2u);
    ASSERT_FALSE(d["warnings"].empty());
    const json v = save_version(d, "Draft");
    EXPECT_EQ(v["version_number"], 3);
    // The snapshot lists the two earlier versions and not itself, being the document as it stood
    // before this save.
    EXPECT_EQ(json::parse(v["snapshot_json"].get<std::string>()), d);
    std::vector<std::string> labels;
    for (const auto& row : ok("wd_list_draft_versions", {{"matterId", matter_id_}})) labels.push_back(row["label"]);
    EXPECT_EQ(labels, (std::vector<std::string>{"Draft", "Draft", "Draft"}));
}

TEST_F(WdVersions, TheDocumentCarriesTheTwentyNewestWhileTheListHasEveryVersion) {
    // Twenty-two versions, numbered 1 to 22 with a step left unset on each.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 22) "
         "INSERT INTO wd_draft_versions (id, matter_id, version_number, label, snapshot_json, wizard_step, created_at) "
         "SELECT 'v' || i, ?1, i, 'Draft ' || i, '{}', NULL, '2026-01-01T10:00:00Z' FROM n",
         matter_id_);
    json list = ok("wd_list_draft_versions", {{"matterId", matter_id_}});
    ASSERT_EQ(list.size(), 22u);
    EXPECT_NULL_MEMBER(list[0], "wizard_step");
    json summaries = detail()["draft_versions"];
    ASSERT_EQ(summaries.size(), 20u);
    EXPECT_EQ(summaries.front()["version_number"], 22);
    // The newest twenty of 22 run from 22 down to 3; versions 2 and 1 are left to the full list.
    EXPECT_EQ(summaries.back()["version_number"], 3);
    EXPECT_NULL_MEMBER(summaries.front(), "wizard_step");
    // The next number comes from the stored versions and not from the shortened list: 22 + 1 = 23,
    // where counting the summaries would give 21.
    EXPECT_EQ(save_version(detail(), "Next")["version_number"], 23);
}

TEST_F(WdVersions, AFailedNumberingIsAnErrorNotASecondVersionOne) {
    json d = detail();
    save_version(d, "First");
    // Moving the table away makes the lookup of the highest number fail. Taken as "no versions
    // yet", that failure would number the new one 1 again.
    exec("ALTER TABLE wd_draft_versions RENAME TO wd_draft_versions_away");
    EXPECT_NE(fail("wd_save_draft_version",
                   {{"matterId", matter_id_}, {"label", "Second"}, {"detail", d}, {"actorProfileId", nullptr}})
                  .find("no such table: wd_draft_versions"),
              std::string::npos);
    // The table must be back under its own name before the rows can be counted.
    exec("ALTER TABLE wd_draft_versions_away RENAME TO wd_draft_versions");
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_draft_versions"), 1);
    // The failed save leaves no log entry either; the one found belongs to "First".
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_audit_log WHERE action = 'save_draft_version'"), 1);
}

TEST_F(WdVersions, RestoringBringsTheSnapshotBackIntoTheVersionsMatter) {
    json d = detail();
    d["testator"]["full_name"] = "Seán Byrne";
    d["meta"]["mode"] = "mirror";
    d["meta"]["notes"] = "Mirror wills for both spouses";
    d["wizard_state"]["current_step"] = "residuary";
    // The saved answer, and not `d`, becomes the snapshot, so it carries whatever the save itself
    // filled in.
    json saved = save(d);
    json snapshot = saved;
    snapshot["matter_id"] = "another-matter";  // the version's own matter wins
    json v = save_version(snapshot, "Mirror draft");
    saved["testator"]["full_name"] = "Changed";
    saved["meta"]["mode"] = "simple";
    saved["meta"]["notes"] = nullptr;
    // Overwrites name, mode and notes, so that finding the old values afterwards can be put down
    // to the restore.
    save(saved);
    // A document made after the version was saved stays the last one made:
    // the snapshot's meta, which knew of none, does not undo it.
    ASSERT_NULL_MEMBER(snapshot["meta"], "last_generated_at");
    // Set directly in the row, after the snapshot was taken, to stand for a document generated in
    // between.
    exec("UPDATE wd_matter_meta SET last_generated_at = '2026-03-01T10:00:00Z' WHERE matter_id = ?1", matter_id_);
    // The version's id is the one argument: the matter to restore into is found from the version's
    // row.
    json restored = ok("wd_restore_draft_version", {{"versionId", v["id"]}});
    EXPECT_EQ(restored["meta"]["last_generated_at"], "2026-03-01T10:00:00Z");
    EXPECT_EQ(text("SELECT last_generated_at FROM wd_matter_meta"), "2026-03-01T10:00:00Z");
    EXPECT_EQ(restored["matter_id"], matter_id_);
    EXPECT_EQ(restored["testator"]["full_name"], "Seán Byrne");
    EXPECT_EQ(restored["meta"]["mode"], "mirror");
    // The mode and notes live in the row's own columns, so the restore writes
    // them back there, not only into the document it answers.
    EXPECT_EQ(restored["meta"]["notes"], "Mirror wills for both spouses");
    // Joined with || in SQL, a null in either column would make the whole result null, so one
    // comparison covers both.
    EXPECT_EQ(text("SELECT mode || ': ' || notes FROM wd_matter_meta"), "mirror: Mirror wills for both spouses");
    EXPECT_EQ(restored["wizard_state"]["current_step"], "residuary");
    EXPECT_EQ(restored["draft_versions"].size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_draft_versions"), 1);

    EXPECT_EQ(fail("wd_restore_draft_version", {{"versionId", "nope"}}), "Not found: Version not found");
}

// A restore makes an older version the draft again without adding to the
// history: no version, no entry in the log, and the numbering goes on from
// the highest. The summary is the restored draft's own.
TEST_F(WdVersions, RestoringAnOlderVersionLeavesTheHistoryAsItWas) {
    json d = detail();
    std::vector<std::string> ids;
    for (const char* name : {"Aoife", "Brian", "Cian", "Dara", "Eimear"}) {
        d["testator"]["full_name"] = name;
        // The saved answer is carried into the next round, so each version builds on the one
        // before and differs in the name.
        d = save(d);
        ids.push_back(save_version(d, name)["id"]);
    }
    json restored = ok("wd_restore_draft_version", {{"versionId", ids[1]}});
    EXPECT_EQ(restored["testator"]["full_name"], "Brian");
    EXPECT_EQ(detail()["testator"]["full_name"], "Brian");
    EXPECT_EQ(ok("wd_list_draft_versions", {{"matterId", matter_id_}}).size(), 5u);
    // Counts the whole log, whatever the action: five versions, five entries, so neither the plain
    // saves nor the restore wrote any.
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_audit_log"), 5);
    // The summary kept for the matter has the testator as a bare name, not an object, and it must
    // follow the restore from "Eimear" back to "Brian".
    EXPECT_EQ(json::parse(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'will-drafter'"))["testator"],
              "Brian");
    EXPECT_EQ(save_version(restored, "After the restore")["version_number"], 6);
}

TEST_F(WdVersions, ASnapshotThatDoesNotReadRestoresNothing) {
    json d = detail();
    d["testator"]["full_name"] = "Seán Byrne";
    save(d);
    json v = save_version(d, "Good");
    // A generated document listed in the snapshot is read whole: one that
    // lacks its merged text spoils the snapshot like a missing key of the will.
    const json listed = {{"id", "g1"}, {"matter_id", matter_id_}, {"template_id", "t1"}, {"template_version", 1},
                         {"category", "simple_will"}, {"title", "Will"}, {"status", "generated"},
                         {"merged_text", "Signature"}, {"signature_placeholder", true}, {"review_status", "draft"},
                         {"created_at", "2026-03-01T10:00:00Z"}, {"updated_at", "2026-03-01T10:00:00Z"}};
    // A key the draft itself must have, though its value is worked out on reading: a snapshot
    // without it is refused, not filled in.
    json unversioned = d;
    unversioned.erase("draft_versions");
    json untexted = d;
    untexted["recent_documents"] = json::array({listed});
    untexted["recent_documents"][0].erase("merged_text");
    // The raw text of the draft, compared after each refusal to show that a failed restore changes
    // no part of it.
    const std::string before = text("SELECT data_json FROM wd_matter_meta");
    for (const auto& [broken, missing] : {std::pair{unversioned, "draft_versions"}, std::pair{untexted, "merged_text"}}) {
        exec("UPDATE wd_draft_versions SET snapshot_json = ?1", broken.dump());
        const std::string error = fail("wd_restore_draft_version", {{"versionId", v["id"]}});
        // rfind with position 0 tests for a prefix. The column number is left open because it
        // depends on the length of the snapshot's text.
        EXPECT_EQ(error.rfind("The saved version does not read: missing field `" + std::string(missing) +
                                  "` at line 1 column ", 0),
                  0u)
            << error;
        EXPECT_EQ(text("SELECT data_json FROM wd_matter_meta"), before);
    }
    // A whole snapshot with more after it is no snapshot either.
    exec("UPDATE wd_draft_versions SET snapshot_json = ?1", d.dump() + " x");
    const std::string trailing = fail("wd_restore_draft_version", {{"versionId", v["id"]}});
    EXPECT_EQ(trailing.rfind("The saved version does not read: trailing characters at line 1 column ", 0), 0u) << trailing;
    EXPECT_EQ(text("SELECT data_json FROM wd_matter_meta"), before);

    // Read whole, and kept nowhere: the answer lists the matter's own documents.
    json whole = d;
    whole["recent_documents"] = json::array({listed});
    exec("UPDATE wd_draft_versions SET snapshot_json = ?1", whole.dump());
    // The snapshot lists document g1, but the answer is built from the matter's own documents, of
    // which there are none.
    EXPECT_EQ(ok("wd_restore_draft_version", {{"versionId", v["id"]}})["recent_documents"], json::array());
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_generated_documents"), 0);
}

TEST_F(WdVersions, AmountsThatAreNotNumbersAreRefusedBeforeAnythingIsStored) {
    // Written, they would be null and the snapshot unreadable: the arguments
    // are refused as they are read, before the store is reached.
    json d = detail();
    // The amount is parsed as a finite number first, because JSON text has no way to write
    // infinity; the next line puts it into the value in memory.
    d["assets"] = json::parse(R"([{"id":"a","description":"Home","asset_type":"property","estimated_value":1e308}])");
    d["assets"][0]["estimated_value"] = std::numeric_limits<double>::infinity();
    const std::string refused = ": invalid value: floating point `inf`, expected a finite number";
    // Both commands refuse with the same ending, each under its own name, so the check belongs to
    // reading the `detail` argument and not to one of the two.
    EXPECT_EQ(fail("wd_save_detail", {{"detail", d}}), "invalid args `detail` for command `wd_save_detail`" + refused);
    EXPECT_EQ(fail("wd_save_draft_version", {{"matterId", matter_id_}, {"label", "x"}, {"detail", d}, {"actorProfileId", nullptr}}),
              "invalid args `detail` for command `wd_save_draft_version`" + refused);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_draft_versions"), 0);
    // The stored draft still has no assets, so the refused save did not write the rest of the
    // document without the bad amount.
    EXPECT_EQ(json::parse(text("SELECT data_json FROM wd_matter_meta"))["assets"].size(), 0u);
}

}  // namespace
}  // namespace tbtest
