// The merge-field context and the shared document pieces that letters,
// declarations and leasehold fill their documents with: each tool's stored
// data read back into the context, the placeholder tokens, the token table,
// the county of an address, the export folders and the exports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "base/file_names.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/address_county.hpp"
#include "services/docgen/document_day.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/letters_context.hpp"
#include "support/command_fixture.hpp"

namespace {

using namespace tbtest;
namespace fs = std::filesystem;
namespace lc = tb::letters_context;

std::string day_from_today(int offset) {
    using namespace std::chrono;
    year_month_day ymd{floor<days>(system_clock::now()) + days{offset}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

class LettersContext : public CommandFixture {
protected:
    const std::string t0 = "2025-01-01T00:00:00Z";

    void matter(const std::string& id, const std::string& case_profile, const std::string& key_dates = "{}") {
        exec("INSERT INTO matters (id, title, reference, client_name, primary_tool_id, matter_type, stage, "
             "case_profile_json, key_dates_json, created_at, updated_at) VALUES (?1, 'Smith & Sons / Sale', NULL, "
             "NULL, 'letters-notices', 'residential_sale', 'post_completion', ?2, ?3, ?4, ?4)",
             id, case_profile, key_dates, t0);
    }
    lc::FieldValues context(const std::string& matter_id) {
        auto db = state_->lock_db();
        auto& c = db.value().conn();
        auto s = tb::repo::read_settings(c);
        auto b = tb::repo::read_branding(c);
        EXPECT_TRUE(s.ok() && b.ok());
        return lc::lng_render_context(c, matter_id, s.value(), b.value());
    }
};

TEST_F(LettersContext, SevenToolsFeedTheContext) {
    matter("m1", R"({"property_address":"Main St, CORK","folios":["DN1","DN2"],"purchase_price":300000,)"
                 R"("vendor_name":"Ann Smith","purchaser_name":"Cy Ryan","lender":"Bank A","fee_estimate_eur":1500})");
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('t1', 'm1', 'contract-for-sale', ?1, ?2, ?2)",
         std::string(R"({"data":{"sellers":[{"fullName":"Ann Smith"},{"fullName":"Bo Smith"}],"buyers":[{"fullName":"Cy Ryan"}],)"
                     R"("property":{"address":"Main Street, Navan, Co Meath"},"transaction":{"purchasePrice":350000,"deposit":35000,"balanceDue":315000}}})"),
         t0);
    store_requisitions("m1", json::parse(R"([{"text":"Title deeds","status":"pending","raised":true},)"
                                         R"({"text":"Planning","status":"answered","raised":true},)"
                                         R"({"text":"Rates","status":"na","raised":true}])"));
    exec("INSERT INTO cs_matter_data (matter_id, data_json, created_at, updated_at) VALUES ('m1', ?1, ?2, ?2)",
         std::string(R"({"statement":{"balance_due":312000.5},"purchase":{"deposit_paid":0},)"
                     R"("mortgages":[{"lender":"Bank A","redemption_figure":120000},{"lender":"Bank B","redemption_figure":5}]})"),
         t0);
    exec("INSERT INTO ur_undertakings (id, matter_id, title, status, due_date, sort_order, created_at, updated_at) VALUES "
         "('u1', 'm1', 'Discharge mortgage', 'given', '2025-03-01', 0, ?1, ?1), "
         "('u2', 'm1', 'Lodge deeds', 'fulfilled', NULL, 1, ?1, ?1)",
         t0);
    const std::string tomorrow = day_from_today(1);
    for (int i = 1; i <= 7; ++i)
        exec("INSERT INTO dd_deadlines (id, matter_id, title, due_date, status, sort_order, created_at, updated_at) "
             "VALUES (?1, 'm1', ?2, ?3, 'pending', ?4, ?5, ?5)",
             "d" + std::to_string(i), "Step " + std::to_string(i), tomorrow, i, t0);
    exec("INSERT INTO dd_deadlines (id, matter_id, title, due_date, status, sort_order, created_at, updated_at) "
         "VALUES ('late', 'm1', 'Late step', '2020-01-01', 'pending', 0, ?1, ?1)",
         t0);
    exec("INSERT INTO sd_matter_data (matter_id, data_json, created_at, updated_at) VALUES ('m1', ?1, ?2, ?2)",
         std::string(R"({"scenarios":[{"is_primary":false,"result":{"total_duty":1}},{"is_primary":true,"result":{"total_duty":3500}}]})"),
         t0);
    exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES ('m1', ?1, ?2, ?2)",
         std::string(R"({"searches":[{"title":"Planning search","status":"ordered"},{"title":"Judgments","status":"reviewed"}]})"),
         t0);

    auto v = context("m1");
    EXPECT_EQ(v.size(), 43u);
    EXPECT_EQ(v["purchase_price"], "EUR 350000.00");
    EXPECT_EQ(v["property_address"], "Main Street, Navan, Co Meath");
    EXPECT_EQ(v["property_county"], "Cork");  // the matter's own county stays
    EXPECT_EQ(v["seller_names"], "Ann Smith, Bo Smith");
    EXPECT_EQ(v["buyer_names"], "Cy Ryan");
    EXPECT_EQ(v["deposit"], "EUR 35000.00");  // nothing paid on the statement yet
    EXPECT_EQ(v["balance_due"], "EUR 312000.50");
    EXPECT_EQ(v["mortgage_lender"], "Bank A");
    EXPECT_EQ(v["loan_amount"], "EUR 120000.00");
    EXPECT_EQ(v["outstanding_replies"], "- Title deeds");
    EXPECT_EQ(v["requisitions_summary"], "- Title deeds [Pending]\n- Planning [Answered]\n- Rates [N/A]");
    EXPECT_EQ(v["outstanding_undertakings"], "- Discharge mortgage (due 2025-03-01)");
    EXPECT_EQ(v["fulfilled_undertakings"], "- Lodge deeds");
    EXPECT_EQ(v["overdue_deadlines"], "- Late step (2020-01-01)");
    int lines = 1;
    for (char ch : v["upcoming_deadlines"]) lines += ch == '\n';
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(v["stamp_duty_amount"], "EUR 3500.00");
    EXPECT_EQ(v["outstanding_searches"], "- Planning search");
    EXPECT_EQ(v["folio_number"], "DN1, DN2");
    // The matter's type and stage by their variants, as a firm's template
    // written for these fields receives them.
    EXPECT_EQ(v["matter_type"], "ResidentialSale");
    EXPECT_EQ(v["stage"], "PostCompletion");
    EXPECT_EQ(v["completion_date"], "TBC");
    EXPECT_EQ(v["contract_date"], "");
    EXPECT_EQ(v["matter_reference"], "");
    // The rest of the matter's own fields, as stored or as money.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"matter_title", "Smith & Sons / Sale"},
                                                                                     {"client_name", ""},
                                                                                     {"vendor_name", "Ann Smith"},
                                                                                     {"purchaser_name", "Cy Ryan"},
                                                                                     {"lender", "Bank A"},
                                                                                     {"fee_estimate", "EUR 1500.00"}})
        EXPECT_EQ(v.at(key), value) << key;
}

