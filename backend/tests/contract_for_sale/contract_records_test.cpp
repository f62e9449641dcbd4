// The contract document's JSON forms: what reads, what is refused and with
// which text, and the one written form.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/contract_for_sale/records/command_results.hpp"
#include "modules/contract_for_sale/records/export_request.hpp"
#include "modules/contract_for_sale/records/optional_sections.hpp"

namespace {

using nlohmann::json;
using namespace tb::cfs;

// A payload that reads, with the written form of a new contract's parts.
json valid_payload() {
    return json::parse(R"({
      "sellers":[{"id":"s1","fullName":"A","address":"","phone":"","email":"","ppsNumber":null,"capacity":"beneficial owner"}],
      "buyers":[],
      "property":{"address":"","folios":[{"id":"f1","folioNumber":""}],"registeredOwners":[""],"description":"",
                  "propertyType":"House","tenure":"freehold","buildType":"second_hand","fixturesFittings":"","titleType":"registered"},
      "transaction":{"currency":"EUR","deposit":{}},
      "solicitors":{"vendor":["Firm","Addr","DX 1","p","e"],"purchaser":{"firmName":"","address":"","phone":"","email":""}},
      "specialConditions":{"selected":[],"freeText":""},
      "searches":[],
      "optional":{"apportionments":[]}
    })");
}

template <class T>
std::string value_error(const json& v) {
    auto r = tb::json::from_value<T>(v);
    return r.ok() ? std::string("<read>") : r.error().detail();
}

TEST(ContractRecords, PayloadFaultsNameTheFieldAndTheRecord) {
    json no_searches = valid_payload();
    no_searches.erase("searches");
    json null_sellers = valid_payload();
    null_sellers["sellers"] = nullptr;
    json as_array = json::array();
    for (const char* k : {"sellers", "buyers", "property", "transaction", "solicitors", "specialConditions",
                          "searches", "optional"})
        as_array.push_back(valid_payload()[k]);
    json seven = as_array, nine = as_array;
    seven.erase(seven.end() - 1);
    nine.push_back(nullptr);
    json party_no_phone = valid_payload();
    party_no_phone["sellers"][0].erase("phone");
    party_no_phone["sellers"][0].erase("email");
    json null_deposit = valid_payload();
    null_deposit["transaction"]["deposit"] = nullptr;
    json text_price = valid_payload();
    text_price["transaction"]["purchasePrice"] = "485000";
    json empty_stamp = valid_payload();
    empty_stamp["optional"]["stampDuty"] = json::object();
    json numeric_ftb = valid_payload();
    numeric_ftb["optional"]["stampDuty"] = {{"propertyType", "residential"}, {"isFirstTimeBuyer", 0}, {"notes", ""}};
    json real_sort = valid_payload();
    real_sort["specialConditions"]["selected"] = {{{"sortOrder", 1.0}, {"isCustom", false}, {"title", "t"}, {"text", "x"}}};
    json short_item = valid_payload();
    short_item["searches"] = {{"i", "t", "search", "Title", nullptr, "pending", ""}};
    json null_firm = valid_payload();
    null_firm["solicitors"]["vendor"] = nullptr;
    json short_party = valid_payload();
    short_party["sellers"] = {{"s1", "A", "", "", ""}};
    json text_party = valid_payload();
    text_party["buyers"] = {"B"};
    json short_firm = valid_payload();
    short_firm["solicitors"]["purchaser"] = {"Firm", "Addr", nullptr, "p"};
    json no_firms = valid_payload();
    no_firms["solicitors"] = {{"handlingSolicitor", nullptr}};
    json short_solicitors = valid_payload();
    short_solicitors["solicitors"] = {valid_payload()["solicitors"]["vendor"], valid_payload()["solicitors"]["purchaser"]};

    struct Case {
        const char* what;
        json value;
        const char* error;
    } cases[] = {
        {"empty object", json::object(), "missing field `sellers`"},
        {"no searches", no_searches, "missing field `searches`"},
        {"null sellers", null_sellers, "invalid type: null, expected a sequence"},
        {"array of 7", seven, "invalid length 7, expected struct MatterPayload with 8 elements"},
        {"array of 9", nine, "invalid length 9, expected fewer elements in array"},
        {"a number", 5, "invalid type: integer `5`, expected struct MatterPayload"},
        {"a boolean", true, "invalid type: boolean `true`, expected struct MatterPayload"},
        {"party without phone and email", party_no_phone, "missing field `phone`"},
        {"null deposit", null_deposit, "invalid type: null, expected struct DepositDetails"},
        {"price as text", text_price, "invalid type: string \"485000\", expected f64"},
        {"empty stamp duty", empty_stamp, "missing field `propertyType`"},
        {"first-time buyer as 0", numeric_ftb, "invalid type: integer `0`, expected a boolean"},
        {"real sort order", real_sort, "invalid type: floating point `1.0`, expected i32"},
        {"search item of 7", short_item, "invalid length 7, expected struct SearchItem with 8 elements"},
        {"null vendor firm", null_firm, "invalid type: null, expected struct FirmDetails"},
        {"party of 5 values", short_party, "invalid length 5, expected struct Party with 7 elements"},
        {"buyer as text", text_party, "invalid type: string \"B\", expected struct Party"},
        {"firm of 4 values", short_firm, "invalid length 4, expected struct FirmDetails with 5 elements"},
        {"solicitors without firms", no_firms, "missing field `vendor`"},
        {"solicitors of 2 values", short_solicitors, "invalid length 2, expected struct SolicitorDetails with 3 elements"},
    };
    for (const auto& c : cases) EXPECT_EQ(value_error<MatterPayload>(c.value), c.error) << c.what;
    EXPECT_EQ(value_error<MatterPayload>(as_array), "<read>");
    // A party of seven values reads as its object form does, null standing for none.
    json party_values = valid_payload();
    party_values["sellers"] = {{"s1", "A", "", "", "", nullptr, "beneficial owner"}};
    auto from_values = tb::json::from_value<MatterPayload>(party_values);
    ASSERT_TRUE(from_values.ok()) << from_values.error().message();
    EXPECT_EQ(from_values.value().sellers, tb::json::from_value<MatterPayload>(valid_payload()).value().sellers);
}

