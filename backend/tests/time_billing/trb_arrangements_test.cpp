// A matter's billing arrangement, the four fixed-fee templates and the
// matter's disbursements through the dispatcher.
#include <gtest/gtest.h>

#include <chrono>

#include "db/app_meta.hpp"
#include "modules/time_billing/db/arrangement_store.hpp"
#include "time_billing/trb_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

// Drives billing arrangements, fixed-fee templates and disbursements through named commands and
// compares the JSON they answer with what the tables then hold. Each test starts from the
// fixture's matters, purchase_ and sale_, and moves the fixture's clock_ between writes, so
// created_at and updated_at show which write touched a row. Answers come back through ok() or as
// error text through fail(), while exec, text and count reach the tables directly to plant odd
// values and to take a snapshot before the refused calls. Where the commands would hide a detail,
// the arrangement is read straight from the store under the database lock.
class TrbArrangements : public TrbFixture {};

// Pins the template list by position as well as by content, since later tests pick templates out
// of it by index: 0 is the residential purchase and 3 the remortgage.
TEST_F(TrbArrangements, TheFourFixedFeeTemplates) {
    const json t = ok("trb_list_fixed_fee_templates");
    // Stops the test when the count is wrong, because the loop below indexes t by the position of
    // each case.
    ASSERT_EQ(t.size(), 4u);
    struct Case {
        std::string key, title, matter_type;
        std::int64_t fee;
        std::string model, narrative, milestones;
    };
    // The milestones of each template add up to its fee: 75000 + 75000 + 100000 = 250000 for the
    // purchase, 3 x 65000 = 195000 for the sale, 120000 + 150000 + 80000 = 350000 for probate and
    // 2 x 62500 = 125000 for the remortgage. Change a fee and its milestones together.
    const std::vector<Case> cases{
        {"conveyancing_purchase", "Residential purchase \u2014 fixed fee", "residential_purchase", 250000, "fixed",
         "block",
         R"([{"amount_cents":75000,"label":"Instruction & contract"},{"amount_cents":75000,"label":"Requisitions & searches"},{"amount_cents":100000,"label":"Completion"}])"},
        {"conveyancing_sale", "Residential sale \u2014 fixed fee", "residential_sale", 195000, "fixed", "block",
         R"([{"amount_cents":65000,"label":"Instruction & contract"},{"amount_cents":65000,"label":"Requisitions replies"},{"amount_cents":65000,"label":"Completion"}])"},
        {"probate_grant", "Probate \u2014 grant extraction", "probate_estate_sale", 350000, "staged", "summarised",
         R"([{"amount_cents":120000,"label":"Initial papers & Revenue affidavit"},{"amount_cents":150000,"label":"Grant application"},{"amount_cents":80000,"label":"Estate administration close"}])"},
        {"remortgage", "Remortgage / transfer \u2014 fixed fee", "remortgage_transfer", 125000, "fixed", "block",
         R"([{"amount_cents":62500,"label":"Instruction & PRA"},{"amount_cents":62500,"label":"Completion"}])"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(t[i]["template_key"], c.key);
        EXPECT_EQ(t[i]["title"], c.title);
        EXPECT_EQ(t[i]["matter_type"], c.matter_type);
        EXPECT_EQ(t[i]["fixed_fee_cents"], c.fee);
        EXPECT_EQ(t[i]["billing_model"], c.model);
        EXPECT_EQ(t[i]["narrative_mode"], c.narrative);
        // The milestones travel as a string holding JSON, so this compares text: key order and
        // spacing count, with amount_cents before label and no blanks between tokens.
        EXPECT_EQ(t[i]["milestones_json"], c.milestones) << c.key;
        // The seven members compared above plus description make eight, so a member added to the
        // answer fails here until the test knows of it.
        EXPECT_EQ(t[i].size(), 8u);
    }
    EXPECT_EQ(t[0]["description"], "Standard residential purchase fixed fee (excl. VAT & disbursements).");
    // Answered without a database.
    auto bare = tb::Registry::global().invoke(nullptr, "trb_list_fixed_fee_templates", json::object());
    // Checks that there is an answer at all before looking at its ok flag; the parse below needs
    // both.
    ASSERT_TRUE(bare && bare->ok);
    EXPECT_EQ(json::parse(bare->json), t);
}

// A template overwrites the model, narrative mode, fee, milestones, notes and data_json, and
// leaves the cap and the VAT override alone. The values saved first differ from the template's, so
// each assertion can tell kept from replaced.
TEST_F(TrbArrangements, ApplyingATemplateSetsTheFeeAndKeepsTheRest) {
    json b = billing(purchase_);
    b["cap_cents"] = 300000;
    b["vat_rate_override"] = 13.5;
    b["notes"] = "Old notes";
    b["data_json"] = R"({"x":1})";
    ok("trb_save_matter_billing", {{"billing", b}});
    // Separates the save from the template: created_at must stay at 10:00 while updated_at moves
    // to 10:01.
    clock_.advance(std::chrono::minutes{1});

    json a = ok("trb_apply_fixed_fee_template", {{"matterId", purchase_}, {"templateKey", "conveyancing_purchase"}});
    EXPECT_EQ(a["billing_model"], "fixed");
    EXPECT_EQ(a["narrative_mode"], "block");
    EXPECT_EQ(a["fixed_fee_cents"], 250000);
    EXPECT_EQ(a["cap_cents"], 300000);
    EXPECT_EQ(a["vat_rate_override"], 13.5);
    EXPECT_NULL_MEMBER(a, "blended_rate_cents");
    // The note is built as "Applied template: ", the title, a dash and the description. "Old
    // notes" is replaced, not added to.
    EXPECT_EQ(a["notes"],
              "Applied template: Residential purchase \u2014 fixed fee \u2014 Standard residential purchase fixed fee "
              "(excl. VAT & disbursements).");
    ASSERT_TRUE(a["arrangement_json"].is_string());
    // The template's milestones_json becomes the arrangement's arrangement_json character for
    // character, still as a string.
    EXPECT_EQ(a["arrangement_json"], ok("trb_list_fixed_fee_templates")[0]["milestones_json"]);
    // The earlier {"x":1} is gone: data_json is written afresh with the template's key and matter
    // type, not merged.
    EXPECT_EQ(a["data_json"], R"({"fixed_fee_template_key":"conveyancing_purchase","matter_type":"residential_purchase"})");
    EXPECT_EQ(a["created_at"], "2026-03-05T10:00:00Z");
    EXPECT_EQ(a["updated_at"], "2026-03-05T10:01:00Z");

    // A second template replaces the first's texts wholly.
    json r = ok("trb_apply_fixed_fee_template", {{"matterId", purchase_}, {"templateKey", "remortgage"}});
    EXPECT_EQ(r["data_json"], R"({"fixed_fee_template_key":"remortgage","matter_type":"remortgage_transfer"})");
    EXPECT_EQ(r["arrangement_json"], ok("trb_list_fixed_fee_templates")[3]["milestones_json"]);
    EXPECT_EQ(r["notes"], "Applied template: Remortgage / transfer \u2014 fixed fee \u2014 Remortgage or internal transfer fixed fee.");

    // Taken after the second template, this is the state that the refused calls below must leave
    // as it is.
    const std::string stored = text("SELECT notes || updated_at FROM trb_matter_billing WHERE matter_id = '" + purchase_ + "'");
    struct Case {
        std::string matter, key, error;
    };
    // Keys match exactly, so neither a capital letter nor the shortened "probate" finds a
    // template. The last row is wrong in both key and matter, and its error shows which check
    // comes first.
    const std::vector<Case> refused{
        {purchase_, "Remortgage", "Not found: Fixed-fee template: Remortgage"},
        {sale_, "probate", "Not found: Fixed-fee template: probate"},
        {"gone", "remortgage", "Not found: Matter not found: gone"},
        // The key is looked up before the matter.
        {"gone", "Remortgage", "Not found: Fixed-fee template: Remortgage"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(fail("trb_apply_fixed_fee_template", {{"matterId", c.matter}, {"templateKey", c.key}}), c.error);
    EXPECT_EQ(text("SELECT notes || updated_at FROM trb_matter_billing WHERE matter_id = '" + purchase_ + "'"), stored);
    // The refused call for sale_ named a real matter without an arrangement, and it must not leave
    // a default row behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_matter_billing"), 1);
}

// Follows one arrangement through a first save, two refusals and a second save, then reads it from
// the store with names it does not know.
TEST_F(TrbArrangements, AnArrangementIsSavedAsSentWithTheStoresTimes) {
    json b = billing(sale_);
    b["billing_model"] = "block";
    b["arrangement_json"] = "{}";
    json saved = ok("trb_save_matter_billing", {{"billing", b}});
    // Compares the whole object, so an extra or missing member fails too. Unset amounts, VAT
    // override and notes are answered as null.
    EXPECT_EQ(saved, json({{"matter_id", sale_}, {"billing_model", "block"}, {"arrangement_json", "{}"},
                           {"fixed_fee_cents", nullptr}, {"cap_cents", nullptr}, {"blended_rate_cents", nullptr},
                           {"vat_rate_override", nullptr}, {"narrative_mode", "detailed"}, {"notes", nullptr},
                           {"data_json", "{}"}, {"created_at", "2026-03-05T10:00:00Z"},
                           {"updated_at", "2026-03-05T10:00:00Z"}}));
    clock_.advance(std::chrono::minutes{2});
    // One above the upper bound of 100. The refusals come after the clock has moved and before the
    // next good save, so the row count below shows that neither added a row.
    b["vat_rate_override"] = 101;
    EXPECT_EQ(fail("trb_save_matter_billing", {{"billing", b}}), "Validation error: VAT rate must be between 0 and 100");
    b["matter_id"] = "gone";
    // Clears the bad rate so that the unknown matter is the only thing left to refuse.
    b["vat_rate_override"] = nullptr;
    EXPECT_EQ(fail("trb_save_matter_billing", {{"billing", b}}), "Not found: Matter not found: gone");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_matter_billing"), 1);
    b["matter_id"] = sale_;
    b["notes"] = "Agreed by phone";
    saved = ok("trb_save_matter_billing", {{"billing", b}});
    // The second save updates the row in place: created_at stays with the first save at 10:00, and
    // updated_at takes the clock's 10:02.
    EXPECT_EQ(saved["created_at"], "2026-03-05T10:00:00Z");
    EXPECT_EQ(saved["updated_at"], "2026-03-05T10:02:00Z");
    EXPECT_EQ(saved["notes"], "Agreed by phone");

    // Stored texts that name no variant read as the first one ("summary" is
    // a reading of the page's, not a stored name); a matter without a row has
    // the default arrangement, not stored.
    exec("UPDATE trb_matter_billing SET billing_model = 'Fixed', narrative_mode = 'summary'");
    // The guard holds the database until the end of the test, so the reads below use its
    // connection directly and not a command.
    auto db = state_->lock_db();
    const auto stored = tb::billing::read_matter_billing(db.value().conn(), sale_);
    // The read returns a result that may hold an error, so ok() is checked before value() is used.
    ASSERT_TRUE(stored.ok());
    // The names stored are "Fixed" and "summary"; neither is an error, they fall back to hourly
    // and detailed.
    EXPECT_EQ(stored.value().billing_model, tb::billing::BillingModel::hourly);
    EXPECT_EQ(stored.value().narrative_mode, tb::billing::NarrativeMode::detailed);
    const auto fresh = tb::billing::read_matter_billing(db.value().conn(), purchase_);
    ASSERT_TRUE(fresh.ok());
    // Compared as text, which also pins the member order. With no row to take times from, both are
    // the fixture clock's current 10:02.
    EXPECT_EQ(tb::json::to_text(fresh.value()),
              "{\"matter_id\":\"" + purchase_ +
                  "\",\"billing_model\":\"hourly\",\"arrangement_json\":\"{}\",\"fixed_fee_cents\":null,"
                  "\"cap_cents\":null,\"blended_rate_cents\":null,\"vat_rate_override\":null,"
                  "\"narrative_mode\":\"detailed\",\"notes\":null,\"data_json\":\"{}\","
                  "\"created_at\":\"2026-03-05T10:02:00Z\",\"updated_at\":\"2026-03-05T10:02:00Z\"}");
}

// A stored arrangement that does not read stops no work on the matter: time
// is priced, a bill drafted, raised and printed and the matter's report read,
// each with the default arrangement (the firm's VAT). The page is told it did
// not read rather than shown the default as stored, and nothing writes over
// it: neither a save, the page's autosave, a template nor the hub's estimate.
TEST_F(TrbArrangements, AStoredArrangementThatDoesNotReadStopsNoWorkAndIsNeverWrittenOver) {
    // The cap, the override and the notes are all set so that the default arrangement can be told
    // from this one: the default has null for each of them.
    json b = billing(purchase_);
    b["cap_cents"] = 300000;
    b["vat_rate_override"] = 13.5;
    b["notes"] = "Agreed cap";
    ok("trb_save_matter_billing", {{"billing", b}});
    exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"time-billing\"', json('true')) "
         "WHERE id = 'default'");
    ok("attach_matter_tool", {{"input", {{"matter_id", purchase_}, {"tool_id", "time-billing"}}}});
    tb::matter::CaseProfile profile;
    // Gives the hub an estimate of its own to carry over, so that applying the autofill below has
    // a value it might write into the arrangement.
    profile.fee_estimate_eur = 1500.0;
    exec("UPDATE matters SET case_profile_json = ?1 WHERE id = ?2", tb::json::to_text(profile), purchase_);
    save_entry(entry("a", purchase_, master_staff_, 60, 20000, 20000));
    // SQLite can keep text in a numeric column when the text is no number, so the row stays in
    // place but its cap can no longer be read as an integer.
    exec("UPDATE trb_matter_billing SET cap_cents = 'three thousand' WHERE matter_id = ?1", purchase_);
    // Index 4 counts from zero in the order the arrangement is printed: matter_id, billing_model,
    // arrangement_json, fixed_fee_cents, cap_cents. The detail and the refused writes must all
    // give this same text.
    const std::string unread = "Database error: Invalid column type Text at index: 4, name: cap_cents";
    // In SQL, joining anything with NULL gives NULL, and the fixed fee is unset here, hence the
    // ifnull. Without it the snapshot would be NULL and could not show a change.
    const std::string row = "SELECT billing_model || cap_cents || vat_rate_override || notes || ifnull(fixed_fee_cents, '-') "
                            "|| updated_at FROM trb_matter_billing WHERE matter_id = '" + purchase_ + "'";
    const std::string stored = text(row);
    // Moves the clock after the snapshot, so a write that stamps updated_at shows up even when it
    // leaves the other columns equal.
    clock_.advance(std::chrono::minutes{1});

    // Sent with a zero rate and amount, the entry comes back with a rate of 25000, so pricing went
    // ahead without the stored arrangement.
    const json priced = save_entry(entry("b", purchase_, master_staff_, 30, 0, 0));
    EXPECT_EQ(priced["hourly_rate_cents"], 25000);
    const json draft = ok("trb_preview_narrative", {{"matterId", purchase_}, {"narrativeMode", "detailed"},
                                                    {"timeEntryIds", {"a"}}, {"disbursementIds", json::array()}});
    EXPECT_NE(draft["narrative_text"], "");
    const json invoice = ok("trb_generate_invoice",
                            {{"input", {{"matter_id", purchase_}, {"invoice_type", "standard"}, {"narrative_mode", "detailed"},
                                        {"time_entry_ids", {"a"}}, {"disbursement_ids", json::array()}}}});
    // The bill covers entry a alone, 20000 cents, and 4600 is 23 percent of it. The row's override
    // of 13.5 would have given 2700, so this shows that the default arrangement was used.
    EXPECT_EQ(invoice["vat_cents"], 4600);
    // The export needs the id of the invoice raised just above, so this list cannot be built any
    // earlier.
    const struct Work {
        std::string command;
        json args;
    } work[] = {
        {"trb_export_invoice", {{"invoiceId", invoice["id"]}, {"format", "pdf"}, {"outputPath", nullptr}}},
        {"matter_get_autofill_drift", {{"matterId", purchase_}}},
        {"matter_apply_hub_autofill", {{"matterId", purchase_}}},
    };
    // These calls need only succeed. That the hub's autofill left the arrangement alone is proved
    // by the snapshot comparison at the end of the writes.
    for (const auto& w : work) {
        const auto a = call(w.command, w.args);
        EXPECT_TRUE(a.ok) << w.command << ": " << a.error_text();
    }

    const json detail = ok("trb_get_detail", {{"matterId", purchase_}});
    // The detail still loads with both time entries. The error text travels beside a default
    // billing object, whose notes are null and not "Agreed cap".
    EXPECT_EQ(detail["billing_unread"], unread);
    EXPECT_EQ(detail["time_entries"].size(), 2u);
    EXPECT_NULL_MEMBER(detail["billing"], "notes");
    // The second write sends the detail back just as it was read, default billing included;
    // accepting it would replace the stored row with defaults.
    const std::pair<std::string, json> writes[] = {
        {"trb_save_matter_billing", {{"billing", b}}},
        {"trb_save_detail", {{"detail", detail}}},
        {"trb_apply_fixed_fee_template", {{"matterId", purchase_}, {"templateKey", "remortgage"}}},
    };
    for (const auto& [command, args] : writes) EXPECT_EQ(fail(command, args), unread) << command;
    EXPECT_EQ(text(row), stored);
    // The other matter, with no row, has the default arrangement as its own.
    const json other = ok("trb_get_detail", {{"matterId", sale_}});
    EXPECT_EQ(other["billing"]["billing_model"], "hourly");
    EXPECT_NULL_MEMBER(other, "billing_unread");
}

// Stored names are read by exact match, anything else as the first value,
// the rest of the row as stored. A save over a set-aside row brings it back:
// otherwise the save would answer the default arrangement and what was sent
// would be in no row the matter reads.
TEST_F(TrbArrangements, StoredNamesReadExactlyAndASaveOverASetAsideRowBringsItBack) {
    using tb::billing::BillingModel;
    using tb::billing::NarrativeMode;
    json b = billing(purchase_);
    b["cap_cents"] = 300000;
    ok("trb_save_matter_billing", {{"billing", b}});
    // Takes the lock anew for each read and lets it go on return, so the commands and statements
    // between reads run without it.
    const auto loaded = [&] {
        auto db = state_->lock_db();
        return tb::billing::load_matter_billing(db.value().conn(), purchase_);
    };
    struct Case {
        std::string model, mode;
        BillingModel read_model;
        NarrativeMode read_mode;
    };
    // The first two rows fall back for both columns, one by letter case and one by empty text. The
    // last two show that exact names are read, with "block" valid both as a model and as a
    // narrative mode.
    const Case cases[] = {
        {"Fixed", "Block", BillingModel::hourly, NarrativeMode::detailed},
        {"", "", BillingModel::hourly, NarrativeMode::detailed},
        {"staged", "summarised", BillingModel::staged, NarrativeMode::summarised},
        {"block", "block", BillingModel::block, NarrativeMode::block},
    };
    for (const auto& c : cases) {
        exec("UPDATE trb_matter_billing SET billing_model = ?1, narrative_mode = ?2", c.model, c.mode);
        const auto read = loaded();
        EXPECT_EQ(read.billing_model, c.read_model) << c.model;
        EXPECT_EQ(read.narrative_mode, c.read_mode) << c.mode;
        // A name that falls back must not turn the whole row into the default, whose cap is empty.
        EXPECT_EQ(read.cap_cents, 300000) << c.model;
    }

    // With deleted_at set the row is still in the table, but the read passes over it and gives the
    // default arrangement, so the cap is empty.
    exec("UPDATE trb_matter_billing SET deleted_at = '2026-03-04T09:00:00+00:00'");
    EXPECT_EQ(loaded().cap_cents, std::nullopt);
    clock_.advance(std::chrono::minutes{3});
    // A new value beside the old cap shows that the save writes what was sent, and does not just
    // clear deleted_at.
    b["fixed_fee_cents"] = 180000;
    const json saved = ok("trb_save_matter_billing", {{"billing", b}});
    EXPECT_EQ(saved["fixed_fee_cents"], 180000);
    EXPECT_EQ(saved["cap_cents"], 300000);
    // The row keeps its first creation time through being set aside and brought back; only
    // updated_at moves, to 10:03.
    EXPECT_EQ(saved["created_at"], "2026-03-05T10:00:00Z");
    EXPECT_EQ(saved["updated_at"], "2026-03-05T10:03:00Z");
    EXPECT_EQ(loaded().fixed_fee_cents, 180000);
    EXPECT_EQ(text("SELECT ifnull(deleted_at, '-') FROM trb_matter_billing"), "-");
}

// Covers a disbursement from first save to delete, then the saves that must be refused without
// touching a row.
TEST_F(TrbArrangements, DisbursementsAreSavedListedAndRefusedWhenNotTheirs) {
    json d1 = disbursement("d1", purchase_, "2026-03-01");
    // An empty supplier is stored and answered as an empty string; it does not turn into null like
    // the members that were not given.
    d1["supplier"] = "";
    json saved = ok("trb_save_disbursement", {{"disbursement", d1}, {"actorProfileId", "profile-master"}});
    EXPECT_EQ(saved, json({{"id", "d1"}, {"matter_id", purchase_}, {"description", "Land Registry search"},
                           {"amount_cents", 4000}, {"vat_applicable", false}, {"ca_transaction_id", nullptr},
                           {"supplier", ""}, {"receipt_ref", nullptr}, {"disbursement_date", "2026-03-01"},
                           {"billed", false}, {"invoice_id", nullptr}, {"notes", nullptr},
                           {"created_at", "2026-03-05T10:00:00Z"}, {"updated_at", "2026-03-05T10:00:00Z"}}));
    clock_.advance(std::chrono::minutes{3});
    ok("trb_save_disbursement", {{"disbursement", disbursement("d2", purchase_, "2026-03-05")}});
    ok("trb_save_disbursement", {{"disbursement", disbursement("d3", purchase_, "2026-03-01")}});
    // A row on the other matter, which must not appear in the purchase's list of three.
    ok("trb_save_disbursement", {{"disbursement", disbursement("d-sale", sale_)}});
    d1["amount_cents"] = 4500;
    // Saving an id that exists on the same matter is an edit: the amount changes, created_at stays
    // at 10:00 and updated_at becomes 10:03.
    saved = ok("trb_save_disbursement", {{"disbursement", d1}});
    EXPECT_EQ(saved["amount_cents"], 4500);
    EXPECT_EQ(saved["created_at"], "2026-03-05T10:00:00Z");
    EXPECT_EQ(saved["updated_at"], "2026-03-05T10:03:00Z");

    json listed = ok("trb_list_disbursements", {{"matterId", purchase_}});
    ASSERT_EQ(listed.size(), 3u);
    // The latest disbursement date comes first. d1 and d3 share 2026-03-01, so only the first
    // place is checked.
    EXPECT_EQ(listed[0]["id"], "d2");
    EXPECT_EQ(ok("trb_list_disbursements", {{"matterId", "nobody"}}), json::array());

    ok("trb_delete_disbursement", {{"id", "d3"}, {"actorProfileId", nullptr}});
    // Deleting an id that does not exist is no error; it answers null like a delete that found its
    // row.
    EXPECT_TRUE(ok("trb_delete_disbursement", {{"id", "nobody"}}).is_null());
    const auto rows = [&] {
        // Deleted rows are included along with their stamp. The ifnull matters because
        // group_concat skips NULL, and rows not deleted would otherwise drop out of the snapshot.
        return text("SELECT group_concat(id || matter_id || amount_cents || updated_at || ifnull(deleted_at, '-'), '|') "
                    "FROM trb_disbursements");
    };
    const std::string before = rows();
    json bad_date = disbursement("d4", purchase_, "1 March 2026");
    json no_created = disbursement("d4", purchase_);
    no_created.erase("created_at");
    struct Case {
        json d;
        std::string error;
    };
    // Another matter's row and a deleted row give the same error. Unlike an arrangement that was
    // set aside, a deleted disbursement is not brought back by a save.
    const std::vector<Case> refused{
        {disbursement("d1", sale_), "Not found: Disbursement"},       // another matter's row
        {disbursement("d3", purchase_), "Not found: Disbursement"},   // deleted
        {disbursement("d4", "gone"), "Not found: Matter not found: gone"},
        {bad_date, "Validation error: Disbursement date must be a date (YYYY-MM-DD)"},
        // Its value is never stored, yet the record is not whole without it.
        {no_created, "invalid args `disbursement` for command `trb_save_disbursement`: missing field `created_at`"},
    };
    for (const auto& c : refused) EXPECT_EQ(fail("trb_save_disbursement", {{"disbursement", c.d}}), c.error);
    EXPECT_EQ(rows(), before);
    // d1 and d2 remain: d3 is deleted, and none of the refused d4 records was added.
    EXPECT_EQ(ok("trb_list_disbursements", {{"matterId", purchase_}}).size(), 2u);
    // sync_version is still 1 even though d1 was saved twice and d3 was deleted.
    EXPECT_EQ(count("SELECT MAX(sync_version) FROM trb_disbursements"), 1);
}

// A delete is a time stamp: deleting again moves it on, the row stays out of
// the list and out of the matter's work in progress, and nothing else of it
// changes.
TEST_F(TrbArrangements, ADeletedDisbursementTakesEachDeletesTime) {
    ok("trb_save_disbursement", {{"disbursement", disbursement("d1", purchase_)}});
    const auto stored = [&] {
        return text("SELECT description || '|' || amount_cents || '|' || billed || '|' || created_at || '|' || "
                    "ifnull(deleted_at, '-') FROM trb_disbursements WHERE id = 'd1'");
    };
    // The table holds times with a +00:00 offset, while the commands answer the same moment with a
    // Z, so the two forms cannot be compared as text.
    EXPECT_EQ(stored(), "Land Registry search|4000|0|2026-03-05T10:00:00+00:00|-");
    for (const auto& [minutes, at] :
         std::vector<std::pair<int, std::string>>{{5, "2026-03-05T10:05:00+00:00"}, {30, "2026-03-05T10:35:00+00:00"}}) {
        // The steps add up: 5 minutes gives 10:05 and 30 more gives 10:35.
        clock_.advance(std::chrono::minutes{minutes});
        EXPECT_TRUE(ok("trb_delete_disbursement", {{"id", "d1"}, {"actorProfileId", nullptr}}).is_null());
        EXPECT_EQ(stored(), "Land Registry search|4000|0|2026-03-05T10:00:00+00:00|" + at);
        EXPECT_EQ(ok("trb_list_disbursements", {{"matterId", purchase_}}), json::array());
        // Checked after each delete, so the 4000 cents must stay out of the unbilled total the
        // second time as well.
        EXPECT_EQ(ok("trb_get_matter_wip", {{"matterId", purchase_}})["unbilled_disbursements_cents"], 0);
    }
}

// A stored time that does not read is the time of the reading: the row is
// still listed, and the list does not fail on it.
TEST_F(TrbArrangements, ADisbursementsStoredTimeThatDoesNotReadListsAsTheTimeOfReading) {
    ok("trb_save_disbursement", {{"disbursement", disbursement("d1", purchase_)}});
    ok("trb_save_disbursement", {{"disbursement", disbursement("d2", purchase_, "2026-02-01")}});
    // Spoils both times of one row, one with words and one with empty text, and leaves d2 sound
    // for comparison.
    exec("UPDATE trb_disbursements SET created_at = 'last Tuesday', updated_at = '' WHERE id = 'd1'");
    // The time put in for an unreadable one is the real system time, not the fixture's clock_, so
    // the reading is bracketed by two system clock readings.
    const auto before = std::chrono::system_clock::now();
    const json listed = ok("trb_list_disbursements", {{"matterId", purchase_}});
    const auto after = std::chrono::system_clock::now();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["id"], "d1");
    for (const char* key : {"created_at", "updated_at"}) {
        const auto at = tb::db::parse_rfc3339(listed[0][key].get<std::string>());
        ASSERT_TRUE(at) << key << ": " << listed[0][key];
        // The second of slack on either side leaves room for a time printed in whole seconds: a
        // reading at 12:00:00.7 shown as 12:00:00 lies before the moment it was taken.
        EXPECT_GE(*at, before - std::chrono::seconds{1}) << key;
        EXPECT_LE(*at, after + std::chrono::seconds{1}) << key;
    }
    EXPECT_EQ(listed[1]["created_at"], "2026-03-05T10:00:00Z");
}

}  // namespace
}  // namespace tbtest