TEST_F(LettersContext, MissingSourcesLeaveOutOnlyTheirKeys) {
    matter("m2", "{}");
    auto v = context("m2");
    EXPECT_FALSE(v.count("property_address"));
    EXPECT_FALSE(v.count("property_county"));
    EXPECT_FALSE(v.count("seller_names"));
    EXPECT_FALSE(v.count("stamp_duty_amount"));
    // A case profile without them has none of its fields.
    for (const char* key : {"vendor_name", "purchaser_name", "folio_number", "purchase_price", "lender", "fee_estimate"})
        EXPECT_FALSE(v.count(key)) << key;
    EXPECT_EQ(v["outstanding_undertakings"], "");  // an empty register is an empty list
    // So are no searches and no deadlines: the key is there, its text empty.
    for (const char* key : {"outstanding_searches", "overdue_deadlines", "upcoming_deadlines"}) {
        ASSERT_TRUE(v.count(key)) << key;
        EXPECT_EQ(v[key], "") << key;
    }
    EXPECT_EQ(v["completion_date"], "TBC");

    // A matter that does not exist still gives the firm's fields.
    auto none = context("nope");
    EXPECT_TRUE(none.count("firm_name") && none.count("date") && none.count("signature"));
    EXPECT_FALSE(none.count("matter_title"));
    EXPECT_FALSE(none.count("outstanding_replies"));

    // A matter in the bin: its contract record, read by matter id alone,
    // still gives the contract's keys, but nothing of the matter itself nor of
    // the registers kept for it.
    matter("m3", R"({"property_address":"Main St, CORK"})");
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('t3', 'm3', 'contract-for-sale', ?1, ?2, ?2)",
         std::string(R"({"data":{"sellers":[{"fullName":"Ann Smith"}],"buyers":[],"property":{"address":""},"transaction":{}}})"),
         t0);
    exec("INSERT INTO ur_undertakings (id, matter_id, title, status, due_date, sort_order, created_at, updated_at) VALUES "
         "('u3', 'm3', 'Discharge mortgage', 'given', NULL, 0, ?1, ?1)",
         t0);
    exec("UPDATE matters SET deleted_at = ?1 WHERE id = 'm3'", t0);
    auto binned = context("m3");
    EXPECT_EQ(binned["seller_names"], "Ann Smith");
    EXPECT_EQ(binned["buyer_names"], "");
    for (const char* key : {"matter_title", "property_address", "property_county", "completion_date", "outstanding_undertakings",
                            "fulfilled_undertakings", "outstanding_replies", "overdue_deadlines", "outstanding_searches"})
        EXPECT_FALSE(binned.count(key)) << key;
}