TEST(ContractRecords, WrittenFormHasEveryKeyInOrderAndDropsUnknownKeys) {
    json v = valid_payload();
    v["notes"] = "dropped";
    v["sellers"][0]["eircode"] = "dropped too";
    auto r = tb::json::from_value<MatterPayload>(v);
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string text = tb::json::to_text(r.value());
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_EQ(text.rfind(R"({"sellers":[{"id":"s1","fullName":"A","address":"","phone":"","email":"","ppsNumber":null,)"
                         R"("capacity":"beneficial owner"}],"buyers":[],"property":{"address":"",)", 0),
              0u);
    EXPECT_NE(text.find(R"("tenure":"freehold","leasehold":null,"ber":null,"planning":null,"buildType":"second_hand")"),
              std::string::npos);
    EXPECT_NE(text.find(R"("transaction":{"purchasePrice":null,"currency":"EUR","deposit":{"amount":null,)"
                        R"("paymentMethod":null,"paymentDate":null},"balanceDue":null,"proposedCompletionDate":null,)"
                        R"("keysPossession":null})"),
              std::string::npos);
    EXPECT_NE(text.find(R"("vendor":{"firmName":"Firm","address":"Addr","dx":"DX 1","phone":"p","email":"e"})"),
              std::string::npos);
    EXPECT_NE(text.find(R"("optional":{"vendorUndertakings":null,"apportionments":[],"insurance":null,"stampDuty":null})"),
              std::string::npos);
    // Amounts keep a fraction; none and empty text stay apart.
    MatterPayload p = r.value();
    p.transaction.purchase_price = 485000;
    p.transaction.proposed_completion_date = "";
    p.sellers[0].pps_number = "";
    const std::string again = tb::json::to_text(p);
    EXPECT_NE(again.find(R"("purchasePrice":485000.0)"), std::string::npos);
    EXPECT_NE(again.find(R"("proposedCompletionDate":"")"), std::string::npos);
    EXPECT_NE(again.find(R"("ppsNumber":"")"), std::string::npos);
    auto back = tb::json::from_text<MatterPayload>(again);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), p);
}

TEST(ContractRecords, StoredDocumentReadsEitherOrderAndPlacesItsFaults) {
    const std::string payload = tb::json::to_text(tb::json::from_value<MatterPayload>(valid_payload()).value());
    auto stored = parse_cfs_stored_data(R"({"data":)" + payload + R"(,"workflowStatus":"Pending review"})");
    ASSERT_TRUE(stored.ok()) << stored.error().message();
    EXPECT_EQ(stored.value().workflow_status, "Pending review");
    EXPECT_EQ(write_contract_workflow_json(stored.value()).rfind(R"({"workflowStatus":"Pending review","data":{)", 0), 0u);

    // White space around the stored text is read past.
    EXPECT_TRUE(parse_cfs_stored_data(" \n" + write_contract_workflow_json(stored.value()) + "\n\t ").ok());

    auto only_payload = parse_cfs_stored_data(payload);
    ASSERT_FALSE(only_payload.ok());
    EXPECT_EQ(only_payload.error().message().rfind("A saved record could not be read: missing field `workflowStatus` at line 1 column ", 0),
              0u);
    auto twice = parse_cfs_stored_data(R"({"workflowStatus":"a","workflowStatus":"b","data":)" + payload + "}");
    ASSERT_FALSE(twice.ok());
    // Placed just after the second key: `{"workflowStatus":"a",` and the key again are 38 bytes.
    EXPECT_NE(twice.error().message().find("duplicate field `workflowStatus` at line 1 column 38"), std::string::npos)
        << twice.error().message();
}

TEST(ContractRecords, StoredDocumentFaultsComeInTheirOrder) {
    const std::string payload = tb::json::to_text(tb::json::from_value<MatterPayload>(valid_payload()).value());
    json fields = json::array();
    for (const char* k : {"sellers", "buyers", "property", "transaction", "solicitors", "specialConditions",
                          "searches", "optional"})
        fields.push_back(valid_payload()[k]);
    json nine = fields;
    nine.push_back(nullptr);
    std::string deep = std::string(130, '[') + std::string(130, ']');
    // Inside the record's own object: 126 arrays make 127 levels, which read; one more is too deep.
    const auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
    struct Case {
        const char* what;
        std::string text;
        const char* fault;  // empty: the text reads
    } cases[] = {
        {"array form", R"(["active",)" + fields.dump() + "]", ""},
        {"array form of one", R"(["active"])", "invalid length 1, expected struct CfsStoredData with 2 elements"},
        {"payload of nine in stored text", R"(["active",)" + nine.dump() + "]", "trailing characters"},
        {"a bare text", R"("draft")", "invalid type: string \"draft\", expected struct CfsStoredData"},
        {"an empty object", "{}", "missing field `workflowStatus`"},
        {"status alone", R"({"workflowStatus":"draft"})", "missing field `data`"},
        {"data twice", R"({"workflowStatus":"draft","data":)" + payload + R"(,"data":)" + payload + "}",
         "duplicate field `data`"},
        {"something after the record", R"({"workflowStatus":"draft","data":)" + payload + "} x", "trailing characters"},
        {"nested too deep", R"({"workflowStatus":"draft","x":)" + deep + R"(,"data":)" + payload + "}",
         "recursion limit exceeded"},
        {"127 levels", R"({"workflowStatus":"draft","x":)" + nested(126) + R"(,"data":)" + payload + "}", ""},
        {"128 levels", R"({"workflowStatus":"draft","x":)" + nested(127) + R"(,"data":)" + payload + "}",
         "recursion limit exceeded"},
    };
    for (const auto& c : cases) {
        auto r = parse_cfs_stored_data(c.text);
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(r.ok()) << c.what << ": " << r.error().message();
            continue;
        }
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error().message().find(std::string(c.fault) + " at line 1 column "), std::string::npos)
            << c.what << ": " << r.error().message();
    }
}

TEST(ContractRecords, DefaultPayloadIsANewContract) {
    MatterPayload a = default_matter_payload(), b = default_matter_payload();
    EXPECT_NE(a.sellers[0].id, b.sellers[0].id);
    EXPECT_NE(a.property.folios[0].id, b.property.folios[0].id);
    b.sellers[0].id = a.sellers[0].id;
    b.buyers[0].id = a.buyers[0].id;
    b.property.folios[0].id = a.property.folios[0].id;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.sellers[0].capacity, "beneficial owner");
    EXPECT_FALSE(a.buyers[0].capacity);
    EXPECT_EQ(a.property.registered_owners, std::vector<std::string>{""});
    EXPECT_EQ(a.property.property_type, "House");
    EXPECT_EQ(a.transaction.currency, "EUR");
    EXPECT_TRUE(a.searches.empty());
    EXPECT_EQ(a.sellers[0].id.size(), 36u);
    // Every id is a new random one, in the hyphenated lower-case form of version 4.
    const MatterPayload c = default_matter_payload();
    EXPECT_NE(c.buyers[0].id, a.buyers[0].id);
    for (const std::string& id : {c.sellers[0].id, c.buyers[0].id, c.property.folios[0].id}) {
        ASSERT_EQ(id.size(), 36u) << id;
        for (std::size_t i = 0; i < id.size(); ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(id[i], '-') << id;
            else EXPECT_TRUE((id[i] >= '0' && id[i] <= '9') || (id[i] >= 'a' && id[i] <= 'f')) << id;
        }
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    }
    EXPECT_NE(c.sellers[0].id, c.buyers[0].id);
    // The whole of a new contract as it is written, ids aside.
    MatterPayload plain = c;
    plain.sellers[0].id = plain.buyers[0].id = plain.property.folios[0].id = "x";
    EXPECT_EQ(tb::json::to_text(plain),
              R"({"sellers":[{"id":"x","fullName":"","address":"","phone":"","email":"","ppsNumber":null,"capacity":"beneficial owner"}],)"
              R"("buyers":[{"id":"x","fullName":"","address":"","phone":"","email":"","ppsNumber":null,"capacity":null}],)"
              R"("property":{"address":"","folios":[{"id":"x","folioNumber":""}],"registeredOwners":[""],"description":"",)"
              R"("propertyType":"House","tenure":"freehold","leasehold":null,"ber":null,"planning":null,"buildType":"second_hand",)"
              R"("fixturesFittings":"","titleType":"registered"},)"
              R"("transaction":{"purchasePrice":null,"currency":"EUR","deposit":{"amount":null,"paymentMethod":null,"paymentDate":null},)"
              R"("balanceDue":null,"proposedCompletionDate":null,"keysPossession":null},)"
              R"("solicitors":{"vendor":{"firmName":"","address":"","dx":null,"phone":"","email":""},)"
              R"("purchaser":{"firmName":"","address":"","dx":null,"phone":"","email":""},"handlingSolicitor":null},)"
              R"("specialConditions":{"selected":[],"freeText":""},"searches":[],)"
              R"("optional":{"vendorUndertakings":null,"apportionments":[],"insurance":null,"stampDuty":null}})");
}

