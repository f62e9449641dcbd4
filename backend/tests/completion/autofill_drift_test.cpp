// The report of tool fields that no longer agree with the matter hub.
#include <array>
#include <functional>

#include "completion/completion_fixture.hpp"

namespace tbtest {
namespace {

using AutofillDrift = CompletionFixture;

// Order in which the report goes through the tools it can compare. The first test filters this
// list by the matter's attached tools to get the expected answer, so a tool added to the report or
// moved within it must be added or moved here as well.
const std::vector<std::string> kCheckOrder = {
    "requisitions-on-title", "searches-due-diligence", "stamp-duty",       "closing-statement",
    "contract-for-sale",     "pra-builder",            "undertakings-register", "deadline-diary",
    "inheritance-tax",       "court-bundle",           "time-billing",     "client-account"};

// The five tools are attached in exactly the reverse of the check order, so a report that followed
// the attach order would start with inheritance-tax and fail.
TEST_F(AutofillDrift, ToolsAreCheckedInTheFixedOrderWhateverTheAttachOrder) {
    const std::vector<std::string> attached = {"inheritance-tax", "undertakings-register", "closing-statement",
                                               "searches-due-diligence", "requisitions-on-title"};
    // The tool's id holds a hyphen, so it is quoted inside the JSON path. json('true') stores a
    // JSON boolean, where a plain 'true' would be stored as text.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"inheritance-tax\"', json('true')) "
         "WHERE id = 'default'");
    const std::string id = matter({{"primary_tool_id", "inheritance-tax"}, {"tool_ids", attached}});
    json r = ok("matter_get_autofill_drift", {{"matterId", id}});
    json got = r["tools_checked"];
    json expected = json::array();
    // The attached tools are read back from the matter, not taken from the list above, because a
    // new matter can hold tools nobody asked for, such as the diary.
    json on = ok("get_matter", {{"id", id}})["attached_tool_ids"];
    for (const auto& t : kCheckOrder)
        if (std::find(on.begin(), on.end(), t) != on.end()) expected.push_back(t);
    EXPECT_EQ(got, expected);
    // These two checks name tools outright, so the test does not rest only on a list built from
    // the matter's own answer.
    EXPECT_EQ(got[0], "requisitions-on-title");
    EXPECT_NE(std::find(got.begin(), got.end(), "inheritance-tax"), got.end());
    EXPECT_EQ(r["matter_id"], id);
    EXPECT_EQ(r["mismatch_count"], r["mismatches"].size());
    // An unknown matter is an error with its own text, not an empty report.
    EXPECT_EQ(fail("matter_get_autofill_drift", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

// Each case stores one hub profile and one closing statement, then compares the report's rows in
// full: key, label, both values and tool id. An empty array means the two sides agree or there was
// nothing to compare.
TEST_F(AutofillDrift, TextsAgreeLooselyAndPricesWithinAEuro) {
    struct Case {
        std::string name;
        json hub;        // case profile
        json statement;  // what the closing statement holds, merged into its document
        json rows;       // the closing statement's mismatches
        // Last in the struct so that most cases can leave it out. The sale cases set it because
        // the matter type decides which side the client is on.
        std::string type = "residential_purchase";
    };
    // Texts agree when one holds the other regardless of case: "12 main st, Dublin 4" contains "12
    // Main St". A blank on either side gives no row, and a lone no-break space counts as blank.
    // Prices 350000 and 350000.60 are 0.60 apart and agree; 351000 does not. Values are reported
    // as stored, so " Lands at Kilbride" keeps its leading space. Where the hub names a vendor, a
    // vendor_name row takes the place of the client_name row.
    const std::vector<Case> cases = {
        {"address contained", {{"property_address", "12 Main St"}},
         {{"meta", {{"property_address", "12 main st, Dublin 4"}}}}, json::array()},
        {"address differs", {{"property_address", "12 Main St"}}, {{"meta", {{"property_address", "14 Main St"}}}},
         {{{"key", "property_address"}, {"label", "Property address"}, {"hub_value", "12 Main St"},
           {"tool_id", "closing-statement"}, {"tool_value", "14 Main St"}}}},
        {"blank tool address", {{"property_address", "12 Main St"}}, {{"meta", {{"property_address", "   "}}}},
         json::array()},
        {"blank hub address, the case subject stands in",
         {{"property_address", "   "}, {"case_subject", " Lands at Kilbride"}},
         {{"meta", {{"property_address", "14 Main St"}}}},
         {{{"key", "property_address"}, {"label", "Property address"}, {"hub_value", " Lands at Kilbride"},
           {"tool_id", "closing-statement"}, {"tool_value", "14 Main St"}}}},
        {"blank hub address and subject", {{"property_address", " "}, {"case_subject", "\u00a0"}},
         {{"meta", {{"property_address", "14 Main St"}}}}, json::array()},
        {"price within a euro", {{"purchase_price", 350000}}, {{"purchase", {{"price", 350000.60}}}}, json::array()},
        {"price differs", {{"purchase_price", 350000}}, {{"purchase", {{"price", 351000}}}},
         {{{"key", "purchase_price"}, {"label", "Purchase price"}, {"hub_value", "EUR 350000.00"},
           {"tool_id", "closing-statement"}, {"tool_value", "EUR 351000.00"}}}},
        {"vendor side client", {{"transaction_role", "VENDOR"}},
         {{"parties", {{"vendor", "Seán Ó Briain"}, {"purchaser", "Aoife Brennan"}}}},
         {{{"key", "client_name"}, {"label", "Vendor / client"}, {"hub_value", "Aoife Brennan"},
           {"tool_id", "closing-statement"}, {"tool_value", "Seán Ó Briain"}}}},
        {"a sale matter acts for the vendor whatever its role", json::object(),
         {{"parties", {{"vendor", "Seán Ó Briain"}, {"purchaser", "Aoife Brennan"}}}},
         {{{"key", "client_name"}, {"label", "Vendor / client"}, {"hub_value", "Aoife Brennan"},
           {"tool_id", "closing-statement"}, {"tool_value", "Seán Ó Briain"}}},
         "residential_sale"},
        {"a role with a space before it is the purchaser side", {{"transaction_role", " vendor"}},
         {{"parties", {{"vendor", "Seán Ó Briain"}, {"purchaser", "Aoife Brennan"}}}}, json::array()},
        // Letters beyond ASCII are lower-cased too: the fada's capital is the same letter.
        {"address in capitals with fadas contained", {{"property_address", "12 Sráid an Rí"}},
         {{"meta", {{"property_address", "12 SRÁID AN RÍ, BAILE ÁTHA CLIATH"}}}}, json::array()},
        {"hub vendor against the statement's vendor", {{"vendor_name", "Seán Ó Briain"}},
         {{"parties", {{"vendor", "Máire Ní Bhriain"}}}},
         {{{"key", "vendor_name"}, {"label", "Vendor"}, {"hub_value", "Seán Ó Briain"},
           {"tool_id", "closing-statement"}, {"tool_value", "Máire Ní Bhriain"}}}},
        {"hub purchaser against the statement's purchaser", {{"purchaser_name", "Brennan Holdings Ltd"}},
         {{"parties", {{"purchaser", "Liam Brennan"}}}},
         {{{"key", "purchaser_name"}, {"label", "Purchaser"}, {"hub_value", "Brennan Holdings Ltd"},
           {"tool_id", "closing-statement"}, {"tool_value", "Liam Brennan"}}}},
        {"hub vendor in capitals agrees", {{"vendor_name", "SEÁN Ó BRIAIN"}},
         {{"parties", {{"vendor", "Seán Ó Briain"}}}}, json::array()},
        {"a sale with a hub vendor compares the statement's vendor with it alone", {{"vendor_name", "Seán Ó Briain"}},
         {{"parties", {{"vendor", "Máire Ní Bhriain"}}}},
         {{{"key", "vendor_name"}, {"label", "Vendor"}, {"hub_value", "Seán Ó Briain"},
           {"tool_id", "closing-statement"}, {"tool_value", "Máire Ní Bhriain"}}},
         "residential_sale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A matter of its own for each case, so nothing saved by one case can reach the next.
        const std::string id = matter_with_hub(c.type, "closing-statement", c.hub);
        json d = ok("cs_get_detail", {{"matterId", id}});
        // The patch goes onto the document just read, so objects merge member by member and fields
        // the case does not name keep their stored values. Saving the bare patch would send an
        // incomplete document.
        d.merge_patch(c.statement);
        ok("cs_save_detail", {{"detail", d}});
        json r = ok("matter_get_autofill_drift", {{"matterId", id}});
        json rows = json::array();
        // Rows of other tools are left out, since the matter may have more attached than the
        // closing statement.
        for (const auto& m : r["mismatches"])
            if (m["tool_id"] == "closing-statement") rows.push_back(m);
        EXPECT_EQ(rows, c.rows);
    }
}

// On a sale the hub may name the vendor apart from the client (a couple
// selling): "Apply hub values" puts the hub's vendor on the statement, and the
// report then has nothing to say about the vendor.
TEST_F(AutofillDrift, ApplyingTheHubLeavesTheStatementsVendorAgreeing) {
    // Each case goes through apply, read back and report, in that order.
    struct Case {
        std::string name;
        std::string type;
        json hub;  // case profile
        std::string vendor;  // on the statement once the hub is applied
    };
    // The hub's vendor wins over the client both on a sale and on a purchase where the role is
    // "Vendor". With no hub vendor, the sale falls back to the client, Aoife Brennan.
    const std::vector<Case> cases = {
        {"a sale whose hub vendor is not the client", "residential_sale", {{"vendor_name", "Aoife & Liam Brennan"}},
         "Aoife & Liam Brennan"},
        {"a sale with no hub vendor", "residential_sale", json::object(), "Aoife Brennan"},
        {"a vendor by role whose hub vendor is not the client", "residential_purchase",
         {{"transaction_role", "Vendor"}, {"vendor_name", "Aoife & Liam Brennan"}},
         "Aoife & Liam Brennan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = matter_with_hub(c.type, "closing-statement", c.hub);
        const json applied = ok("matter_apply_hub_autofill", {{"matterId", id}});
        // The whole list is compared, so the closing statement must be the one tool reported as
        // updated.
        EXPECT_EQ(applied["tools_updated"], json({"closing-statement"}));
        // The stored name is checked as well as the report, because a field left blank could also
        // give no row, as the blank address does in the test before.
        EXPECT_EQ(ok("cs_get_detail", {{"matterId", id}})["parties"]["vendor"], c.vendor);
        const json report = ok("matter_get_autofill_drift", {{"matterId", id}});
        json rows = json::array();
        for (const auto& m : report["mismatches"])
            if (m["tool_id"] == "closing-statement") rows.push_back(m);
        EXPECT_EQ(rows, json::array());
    }
}

// The hub may name a purchaser apart from the client (a couple or a company
// buying): "Apply hub values" puts the hub's purchaser in each tool, and the
// report then has nothing to say about the purchaser. On a sale the client is
// the vendor and is never put in as the statement's purchaser.
TEST_F(AutofillDrift, ApplyingTheHubLeavesEachToolsPurchaserAgreeing) {
    // The tools keep the purchaser in different shapes, so each case carries its own opening
    // command and a JSON pointer into that command's answer. The expected value is json because it
    // may be a string, a list of names or null.
    struct Case {
        std::string name;
        std::string tool;
        std::string type;
        json hub;           // case profile
        std::string get;    // the tool's opening command
        std::string where;  // the purchaser in its answer
        json purchaser;     // there once the hub is applied
    };
    const json company = "Brennan Holdings Ltd";
    // The same company is expected as a plain string on the closing statement, as the fullName of
    // the first buyer on the contract, and as a one-name list on the requisitions and
    // undertakings. In the last case the hub names no buyer on a sale, so the field must stay null
    // and not receive the client's name.
    const std::vector<Case> cases = {
        {"the closing statement of a purchase", "closing-statement", "residential_purchase",
         {{"purchaser_name", company}}, "cs_get_detail", "/parties/purchaser", company},
        {"the contract of a purchase", "contract-for-sale", "residential_purchase", {{"purchaser_name", company}},
         "cfs_get_matter", "/data/buyers/0/fullName", company},
        {"the requisitions of a purchase", "requisitions-on-title", "residential_purchase",
         {{"purchaser_name", company}}, "rot_get_detail", "/parties/purchaser_names", json::array({company})},
        {"the undertakings of a purchase", "undertakings-register", "residential_purchase",
         {{"purchaser_name", company}}, "ur_get_detail", "/parties/purchaser_names", json::array({company})},
        {"the requisitions of a sale", "requisitions-on-title", "residential_sale", {{"purchaser_name", company}},
         "rot_get_detail", "/parties/purchaser_names", json::array({company})},
        {"the closing statement of a sale naming the buyer", "closing-statement", "residential_sale",
         {{"purchaser_name", company}}, "cs_get_detail", "/parties/purchaser", company},
        {"the closing statement of a sale naming no buyer", "closing-statement", "residential_sale", json::object(),
         "cs_get_detail", "/parties/purchaser", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = matter_with_hub(c.type, c.tool, c.hub);
        const json applied = ok("matter_apply_hub_autofill", {{"matterId", id}});
        EXPECT_EQ(applied["tools_updated"], json({c.tool}));
        // at() throws when the path does not exist, so the null case passes only if the purchaser
        // key is present and holds null.
        EXPECT_EQ(ok(c.get, {{"matterId", id}}).at(json::json_pointer(c.where)), c.purchaser);
        const json report = ok("matter_get_autofill_drift", {{"matterId", id}});
        json rows = json::array();
        for (const auto& m : report["mismatches"])
            if (m["tool_id"] == c.tool) rows.push_back(m);
        EXPECT_EQ(rows, json::array());
    }
}

// The requisitions and the searches list the parties by name. On a sale the
// client is the seller: "Apply hub values" names the client as vendor when the
// hub names no other, and a buyer only when the hub names one, and the report
// then has nothing to say. A buyer typed afterwards is held against the hub's
// buyer, or on a purchase against the client, but never against the seller.
TEST_F(AutofillDrift, ApplyingTheHubNamesEachSideOfAPartyListAndLeavesItAgreeing) {
    // One table serves both tools below; typed_row is expected only from the tool that compares
    // the buyer.
    struct Case {
        std::string name;
        std::string type;
        json hub;          // case profile
        json vendors;      // the lists once the hub is applied
        json purchasers;
        std::string typed_row;  // the requisitions' row, as "key=hub", once a buyer is typed; "" for none
    };
    // A braced name such as {"Vera Vendor"} becomes a list of one. On a purchase a missing or
    // blank hub buyer is replaced by the client, so Aoife Brennan is listed and a later mismatch
    // is reported under client_name. On a sale the client goes on the vendor side, and with no hub
    // buyer the purchaser list stays empty and a typed buyer has nothing to be compared with.
    const std::vector<Case> cases = {
        {"a purchase with both names on the hub", "residential_purchase",
         {{"vendor_name", "Vera Vendor"}, {"purchaser_name", "Brennan Holdings Ltd"}}, {"Vera Vendor"},
         {"Brennan Holdings Ltd"}, "purchaser_name=Brennan Holdings Ltd"},
        {"a purchase with no names on the hub", "residential_purchase", json::object(), json::array(),
         {"Aoife Brennan"}, "client_name=Aoife Brennan"},
        {"a purchase with a blank buyer on the hub", "residential_purchase", {{"purchaser_name", " "}},
         json::array(), {"Aoife Brennan"}, "client_name=Aoife Brennan"},
        {"a sale with both names on the hub", "residential_sale",
         {{"vendor_name", "Aoife & Liam Brennan"}, {"purchaser_name", "Brennan Holdings Ltd"}},
         {"Aoife & Liam Brennan"}, {"Brennan Holdings Ltd"}, "purchaser_name=Brennan Holdings Ltd"},
        {"a sale with no names on the hub", "residential_sale", json::object(), {"Aoife Brennan"}, json::array(),
         ""},
    };
    // Both tools are filled in the same way, but the searches have no buyer comparison, so a typed
    // buyer gives no row there in any of the cases.
    const struct {
        std::string tool, get, save;
        bool compares_buyer;
    } tools[] = {{"requisitions-on-title", "rot_get_detail", "rot_save_detail", true},
                 {"searches-due-diligence", "sdd_get_detail", "sdd_save_detail", false}};
    for (const auto& t : tools) {
        for (const auto& c : cases) {
            SCOPED_TRACE(t.tool + ": " + c.name);
            const std::string id = matter_with_hub(c.type, t.tool, c.hub);
            // Applied before the document is read, so that d already carries the hub's names when
            // it is edited and saved further down.
            ok("matter_apply_hub_autofill", {{"matterId", id}});
            json d = ok(t.get, {{"matterId", id}});
            EXPECT_EQ(d["parties"]["vendor_names"], c.vendors);
            EXPECT_EQ(d["parties"]["purchaser_names"], c.purchasers);
            // Asks for a new report at each call, so the same lambda serves before and after the
            // buyer is typed. Each row is shortened to "key=hub value", which shows whether the
            // hub's buyer or the client was used.
            auto rows = [&] {
                const json report = ok("matter_get_autofill_drift", {{"matterId", id}});
                json out = json::array();
                for (const auto& m : report["mismatches"])
                    if (m["tool_id"] == t.tool)
                        out.push_back(m["key"].get<std::string>() + "=" + m["hub_value"].get<std::string>());
                return out;
            };
            EXPECT_EQ(rows(), json::array());
            // This name matches neither the client nor a hub name in the table, so wherever a
            // comparison is made it must give a row.
            d["parties"]["purchaser_names"] = {"Ciara Doyle"};
            ok(t.save, {{"detail", d}});
            // && binds tighter than the conditional: a row is expected only when the tool compares
            // buyers and the case names one. The match is exact, so the untouched vendor list must
            // still agree.
            EXPECT_EQ(rows(), t.compares_buyer && !c.typed_row.empty() ? json::array({c.typed_row}) : json::array());
        }
    }
}

// The hub holds 3 Elm Rd at 450000 and the estate's property asset 7 Oak Lane at 300000, so both
// address and price must be reported, in that order.
TEST_F(AutofillDrift, TheEstateComparesItsPropertyAssetButNotATypedDeceased) {
    // The tool is off in a new installation; the firm turns it on.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"inheritance-tax\"', json('true')) "
         "WHERE id = 'default'");
    const std::string id = matter({{"matter_type", "probate_administration"},
                                   {"primary_tool_id", "inheritance-tax"},
                                   {"tool_ids", {"inheritance-tax"}}});
    update(id, {{"case_profile", {{"property_address", "3 Elm Rd"}, {"purchase_price", 450000}, {"folios", json::array()}}}});
    json d = ok("it_get_detail", {{"matterId", id}});
    // Differs from the client's name on purpose: a comparison of the two would add a third row and
    // fail the exact match at the end.
    d["deceased"]["full_name"] = "Máire Brennan";
    d["assets"] = json::array({{{"id", "a1"}, {"asset_type", "property"}, {"description", "7 Oak Lane"},
                                {"value", 300000}}});
    d = ok("it_save_detail", {{"detail", d}});
    json r = ok("matter_get_autofill_drift", {{"matterId", id}});
    // The rows are kept with the tool's value, not the hub's, which proves that both the address
    // and the price were taken from the asset.
    json keys = json::array();
    for (const auto& m : r["mismatches"])
        if (m["tool_id"] == "inheritance-tax") keys.push_back(m["key"].get<std::string>() + "=" + m["tool_value"].get<std::string>());
    // The deceased's name typed is not compared with the client's (the executor, most often).
    EXPECT_EQ(keys, json({"property_address=7 Oak Lane", "purchase_price=EUR 300000.00"}));
}

// A purchaser list agrees as soon as the client is among its names, so Ann and Bob together pass
// for the client Ann, while Bob alone does not.
TEST_F(AutofillDrift, JoinedPurchasersAgreeWithOneClientAndTheDiaryFollowsTheHub) {
    const std::string id = matter({{"primary_tool_id", "requisitions-on-title"},
                                   {"tool_ids", {"requisitions-on-title", "deadline-diary"}},
                                   {"client_name", "Ann Client"}});
    // Gives the hub its completion date, the one the diary's deadline has to agree with.
    update(id, {{"key_dates", {{"completion", "2026-04-30"}}}});
    struct Case {
        json purchasers;
        json rows;
    };
    // Both cases run on the same matter; the second save replaces the first one's purchaser list,
    // so no names carry over.
    for (const Case& c : {Case{{"Ann Client", "Bob Client"}, json::array()},
                          Case{{"Bob Client"},
                               {{{"key", "client_name"}, {"label", "Purchaser / client"}, {"hub_value", "Ann Client"},
                                 {"tool_id", "requisitions-on-title"}, {"tool_value", "Bob Client"}}}}}) {
        json d = ok("rot_get_detail", {{"matterId", id}});
        d["parties"]["purchaser_names"] = c.purchasers;
        // Set to the hub's own completion date, so the only row the requisitions can give here is
        // about the purchaser.
        d["meta"]["deadlines"]["completion_date"] = "2026-04-30";
        ok("rot_save_detail", {{"detail", d}});
        json r = ok("matter_get_autofill_drift", {{"matterId", id}});
        json rows = json::array();
        for (const auto& m : r["mismatches"]) {
            // The test never writes to the diary, so a row for it would mean that its deadline had
            // not followed the hub.
            EXPECT_NE(m["tool_id"], "deadline-diary") << m.dump();
            if (m["tool_id"] == "requisitions-on-title") rows.push_back(m);
        }
        EXPECT_EQ(rows, c.rows) << c.purchasers.dump();
    }
}

// The land registry builder's consideration is typed text: its digits and
// full stops are read as the price ("€350,000" is 350000), and one that
// reads as no number is no price at all.
TEST_F(AutofillDrift, TheBuilderReadsItsConsiderationByItsDigits) {
    // The consideration is json so that a case can hold typed text or null.
    struct Case {
        json consideration;
        json rows;
    };
    // The hub price is 351000. "€350,000" reads as 350000 and gives a row; "351,000.40" reads as
    // 351000.40, only 0.40 away, and agrees. "1.2.3" keeps two full stops and is no number, so
    // like null it is passed over instead of being reported as a zero price.
    for (const Case& c :
         {Case{"\u20ac350,000", {{{"key", "purchase_price"}, {"label", "Purchase price"}, {"hub_value", "EUR 351000.00"},
                                  {"tool_id", "pra-builder"}, {"tool_value", "EUR 350000.00"}}}},
          Case{"351,000.40", json::array()}, Case{"1.2.3", json::array()}, Case{nullptr, json::array()}}) {
        const std::string id = matter({{"primary_tool_id", "pra-builder"}, {"tool_ids", {"pra-builder"}}});
        update(id, {{"case_profile", {{"purchase_price", 351000}, {"folios", json::array()}}}});
        json d = ok("pra_get_detail", {{"matterId", id}});
        // Stops the test if the builder opens with no application, since the next line writes into
        // the first one.
        ASSERT_FALSE(d["applications"].empty());
        d["applications"][0]["application"]["consideration"] = c.consideration;
        ok("pra_save_detail", {{"detail", d}});
        const json report = ok("matter_get_autofill_drift", {{"matterId", id}});
        json rows = json::array();
        // Filtered by key and not by tool, so a price row from any other tool would also fail the
        // case.
        for (const auto& m : report["mismatches"])
            if (m["key"] == "purchase_price") rows.push_back(m);
        EXPECT_EQ(rows, c.rows) << c.consideration;
    }
}

// Having nothing to compare is a successful answer with empty lists, not an error.
TEST_F(AutofillDrift, AMatterUsingNoneOfTheToolsHasAnEmptyReport) {
    const std::string id = matter({{"matter_type", "other"}, {"primary_tool_id", "leasehold-mud"},
                                   {"tool_ids", {"leasehold-mud", "letters-notices"}}});
    // A new matter keeps a diary; without it none of the compared tools is left.
    ok("detach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", "deadline-diary"}}}});
    // call is used instead of ok because the test needs the answer as raw text.
    const tb::Answer a = call("matter_get_autofill_drift", {{"matterId", id}});
    ASSERT_TRUE(a.ok) << a.json;
    // Comparing the text fixes the order of the members and requires empty lists to be written as
    // [], which a check of separate fields would not show.
    EXPECT_EQ(a.json, R"({"matter_id":")" + id + R"(","tools_checked":[],"mismatches":[],"mismatch_count":0})");
}

// Each tool's own fields, in the order the report finds them, against a hub
// holding 12 Main St, EUR 350,000, folio DN123F and completion on 30 April.
TEST_F(AutofillDrift, EachToolComparesItsOwnFields) {
    using Rows = std::vector<std::array<std::string, 4>>;  // key, label, hub value, tool value
    // The edit receives the matter's id and changes the tool's stored data after the hub has been
    // filled in; the rows then list what the report must find, in order.
    struct Case {
        std::string name;
        std::string tool;
        json profile;  // merged into the hub's case profile
        std::function<void(const std::string&)> edit;
        Rows rows;
    };
    // Builds an edit that leaves two scenarios, the first at 370000 and the second at 360000,
    // against the hub's 350000. With the second marked primary the report must show 360000; with
    // none marked it must show the first one's 370000. Captures are by value because the returned
    // lambda is run after this call has ended.
    auto stamp_duty = [this](bool second_primary) {
        return [this, second_primary](const std::string& id) {
            json d = ok("sd_get_detail", {{"matterId", id}});
            ASSERT_EQ(d["scenarios"].size(), 1u);
            // A copy of the existing scenario, so the second one has all its fields; it then needs
            // an id of its own.
            json second = d["scenarios"][0];
            second["id"] = "second";
            second["input"]["consideration"] = 360000;
            second["is_primary"] = second_primary;
            // The first scenario's flag is cleared in both variants, so second_primary alone
            // decides whether there is a primary.
            d["scenarios"][0]["is_primary"] = false;
            d["scenarios"][0]["input"]["consideration"] = 370000;
            d["scenarios"].push_back(second);
            d["properties"][0]["address"] = "14 Main St";
            d["meta"]["execution_date"] = "2026-05-01";
            ok("sd_save_detail", {{"detail", d}});
        };
    };
    // Takes the SET part of an UPDATE as SQL text, while the matter id is bound as ?1. The sync
    // has to run first: without it there might be no 'hub:completion' row, and the UPDATE would
    // change nothing without failing.
    auto hub_completion_deadline = [this](const std::string& set) {
        return [this, set](const std::string& id) {
            ok("dd_sync_matter", {{"matterId", id}});
            // The diary keeps a synced deadline read-only: the row as another
            // installation or an older sync left it.
            exec("UPDATE dd_deadlines SET " + set + " WHERE matter_id = ?1 AND source_key = 'hub:completion'", id);
        };
    };
    // The last diary case moves the date as the one before it does but also renames source_key, so
    // no deadline is tied to the hub's completion and no row is expected, although the dates
    // differ by a week.
    const std::vector<Case> cases = {
        {"stamp duty: the primary scenario's price, the first property, the execution date", "stamp-duty",
         json::object(), stamp_duty(true),
         {{"property_address", "Property address", "12 Main St", "14 Main St"},
          {"purchase_price", "Purchase price", "EUR 350000.00", "EUR 360000.00"},
          {"completion_date", "Completion date", "2026-04-30", "2026-05-01"}}},
        {"stamp duty with no primary scenario: the first one's price", "stamp-duty", json::object(),
         stamp_duty(false),
         {{"property_address", "Property address", "12 Main St", "14 Main St"},
          {"purchase_price", "Purchase price", "EUR 350000.00", "EUR 370000.00"},
          {"completion_date", "Completion date", "2026-04-30", "2026-05-01"}}},
        {"searches: the address and the completion deadline", "searches-due-diligence", json::object(),
         [this](const std::string& id) {
             json d = ok("sdd_get_detail", {{"matterId", id}});
             // The outer spaces must come back in the report, which shows the tool's value as it
             // was typed.
             d["property"]["address"] = " 14 Main St ";
             d["meta"]["deadlines"]["completion_date"] = "2026-05-01";
             ok("sdd_save_detail", {{"detail", d}});
         },
         {{"property_address", "Property address", "12 Main St", " 14 Main St "},
          {"completion_date", "Completion date", "2026-04-30", "2026-05-01"}}},
        {"contract on the vendor side: the first seller, the price and completion", "contract-for-sale",
         {{"transaction_role", "vendor"}},
         [this](const std::string& id) {
             // The answer wraps the contract: the document is its "data" member, and the save
             // command takes that document as a separate argument.
             json c = ok("cfs_get_matter", {{"matterId", id}});
             json d = c["data"];
             ASSERT_FALSE(d["sellers"].empty());
             json other = d["sellers"][0];
             other["id"] = "seller-2";
             // The first seller is not the client and the second is, so a row appears only if the
             // report looks at the first seller alone.
             d["sellers"][0]["fullName"] = "Seán Ó Briain";
             other["fullName"] = "Aoife Brennan";
             d["sellers"].push_back(other);
             // With no buyers left, the client_name row can only come from the sellers.
             d["buyers"] = json::array();
             d["transaction"]["purchasePrice"] = 351000;
             d["transaction"]["proposedCompletionDate"] = "2026-05-01";
             ok("cfs_save_matter", {{"matterId", id}, {"data", d}, {"referenceNumber", nullptr}, {"status", nullptr}});
         },
         {{"purchase_price", "Purchase price", "EUR 350000.00", "EUR 351000.00"},
          {"completion_date", "Completion date", "2026-04-30", "2026-05-01"},
          {"client_name", "Vendor / client", "Aoife Brennan", "Seán Ó Briain"}}},
        {"the builder: the first folio of the first property", "pra-builder", json::object(),
         [this](const std::string& id) {
             json d = ok("pra_get_detail", {{"matterId", id}});
             ASSERT_FALSE(d["properties"].empty());
             ASSERT_FALSE(d["properties"][0]["folios"].empty());
             d["properties"][0]["folios"][0]["folio_number"] = "DN999X";
             ok("pra_save_detail", {{"detail", d}});
         },
         {{"folio_number", "Folio number", "DN123F", "DN999X"}}},
        {"undertakings on the purchaser side: the first purchaser", "undertakings-register", json::object(),
         [this](const std::string& id) {
             json d = ok("ur_get_detail", {{"matterId", id}});
             // The client stands second here and the row is still expected: the undertakings
             // compare only the first purchaser, unlike the requisitions, where a client anywhere
             // in the list is enough. The client is also put among the vendors, which must not
             // count as a match on the purchaser side.
             d["parties"]["purchaser_names"] = {"Bob Client", "Aoife Brennan"};
             d["parties"]["vendor_names"] = {"Aoife Brennan"};
             ok("ur_save_detail", {{"detail", d}});
         },
         {{"client_name", "Purchaser / client", "Aoife Brennan", "Bob Client"}}},
        {"the diary: the hub's completion deadline moved", "deadline-diary", json::object(),
         hub_completion_deadline("due_date = '2026-05-07'"),
         {{"completion_date", "Completion date", "2026-04-30", "2026-05-07"}}},
        {"the diary without a hub completion deadline", "deadline-diary", json::object(),
         hub_completion_deadline("due_date = '2026-05-07', source_key = 'manual:completion'"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = matter({{"primary_tool_id", c.tool}, {"tool_ids", {c.tool}}});
        json profile = {{"property_address", "12 Main St"}, {"purchase_price", 350000}, {"folios", {"DN123F"}}};
        // update() replaces whole top-level members and adds new ones, so a case adds to the
        // common profile, as the contract case does with its role.
        profile.update(c.profile);
        // The hub is filled in before the edit runs, so the diary's sync has a completion date to
        // copy.
        update(id, {{"case_profile", profile}, {"key_dates", {{"completion", "2026-04-30"}}}});
        // A failed ASSERT inside the edit only returns from that lambda. This wrapper ends the
        // test as well, so the report is not compared after a half-made edit.
        ASSERT_NO_FATAL_FAILURE(c.edit(id));
        const json report = ok("matter_get_autofill_drift", {{"matterId", id}});
        json expected = json::array();
        // Here tool is the tool's value, the fourth text of the row; the tool's id comes from
        // c.tool.
        for (const auto& [key, label, hub, tool] : c.rows)
            expected.push_back(
                {{"key", key}, {"label", label}, {"hub_value", hub}, {"tool_id", c.tool}, {"tool_value", tool}});
        json rows = json::array();
        for (const auto& m : report["mismatches"])
            if (m["tool_id"] == c.tool) rows.push_back(m);
        // Arrays compare element by element, so the order of the rows is checked along with their
        // content.
        EXPECT_EQ(rows, expected);
    }
}

// A tool whose document does not read ends the report with its own error:
// the tools compared before it are not answered as though the rest agreed.
TEST_F(AutofillDrift, ADocumentThatDoesNotReadEndsTheReportWithItsError) {
    // The requisitions come before stamp duty in the check order, so the failure comes after one
    // tool has already been compared.
    const std::string id = matter({{"primary_tool_id", "requisitions-on-title"},
                                   {"tool_ids", {"requisitions-on-title", "stamp-duty"}}});
    // Saving the document as it was read makes sure there is a stored row; the UPDATE below would
    // otherwise match nothing and spoil nothing.
    ok("sd_save_detail", {{"detail", ok("sd_get_detail", {{"matterId", id}})}});
    // The text is still valid JSON, but meta is a number where the tool expects an object, so the
    // failure is in reading the document and not in parsing it.
    exec("UPDATE sd_matter_data SET data_json = '{\"meta\": 5}' WHERE matter_id = ?1", id);
    // The expected error is taken from the tool's own command, so the test holds whatever its
    // wording, provided the report passes it on unchanged.
    const std::string refused = fail("sd_get_detail", {{"matterId", id}});
    EXPECT_FALSE(refused.empty());
    EXPECT_EQ(fail("matter_get_autofill_drift", {{"matterId", id}}), refused);
}

}  // namespace
}  // namespace tbtest