// A tool whose stored document does not read offers nothing: its list keys
// stay out (an unresolved placeholder, not an empty list), and every other
// source still fills its own; a matter with no document yet has the lists of
// a new one.
TEST_F(LettersContext, AnUnreadableDocumentLeavesOutOnlyItsOwnKeys) {
    matter("m3", "{}");
    for (const char* table : {"rot_matter_data", "sdd_matter_data"})
        exec(std::string("INSERT INTO ") + table +
                 " (matter_id, data_json, created_at, updated_at) VALUES ('m3', 'not a document', ?1, ?1)",
             t0);
    auto v = context("m3");
    for (const char* key : {"outstanding_replies", "requisitions_summary", "outstanding_searches"})
        EXPECT_FALSE(v.count(key)) << key;
    EXPECT_EQ(v["outstanding_undertakings"], "");
    EXPECT_EQ(v["matter_title"], "Smith & Sons / Sale");

    // A contract whose stored text does not read offers none of its keys,
    // and the matter's own address and price stay.
    matter("m5", R"({"property_address":"Main St, CORK","folios":[],"purchase_price":300000})");
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('t5', 'm5', 'contract-for-sale', 'not a document', ?1, ?1)",
         t0);
    auto unread = context("m5");
    EXPECT_EQ(unread.at("property_address"), "Main St, CORK");
    EXPECT_EQ(unread.at("purchase_price"), "EUR 300000.00");
    for (const char* key : {"seller_names", "buyer_names", "deposit", "balance_due"})
        EXPECT_FALSE(unread.count(key)) << key;

    // With no document stored yet each list is there but empty: the new
    // document's standard requisitions are all pending, yet none has gone to
    // the vendor, so no reply is awaited and none is raised.
    matter("m4", "{}");
    auto fresh = context("m4");
    EXPECT_NE(requisitions_awaiting_replies("m4"), "");
    for (const char* key : {"outstanding_replies", "requisitions_summary", "outstanding_searches"})
        EXPECT_EQ(fresh.at(key), "") << key;
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data WHERE matter_id = 'm4'"), 0);

    // Once the checklist is saved, what it holds pending is awaiting its reply.
    json detail = ok("rot_get_detail", {{"matterId", "m4"}});
    detail["checklist_items"][0]["status"] = "answered";
    ok("rot_save_detail", {{"detail", detail}});
    const std::string awaiting = requisitions_awaiting_replies("m4");
    EXPECT_NE(awaiting, "");
    EXPECT_EQ(awaiting.find(detail["checklist_items"][0]["text"].get<std::string>()), std::string::npos);
    EXPECT_EQ(context("m4").at("outstanding_replies"), awaiting);
}

// A quick checklist keeps the full mode's requisitions but hides them. Once
// it is saved, a hidden one still pending, even flagged raised, was never put
// to the vendor: no letter lists it as awaiting a reply or as raised, nor do
// the leasehold fields, nor does it suggest a rejoinder; a shown one does.
TEST_F(LettersContext, AHiddenRequisitionIsInNoLettersList) {
    matter("m6", "{}");
    json detail = ok("rot_get_detail", {{"matterId", "m6"}});
    json* shown = nullptr;
    json* hidden = nullptr;
    for (auto& i : detail["checklist_items"]) {
        if (!shown && i["visible"] == true) shown = &i;
        if (!hidden && i["visible"] == false) hidden = &i;
    }
    ASSERT_TRUE(shown && hidden);
    const std::string shown_text = (*shown)["text"], hidden_text = (*hidden)["text"];
    ASSERT_EQ((*hidden)["status"], "pending");
    (*shown)["raised"] = true;
    (*hidden)["raised"] = true;
    ok("rot_save_detail", {{"detail", detail}});

    auto v = context("m6");
    EXPECT_NE(v.at("outstanding_replies").find("- " + shown_text), std::string::npos);
    EXPECT_EQ(v.at("outstanding_replies").find(hidden_text), std::string::npos) << hidden_text;
    EXPECT_EQ(v.at("requisitions_summary"), "- " + shown_text + " [Pending]");
    EXPECT_EQ(v.at("outstanding_replies"), requisitions_awaiting_replies("m6"));
    json leasehold = ok("lmud_get_matter_fields", {{"matterId", "m6"}});
    for (const char* key : {"outstanding_replies", "requisitions_summary"})
        EXPECT_EQ(leasehold.value(key, "<left out>"), v.at(key)) << key;

    // Every shown requisition settled, the hidden one pending: no rejoinder.
    auto suggests_rejoinder = [&] {
        for (const auto& s : ok("lng_suggest_letters", {{"matterId", "m6"}}))
            if (s["template_key"] == "rejoinder_draft") return true;
        return false;
    };
    detail = ok("rot_get_detail", {{"matterId", "m6"}});
    for (auto& i : detail["checklist_items"])
        if (i["visible"] == true) i["status"] = "answered";
    ok("rot_save_detail", {{"detail", detail}});
    EXPECT_EQ(context("m6").at("outstanding_replies"), "");
    EXPECT_FALSE(suggests_rejoinder());
    detail = ok("rot_get_detail", {{"matterId", "m6"}});
    for (auto& i : detail["checklist_items"])
        if (i["text"] == shown_text) i["status"] = "pending";
    ok("rot_save_detail", {{"detail", detail}});
    EXPECT_TRUE(suggests_rejoinder());
}