TEST(ContractRecords, PayloadKeysInAnyOrderReadAlike) {
    const json in_order = valid_payload();
    // nlohmann keeps keys sorted, so the reversed text is written out by hand.
    std::string text = "{";
    const char* keys[] = {"optional", "searches", "specialConditions", "solicitors", "transaction", "property",
                          "buyers", "sellers"};
    for (const char* k : keys) text += std::string(text.size() > 1 ? "," : "") + "\"" + k + "\":" + in_order[k].dump();
    text += "}";
    auto from_text = tb::json::from_text<MatterPayload>(text);
    ASSERT_TRUE(from_text.ok()) << from_text.error().message();
    auto from_value = tb::json::from_value<MatterPayload>(in_order);
    ASSERT_TRUE(from_value.ok());
    EXPECT_EQ(from_text.value(), from_value.value());
    EXPECT_EQ(tb::json::to_text(from_text.value()).rfind(R"({"sellers":)", 0), 0u);
}

TEST(ContractRecords, ExportRequestReadsItsArrayFormAndNeedsTheBrandingFlag) {
    EXPECT_EQ(value_error<ExportRequest>(json::array({"m", "contract_pdf", "/tmp", nullptr, true})), "<read>");
    EXPECT_EQ(value_error<ExportRequest>(json::array({"m", "contract_pdf", "/tmp", nullptr})),
              "invalid length 4, expected struct ExportRequest with 5 elements");
    EXPECT_EQ(value_error<ExportRequest>(json::array({"m", "contract_pdf", "/tmp", nullptr, true, true})),
              "invalid length 6, expected fewer elements in array");
    EXPECT_EQ(value_error<ExportRequest>({{"matterId", "m"}, {"exportType", "x"}, {"outputPath", ""}}),
              "missing field `includeBranding`");
    EXPECT_EQ(value_error<ExportRequest>(
                  {{"matterId", "m"}, {"exportType", "x"}, {"outputPath", ""}, {"includeBranding", "true"}}),
              "invalid type: string \"true\", expected a boolean");

    // An absent file name and a null one read alike; a key that names no field is passed over.
    const json full = {{"matterId", "m"}, {"exportType", "searches_pdf"}, {"outputPath", "/out"}, {"includeBranding", false}};
    json with_null = full, with_extra = full;
    with_null["fileName"] = nullptr;
    with_extra["copies"] = json::array({1, 2});
    for (const json& v : {full, with_null, with_extra}) {
        auto r = tb::json::from_value<ExportRequest>(v);
        ASSERT_TRUE(r.ok()) << v.dump() << ": " << r.error().message();
        EXPECT_EQ(r.value().matter_id, "m");
        EXPECT_EQ(r.value().export_type, "searches_pdf");
        EXPECT_EQ(r.value().output_path, "/out");
        EXPECT_FALSE(r.value().file_name);
        EXPECT_FALSE(r.value().include_branding);
    }
    struct Case {
        const char* what;
        json value;
        const char* error;
    } cases[] = {
        {"nothing given", json::object(), "missing field `matterId`"},
        {"no export type nor path", {{"matterId", "m"}, {"includeBranding", true}}, "missing field `exportType`"},
        {"no path", {{"matterId", "m"}, {"exportType", "x"}, {"includeBranding", true}}, "missing field `outputPath`"},
        {"null branding", {{"matterId", "m"}, {"exportType", "x"}, {"outputPath", ""}, {"includeBranding", nullptr}},
         "invalid type: null, expected a boolean"},
        {"branding as 1", {{"matterId", "m"}, {"exportType", "x"}, {"outputPath", ""}, {"includeBranding", 1}},
         "invalid type: integer `1`, expected a boolean"},
        {"file name as a number",
         {{"matterId", "m"}, {"exportType", "x"}, {"outputPath", ""}, {"fileName", 7}, {"includeBranding", true}},
         "invalid type: integer `7`, expected a string"},
        {"six values", json::array({"m", "contract_pdf", "/tmp", nullptr, true, 1}),
         "invalid length 6, expected fewer elements in array"},
        {"a text", "contract_pdf", "invalid type: string \"contract_pdf\", expected struct ExportRequest"},
        {"null", nullptr, "invalid type: null, expected struct ExportRequest"},
    };
    for (const auto& c : cases) EXPECT_EQ(value_error<ExportRequest>(c.value), c.error) << c.what;
}

}  // namespace

