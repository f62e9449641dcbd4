// The closing statement's commands through the dispatcher on a real database:
// the new statement, saving (one transaction, times, versions of the row and
// the matter), the hub's facts, sample figures, context import, versions,
// settings, and amounts that could not be read back.
#include <algorithm>

#include "closing_statement/cs_fixture.hpp"
#include "modules/closing_statement/records/settings.hpp"
#include "services/sample_data.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using Commands = ClosingStatementFixture;

json profile(json fields) {
    fields["folios"] = json::array();
    return fields;
}

TEST_F(Commands, ANewMattersStatementIsBuiltFreshAndNotStored) {
    const std::string id = new_matter("Purchase", "residential_purchase", json::object(), json::object(), "");
    json a = ok("cs_get_detail", {{"matterId", id}});
    json b = ok("cs_get_detail", {{"matterId", id}});
    EXPECT_EQ(a["mode"], "quick");
    EXPECT_EQ(a["fees"]["vat_rate"], 23.0);
    EXPECT_EQ(a["meta"]["currency"], "EUR");
    ASSERT_EQ(a["apportionments"].size(), 6u);
    EXPECT_EQ(a["apportionments"][0]["period_start"], "2026-01-01");
    EXPECT_NE(a["apportionments"][0]["id"], b["apportionments"][0]["id"]);
    EXPECT_EQ(a["checklist"].size(), 6u);
    EXPECT_EQ(a["statement"]["lines"].size(), 2u);  // price and balance
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_matter_data"), 0);
    EXPECT_EQ(fail("cs_get_detail", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

TEST_F(Commands, SavingStoresTheRowItsSharedCopyAndMarksTheMatter) {
    const std::string id = new_matter("Purchase", "residential_purchase", json::object(), json::object(), "");
    json d = ok("cs_get_detail", {{"matterId", id}});
    d["purchase"]["price"] = 350000;
    d["meta"]["completion_date"] = "2026-07-01";
    d["apportionments"][0]["annual_amount"] = 1200;
    d["statement"] = nullptr;
    d["created_at"] = "2020-01-01T00:00:00Z";
    const auto before = matter_version(id);
    json saved = ok("cs_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["statement"]["balance_due"], 350604.93);
    EXPECT_NE(saved["created_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(count("SELECT sync_version FROM cs_matter_data WHERE matter_id = '" + id + "'"), 1);
    EXPECT_EQ(matter_version(id), before + 1);
    const std::string created = text("SELECT created_at FROM cs_matter_data");
    EXPECT_EQ(text("SELECT updated_at FROM cs_matter_data"), created);  // one instant for both
    const std::string stored = text("SELECT data_json FROM cs_matter_data");
    EXPECT_EQ(stored.rfind(R"({"schema_version":1,"mode":"quick",)", 0), 0u);
    const std::string mirror =
        text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'closing-statement' AND matter_id = '" + id + "'");
    EXPECT_EQ(mirror.rfind(R"({"apportionments":)", 0), 0u) << mirror;
    EXPECT_EQ(json::parse(mirror)["purchase"]["price"], 350000.0);

    ok("cs_save_detail", {{"detail", saved}});
    EXPECT_EQ(count("SELECT sync_version FROM cs_matter_data"), 2);
    EXPECT_EQ(text("SELECT created_at FROM cs_matter_data"), created);
    EXPECT_GT(text("SELECT updated_at FROM cs_matter_data"), created);
    EXPECT_EQ(fail("cs_save_detail", {{"detail", [&] { json x = d; x["matter_id"] = "nope"; return x; }()}}),
              "Not found: Matter not found: nope");
    EXPECT_EQ(fail("cs_save_detail", {{"detail", {{"matter_id", id}}}}).rfind("invalid args `detail` for command `cs_save_detail`", 0), 0u);
}

// Every command naming a matter refuses one that is not there or has been
// deleted, in the same words, and writes nothing; the version list alone
// answers an empty list.
TEST_F(Commands, AMatterThatIsNotThereOrDeletedIsRefusedByEveryCommandNamingIt) {
    const std::string gone = new_matter("Sale of 3 Dock Road");
    json statement = ok("cs_get_detail", {{"matterId", gone}});
    const json candidates = ok("cs_get_matter_context", {{"matterId", gone}});
    ASSERT_FALSE(candidates.empty());
    ok("delete_matter", {{"id", gone}});
    const std::int64_t rows = count("SELECT COUNT(*) FROM cs_matter_data") + count("SELECT COUNT(*) FROM cs_versions");
    for (const std::string& id : {std::string("nobody"), gone}) {
        statement["matter_id"] = id;
        const struct {
            const char* command;
            json args;
        } calls[] = {
            {"cs_get_detail", {{"matterId", id}}},
            {"cs_save_detail", {{"detail", statement}}},
            {"cs_load_sample_data", {{"matterId", id}}},
            {"cs_get_matter_context", {{"matterId", id}}},
            {"cs_apply_context", {{"matterId", id}, {"import", candidates[0]}}},
            {"cs_evaluate_checklist", {{"matterId", id}}},
            {"cs_list_warnings", {{"matterId", id}}},
            {"cs_get_preview_html", {{"matterId", id}}},
            {"cs_export_document", {{"matterId", id}, {"exportType", "closing_statement_pdf"}}},
            {"cs_export_zip", {{"matterId", id}}},
            {"cs_save_version", {{"matterId", id}, {"label", "Before completion"}}},
        };
        for (const auto& c : calls)
            EXPECT_EQ(fail(c.command, c.args), "Not found: Matter not found: " + id) << c.command << " " << id;
        EXPECT_EQ(ok("cs_list_versions", {{"matterId", id}}), json::array()) << id;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_matter_data") + count("SELECT COUNT(*) FROM cs_versions"), rows);
}

// The warnings and the checklist judge the statement as the store holds it:
// a matter without one is judged as a new statement, and nothing is written;
// a stored one is not worked out again first, so an outgoing kept with its
// last split but no amount counts as reviewed, and warns for its amount.
TEST_F(Commands, TheChecksJudgeTheStatementAsStored) {
    const std::string id = new_matter("Purchase", "residential_purchase", json::object(), json::object(), "");
    json e = ok("cs_evaluate_checklist", {{"matterId", id}});
    EXPECT_EQ(e["blockers"], json({"Completion date must be set", "Purchase price must be set",
                                   "Review apportionments or mark N/A", "Stamp duty figure required",
                                   "Legal fees must be entered"}));
    EXPECT_EQ(e["items"][4]["status"], "na");
    EXPECT_EQ(e["can_export"], false);
    std::vector<std::string> codes;
    for (const auto& w : ok("cs_list_warnings", {{"matterId", id}})) codes.push_back(w["code"]);
    EXPECT_EQ(codes, (std::vector<std::string>{"vendor_liable_notice", "missing_completion_date", "missing_amount",
                                               "missing_amount", "missing_amount", "missing_amount", "missing_amount",
                                               "missing_amount", "missing_stamp_duty"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_matter_data"), 0);

    json d = ok("cs_get_detail", {{"matterId", id}});
    d["meta"]["completion_date"] = "2026-07-01";
    d["apportionments"][0]["annual_amount"] = 1200;
    ASSERT_FALSE(ok("cs_save_detail", {{"detail", d}})["apportionments"][0]["calculation"].is_null());
    exec("UPDATE cs_matter_data SET data_json = json_set(data_json, '$.apportionments[0].annual_amount', json('null'))");
    const auto rows = count("SELECT sync_version FROM cs_matter_data");
    e = ok("cs_evaluate_checklist", {{"matterId", id}});
    EXPECT_EQ(e["items"][2]["status"].get<std::string>(), "complete");
    EXPECT_EQ(std::count(e["blockers"].begin(), e["blockers"].end(), "Review apportionments or mark N/A"), 0);
    const json warnings = ok("cs_list_warnings", {{"matterId", id}});
    EXPECT_EQ(warnings[1]["code"], "missing_amount");
    EXPECT_EQ(warnings[1]["line_id"], d["apportionments"][0]["id"]);
    EXPECT_EQ(count("SELECT sync_version FROM cs_matter_data"), rows);
}

// Full mode keeps the outgoings the user left; a quick-mode statement stored
// without some of the defaults has them back when it is loaded.
TEST_F(Commands, ALoadPutsTheDefaultOutgoingsBackOnlyInQuickMode) {
    const std::string id = new_matter();
    json d = ok("cs_get_detail", {{"matterId", id}});
    d["mode"] = "full";
    d["apportionments"] = json::array({d["apportionments"][1]});
    ok("cs_save_detail", {{"detail", d}});
    // A version keeps the statement as the store loads it.
    auto loaded = [&] {
        return json::parse(ok("cs_save_version", {{"matterId", id}, {"label", ""}})["snapshot_json"].get<std::string>());
    };
    EXPECT_EQ(loaded()["apportionments"].size(), 1u);
    exec("UPDATE cs_matter_data SET data_json = json_set(data_json, '$.mode', 'quick')");
    const json quick = loaded();
    ASSERT_EQ(quick["apportionments"].size(), 6u);
    EXPECT_EQ(quick["apportionments"][0]["id"], d["apportionments"][0]["id"]);  // the kept line first, as stored
}

TEST_F(Commands, ASaveIsOneTransaction) {
    const std::string id = new_matter("Purchase", "residential_purchase", json::object(), json::object(), "");
    json d = ok("cs_get_detail", {{"matterId", id}});
    // Marking the matter fails after the statement and its copy were written:
    // neither may remain.
    exec("CREATE TRIGGER no_touch BEFORE UPDATE ON matters BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    EXPECT_EQ(fail("cs_save_detail", {{"detail", d}}), "Database error: refused by test");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_matter_data"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE tool_id = 'closing-statement'"), 0);
    EXPECT_EQ(fail("cs_load_sample_data", {{"matterId", id}}), "Database error: refused by test");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_matter_data"), 0);
}

TEST_F(Commands, AnAmountThatWouldNotReadBackIsRefusedAndNothingIsStored) {
    const std::string id = new_matter("Purchase", "residential_purchase", json::object(), json::object(), "");
    json d = ok("cs_get_detail", {{"matterId", id}});
    d["purchase"]["price"] = 1e308;
    d["stamp_duty"]["amount"] = 1e308;
    const std::string err = fail("cs_save_detail", {{"detail", d}});
    EXPECT_EQ(err.rfind("Validation error: Amount too large to hold: statement.", 0), 0u) << err;
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_matter_data"), 0);
    EXPECT_EQ(fail("cs_calculate", {{"detail", d}}).rfind("Validation error: Amount too large to hold", 0), 0u);
    // What is stored always reads back.
    d["stamp_duty"]["amount"] = 3500;
    d["purchase"]["price"] = 350000;
    ok("cs_save_detail", {{"detail", d}});
    EXPECT_EQ(ok("cs_get_detail", {{"matterId", id}})["stamp_duty"]["amount"], 3500.0);
}

TEST_F(Commands, AStoredTextMissingAMemberOrUnreadableSaysSoAndIsKept) {
    const std::string id = new_matter();
    const std::string smaller =
        R"({"schema_version":1,"matter_id":")" + id +
        R"(","meta":{"property_address":"12 Quay Street","completion_date":"2026-07-01"},"parties":{"purchaser":"Aoife Brennan","vendor":null,"vendor_solicitor":null},"purchase":{"price":350000.0},"created_at":"2025-01-01T00:00:00+00:00","updated_at":"2025-01-01T00:00:00+00:00"})";
    exec("INSERT INTO cs_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, "
         "'2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')",
         id, smaller);
    // Its meta lacks the currency, where the reader stops.
    EXPECT_EQ(fail("cs_get_detail", {{"matterId", id}}).rfind("A saved record could not be read: missing field `currency`", 0),
              0u);
    EXPECT_EQ(text("SELECT data_json FROM cs_matter_data"), smaller);  // nothing repaired

    exec("UPDATE cs_matter_data SET data_json = '{\"mode\":\"quick\"'");
    EXPECT_EQ(fail("cs_get_detail", {{"matterId", id}}).rfind("A saved record could not be read: ", 0), 0u);
    exec("DELETE FROM cs_matter_data");
    json d = ok("cs_get_detail", {{"matterId", id}});
    exec("DELETE FROM cs_matter_data");  // the read may have stored the hub's facts
    exec("INSERT INTO cs_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, 'not json', "
         "'2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')",
         id);
    ok("cs_save_detail", {{"detail", d}});  // a save mends it
    ok("cs_get_detail", {{"matterId", id}});
}

// The row's times as stored by other writers: a space between date and time
// reads, a time that does not read is now; neither is an error.
TEST_F(Commands, AStoredTimeReadsWithASpaceAndOneThatDoesNotReadIsNow) {
    const std::string id = new_matter("Purchase", "residential_purchase", json::object(), json::object(), "");
    ok("cs_save_detail", {{"detail", ok("cs_get_detail", {{"matterId", id}})}});
    exec("UPDATE cs_matter_data SET created_at = '2025-01-01 10:30:00+00:00', updated_at = 'yesterday'");
    json d = ok("cs_get_detail", {{"matterId", id}});
    EXPECT_EQ(d["created_at"].get<std::string>().rfind("2025-01-01T10:30:00", 0), 0u) << d["created_at"];
    EXPECT_GT(d["updated_at"].get<std::string>(), std::string("2026")) << d["updated_at"];
}

TEST_F(Commands, TheHubsFactsFillOnlyWhatTheStatementLacks) {
    const std::string id = new_matter("Purchase", "residential_purchase",
                                      profile({{"property_address", "12 Quay Street"}, {"purchaser_name", "Hub Buyer"}}),
                                      {{"completion", "2026-07-01"}});
    json d = ok("cs_get_detail", {{"matterId", id}});
    EXPECT_EQ(d["meta"]["property_address"], "12 Quay Street");
    EXPECT_EQ(d["meta"]["completion_date"], "2026-07-01");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_matter_data"), 1);
    d["parties"]["purchaser"] = "Typed Buyer";
    ok("cs_save_detail", {{"detail", d}});
    const auto v = count("SELECT sync_version FROM cs_matter_data");
    EXPECT_EQ(ok("cs_get_detail", {{"matterId", id}})["parties"]["purchaser"], "Typed Buyer");
    EXPECT_EQ(count("SELECT sync_version FROM cs_matter_data"), v);  // nothing filled, nothing written
}

TEST_F(Commands, TheHubPassAndTheDemonstrationPackReachTheStatement) {
    const std::string id = new_matter("Purchase", "residential_purchase",
                                      profile({{"property_address", "12 Quay Street"}, {"purchase_price", 485000}}));
    json r = ok("matter_apply_hub_autofill", {{"matterId", id}});
    EXPECT_NE(std::find(r["tools_updated"].begin(), r["tools_updated"].end(), "closing-statement"),
              r["tools_updated"].end());
    json stored = json::parse(text("SELECT data_json FROM cs_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(stored["meta"]["property_address"], "12 Quay Street");
    EXPECT_EQ(stored["purchase"]["price"], 485000.0);
    EXPECT_EQ(stored["apportionments"].size(), 6u);  // read through the tool's own store

    // The pack's loader is the command's sample; a priced statement is kept.
    const std::string fresh = new_matter();
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto loaded = tb::sample_data::load_tool_sample_data(db.value().conn(), fresh, "closing-statement");
        ASSERT_TRUE(loaded.ok()) << loaded.error().message();
        EXPECT_TRUE(loaded.value());
    }
    EXPECT_EQ(ok("cs_get_detail", {{"matterId", fresh}})["statement"]["balance_due"], 57837.6);
}

TEST_F(Commands, BothSampleStatementsThroughTheCommand) {
    const std::string purchase = new_matter();
    json p = ok("cs_load_sample_data", {{"matterId", purchase}});
    EXPECT_EQ(p["statement"]["balance_due"], 57837.6);
    EXPECT_EQ(p["parties"]["purchaser"], "Aoife Brennan");  // the matter's client
    EXPECT_EQ(p["stamp_duty"]["amount"], 4850.0);
    EXPECT_EQ(p["mortgages"][0]["redemption_figure"], 388000.0);

    const std::string sale = new_matter("Sale of 8 Hill Road", "other", profile({{"transaction_role", "Vendor"}}),
                                        json::object(), "Nora Seller");
    // A firm whose settings row has gone gets it back with the sample.
    exec("DELETE FROM cs_settings");
    json s = ok("cs_load_sample_data", {{"matterId", sale}});
    EXPECT_EQ(s["statement"]["balance_due"], 148872.42);
    EXPECT_EQ(s["purchase"]["deposit_paid"], 39500.0);
    EXPECT_EQ(s["parties"]["vendor"], "Nora Seller");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_settings WHERE id = 'default'"), 1);

    // A statement with a price is left alone, but the matter is marked as
    // worked on all the same, once.
    const auto before = matter_version(sale);
    const auto rows = count("SELECT sync_version FROM cs_matter_data WHERE matter_id = '" + sale + "'");
    EXPECT_EQ(ok("cs_load_sample_data", {{"matterId", sale}})["statement"]["balance_due"], 148872.42);
    EXPECT_EQ(matter_version(sale), before + 1);
    EXPECT_EQ(count("SELECT sync_version FROM cs_matter_data WHERE matter_id = '" + sale + "'"), rows);

    // The first sample on a matter stores it and marks the matter once.
    const std::string bare = new_matter();
    const auto fresh = matter_version(bare);
    ok("cs_load_sample_data", {{"matterId", bare}});
    EXPECT_EQ(matter_version(bare), fresh + 1);
}

// The sample takes each fact the matter holds, an empty text among them,
// over its own figures, and leaves the statement's other members as they were.
TEST_F(Commands, TheSampleTakesWhatTheMatterKnowsAndLeavesTheRest) {
    struct Case {
        const char* name;
        const char* type;
        json profile;
        const char* address;
        double price, deposit;
        const char* vendor;
        const char* purchaser;
        const char* lender;
    };
    const Case cases[] = {
        {"purchase, the matter's facts", "residential_purchase",
         profile({{"property_address", "3 Mill Lane, Naas"}, {"purchase_price", 300000}, {"purchaser_name", ""},
                  {"vendor_name", "Ciara Walsh"}, {"lender", "Ulster Bank"}}),
         "3 Mill Lane, Naas", 300000, 30000, "Ciara Walsh", "", "Ulster Bank"},
        {"sale by its type, an empty vendor", "residential_sale",
         profile({{"transaction_role", "purchaser"}, {"vendor_name", ""}, {"property_address", ""}}), "", 395000,
         39500, "", "Mr & Mrs Dolan", "Bank of Ireland"},
        {"purchase, a price in parts of a cent", "residential_purchase", profile({{"purchase_price", 123456.785}}),
         "12 Oak Avenue, Ranelagh, Dublin 6", 123456.785, 12345.68, "Cathal & Sarah Quinn", "Aoife Brennan", "AIB"},
    };
    for (const auto& c : cases) {
        const std::string id = new_matter("Sample", c.type, c.profile, {{"completion", "2026-08-20"}});
        json s = ok("cs_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(s["meta"]["property_address"], c.address) << c.name;
        EXPECT_EQ(s["meta"]["completion_date"], "2026-08-20") << c.name;
        EXPECT_EQ(s["purchase"]["price"], c.price) << c.name;
        EXPECT_EQ(s["purchase"]["deposit_paid"], c.deposit) << c.name;
        EXPECT_EQ(s["parties"]["vendor"], c.vendor) << c.name;
        EXPECT_EQ(s["parties"]["purchaser"], c.purchaser) << c.name;
        EXPECT_EQ(s["mortgages"][0]["lender"], c.lender) << c.name;
        EXPECT_EQ(s["mortgages"][0]["redemption_date"], "2026-08-20") << c.name;
        for (const auto& l : s["apportionments"]) EXPECT_EQ(l["completion_date"], "2026-08-20") << c.name;
    }

    // A statement stored without a price, in full mode with an outgoing
    // removed: the sample puts quick mode and the outgoing back, and keeps
    // the view, the vendor's solicitor, the checklist and the scenarios.
    const std::string id = new_matter("Purchase", "residential_purchase", json::object(), json::object(), "");
    json d = ok("cs_get_detail", {{"matterId", id}});
    d["mode"] = "full";
    d["meta"]["simple_view"] = true;
    d["parties"]["vendor_solicitor"] = "Hegarty Solicitors";
    d["apportionments"].erase(d["apportionments"].size() - 1);
    d["checklist"].push_back({{"key", "keys"}, {"label", "Keys arranged"}, {"status", "complete"}, {"required", false}});
    d["what_if"] = json::array({{{"id", "w1"}, {"label", "Alternate completion"}, {"completion_date", "2026-09-01"}}});
    ok("cs_save_detail", {{"detail", d}});
    json s = ok("cs_load_sample_data", {{"matterId", id}});
    EXPECT_EQ(s["mode"], "quick");
    EXPECT_EQ(s["apportionments"].size(), 6u);
    EXPECT_EQ(s["meta"]["simple_view"], true);
    EXPECT_EQ(s["parties"]["vendor_solicitor"], "Hegarty Solicitors");
    EXPECT_EQ(s["checklist"].back()["key"], "keys");
    EXPECT_EQ(s["checklist"].back()["status"], "complete");
    ASSERT_EQ(s["what_if"].size(), 1u);
    EXPECT_EQ(s["what_if"][0]["completion_date"], "2026-09-01");
    EXPECT_EQ(s["purchase"]["price"], 485000.0);
}

// The sample's outgoings run over its completion's year, whatever year it
// is loaded in, so it never warns of a completion outside their period and
// balances as it did in its own year.
TEST_F(Commands, TheSampleBalancesInAnyYearItIsLoaded) {
    struct Case {
        const char* name;
        std::chrono::year_month_day today;
        const char* type;
        json key_dates;
        const char* completion;
        const char* period_start;
        double balance;
    };
    using std::chrono::year;
    const Case cases[] = {
        {"purchase, loaded the year after", year{2027} / 1 / 4, "residential_purchase", json::object(), "2026-07-01",
         "2026-01-01", 57837.6},
        {"sale, loaded the year after", year{2027} / 1 / 4, "residential_sale", json::object(), "2026-06-15",
         "2026-01-01", 148872.42},
        {"purchase completing a year ahead", year{2027} / 1 / 4, "residential_purchase",
         {{"completion", "2028-07-01"}}, "2028-07-01", "2028-01-01", 0},
    };
    for (const auto& c : cases) {
        const tb::closing::ScopedCsToday today(c.today);
        const std::string id = new_matter("Sample", c.type, json::object(), c.key_dates);
        json s = ok("cs_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(s["meta"]["completion_date"], c.completion) << c.name;
        for (const auto& l : s["apportionments"]) {
            EXPECT_EQ(l["period_start"], c.period_start) << c.name;
            EXPECT_EQ(l["period_end"], std::string(c.period_start, 4) + "-12-31") << c.name;
        }
        if (c.balance > 0) {
            EXPECT_EQ(s["statement"]["balance_due"], c.balance) << c.name;
        }
        EXPECT_GT(s["statement"]["balance_due"].get<double>(), 0) << c.name;
        for (const auto& w : ok("cs_list_warnings", {{"matterId", id}}))
            EXPECT_NE(w["code"], "completion_outside_period") << c.name << ": " << w["message"];
    }
}

TEST_F(Commands, CalculateAndWhatIfStoreNothing) {
    const std::string id = new_matter();
    json d = ok("cs_load_sample_data", {{"matterId", id}});
    d["purchase"]["deposit_paid"] = 50000;
    json r = ok("cs_calculate", {{"detail", d}});
    EXPECT_EQ(r["detail"]["statement"]["balance_due"], 56337.6);
    EXPECT_EQ(r["warnings"][0]["code"], "vendor_liable_notice");
    json w = ok("cs_what_if", {{"detail", d},
                               {"scenarios", json::array({{{"id", "s1"}, {"label", "Alternate completion"},
                                                           {"completion_date", "2026-08-01"}}})}});
    EXPECT_EQ(w["baseline_balance"], 57837.6);
    EXPECT_EQ(w["scenarios"][0]["snapshot"]["balance_due"], 54862.98);  // with the larger deposit sent
    EXPECT_EQ(ok("cs_get_detail", {{"matterId", id}})["purchase"]["deposit_paid"], 48500.0);
}

TEST_F(Commands, ContextCandidatesAndTheirImport) {
    const std::string bare = new_matter("Bare", "residential_purchase", json::object(), json::object(), "Ann Client");
    json core = ok("cs_get_matter_context", {{"matterId", bare}});
    ASSERT_EQ(core.size(), 1u);
    EXPECT_EQ(core[0]["source_tool"], "core");
    EXPECT_EQ(core[0]["client_name"], "Ann Client");
    EXPECT_EQ(core[0]["reference"], "KB-2026-014");

    const std::string id = new_matter("Purchase", "residential_purchase",
                                      profile({{"lender", "Harbour Bank"}}), {{"completion", "2026-07-01"}});
    EXPECT_EQ(ok("cs_get_matter_context", {{"matterId", id}})[0]["source_tool"], "core");  // a lender alone is no candidate
    ok("upsert_tool_data",
       {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"},
                   {"data_json", R"({"data":{"property":{"address":"12 Quay Street"},"transaction":{"purchasePrice":"350000","depositPaid":35000},"buyers":[{"name":"x"},{"fullName":"Aoife Brennan"}],"sellers":[{"fullName":"Vera Vendor"}],"solicitors":{"vendor":{"firmName":"Vendor & Co"}}}})"}}}});
    exec("INSERT INTO sd_matter_data (matter_id, data_json, created_at, updated_at) VALUES ('" + id +
         R"(', '{"meta":{"execution_date":"2026-07-01"},"properties":[{"address":"12 Quay St"}],"scenarios":[{"is_primary":false,"result":{"total_duty":1}},{"is_primary":true,"input":{"consideration":350000},"result":{"total_duty":3500.0}}]}', '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00'))");
    json c = ok("cs_get_matter_context", {{"matterId", id}});
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0]["source_tool"], "contract-for-sale");
    EXPECT_EQ(c[0]["purchaser"], "Aoife Brennan");
    EXPECT_EQ(c[0]["client_name"], "Aoife Brennan");
    EXPECT_NULL_MEMBER(c[0], "purchase_price");  // digits in a string are no number
    EXPECT_EQ(c[0]["deposit_paid"], 35000.0);
    EXPECT_EQ(c[0]["vendor_solicitor"], "Vendor & Co");
    EXPECT_EQ(c[1]["source_tool"], "stamp-duty");
    EXPECT_EQ(c[1]["stamp_duty_amount"], 3500.0);
    EXPECT_EQ(c[1]["purchase_price"], 350000.0);
    EXPECT_EQ(c[1]["stamp_duty_execution_date"], "2026-07-01");

    const auto before = matter_version(id);
    json d = ok("cs_apply_context", {{"matterId", id}, {"import", c[1]}});
    EXPECT_EQ(d["stamp_duty"]["amount"], 3500.0);
    EXPECT_EQ(d["stamp_duty"]["source"], "stamp_duty");
    EXPECT_EQ(d["purchase"]["price"], 350000.0);
    EXPECT_EQ(d["meta"]["property_address"], "12 Quay St");
    EXPECT_EQ(matter_version(id), before + 1);
    json warnings = ok("cs_list_warnings", {{"matterId", id}});
    for (const auto& w : warnings) EXPECT_NE(w["code"], "missing_stamp_duty");
    // Nothing already held is overwritten.
    json again = c[1];
    again["stamp_duty_amount"] = 9999;
    again["property_address"] = "Elsewhere";
    d = ok("cs_apply_context", {{"matterId", id}, {"import", again}});
    EXPECT_EQ(d["stamp_duty"]["amount"], 3500.0);
    EXPECT_EQ(d["meta"]["property_address"], "12 Quay St");
    EXPECT_EQ(fail("cs_apply_context", {{"matterId", id}, {"import", json::object()}}),
              "invalid args `import` for command `cs_apply_context`: missing field `source_tool`");
}

// The case profile offers its facts when it holds a price, an address, a
// purchaser or a vendor (an empty name is one), and comes first; a contract
// or stamp duty document that is no JSON offers nothing and fails nothing.
TEST_F(Commands, TheCaseProfileComesFirstAndAnUnreadableDocumentOffersNothing) {
    const struct {
        const char* name;
        json fields;
        bool offered;
    } profiles[] = {
        {"a price alone", {{"purchase_price", 300000}}, true},
        {"an address alone", {{"property_address", "3 Mill Lane, Naas"}}, true},
        {"a purchaser alone", {{"purchaser_name", "Hub Buyer"}}, true},
        {"a vendor alone", {{"vendor_name", "Vera Vendor"}}, true},
        {"an empty vendor name", {{"vendor_name", ""}}, true},
        {"a solicitor and a lender", {{"vendor_solicitor", "Vendor & Co"}, {"lender", "Harbour Bank"}}, false},
    };
    for (const auto& p : profiles) {
        const std::string id = new_matter("Purchase", "residential_purchase", profile(p.fields));
        const json c = ok("cs_get_matter_context", {{"matterId", id}});
        ASSERT_EQ(c.size(), 1u) << p.name;
        EXPECT_EQ(c[0]["source_tool"], p.offered ? "case-hub" : "core") << p.name;
    }

    const std::string id = new_matter(
        "Purchase of 3 Mill Lane", "residential_purchase",
        profile({{"purchase_price", 300000.5}, {"property_address", "3 Mill Lane, Naas"}, {"purchaser_name", "Hub Buyer"},
                 {"vendor_name", "Vera Vendor"}, {"vendor_solicitor", "Vendor & Co"}, {"lender", "Harbour Bank"}}),
        {{"completion", "2026-07-01"}});
    ok("upsert_tool_data", {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"}, {"data_json", "{}"}}}});
    exec("UPDATE matter_tool_data SET data_json = 'not json' WHERE matter_id = ?1", id);
    exec("INSERT INTO sd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, '{\"scenarios\":', "
         "'2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')",
         id);
    const json alone = ok("cs_get_matter_context", {{"matterId", id}});
    EXPECT_EQ(alone, json::parse(R"([{"source_tool":"case-hub","client_name":"Aoife Brennan","reference":"KB-2026-014",
        "property_address":"3 Mill Lane, Naas","purchase_price":300000.5,"deposit_paid":null,"purchaser":"Hub Buyer",
        "vendor":"Vera Vendor","vendor_solicitor":"Vendor & Co","lender":"Harbour Bank","completion_date":"2026-07-01",
        "stamp_duty_amount":null,"stamp_duty_execution_date":null}])"));

    exec("UPDATE matter_tool_data SET data_json = '[1]' WHERE matter_id = ?1", id);
    exec("UPDATE sd_matter_data SET data_json = "
         "'{\"scenarios\":[{\"is_primary\":true,\"result\":{\"total_duty\":\"3000\"}}]}' WHERE matter_id = ?1",
         id);
    json sources = json::array();
    for (const auto& c : ok("cs_get_matter_context", {{"matterId", id}})) sources.push_back(c["source_tool"]);
    EXPECT_EQ(sources, json({"case-hub", "contract-for-sale"}));  // a duty held as text is none

    exec("UPDATE sd_matter_data SET data_json = "
         "'{\"scenarios\":[{\"is_primary\":true,\"result\":{\"total_duty\":3000}}]}' WHERE matter_id = ?1",
         id);
    sources = json::array();
    for (const auto& c : ok("cs_get_matter_context", {{"matterId", id}})) sources.push_back(c["source_tool"]);
    EXPECT_EQ(sources, json({"case-hub", "contract-for-sale", "stamp-duty"}));
}

// What the sources offer at their edges: a contract stored as {} is a
// candidate of nothing; only the first main scenario of the stamp duty file
// counts, so one without a figure offers none even when a later scenario
// marked main has one. Any candidate applied, the bare "core" one too, saves
// the statement and marks the matter; a completion date taken in is
// calculated with.
TEST_F(Commands, EachSourceAtItsEdgesAndAnyImportSavesAndMarks) {
    const std::string id = new_matter("Bare", "residential_purchase", json::object(), json::object(), "Ann Client");
    ok("upsert_tool_data",
       {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"}, {"data_json", "{}"}}}});
    exec("INSERT INTO sd_matter_data (matter_id, data_json, created_at, updated_at) VALUES ('" + id +
         R"(', '{"scenarios":[{"is_primary":true,"input":{}},{"is_primary":true,"input":{},"result":{"total_duty":900.0}}]}', '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00'))");
    const json offered = ok("cs_get_matter_context", {{"matterId", id}});
    ASSERT_EQ(offered.size(), 1u) << offered.dump();
    EXPECT_EQ(offered[0]["source_tool"], "contract-for-sale");
    for (const auto& [key, value] : offered[0].items()) {
        if (key != "source_tool") {
            EXPECT_TRUE(value.is_null()) << key;
        }
    }

    const std::string bare = new_matter("Bare too", "residential_purchase", json::object(), json::object(), "Ann Client");
    const json core = ok("cs_get_matter_context", {{"matterId", bare}});
    ASSERT_EQ(core.size(), 1u);
    ASSERT_EQ(core[0]["source_tool"], "core");
    auto before = matter_version(bare);
    ok("cs_apply_context", {{"matterId", bare}, {"import", core[0]}});
    EXPECT_EQ(matter_version(bare), before + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_matter_data WHERE matter_id = '" + bare + "'"), 1);

    json dated = core[0];
    dated["completion_date"] = "2026-07-01";
    before = matter_version(bare);
    const json d = ok("cs_apply_context", {{"matterId", bare}, {"import", dated}});
    EXPECT_EQ(matter_version(bare), before + 1);
    EXPECT_EQ(d["meta"]["completion_date"], "2026-07-01");
    EXPECT_EQ(d["statement"]["completion_date"], "2026-07-01");
}

// The other tools' documents read by their own shapes: a "data" member holds
// the contract whatever it is; the first buyer or seller is the first whose
// full name is a text, an empty one included; only JSON true marks the main
// scenario; the address is the first property's, never a later one's.
TEST_F(Commands, TheOtherToolsDocumentsOfferWhatTheirShapesHold) {
    const struct {
        const char* name;
        const char* contract;
        const char* duty;
        json offered;  // the members looked at, candidate by candidate
    } cases[] = {
        {"a data member that is no object",
         R"({"data":5,"buyers":[{"fullName":"Root Buyer"}],"property":{"address":"Root Street"}})",
         nullptr, json::parse(R"([{"source_tool":"contract-for-sale","purchaser":null,"property_address":null}])")},
        {"names that are no text passed over",
         R"({"buyers":[{"fullName":5},{"fullName":""},{"fullName":"Ann"}],"sellers":[{},{"fullName":"Vera Vendor"}]})",
         nullptr,
         json::parse(R"([{"source_tool":"contract-for-sale","purchaser":"","client_name":"","vendor":"Vera Vendor"}])")},
        {"only true marks the main scenario", nullptr,
         R"({"scenarios":[{"is_primary":"true","result":{"total_duty":1.0}},{"is_primary":1,"result":{"total_duty":2.0}},{"is_primary":true,"result":{"total_duty":900.5}}]})",
         json::parse(R"([{"source_tool":"stamp-duty","stamp_duty_amount":900.5}])")},
        {"no scenario marked main", nullptr, R"({"scenarios":[{"is_primary":"true","result":{"total_duty":1.0}}]})",
         json::parse(R"([{"source_tool":"core","client_name":"Ann Client"}])")},
        {"the first property without an address", nullptr,
         R"({"properties":[{"eircode":"D02 X285"},{"address":"2 Second Street"}],"scenarios":[{"is_primary":true,"result":{"total_duty":900.0}}]})",
         json::parse(R"([{"source_tool":"stamp-duty","property_address":null,"stamp_duty_amount":900.0}])")},
    };
    for (const auto& k : cases) {
        const std::string id =
            new_matter("Purchase", "residential_purchase", json::object(), json::object(), "Ann Client");
        if (k.contract)
            ok("upsert_tool_data",
               {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"}, {"data_json", k.contract}}}});
        if (k.duty)
            exec("INSERT INTO sd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, "
                 "'2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')",
                 id, std::string(k.duty));
        const json c = ok("cs_get_matter_context", {{"matterId", id}});
        ASSERT_EQ(c.size(), k.offered.size()) << k.name << " " << c.dump();
        for (std::size_t i = 0; i < c.size(); ++i)
            for (const auto& [key, value] : k.offered[i].items()) EXPECT_EQ(c[i][key], value) << k.name << " " << key;
    }
}

// An import fills only what the statement lacks: a price or deposit above 0,
// a stamp duty figure typed by hand and an empty party name all stay.
TEST_F(Commands, AnImportLeavesWhatTheStatementAlreadyHolds) {
    const std::string id = new_matter();
    json d = ok("cs_get_detail", {{"matterId", id}});
    d["purchase"]["price"] = 400000;
    d["purchase"]["deposit_paid"] = 40000;
    d["stamp_duty"]["amount"] = 5000;
    d["stamp_duty"]["source"] = "manual";
    d["stamp_duty"]["manual_override"] = true;
    d["stamp_duty"]["notes"] = "Per the Revenue letter";
    d["stamp_duty"]["execution_date"] = "2026-05-01";
    d["parties"]["vendor"] = "";
    d["parties"]["purchaser"] = nullptr;
    ok("cs_save_detail", {{"detail", d}});
    const json offer = json::parse(R"({"source_tool":"contract-for-sale","client_name":"Aoife Brennan",
        "reference":null,"property_address":null,"purchase_price":350000,"deposit_paid":35000,
        "purchaser":"Aoife Brennan","vendor":"Vera Vendor","vendor_solicitor":null,"lender":null,
        "completion_date":null,"stamp_duty_amount":3500,"stamp_duty_execution_date":"2026-07-01"})");
    const json after = ok("cs_apply_context", {{"matterId", id}, {"import", offer}});
    EXPECT_EQ(after["purchase"]["price"], 400000.0);
    EXPECT_EQ(after["purchase"]["deposit_paid"], 40000.0);
    EXPECT_EQ(after["stamp_duty"], json::parse(R"({"amount":5000.0,"source":"manual","manual_override":true,
        "notes":"Per the Revenue letter","execution_date":"2026-05-01"})"));
    EXPECT_EQ(after["parties"]["vendor"], "");
    EXPECT_EQ(after["parties"]["purchaser"], "Aoife Brennan");

    // A figure emptied by hand takes the tool's figure and its source, but
    // the import does not decide that it is no longer typed, nor touch the note.
    d = after;
    d["stamp_duty"]["amount"] = nullptr;
    d["stamp_duty"]["execution_date"] = nullptr;
    ok("cs_save_detail", {{"detail", d}});
    EXPECT_EQ(ok("cs_apply_context", {{"matterId", id}, {"import", offer}})["stamp_duty"],
              json::parse(R"({"amount":3500.0,"source":"stamp_duty","manual_override":true,
        "notes":"Per the Revenue letter","execution_date":"2026-07-01"})"));
}

// The figure the stamp duty workspace shows is the one offered: opening a
// purchase's workspace fills its price from the case profile, and what that
// stores is worked out; a document stored without its result (as an earlier
// build's fill left it) offers the figure its input gives.
TEST_F(Commands, TheStampDutyOfferedIsTheFigureItsWorkspaceShows) {
    const std::string id = new_matter("Purchase of 9 Elm Park", "residential_purchase",
                                      profile({{"purchase_price", 485000}}), {{"completion", "2026-03-01"}});
    const json shown = ok("sd_get_detail", {{"matterId", id}});
    const double duty = shown["scenarios"][0]["result"]["total_duty"];
    ASSERT_EQ(duty, 4850.0);
    auto offered = [&]() -> json {
        for (const auto& c : ok("cs_get_matter_context", {{"matterId", id}}))
            if (c["source_tool"] == "stamp-duty") return c;
        return nullptr;
    };
    const json c = offered();
    ASSERT_TRUE(c.is_object());
    EXPECT_EQ(c["stamp_duty_amount"], duty);
    EXPECT_EQ(c["purchase_price"], 485000.0);
    EXPECT_EQ(c["stamp_duty_execution_date"], "2026-03-01");
    const json stored = json::parse(text("SELECT data_json FROM sd_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(stored["scenarios"][0]["result"]["total_duty"], duty);

    json older = stored;
    older["scenarios"][0]["result"] = nullptr;
    exec("UPDATE sd_matter_data SET data_json = ?1 WHERE matter_id = ?2", older.dump(), id);
    EXPECT_EQ(offered()["stamp_duty_amount"], duty);
    const json d = ok("cs_apply_context", {{"matterId", id}, {"import", offered()}});
    EXPECT_EQ(d["stamp_duty"]["amount"], duty);
    EXPECT_EQ(d["stamp_duty"]["source"], "stamp_duty");
}

TEST_F(Commands, VersionsSaveListAndRestoreRecalculated) {
    const std::string id = new_matter();
    ok("cs_load_sample_data", {{"matterId", id}});
    json first = ok("cs_save_version", {{"matterId", id}, {"label", "Before change"}});
    EXPECT_TRUE(first["snapshot_json"].is_string());
    json d = ok("cs_get_detail", {{"matterId", id}});
    d["fees"]["legal_fee"] = 3000;
    ok("cs_save_detail", {{"detail", d}});
    ok("cs_save_version", {{"matterId", id}, {"label", ""}});
    json list = ok("cs_list_versions", {{"matterId", id}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]["label"], "Before change");
    json restored = ok("cs_restore_version", {{"versionId", first["id"]}});
    EXPECT_EQ(restored["fees"]["legal_fee"], 2500.0);
    EXPECT_EQ(restored["statement"]["balance_due"], 57837.6);
    EXPECT_EQ(ok("cs_list_versions", {{"matterId", id}}).size(), 2u);
    EXPECT_EQ(ok("cs_list_versions", {{"matterId", "nobody"}}).size(), 0u);
    EXPECT_EQ(fail("cs_restore_version", {{"versionId", "nope"}}), "Not found: Version not found");
    // A version set aside by another writer is neither listed nor restored.
    exec("UPDATE cs_versions SET deleted_at = '2026-05-01T00:00:00+00:00' WHERE id = ?1", first["id"].get<std::string>());
    list = ok("cs_list_versions", {{"matterId", id}});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["label"], "");
    EXPECT_EQ(fail("cs_restore_version", {{"versionId", first["id"]}}), "Not found: Version not found");
}

// A version belongs to the matter of its row, whatever its snapshot says; a
// snapshot that does not read restores nothing.
TEST_F(Commands, ARestoreWritesTheVersionsOwnMatterOrNothing) {
    const std::string id = new_matter();
    const std::string other = new_matter("Purchase of 3 Mill Lane");
    ok("cs_load_sample_data", {{"matterId", id}});
    const std::string version = ok("cs_save_version", {{"matterId", id}, {"label", "Signed"}})["id"];
    // A stale balance in the snapshot: the restore works the statement out afresh.
    exec("UPDATE cs_versions SET snapshot_json = json_set(snapshot_json, '$.matter_id', ?1, "
         "'$.statement.balance_due', 1.0)",
         other);
    json restored = ok("cs_restore_version", {{"versionId", version}});
    EXPECT_EQ(restored["matter_id"], id);
    EXPECT_EQ(restored["statement"]["balance_due"], 57837.6);
    EXPECT_EQ(json::parse(text("SELECT data_json FROM cs_matter_data WHERE matter_id = '" + id + "'"))["statement"]
                  ["balance_due"],
              57837.6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_matter_data WHERE matter_id = '" + other + "'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" + other + "'"), 0);

    exec("UPDATE cs_versions SET snapshot_json = '{\"mode\":\"quick\"}'");
    const auto rows = count("SELECT sync_version FROM cs_matter_data WHERE matter_id = '" + id + "'");
    const auto before = matter_version(id);
    const std::string err = fail("cs_restore_version", {{"versionId", version}});
    EXPECT_NE(err.find("The saved version does not read: missing field"), std::string::npos) << err;
    EXPECT_EQ(count("SELECT sync_version FROM cs_matter_data WHERE matter_id = '" + id + "'"), rows);
    EXPECT_EQ(matter_version(id), before);
}

// A start writes the settings row only when the firm has none, and then as
// the settings write stores the defaults a read answers.
TEST_F(Commands, AStartWritesTheDefaultSettingsOnlyWhenTheFirmHasNone) {
    json s = ok("cs_get_settings");
    s["default_legal_fee"] = 1850;
    s["disclaimer_text"] = "Ours";
    ok("cs_save_settings", {{"settings", s}});
    const std::string stamped = text("SELECT updated_at FROM cs_settings WHERE id = 'default'");
    open_installation(dir_.path());
    EXPECT_EQ(ok("cs_get_settings")["disclaimer_text"], "Ours");
    EXPECT_EQ(count("SELECT sync_version FROM cs_settings WHERE id = 'default'"), 2);
    EXPECT_EQ(text("SELECT updated_at FROM cs_settings WHERE id = 'default'"), stamped);

    exec("DELETE FROM cs_settings");
    json absent = ok("cs_get_settings");
    open_installation(dir_.path());
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_settings WHERE sync_version = 1 AND default_legal_fee IS NULL "
                    "AND default_vat_rate = 23.0 AND disbursements_template_json = '[]' "
                    "AND export_folder_path IS NULL AND cover_note_template = ''"),
              1);
    json seeded = ok("cs_get_settings");
    absent.erase("updated_at");
    seeded.erase("updated_at");
    EXPECT_EQ(seeded, absent);
}

TEST_F(Commands, SettingsReadWriteAndAnUnreadableTemplate) {
    json s = ok("cs_get_settings");
    const json fresh = s;
    EXPECT_EQ(s["default_vat_rate"], 23.0);
    EXPECT_NULL_MEMBER(s, "default_legal_fee");
    s["default_legal_fee"] = 1850;
    s["disbursements_template"] = json::array({{{"id", "d1"}, {"description", "Searches"}, {"amount", 250}}});
    s["updated_at"] = "2020-01-01T00:00:00Z";
    json saved = ok("cs_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_legal_fee"], 1850.0);
    EXPECT_EQ(saved["disbursements_template"][0]["description"], "Searches");
    EXPECT_NE(saved["updated_at"], "2020-01-01T00:00:00Z");
    exec("UPDATE cs_settings SET disbursements_template_json = 'not json'");
    EXPECT_EQ(ok("cs_get_settings")["disbursements_template"], json::array());
    EXPECT_EQ(fail("cs_save_settings", {{"settings", json::object()}}),
              "invalid args `settings` for command `cs_save_settings`: missing field `default_vat_rate`");
    EXPECT_EQ(ok("cs_get_default_exports_path"), export_dir_);

    // The seeded row and a firm with no row at all answer the same defaults:
    // the disclaimer with its em dash as UTF-8, an empty cover note, no fee or folder.
    exec("DELETE FROM cs_settings");
    for (const json& d : {fresh, ok("cs_get_settings")}) {
        EXPECT_EQ(d["disclaimer_text"].get<std::string>().size(), 121u) << d.dump();
        EXPECT_EQ(d["disclaimer_text"], std::string(tb::closing::kCsDefaultDisclaimer));
        EXPECT_EQ(d["cover_note_template"], "");
        EXPECT_NULL_MEMBER(d, "export_folder_path");
        EXPECT_NULL_MEMBER(d, "default_legal_fee");
        EXPECT_EQ(d["disbursements_template"], json::array());
    }
    EXPECT_EQ(ok("cs_save_settings", {{"settings", s}})["default_legal_fee"], 1850.0);

    // The folder is kept as sent: an empty text is no null, and none is null.
    s["export_folder_path"] = "";
    EXPECT_EQ(ok("cs_save_settings", {{"settings", s}})["export_folder_path"], "");
    EXPECT_EQ(ok("cs_get_settings")["export_folder_path"], "");
    s["export_folder_path"] = nullptr;
    EXPECT_NULL_MEMBER(ok("cs_save_settings", {{"settings", s}}), "export_folder_path");
}

}  // namespace
}  // namespace tbtest