// Each source fills only what it has: a property address stored empty is an
// empty field with no county, a contract without a price or an address
// leaves the matter's, a deposit paid on the statement is the deposit, the
// first primary stamp duty scenario without a result gives no duty, and a
// deadline done or put off is not overdue (its line still shows the date it
// was due).
TEST_F(LettersContext, EachSourceFillsOnlyWhatItHas) {
    matter("m6", R"({"property_address":"","folios":[],"purchase_price":200000})");
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('t6', 'm6', 'contract-for-sale', ?1, ?2, ?2)",
         std::string(R"({"data":{"sellers":[],"buyers":[],"property":{"address":""},"transaction":{"deposit":20000}}})"),
         t0);
    exec("INSERT INTO cs_matter_data (matter_id, data_json, created_at, updated_at) VALUES ('m6', ?1, ?2, ?2)",
         std::string(R"({"purchase":{"deposit_paid":15000}})"), t0);
    exec("INSERT INTO sd_matter_data (matter_id, data_json, created_at, updated_at) VALUES ('m6', ?1, ?2, ?2)",
         std::string(R"({"scenarios":[{"is_primary":true},{"is_primary":true,"result":{"total_duty":3500}}]})"), t0);
    exec("INSERT INTO dd_deadlines (id, matter_id, title, due_date, status, sort_order, created_at, updated_at) "
         "VALUES ('done', 'm6', 'Done last week', ?1, 'completed', 0, ?2, ?2)",
         day_from_today(-7), t0);
    exec("INSERT INTO dd_deadlines (id, matter_id, title, due_date, postponed_to, status, sort_order, created_at, "
         "updated_at) VALUES ('moved', 'm6', 'Put off', ?1, ?2, 'pending', 1, ?3, ?3)",
         day_from_today(-3), day_from_today(7), t0);

    auto v = context("m6");
    EXPECT_EQ(v.at("property_address"), "");
    EXPECT_FALSE(v.count("property_county"));
    EXPECT_EQ(v.at("purchase_price"), "EUR 200000.00");
    EXPECT_EQ(v.at("seller_names"), "");
    EXPECT_EQ(v.at("deposit"), "EUR 15000.00");
    EXPECT_FALSE(v.count("balance_due"));
    EXPECT_FALSE(v.count("stamp_duty_amount"));
    EXPECT_EQ(v.at("overdue_deadlines"), "");
    EXPECT_EQ(v.at("upcoming_deadlines"),
              "- Done last week (" + day_from_today(-7) + ")\n- Put off (" + day_from_today(-3) + ")");
}

// A contract just started holds a party row with no name typed in it. The
// names a letter or a declaration prints join only the parties that have a
// name, so a blank row beside "Vera Vendor" never prints ", Vera Vendor" and a
// row of spaces alone prints no name at all.
TEST_F(LettersContext, APrintedJoinOfThePartiesLeavesOutABlankRow) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* id;
        Names sellers, buyers;
        std::string seller_names, buyer_names;
    };
    const auto rows = [](const Names& names) {
        json out = json::array();
        for (const auto& n : names) out.push_back({{"fullName", n}});
        return out;
    };
    for (const auto& c : std::vector<Case>{
             {"blank-first", {"", "Vera Vendor"}, {" ", "Cy Ryan"}, "Vera Vendor", "Cy Ryan"},
             {"blank-only", {"\t"}, {" "}, "", ""},
             {"two-named", {"Ann Smith", "Bo Smith"}, {"Cy Ryan", "Di Ryan"}, "Ann Smith, Bo Smith", "Cy Ryan, Di Ryan"}}) {
        SCOPED_TRACE(c.id);
        matter(c.id, "{}");
        exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
             "(?1, ?2, 'contract-for-sale', ?3, ?4, ?4)",
             std::string("t-") + c.id, c.id,
             json{{"data", {{"sellers", rows(c.sellers)}, {"buyers", rows(c.buyers)}}}}.dump(), t0);
        for (const char* command : {"lng_get_matter_fields", "sda_get_matter_fields"}) {
            const json fields = ok(command, {{"matterId", c.id}});
            EXPECT_EQ(fields.value("seller_names", "<left out>"), c.seller_names) << command;
            EXPECT_EQ(fields.value("buyer_names", "<left out>"), c.buyer_names) << command;
        }
    }
}

// The matter's key dates are filled as the matter holds them, never put
// into words: a letter or firm template that prints "Next key date:
// {{completion_date}}" prints the stored text.
TEST_F(LettersContext, TheKeyDatesAreFilledAsStored) {
    matter("m7", "{}", R"({"completion":"2026-07-01","contract_signed":"2026-2-3"})");
    auto v = context("m7");
    EXPECT_EQ(v.at("completion_date"), "2026-07-01");
    EXPECT_EQ(v.at("contract_date"), "2026-2-3");
}