TEST(ContractRecords, ApportionmentEntriesReadAndWriteByTheirOwnRules) {
    auto text_error = [](const std::string& t) {
        auto r = tb::json::from_text<Apportionment>(t);
        return r.ok() ? std::string("<read>") : r.error().detail();
    };
    struct Case {
        const char* name;
        const char* text;
        const char* value_form;  // as a command argument
        const char* text_form;   // as stored text, up to its position
    } cases[] = {
        {"no amount", R"({"id":"a","description":"Rates","paidBy":"vendor"})", "<read>", "<read>"},
        {"amount as text", R"({"id":"a","description":"","amount":"120","paidBy":"vendor"})",
         "invalid type: string \"120\", expected f64", "invalid type: string \"120\", expected f64"},
        {"no paidBy", R"({"id":"a","description":""})", "missing field `paidBy`", "missing field `paidBy`"},
        {"no id nor paidBy", R"({"description":""})", "missing field `id`", "missing field `id`"},
        {"amount twice", R"({"id":"a","description":"","amount":1,"amount":2,"paidBy":"vendor"})", "<read>",
         "duplicate field `amount`"},
        {"null id", R"({"id":null,"description":"","paidBy":"vendor"})", "invalid type: null, expected a string",
         "invalid type: null, expected a string"},
        {"four values", R"(["a","Rates",null,"purchaser"])", "<read>", "<read>"},
        {"three values", R"(["a","Rates",null])", "invalid length 3, expected struct Apportionment with 4 elements",
         "invalid length 3, expected struct Apportionment with 4 elements"},
        {"five values", R"(["a","Rates",null,"purchaser",1])", "invalid length 5, expected fewer elements in array",
         "trailing characters"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value_error<Apportionment>(json::parse(c.text)), c.value_form) << c.name;
        EXPECT_EQ(text_error(c.text).substr(0, std::string(c.text_form).size()), c.text_form) << c.name;
    }
    // Amounts are reals written with a fraction; unknown keys and sides pass.
    auto read = tb::json::from_value<Apportionment>(
        json::parse(R"({"id":"a","description":"Rates","amount":120,"paidBy":"the bank","notes":"x"})"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(tb::json::to_text(read.value()), R"({"id":"a","description":"Rates","amount":120.0,"paidBy":"the bank"})");
    read.value().amount.reset();
    EXPECT_EQ(tb::json::to_text(read.value()), R"({"id":"a","description":"Rates","amount":null,"paidBy":"the bank"})");
    EXPECT_EQ(tb::json::to_text(tb::json::from_value<Apportionment>(json::array({"a", "", 99.5, "vendor"})).value()),
              R"({"id":"a","description":"","amount":99.5,"paidBy":"vendor"})");
}

// The lease, planning and energy-rating particulars hold what they are given:
// every field optional, none written as null and empty text kept apart from it,
// amounts with a fraction, keys that name no field dropped.
TEST(ContractRecords, LeasePlanningAndEnergyRatingDetailsHoldWhatTheyAreGiven) {
    using nlohmann::json;
    using namespace tb::cfs;
    auto lease = [](const json& v) {
        auto r = tb::json::from_value<LeaseholdDetails>(v);
        return r.ok() ? tb::json::to_text(r.value()) : "error: " + r.error().detail();
    };
    struct Case {
        json value;
        const char* written;
    } leases[] = {
        {json::object(),
         R"({"leaseDate":null,"lessorName":null,"termOfLease":null,"groundRentAmount":null,"groundRentFrequency":null,"unexpiredTerm":null})"},
        {{{"lessorName", ""}},
         R"({"leaseDate":null,"lessorName":"","termOfLease":null,"groundRentAmount":null,"groundRentFrequency":null,"unexpiredTerm":null})"},
        {{{"groundRentAmount", 250}, {"groundRentFrequency", "monthly"}, {"leaseDate", "1 May 1990"}, {"termOfLease", "  999 years"}},
         R"({"leaseDate":"1 May 1990","lessorName":null,"termOfLease":"  999 years","groundRentAmount":250.0,"groundRentFrequency":"monthly","unexpiredTerm":null})"},
        {json::array({nullptr, "Lessor Ltd", nullptr, 150.5, "annual", "950 years"}),
         R"({"leaseDate":null,"lessorName":"Lessor Ltd","termOfLease":null,"groundRentAmount":150.5,"groundRentFrequency":"annual","unexpiredTerm":"950 years"})"},
        {{{"groundRentAmount", -10}}, R"({"leaseDate":null,"lessorName":null,"termOfLease":null,"groundRentAmount":-10.0,"groundRentFrequency":null,"unexpiredTerm":null})"},
        {{{"groundRentAmount", 0}}, R"({"leaseDate":null,"lessorName":null,"termOfLease":null,"groundRentAmount":0.0,"groundRentFrequency":null,"unexpiredTerm":null})"},
        {{{"groundRentAmount", "250"}}, R"(error: invalid type: string "250", expected f64)"},
        {json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}),
         "error: invalid length 7, expected fewer elements in array"},
    };
    for (const auto& c : leases) EXPECT_EQ(lease(c.value), c.written) << c.value.dump();

    LeaseholdDetails infinite;
    infinite.ground_rent_amount = std::numeric_limits<double>::infinity();
    EXPECT_NE(tb::json::to_text(infinite).find(R"("groundRentAmount":null)"), std::string::npos);

    auto ber = tb::json::from_value<BerDetails>(json{{"rating", "B2"}, {"notes", "dropped"}});
    ASSERT_TRUE(ber.ok());
    EXPECT_EQ(tb::json::to_text(ber.value()), R"({"rating":"B2","berNumber":null,"dateOfIssue":null,"assessor":null})");
    EXPECT_EQ(value_error<BerDetails>(json{{"rating", 2}}), "invalid type: integer `2`, expected a string");
    EXPECT_EQ(value_error<BerDetails>(json::array({nullptr, nullptr, nullptr, nullptr})), "<read>");
    EXPECT_EQ(value_error<PlanningDetails>(json::array({nullptr, nullptr, nullptr})), "<read>");
    EXPECT_EQ(value_error<PlanningDetails>(json::array()), "invalid length 0, expected struct PlanningDetails with 3 elements");
    auto twice = tb::json::from_text<PlanningDetails>(R"({"planningPermissionRef":"a","planningPermissionRef":"b"})");
    ASSERT_FALSE(twice.ok());
    EXPECT_NE(twice.error().detail().find("duplicate field `planningPermissionRef`"), std::string::npos);

    // Inside the property: null and an absent key are none; anything else must be the record.
    json property = valid_payload()["property"];
    property["ber"] = nullptr;
    auto read = tb::json::from_value<PropertyDetails>(property);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_FALSE(read.value().ber || read.value().planning || read.value().leasehold);
    property["ber"] = "B2";
    EXPECT_EQ(value_error<PropertyDetails>(property), R"(invalid type: string "B2", expected struct BerDetails)");
    property["ber"] = 5;
    EXPECT_EQ(value_error<PropertyDetails>(property), "invalid type: integer `5`, expected struct BerDetails");
}