// The firm's fields come as they are stored, an empty one as the empty text;
// its website and practising certificate are no merge fields. The day is
// read again at each call, never kept from the one before.
TEST_F(LettersContext, TheFirmTheDayAndTheSignatureAsStored) {
    tb::settings::AppSettings s;
    s.firm = {.firm_name = "Byrne & Co", .address_line1 = "4 Main Street", .address_line2 = "", .city = "Ennis",
              .county = "Clare", .eircode = "V95 X2Y3", .phone = "065 682 0000", .email = "info@byrne.ie",
              .website = "byrne.ie", .solicitor_name = "Aoife Byrne", .practising_certificate = "PC-1234"};
    tb::settings::BrandingSettings b;
    b.letterhead_footer = "Regulated by the Law Society of Ireland";
    auto at = [&](std::chrono::year_month_day day) {
        const tb::docgen::ScopedDocumentDay held{day};
        auto db = state_->lock_db();
        return lc::lng_render_context(db.value().conn(), "no-such-matter", s, b);
    };
    const auto v = at(std::chrono::year{2025} / std::chrono::March / 5);
    const lc::FieldValues want{{"firm_name", "Byrne & Co"},
                               {"address_line1", "4 Main Street"},
                               {"address_line2", ""},
                               {"city", "Ennis"},
                               {"county", "Clare"},
                               {"eircode", "V95 X2Y3"},
                               {"phone", "065 682 0000"},
                               {"email", "info@byrne.ie"},
                               {"solicitor_name", "Aoife Byrne"},
                               {"letterhead_footer", "Regulated by the Law Society of Ireland"},
                               {"date", "05 March 2025"},
                               {"date_short", "2025-03-05"},
                               {"signature", "\n\n_________________________\nByrne & Co\n"}};
    for (const auto& [key, value] : want) EXPECT_EQ(v.at(key), value) << key;
    for (const char* key : {"website", "practising_certificate"}) EXPECT_FALSE(v.count(key)) << key;
    const auto next = at(std::chrono::year{2025} / std::chrono::December / 31);
    EXPECT_EQ(next.at("date"), "31 December 2025");
    EXPECT_EQ(next.at("date_short"), "2025-12-31");
}

// The county comes from the matter's own address when it names one; only
// when it does not is the contract's address asked, while the address
// itself is the contract's whenever the contract gives one.
TEST_F(LettersContext, TheCountyIsTheMattersOwnElseTheContracts) {
    struct Case {
        std::string id, case_profile, contract_address, address;
        std::optional<std::string> county;
    };
    for (const auto& c : std::vector<Case>{
             {"w", R"({"property_address":"12 Main Street, Co. Wicklow","folios":[]})", "Unit 4, Kilcoole, County Dublin",
              "Unit 4, Kilcoole, County Dublin", "Wicklow"},
             {"n", "{}", "Main Street, Navan, Co Meath", "Main Street, Navan, Co Meath", "Meath"},
             {"d", R"({"property_address":"Apt 2, Dublin 4","folios":[]})", "Main St, Navan, Co Meath", "Main St, Navan, Co Meath",
              "Meath"},
             {"k", R"({"property_address":"Main St, CORK","folios":[]})", "", "Main St, CORK", "Cork"},
             {"t", "{}", "The Square, North Tipperary", "The Square, North Tipperary", std::nullopt}}) {
        matter(c.id, c.case_profile);
        exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
             "(?1, ?2, 'contract-for-sale', ?3, ?4, ?4)",
             "t-" + c.id, c.id, json{{"data", {{"property", {{"address", c.contract_address}}}}}}.dump(), t0);
        auto v = context(c.id);
        EXPECT_EQ(v["property_address"], c.address) << c.id;
        if (c.county) EXPECT_EQ(v["property_county"], *c.county) << c.id;
        else EXPECT_FALSE(v.count("property_county")) << c.id;
    }
}

TEST(LettersCounty, MarkersAtWordStartsNamingCounties) {
    struct Case {
        const char* in;
        std::optional<std::string> want;
    };
    for (const auto& c : std::vector<Case>{{"Main St, CORK", "Cork"},
                                           {"Apt 2, Dublin 4", std::nullopt},
                                           {"Main Street, Navan, Co Meath", "Meath"},
                                           {"Morco Road, Navan", std::nullopt},
                                           {"Deco. Lane, Co. Meath", "Meath"},
                                           {"Main St, Co.", std::nullopt},
                                           {"The Square, North Tipperary", std::nullopt},
                                           {"12 Main Street, Co. Wicklow", "Wicklow"},
                                           {"Unit 4, Kilcoole, County Dublin", "Dublin"},
                                           {"Tesco Yard, Co. Cork", "Cork"},
                                           {"4 Elm Row, Co. Dublin 4", "Dublin"},
                                           {"Ballincollig, Co. Cork P31 XY12", "Cork"},
                                           {"Co. Lane Cottage, Navan", std::nullopt}})
        EXPECT_EQ(tb::text::county_from_address(c.in), c.want) << c.in;
}

TEST(LettersTokens, NotationsAliasesAndTheTokenTable) {
    // Each token once, by its whole form.
    auto found = lc::letter_placeholders("Dear {{client_name}},");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].raw_token, "{{client_name}}");
    for (const auto& p : found) {
        EXPECT_EQ(p.normalised_key, "client_name");
        EXPECT_EQ(p.mapped_field_key, "client_name");
        EXPECT_EQ(p.confidence, 90);
    }
    auto vendor = lc::letter_placeholders("[Vendor]");
    ASSERT_EQ(vendor.size(), 1u);
    EXPECT_EQ(vendor[0].mapped_field_key, "seller_names");
    auto title = lc::letter_placeholders("{Matter Title}");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].normalised_key, "matter_title");
    EXPECT_FALSE(title[0].mapped_field_key);
    EXPECT_EQ(title[0].confidence, 40);

    lc::FieldValues ctx;
    for (int i = 0; i < 42; ++i) ctx["k" + std::to_string(i)] = "v";
    EXPECT_EQ(lc::apply_field_overrides({}, ctx).size(), 84u);

    ctx = {{"client_name", "Ann"}, {"matter_title", "Sale"}};
    tb::docgen::PlaceholderMap map{{"[Client]", {"client_name", "the client", ""}},
                                   {"{{client_name}}", {"matter_title", "", ""}},
                                   {"[Agent]", {"agent_name", "the agent", ""}}};
    auto table = lc::apply_field_overrides(map, ctx);
    EXPECT_EQ(table["[Client]"], "Ann");
    EXPECT_EQ(table["{{client_name}}"], "Ann");  // the context's own token wins
    EXPECT_EQ(table["[Agent]"], "the agent");
    ctx["client_name"] = "";
    EXPECT_EQ(lc::apply_field_overrides(map, ctx)["[Client]"], "the client");
}

// Every name a letter may use for a field, and the context's own keys that
// are never proposed: a token naming them stays unmapped at confidence 40.
TEST(LettersTokens, EachAliasProposesItsFieldAndNoOtherNameDoes) {
    const std::pair<const char*, const char*> aliases[] = {
        {"date", "date"},
        {"today", "date"},
        {"firm", "firm_name"},
        {"firm_name", "firm_name"},
        {"sign", "signature"},
        {"signature", "signature"},
        {"client", "client_name"},
        {"client_name", "client_name"},
        {"reference", "matter_reference"},
        {"matter_ref", "matter_reference"},
        {"matter_reference", "matter_reference"},
        {"address", "property_address"},
        {"property", "property_address"},
        {"property_address", "property_address"},
        {"vendor", "seller_names"},
        {"seller", "seller_names"},
        {"seller_names", "seller_names"},
        {"buyer", "buyer_names"},
        {"purchaser", "buyer_names"},
        {"buyer_names", "buyer_names"},
        {"lender", "mortgage_lender"},
        {"mortgage_lender", "mortgage_lender"},
        {"completion", "completion_date"},
        {"completion_date", "completion_date"},
        {"stamp_duty", "stamp_duty_amount"},
        {"stamp_duty_amount", "stamp_duty_amount"},
        {"undertakings", "outstanding_undertakings"},
        {"outstanding_undertakings", "outstanding_undertakings"},
        {"requisitions", "requisitions_summary"},
        {"requisitions_summary", "requisitions_summary"},
        {"deposit", "deposit"},
        {"balance_due", "balance_due"},
        {"purchase_price", "purchase_price"},
        {"overdue_deadlines", "overdue_deadlines"},
        {"upcoming_deadlines", "upcoming_deadlines"},
        {"Matter Ref", "matter_reference"},  // folded and joined before the lookup
        {"STAMP DUTY", "stamp_duty_amount"},
    };
    for (const auto& [name, key] : aliases) {
        EXPECT_EQ(lc::placeholder_field_alias(name), std::optional<std::string>(key)) << name;
        const auto found = lc::letter_placeholders(std::string("<<") + name + ">>");
        ASSERT_EQ(found.size(), 1u) << name;
        EXPECT_EQ(found[0].mapped_field_key, std::optional<std::string>(key)) << name;
        EXPECT_EQ(found[0].confidence, 90) << name;
    }
    for (const char* name : {"matter_title", "address_line1", "city", "letterhead_footer", "date_short",
                             "fulfilled_undertakings", "outstanding_searches", "loan_amount", "solicitor_name",
                             "signature_block", "clients", "date_"}) {
        EXPECT_FALSE(lc::placeholder_field_alias(name)) << name;
        const auto found = lc::letter_placeholders(std::string("{{") + name + "}}");
        ASSERT_EQ(found.size(), 1u) << name;
        EXPECT_FALSE(found[0].mapped_field_key) << name;
        EXPECT_EQ(found[0].confidence, 40) << name;
    }
}