namespace {

// Each money, party, condition and checklist record alone: what reads as a
// command argument and as stored text, the fault of what does not, and the
// written form of what does (every key, in order, unknown keys gone).
template <class T>
void check_record_cases(const char* record) {
    struct Case {
        const char* name;
        const char* text;
        const char* value_form;  // as a command argument
        const char* text_form;   // as stored text, up to its position
        const char* written;     // after reading the text, or "" when it does not read
    };
    static const std::vector<std::pair<std::string, std::vector<Case>>> tables = {
        {"TransactionDetails",
         {
             {"currency and an empty deposit", R"({"currency":"EUR","deposit":{}})", "<read>", "<read>",
              R"({"purchasePrice":null,"currency":"EUR","deposit":{"amount":null,"paymentMethod":null,"paymentDate":null},"balanceDue":null,"proposedCompletionDate":null,"keysPossession":null})"},
             {"deposit alone", R"({"deposit":{}})", "missing field `currency`", "missing field `currency`", ""},
             {"empty object", R"({})", "missing field `currency`", "missing field `currency`", ""},
             {"currency alone", R"({"currency":"EUR"})", "missing field `deposit`", "missing field `deposit`", ""},
             {"null currency", R"({"currency":null,"deposit":{}})", "invalid type: null, expected a string",
              "invalid type: null, expected a string", ""},
             {"whole price, keys out of order, an unknown key",
              R"({"deposit":{"amount":-5},"depositPaid":true,"purchasePrice":485000,"currency":"usd","proposedCompletionDate":"","keysPossession":"next week"})",
              "<read>", "<read>",
              R"({"purchasePrice":485000.0,"currency":"usd","deposit":{"amount":-5.0,"paymentMethod":null,"paymentDate":null},"balanceDue":null,"proposedCompletionDate":"","keysPossession":"next week"})"},
             {"price twice", R"({"currency":"EUR","deposit":{},"purchasePrice":1,"purchasePrice":2})", "<read>",
              "duplicate field `purchasePrice`", ""},
             {"deposit amount twice", R"({"currency":"EUR","deposit":{"amount":1,"amount":2}})", "<read>",
              "duplicate field `amount`", ""},
             {"deposit of three values", R"({"currency":"","deposit":[48500,"Bank transfer","2027-02-01"]})", "<read>",
              "<read>",
              R"({"purchasePrice":null,"currency":"","deposit":{"amount":48500.0,"paymentMethod":"Bank transfer","paymentDate":"2027-02-01"},"balanceDue":null,"proposedCompletionDate":null,"keysPossession":null})"},
             {"deposit of one value", R"({"currency":"EUR","deposit":[48500]})",
              "invalid length 1, expected struct DepositDetails with 3 elements",
              "invalid length 1, expected struct DepositDetails with 3 elements", ""},
             {"a null price, a balance of 0, an empty payment method",
              R"({"purchasePrice":null,"balanceDue":0,"currency":"EUR","deposit":{"paymentMethod":""}})", "<read>",
              "<read>",
              R"({"purchasePrice":null,"currency":"EUR","deposit":{"amount":null,"paymentMethod":"","paymentDate":null},"balanceDue":0.0,"proposedCompletionDate":null,"keysPossession":null})"},
             {"deposit as text", R"({"currency":"EUR","deposit":"cash"})",
              "invalid type: string \"cash\", expected struct DepositDetails",
              "invalid type: string \"cash\", expected struct DepositDetails", ""},
             {"deposit of four values", R"({"currency":"EUR","deposit":[1,null,null,null]})",
              "invalid length 4, expected fewer elements in array", "trailing characters", ""},
             {"six values", R"([485000,"EUR",{},null,null,null])", "<read>", "<read>",
              R"({"purchasePrice":485000.0,"currency":"EUR","deposit":{"amount":null,"paymentMethod":null,"paymentDate":null},"balanceDue":null,"proposedCompletionDate":null,"keysPossession":null})"},
             {"five values", R"([485000,"EUR",{},null,null])",
              "invalid length 5, expected struct TransactionDetails with 6 elements",
              "invalid length 5, expected struct TransactionDetails with 6 elements", ""},
         }},
        {"SelectedCondition",
         {
             {"no condition id, a negative place, an unknown key",
              R"({"sortOrder":-3,"isCustom":true,"title":"T","text":"By {{COMPLETION_DATE}}","x":[1]})", "<read>", "<read>",
              R"({"conditionId":null,"sortOrder":-3,"isCustom":true,"title":"T","text":"By {{COMPLETION_DATE}}"})"},
             {"null condition id", R"({"conditionId":null,"sortOrder":0,"isCustom":false,"title":"","text":""})",
              "<read>", "<read>", R"({"conditionId":null,"sortOrder":0,"isCustom":false,"title":"","text":""})"},
             {"no isCustom", R"({"conditionId":"c","sortOrder":0,"title":"T","text":"x"})", "missing field `isCustom`",
              "missing field `isCustom`", ""},
             {"neither title nor text", R"({"sortOrder":0,"isCustom":false})", "missing field `title`",
              "missing field `title`", ""},
             {"place as a real", R"({"sortOrder":2.0,"isCustom":false,"title":"T","text":"x"})",
              "invalid type: floating point `2.0`, expected i32", "invalid type: floating point `2.0`, expected i32", ""},
             {"place past 32 bits", R"({"sortOrder":2147483648,"isCustom":false,"title":"T","text":"x"})",
              "invalid value: integer `2147483648`, expected i32", "invalid value: integer `2147483648`, expected i32",
              ""},
             {"null isCustom", R"({"sortOrder":0,"isCustom":null,"title":"T","text":"x"})",
              "invalid type: null, expected a boolean", "invalid type: null, expected a boolean", ""},
         }},
        {"SearchItem",
         {
             {"eight values, a status of its own", R"(["i","t","search","Folio",null,"ordered","",1])", "<read>",
              "<read>",
              R"({"id":"i","templateId":"t","category":"search","title":"Folio","description":null,"status":"ordered","notes":"","sortOrder":1})"},
             {"seven values", R"(["i","t","search","Folio",null,"pending",""])",
              "invalid length 7, expected struct SearchItem with 8 elements",
              "invalid length 7, expected struct SearchItem with 8 elements", ""},
             {"no template nor status", R"({"id":"i","category":"search","title":"T","notes":"","sortOrder":1})",
              "missing field `templateId`", "missing field `templateId`", ""},
             {"no status", R"({"id":"i","templateId":"t","category":"search","title":"T","notes":"","sortOrder":1})",
              "missing field `status`", "missing field `status`", ""},
             {"empty object", R"({})", "missing field `id`", "missing field `id`", ""},
             {"no description, a place below zero, texts of its own, an unknown key",
              R"({"x":{"y":1},"sortOrder":-3,"notes":"n","status":"Done","title":"T","category":"survey","templateId":"t","id":"i"})",
              "<read>", "<read>",
              R"({"id":"i","templateId":"t","category":"survey","title":"T","description":null,"status":"Done","notes":"n","sortOrder":-3})"},
             {"place as a real", R"({"id":"i","templateId":"t","category":"search","title":"T","status":"pending","notes":"","sortOrder":1.0})",
              "invalid type: floating point `1.0`, expected i32", "invalid type: floating point `1.0`, expected i32", ""},
             {"null status", R"({"id":"i","templateId":"t","category":"search","title":"T","status":null,"notes":"","sortOrder":1})",
              "invalid type: null, expected a string", "invalid type: null, expected a string", ""},
         }},
        {"SpecialConditionsData",
         {
             {"nothing chosen", R"({"selected":[],"freeText":""})", "<read>", "<read>",
              R"({"selected":[],"freeText":""})"},
             {"empty object", R"({})", "missing field `selected`", "missing field `selected`", ""},
             {"free text alone", R"({"freeText":"x"})", "missing field `selected`", "missing field `selected`", ""},
             {"conditions alone", R"({"selected":[]})", "missing field `freeText`", "missing field `freeText`", ""},
             {"two values, the conditions in both forms and kept in their order",
              R"([[[null,4,false,"B","Within {{COMPLETION_DATE}}"],{"conditionId":"c","sortOrder":0,"isCustom":true,"title":"A","text":"x"}],"  "])",
              "<read>", "<read>",
              R"({"selected":[{"conditionId":null,"sortOrder":4,"isCustom":false,"title":"B","text":"Within {{COMPLETION_DATE}}"},)"
              R"({"conditionId":"c","sortOrder":0,"isCustom":true,"title":"A","text":"x"}],"freeText":"  "})"},
             {"one condition in place of a list",
              R"({"selected":{"sortOrder":0,"isCustom":false,"title":"T","text":"x"},"freeText":""})",
              "invalid type: map, expected a sequence", "invalid type: map, expected a sequence", ""},
             {"null free text", R"({"selected":[],"freeText":null})", "invalid type: null, expected a string",
              "invalid type: null, expected a string", ""},
             {"one value", R"([[]])", "invalid length 1, expected struct SpecialConditionsData with 2 elements",
              "invalid length 1, expected struct SpecialConditionsData with 2 elements", ""},
         }},
        {"Party",
         {
             {"five keys, an unknown key", R"({"id":"p","fullName":"","address":"","phone":"","email":"","x":{"y":1}})",
              "<read>", "<read>",
              R"({"id":"p","fullName":"","address":"","phone":"","email":"","ppsNumber":null,"capacity":null})"},
             {"an empty PPS number, a capacity of its own",
              R"({"capacity":"Beneficial Owner","ppsNumber":"","email":"","phone":"","address":"","fullName":"A","id":"p"})",
              "<read>", "<read>",
              R"({"id":"p","fullName":"A","address":"","phone":"","email":"","ppsNumber":"","capacity":"Beneficial Owner"})"},
             {"null full name", R"({"id":"p","fullName":null,"address":"","phone":"","email":""})",
              "invalid type: null, expected a string", "invalid type: null, expected a string", ""},
             {"PPS number as a number", R"({"id":"p","fullName":"","address":"","phone":"","email":"","ppsNumber":1})",
              "invalid type: integer `1`, expected a string", "invalid type: integer `1`, expected a string", ""},
             {"neither phone nor email", R"({"id":"p","fullName":"","address":""})", "missing field `phone`",
              "missing field `phone`", ""},
             {"seven values, the last two null", R"(["p","A","","","",null,null])", "<read>", "<read>",
              R"({"id":"p","fullName":"A","address":"","phone":"","email":"","ppsNumber":null,"capacity":null})"},
             {"eight values", R"(["p","A","","","",null,null,""])", "invalid length 8, expected fewer elements in array",
              "trailing characters", ""},
             {"the id twice", R"({"id":"p","id":"q","fullName":"","address":"","phone":"","email":""})", "<read>",
              "duplicate field `id`", ""},
         }},
        {"Party list",
         {
             // Nothing keeps the ids apart; the order read is the order written.
             {"one id twice, in both forms", R"([{"email":"","phone":"","address":"","fullName":"B","id":"p"},["p","A","","","",null,"trustee"]])",
              "<read>", "<read>",
              R"([{"id":"p","fullName":"B","address":"","phone":"","email":"","ppsNumber":null,"capacity":null},)"
              R"({"id":"p","fullName":"A","address":"","phone":"","email":"","ppsNumber":null,"capacity":"trustee"}])"},
             {"a name after one that reads", R"([["p","A","","","",null,null],"B"])",
              "invalid type: string \"B\", expected struct Party", "invalid type: string \"B\", expected struct Party", ""},
         }},
        {"FirmDetails",
         {
             {"five texts, the third the DX", R"(["F","1 Quay St\nCork","DX 12","p","e"])", "<read>", "<read>",
              R"({"firmName":"F","address":"1 Quay St\nCork","dx":"DX 12","phone":"p","email":"e"})"},
             {"no DX, a name of spaces, an unknown key", R"({"email":"e","x":{"y":[1]},"phone":"p","address":"","firmName":"   "})",
              "<read>", "<read>", R"({"firmName":"   ","address":"","dx":null,"phone":"p","email":"e"})"},
             {"an empty DX", R"({"firmName":"","address":"","dx":"","phone":"","email":""})", "<read>", "<read>",
              R"({"firmName":"","address":"","dx":"","phone":"","email":""})"},
             {"DX as a number", R"({"firmName":"","address":"","dx":12,"phone":"","email":""})",
              "invalid type: integer `12`, expected a string", "invalid type: integer `12`, expected a string", ""},
             {"neither phone nor email", R"({"firmName":"F","address":""})", "missing field `phone`",
              "missing field `phone`", ""},
             {"null firm name", R"({"firmName":null,"address":"","phone":"","email":""})",
              "invalid type: null, expected a string", "invalid type: null, expected a string", ""},
             {"six values", R"(["F","A",null,"p","e",""])", "invalid length 6, expected fewer elements in array",
              "trailing characters", ""},
             {"the name twice", R"({"firmName":"F","firmName":"G","address":"","phone":"","email":""})", "<read>",
              "duplicate field `firmName`", ""},
         }},
        {"PropertyDetails",
         {
             {"the nine required keys, an unknown key, texts as typed",
              R"({"address":"","folios":[{"id":"f1","folioNumber":" dn 123f "}],"registeredOwners":["",""],"description":"d",)"
              R"("propertyType":"Site","tenure":"Leasehold","buildType":"new","fixturesFittings":"","titleType":"x","eircode":"D02"})",
              "<read>", "<read>",
              R"({"address":"","folios":[{"id":"f1","folioNumber":" dn 123f "}],"registeredOwners":["",""],"description":"d",)"
              R"("propertyType":"Site","tenure":"Leasehold","leasehold":null,"ber":null,"planning":null,"buildType":"new",)"
              R"("fixturesFittings":"","titleType":"x"})"},
             {"empty lists, a null lease, an empty lease",
              R"({"address":"a","folios":[],"registeredOwners":[],"description":"","propertyType":"House","tenure":"leasehold",)"
              R"("leasehold":{},"ber":null,"buildType":"second_hand","fixturesFittings":"","titleType":"registered"})",
              "<read>", "<read>",
              R"({"address":"a","folios":[],"registeredOwners":[],"description":"","propertyType":"House","tenure":"leasehold",)"
              R"("leasehold":{"leaseDate":null,"lessorName":null,"termOfLease":null,"groundRentAmount":null,"groundRentFrequency":null,)"
              R"("unexpiredTerm":null},"ber":null,"planning":null,"buildType":"second_hand","fixturesFittings":"","titleType":"registered"})"},
             {"neither tenure nor title type",
              R"({"address":"","folios":[],"registeredOwners":[],"description":"","propertyType":"House","buildType":"new","fixturesFittings":""})",
              "missing field `tenure`", "missing field `tenure`", ""},
             {"no fixtures and fittings",
              R"({"address":"","folios":[],"registeredOwners":[],"description":"","propertyType":"House","tenure":"freehold","buildType":"new","titleType":"registered"})",
              "missing field `fixturesFittings`", "missing field `fixturesFittings`", ""},
             {"an empty object", R"({})", "missing field `address`", "missing field `address`", ""},
             {"a null address",
              R"({"address":null,"folios":[],"registeredOwners":[],"description":"","propertyType":"House","tenure":"freehold","buildType":"new","fixturesFittings":"","titleType":"registered"})",
              "invalid type: null, expected a string", "invalid type: null, expected a string", ""},
             {"folios as an object",
              R"({"address":"","folios":{},"registeredOwners":[],"description":"","propertyType":"House","tenure":"freehold","buildType":"new","fixturesFittings":"","titleType":"registered"})",
              "invalid type: map, expected a sequence", "invalid type: map, expected a sequence", ""},
             {"a number among the owners",
              R"({"address":"","folios":[],"registeredOwners":["A",5],"description":"","propertyType":"House","tenure":"freehold","buildType":"new","fixturesFittings":"","titleType":"registered"})",
              "invalid type: integer `5`, expected a string", "invalid type: integer `5`, expected a string", ""},
             {"a folio of no kind",
              R"({"address":"","folios":[7],"registeredOwners":[],"description":"","propertyType":"House","tenure":"freehold","buildType":"new","fixturesFittings":"","titleType":"registered"})",
              "invalid type: integer `7`, expected struct Folio", "invalid type: integer `7`, expected struct Folio", ""},
             {"tenure twice",
              R"({"address":"","folios":[],"registeredOwners":[],"description":"","propertyType":"House","tenure":"freehold","tenure":"leasehold","buildType":"new","fixturesFittings":"","titleType":"registered"})",
              "<read>", "duplicate field `tenure`", ""},
             {"twelve values, a folio of two values",
              R"(["1 Main St",[["f","DN1"]],["O"],"d","Other","freehold",null,null,null,"new","f","unregistered"])", "<read>", "<read>",
              R"({"address":"1 Main St","folios":[{"id":"f","folioNumber":"DN1"}],"registeredOwners":["O"],"description":"d",)"
              R"("propertyType":"Other","tenure":"freehold","leasehold":null,"ber":null,"planning":null,"buildType":"new",)"
              R"("fixturesFittings":"f","titleType":"unregistered"})"},
             {"eleven values", R"(["",[],[],"","House","freehold",null,null,null,"new",""])",
              "invalid length 11, expected struct PropertyDetails with 12 elements",
              "invalid length 11, expected struct PropertyDetails with 12 elements", ""},
         }},
        {"Folio",
         {
             {"two values", R"(["f","DN12345F"])", "<read>", "<read>", R"({"id":"f","folioNumber":"DN12345F"})"},
             {"an unknown key, a number as typed", R"({"folioNumber":"dn 12 f","x":1,"id":""})", "<read>", "<read>",
              R"({"id":"","folioNumber":"dn 12 f"})"},
             {"neither key", R"({})", "missing field `id`", "missing field `id`", ""},
             {"no number", R"({"id":"f"})", "missing field `folioNumber`", "missing field `folioNumber`", ""},
             {"a null number", R"({"id":"f","folioNumber":null})", "invalid type: null, expected a string",
              "invalid type: null, expected a string", ""},
             {"one value", R"(["f"])", "invalid length 1, expected struct Folio with 2 elements",
              "invalid length 1, expected struct Folio with 2 elements", ""},
             {"three values", R"(["f","DN1",""])", "invalid length 3, expected fewer elements in array",
              "trailing characters", ""},
         }},
        {"LeaseholdDetails",
         {
             {"six values", R"([null,"Lessor Ltd",null,150.5,"annual","950 years"])", "<read>", "<read>",
              R"({"leaseDate":null,"lessorName":"Lessor Ltd","termOfLease":null,"groundRentAmount":150.5,"groundRentFrequency":"annual","unexpiredTerm":"950 years"})"},
             {"seven values", R"([null,null,null,null,null,null,null])",
              "invalid length 7, expected fewer elements in array", "trailing characters", ""},
             {"five values", R"([null,null,null,null,null])",
              "invalid length 5, expected struct LeaseholdDetails with 6 elements",
              "invalid length 5, expected struct LeaseholdDetails with 6 elements", ""},
             {"ground rent as digits", R"({"groundRentAmount":"250"})", "invalid type: string \"250\", expected f64",
              "invalid type: string \"250\", expected f64", ""},
             {"ground rent whole", R"({"groundRentAmount":250,"leaseDate":"  1 May 1990"})", "<read>", "<read>",
              R"({"leaseDate":"  1 May 1990","lessorName":null,"termOfLease":null,"groundRentAmount":250.0,"groundRentFrequency":null,"unexpiredTerm":null})"},
         }},
        {"PlanningDetails",
         {
             {"three nulls", R"([null,null,null])", "<read>", "<read>",
              R"({"planningPermissionRef":null,"complianceCertificate":null,"fireSafetyCertificate":null})"},
             {"the reference twice", R"({"planningPermissionRef":"a","planningPermissionRef":"b"})", "<read>",
              "duplicate field `planningPermissionRef`", ""},
             {"no values", R"([])", "invalid length 0, expected struct PlanningDetails with 3 elements",
              "invalid length 0, expected struct PlanningDetails with 3 elements", ""},
         }},
        {"BerDetails",
         {
             {"four nulls", R"([null,null,null,null])", "<read>", "<read>",
              R"({"rating":null,"berNumber":null,"dateOfIssue":null,"assessor":null})"},
             {"a rating of 2", R"({"rating":2})", "invalid type: integer `2`, expected a string",
              "invalid type: integer `2`, expected a string", ""},
             {"an empty rating and a key of its own", R"({"rating":"","notes":{"a":[1]}})", "<read>", "<read>",
              R"({"rating":"","berNumber":null,"dateOfIssue":null,"assessor":null})"},
         }},
        {"SolicitorDetails",
         {
             {"firms of five values and of keys, no handling solicitor",
              R"({"vendor":["F","A","DX 1","p","e"],"purchaser":{"firmName":"   ","address":"","phone":"","email":""}})",
              "<read>", "<read>",
              R"({"vendor":{"firmName":"F","address":"A","dx":"DX 1","phone":"p","email":"e"},"purchaser":{"firmName":"   ","address":"","dx":null,"phone":"","email":""},"handlingSolicitor":null})"},
             {"vendor as text", R"({"vendor":"F","purchaser":["F","A",null,"p","e"]})",
              "invalid type: string \"F\", expected struct FirmDetails",
              "invalid type: string \"F\", expected struct FirmDetails", ""},
             {"null vendor", R"({"vendor":null,"purchaser":["F","A",null,"p","e"]})",
              "invalid type: null, expected struct FirmDetails", "invalid type: null, expected struct FirmDetails", ""},
             {"neither firm", R"({"handlingSolicitor":"J. Byrne"})", "missing field `vendor`", "missing field `vendor`", ""},
             {"three values, an empty handling solicitor", R"([["F","A",null,"p","e"],["G","B",null,"q","f"],""])", "<read>",
              "<read>",
              R"({"vendor":{"firmName":"F","address":"A","dx":null,"phone":"p","email":"e"},"purchaser":{"firmName":"G","address":"B","dx":null,"phone":"q","email":"f"},"handlingSolicitor":""})"},
             {"no purchaser", R"({"vendor":["F","A",null,"p","e"],"handlingSolicitor":null})", "missing field `purchaser`",
              "missing field `purchaser`", ""},
             {"handling solicitor as a number", R"({"vendor":["F","A",null,"p","e"],"purchaser":["F","A",null,"p","e"],"handlingSolicitor":1})",
              "invalid type: integer `1`, expected a string", "invalid type: integer `1`, expected a string", ""},
             {"four values", R"([["F","A",null,"p","e"],["G","B",null,"q","f"],null,null])",
              "invalid length 4, expected fewer elements in array", "trailing characters", ""},
         }},
        {"StampDutyHelper",
         {
             {"empty object", R"({})", "missing field `propertyType`", "missing field `propertyType`", ""},
             {"class alone", R"({"propertyType":"residential"})", "missing field `isFirstTimeBuyer`",
              "missing field `isFirstTimeBuyer`", ""},
             {"no note", R"({"propertyType":"residential","isFirstTimeBuyer":false})", "missing field `notes`",
              "missing field `notes`", ""},
             {"an empty note, no figure", R"({"propertyType":"residential","isFirstTimeBuyer":false,"notes":""})",
              "<read>", "<read>",
              R"({"propertyType":"residential","isFirstTimeBuyer":false,"estimatedDuty":null,"notes":""})"},
             {"first-time buyer as text", R"({"propertyType":"r","isFirstTimeBuyer":"false","notes":""})",
              "invalid type: string \"false\", expected a boolean", "invalid type: string \"false\", expected a boolean",
              ""},
             {"first-time buyer as 0", R"({"propertyType":"r","isFirstTimeBuyer":0,"notes":""})",
              "invalid type: integer `0`, expected a boolean", "invalid type: integer `0`, expected a boolean", ""},
             {"null first-time buyer", R"({"propertyType":"r","isFirstTimeBuyer":null,"notes":""})",
              "invalid type: null, expected a boolean", "invalid type: null, expected a boolean", ""},
             {"null note", R"({"propertyType":"r","isFirstTimeBuyer":true,"notes":null})",
              "invalid type: null, expected a string", "invalid type: null, expected a string", ""},
             {"figure as digits", R"({"propertyType":"r","isFirstTimeBuyer":true,"notes":"","estimatedDuty":"4850"})",
              "invalid type: string \"4850\", expected f64", "invalid type: string \"4850\", expected f64", ""},
             {"whole figure, keys out of order, an unknown key, a class of its own",
              R"({"notes":" n ","estimated_duty":1,"estimatedDuty":4850,"isFirstTimeBuyer":true,"propertyType":"House"})",
              "<read>", "<read>",
              R"({"propertyType":"House","isFirstTimeBuyer":true,"estimatedDuty":4850.0,"notes":" n "})"},
             {"four values", R"(["residential",false,4850,"n"])", "<read>", "<read>",
              R"({"propertyType":"residential","isFirstTimeBuyer":false,"estimatedDuty":4850.0,"notes":"n"})"},
             {"three values", R"(["residential",false,4850])",
              "invalid length 3, expected struct StampDutyHelper with 4 elements",
              "invalid length 3, expected struct StampDutyHelper with 4 elements", ""},
             {"the note twice", R"({"propertyType":"r","isFirstTimeBuyer":false,"notes":"a","notes":"b"})", "<read>",
              "duplicate field `notes`", ""},
         }},
        {"OptionalSections",
         {
             {"entries alone", R"({"apportionments":[]})", "<read>", "<read>",
              R"({"vendorUndertakings":null,"apportionments":[],"insurance":null,"stampDuty":null})"},
             {"empty object", R"({})", "missing field `apportionments`", "missing field `apportionments`", ""},
             {"null entries", R"({"apportionments":null})", "invalid type: null, expected a sequence",
              "invalid type: null, expected a sequence", ""},
             {"an entry neither object nor array, after one that reads",
              R"({"apportionments":[{"id":"a","description":"Rates","paidBy":"vendor"},7]})",
              "invalid type: integer `7`, expected struct Apportionment",
              "invalid type: integer `7`, expected struct Apportionment", ""},
             {"null stamp duty", R"({"stampDuty":null,"apportionments":[]})", "<read>", "<read>",
              R"({"vendorUndertakings":null,"apportionments":[],"insurance":null,"stampDuty":null})"},
             {"stamp duty as text", R"({"apportionments":[],"stampDuty":"4850"})",
              "invalid type: string \"4850\", expected struct StampDutyHelper",
              "invalid type: string \"4850\", expected struct StampDutyHelper", ""},
             {"empty stamp duty", R"({"apportionments":[],"stampDuty":{}})", "missing field `propertyType`",
              "missing field `propertyType`", ""},
             {"insurance as a number", R"({"apportionments":[],"insurance":5})",
              "invalid type: integer `5`, expected a string", "invalid type: integer `5`, expected a string", ""},
             {"four values", R"([null,[],null,null])", "<read>", "<read>",
              R"({"vendorUndertakings":null,"apportionments":[],"insurance":null,"stampDuty":null})"},
             {"three values", R"([null,[],null])", "invalid length 3, expected struct OptionalSections with 4 elements",
              "invalid length 3, expected struct OptionalSections with 4 elements", ""},
             {"five values", R"([null,[],null,null,null])", "invalid length 5, expected fewer elements in array",
              "trailing characters", ""},
             {"insurance twice", R"({"apportionments":[],"insurance":"a","insurance":"b"})", "<read>",
              "duplicate field `insurance`", ""},
             {"texts kept as given, snake_case keys dropped, entries in order, the section nested",
              R"({"stamp_duty":{"x":1},"insurance":"","stampDuty":["residential",false,4850,"n"],"vendor_undertakings":"v",)"
              R"("apportionments":[{"id":"a","description":"Rates","paidBy":"vendor"},["a","",-1,"purchaser"]],"vendorUndertakings":"  To clear\n arrears "})",
              "<read>", "<read>",
              R"({"vendorUndertakings":"  To clear\n arrears ","apportionments":[{"id":"a","description":"Rates","amount":null,"paidBy":"vendor"},)"
              R"({"id":"a","description":"","amount":-1.0,"paidBy":"purchaser"}],"insurance":"",)"
              R"("stampDuty":{"propertyType":"residential","isFirstTimeBuyer":false,"estimatedDuty":4850.0,"notes":"n"}})"},
         }},
    };
    auto text_error = [](const std::string& t) {
        auto r = tb::json::from_text<T>(t);
        return r.ok() ? std::string("<read>") : r.error().detail();
    };
    for (const auto& [name, cases] : tables) {
        if (name != record) continue;
        for (const auto& c : cases) {
            EXPECT_EQ(value_error<T>(json::parse(c.text)), c.value_form) << record << ": " << c.name;
            EXPECT_EQ(text_error(c.text).substr(0, std::string(c.text_form).size()), c.text_form)
                << record << ": " << c.name;
            if (*c.written) {
                auto read = tb::json::from_text<T>(c.text);
                ASSERT_TRUE(read.ok()) << record << ": " << c.name;
                EXPECT_EQ(tb::json::to_text(read.value()), c.written) << record << ": " << c.name;
                EXPECT_EQ(tb::json::from_value<T>(json::parse(c.text)).value(), read.value()) << record << ": " << c.name;
            }
        }
    }
}

}  // namespace

TEST(ContractRecords, EachRecordReadsRefusesAndWritesByItsOwnRules) {
    check_record_cases<TransactionDetails>("TransactionDetails");
    check_record_cases<SelectedCondition>("SelectedCondition");
    check_record_cases<SearchItem>("SearchItem");
    check_record_cases<SpecialConditionsData>("SpecialConditionsData");
    check_record_cases<Party>("Party");
    check_record_cases<std::vector<Party>>("Party list");
    check_record_cases<FirmDetails>("FirmDetails");
    check_record_cases<SolicitorDetails>("SolicitorDetails");
    check_record_cases<PropertyDetails>("PropertyDetails");
    check_record_cases<Folio>("Folio");
    check_record_cases<LeaseholdDetails>("LeaseholdDetails");
    check_record_cases<PlanningDetails>("PlanningDetails");
    check_record_cases<BerDetails>("BerDetails");
    check_record_cases<StampDutyHelper>("StampDutyHelper");
    check_record_cases<OptionalSections>("OptionalSections");
}