TEST(LettersTokens, CitationsAndSicStayInTheLetter) {
    lc::FieldValues ctx{{"client_name", "Ann"}, {"matter_title", "Sale"}};
    auto r = lc::merge_letter_text("Dear {{client_name}}, see [2024] IEHC 1 [sic] re [Matter Title] {{nothing}}.", ctx, {});
    // A field that ends the sentence and has no value says so.
    EXPECT_EQ(r.text, "Dear Ann, see [2024] IEHC 1 [sic] re Sale (not yet known).");
    EXPECT_EQ(r.unresolved, (std::vector<std::string>{"{{nothing}}"}));
    // A bracketed token the map names is filled like any other.
    auto mapped = lc::merge_letter_text("[sic]", ctx, {{"[sic]", {"client_name", "", ""}}});
    EXPECT_EQ(mapped.text, "Ann");
}

TEST(LettersExports, FolderNamesAndUniqueFiles) {
    TempDir dir;
    EXPECT_EQ(tb::docgen::tool_folder_name("letters-notices", "Smith & Sons / Sale", "m1"),
              "letters-notices_Smith___Sons___Sale_m1");
    EXPECT_EQ(tb::docgen::tool_folder_name("letters-notices", "", "m1"), "letters-notices__m1");
    EXPECT_EQ(tb::docgen::tool_folder_name("letters-notices", std::string(50, 'a'), "m1"),
              "letters-notices_" + std::string(40, 'a') + "_m1");
    auto folder = tb::docgen::tool_exports_dir(dir.path(), "", "m1", "Héllo wörld", "letters-notices");
    ASSERT_TRUE(folder.ok());
    EXPECT_EQ(folder.value(), dir.path() / "exports" / "letters-notices_Héllo_wörld_m1");
    EXPECT_TRUE(fs::is_directory(folder.value()));

    const auto& f = folder.value();
    EXPECT_EQ(tb::docgen::unique_document_stem(f, "Letter", "Client progress update", "20261218"),
              "Letter_Client_progress_update_20261218");
    std::ofstream(f / "Letter_Client_progress_update_20261218.pdf") << "x";
    EXPECT_EQ(tb::docgen::unique_document_stem(f, "Letter", "Client progress update", "20261218"),
              "Letter_Client_progress_update_20261218 (2)");
}

// Letters and digits of any script stay; every sign, symbol, arrow and
// emoji becomes "_", one for each character however many bytes it takes.
TEST(LettersExports, FolderNamesKeepOnlyLettersAndDigits) {
    struct Case {
        std::string title, name_part;
    };
    for (const auto& c : std::vector<Case>{
             {"Price €485,000", "Price__485_000"},
             {"Brand™ Ltd", "Brand__Ltd"},
             {"A → B", "A___B"},
             {"Keys 🔑 handed", "Keys___handed"},
             {"Flag 🇮🇪", "Flag___"},
             {"Ελλάδα Ó Súilleabháin", "Ελλάδα_Ó_Súilleabháin"},
             {"Lot 2½ × 3", "Lot_2½___3"},
             {"Unit ㉑, Block Ⅻ 〇", "Unit_㉑__Block_Ⅻ_〇"},
             {"Share ৴ 𐄇", "Share_৴_𐄇"},
             // A mark that is part of a letter (a vowel sign, the iota
             // subscript) stays with it; an accent or a virama typed as a mark
             // of its own is no letter.
             {"हिन्दी ᾳ \u0345", "हिन_दी_ᾳ_\u0345"},
             {"Cafe\u0301 Rene\u0301", "Cafe__Rene_"},
             {"line\nbreak\ttab", "line_break_tab"},
         })
        EXPECT_EQ(tb::docgen::tool_folder_name("letters-notices", c.title, "m1"),
                  "letters-notices_" + c.name_part + "_m1")
            << c.title;
    // The cut is by characters: 39 letters and an emoji are 40 of them.
    EXPECT_EQ(tb::docgen::tool_folder_name("letters-notices", std::string(39, 'a') + "😀b", "m1"),
              "letters-notices_" + std::string(39, 'a') + "__m1");
}

TEST(LettersExports, SingleFileErrorsAndCopies) {
    TempDir dir;
    const tb::files::ProgramFolders places{dir.path() / "data", {}, {}};
    const std::string docx = (dir.path() / "a.docx").string();
    std::ofstream(docx) << "word";
    struct Case {
        std::optional<std::string> docx, pdf;
        std::string format, error;
    };
    for (const auto& c : std::vector<Case>{
             {docx, std::nullopt, "DOCX", "Validation error: Unknown export format: DOCX. Use docx or pdf."},
             {docx, std::nullopt, ".pdf", "Validation error: Unknown export format: .pdf. Use docx or pdf."},
             {docx, std::nullopt, "pdf", "Validation error: No pdf file saved for this letter. Generate it first."},
             {docx, std::string((dir.path() / "gone.pdf").string()), "pdf",
              "Validation error: Export file is missing on disk. Regenerate the letter."},
             {docx, std::string(""), "pdf", "Validation error: Export file is missing on disk. Regenerate the letter."}}) {
        // A refusal is the same whether or not a place to copy to was
        // given, and that place is left as it was: no folder made for it.
        const fs::path unmade = dir.path() / "unmade";
        for (const auto& output : {std::optional<std::string>(), std::optional((unmade / "x" / "copy").string())}) {
            auto r = tb::docgen::export_single_file(places, c.docx, c.pdf, c.format, output);
            ASSERT_FALSE(r.ok()) << c.format;
            EXPECT_EQ(r.error().message(), c.error) << output.value_or("no output path");
            EXPECT_FALSE(fs::exists(unmade)) << c.format;
        }
    }
    auto stay = tb::docgen::export_single_file(places, docx, std::nullopt, "docx", std::string());
    ASSERT_TRUE(stay.ok());
    EXPECT_EQ(stay.value().path, docx);
    EXPECT_EQ(stay.value().files, std::vector<std::string>{"a.docx"});
    const std::string out = (dir.path() / "new" / "deep" / "copy.docx").string();
    auto copied = tb::docgen::export_single_file(places, docx, std::nullopt, "docx", out);
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(copied.value().files, std::vector<std::string>{"copy.docx"});
    EXPECT_EQ(tb::files::read_file_whole(out).value(), "word");
}

TEST(LettersExports, BundleNamesClashesAndManifest) {
    TempDir dir;
    const tb::files::ProgramFolders places{dir.path() / "data", {}, {}};
    // Nothing to put in it (nothing generated, or every file gone): the
    // package holds its manifest alone, naming no file.
    for (const auto& documents : std::vector<std::vector<tb::docgen::StoredDocumentFiles>>{
             {}, {{(dir.path() / "gone.docx").string(), std::nullopt}}}) {
        auto alone = tb::docgen::export_bundle(places, documents, "m1", "letters-notices", "2026.4", dir.path(),
                                               "Letters_Export.zip");
        ASSERT_TRUE(alone.ok()) << alone.error().detail();
        EXPECT_EQ(alone.value().files, std::vector<std::string>{"manifest.json"});
        auto read = tb::docgen::read_zip(tb::files::read_file_whole(alone.value().path).value());
        ASSERT_TRUE(read.ok());
        ASSERT_EQ(read.value().size(), 1u);
        EXPECT_EQ(read.value()[0].data,
                  R"({"catalog_version":"2026.4","files":[],"matter_id":"m1","tool":"letters-notices"})");
        fs::remove(alone.value().path);
    }

    fs::create_directories(dir.path() / "old");
    std::ofstream(dir.path() / "L.docx") << "new";
    std::ofstream(dir.path() / "L.pdf") << "newpdf";
    std::ofstream(dir.path() / "old" / "L.docx") << "old";
    auto r = tb::docgen::export_bundle(
        places, {{(dir.path() / "L.docx").string(), (dir.path() / "L.pdf").string()},
         {(dir.path() / "gone.docx").string(), std::nullopt},
         {(dir.path() / "old" / "L.docx").string(), std::nullopt}},
        "m1", "letters-notices", "2026.4", dir.path(), "Letters_Export.zip");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().files, (std::vector<std::string>{"L.docx", "L.pdf", "3_L.docx", "manifest.json"}));
    auto read = tb::docgen::read_zip(tb::files::read_file_whole(r.value().path).value());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value()[2].data, "old");
    EXPECT_EQ(read.value().back().name, "manifest.json");
    // The manifest states the catalogue version it was given.
    EXPECT_EQ(read.value().back().data, R"({"catalog_version":"2026.4","files":["L.docx","L.pdf","3_L.docx"],)"
                                        R"("matter_id":"m1","tool":"letters-notices"})");
}

// A numbered name can itself be taken (a row's paths are whatever it holds:
// here the first document's second file is called "2_L.docx"): it is
// numbered again, since two entries of one name would leave only one of the
// files once the package is unpacked.
TEST(LettersExports, ABundleNeverHoldsTwoEntriesOfOneName) {
    TempDir dir;
    const tb::files::ProgramFolders places{dir.path() / "data", {}, {}};
    fs::create_directories(dir.path() / "b");
    std::ofstream(dir.path() / "L.docx") << "first";
    std::ofstream(dir.path() / "2_L.docx") << "also first";
    std::ofstream(dir.path() / "b" / "L.docx") << "second";
    auto r = tb::docgen::export_bundle(
        places, {{(dir.path() / "L.docx").string(), (dir.path() / "2_L.docx").string()},
         {(dir.path() / "b" / "L.docx").string(), std::nullopt}},
        "m1", "letters-notices", "2026.4", dir.path(), "Letters_Export.zip");
    ASSERT_TRUE(r.ok()) << r.error().detail();
    EXPECT_EQ(r.value().files, (std::vector<std::string>{"L.docx", "2_L.docx", "2_2_L.docx", "manifest.json"}));
    auto read = tb::docgen::read_zip(tb::files::read_file_whole(r.value().path).value());
    ASSERT_TRUE(read.ok());
    std::vector<std::string> held;
    for (const auto& e : read.value())
        if (e.name != "manifest.json") held.push_back(e.name + "=" + e.data);
    EXPECT_EQ(held, (std::vector<std::string>{"L.docx=first", "2_L.docx=also first", "2_2_L.docx=second"}));
}

}  // namespace
