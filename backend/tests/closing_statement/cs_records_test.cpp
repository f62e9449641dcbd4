// The closing statement's JSON forms: what the readers accept and refuse with
// which words, how the writers render a document, and that a stored text is
// read by those rules alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "modules/closing_statement/engine/calculate.hpp"
#include "modules/closing_statement/engine/clock.hpp"
#include "modules/closing_statement/engine/new_statement.hpp"
#include "modules/closing_statement/records/answers.hpp"
#include "modules/closing_statement/records/settings.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using namespace tb::closing;
using nlohmann::json;
namespace tj = tb::json;

// Folds a read from an already parsed value into one string, so a table can hold successes and
// refusals in the same column: "<read>" when the value was accepted, otherwise the error's detail.
// A refusal from this path carries no position, because a parsed value no longer knows where in a
// text it came from, and the full message can be compared for equality.
template <class T>
std::string value_error(const json& v) {
    auto r = tj::from_value<T>(v);
    return r.ok() ? "<read>" : r.error().detail();
}
// The counterpart for raw text. Its refusals end with " at line L column C", so callers either
// spell out the whole position or compare the start of the message alone. The template can also be
// taken as a plain function pointer, which later tables use to mix record types.
template <class T>
std::string text_error(const std::string& t) {
    auto r = tj::from_text<T>(t);
    return r.ok() ? "<read>" : r.error().detail();
}

// Goes through the writer and back instead of being typed by hand, so every one of the fifteen
// members is present and valid, and a test that changes one member knows that any refusal comes
// from that change. The plain json type sorts its object keys, so the field order is lost here and
// the array forms below must spell it out.
json document() {
    CsDetail d = new_cs_statement("m1", std::chrono::sys_days{std::chrono::year{2026} / 5 / 1});
    return json::parse(tj::to_text(d));
}

TEST(CsRecords, DocumentArgumentReadsAndRefusesAsTheRulesSay) {
    json d = document();
    json no_statement = d;
    // Two departures at once: the optional statement is absent and an unknown key is added. The
    // read must accept both, giving no statement and dropping the stranger, which is checked by
    // writing the record out again and counting the key.
    no_statement.erase("statement");
    no_statement["notes"] = "kept nowhere";
    auto read = tj::from_value<CsDetail>(no_statement);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_FALSE(read->statement);
    EXPECT_EQ(json::parse(tj::to_text(*read)).count("notes"), 0u);

    struct Case {
        const char* name;
        json v;
        std::string want;
    };
    // Copies the valid document on each call, so the cases cannot affect one another and each
    // differs from a readable document in just the named member.
    auto with = [&](const char* key, json value) {
        json x = d;
        x[key] = std::move(value);
        return x;
    };
    // Takes several keys so that a case can show which absence is named: with both schema_version
    // and updated_at gone, the refusal names schema_version, the earlier of the two in field
    // order.
    auto without = [&](std::initializer_list<const char*> keys) {
        json x = d;
        for (auto k : keys) x.erase(k);
        return x;
    };
    json as_array = json::array();
    // The array form has no keys, so position alone tells the reader which member a value belongs
    // to. The list therefore has to follow the record's field order; looping over the json object
    // itself would give sorted keys, with apportionments first. A member added to the record needs
    // its place here too.
    for (const char* k : {"schema_version", "matter_id", "mode", "meta", "parties", "purchase", "apportionments",
                          "mortgages", "stamp_duty", "fees", "statement", "checklist", "what_if", "created_at",
                          "updated_at"})
        as_array.push_back(d[k]);
    // Too few and too many values are refused in different words. Dropping updated_at leaves 14,
    // and the message states the record's own 15; the array with one extra holds 16, and the
    // message says that fewer were expected.
    json short_array = as_array;
    short_array.erase(short_array.size() - 1);
    json long_array = as_array;
    long_array.push_back(1);
    // An enumeration is accepted as its name or as an object of one key holding null, which is why
    // {"full": null} reads as a mode while 5 is asked to be a string or map. Integers are held to
    // 32 bits: 2147483648 is one more than the largest, 2147483647, and 1.0 is refused although it
    // is whole. A list that is required refuses null as well as absence, each in its own words.
    const Case cases[] = {
        {"no what_if", without({"what_if"}), "missing field `what_if`"},
        {"null what_if", with("what_if", nullptr), "invalid type: null, expected a sequence"},
        {"first missing named", without({"schema_version", "updated_at"}), "missing field `schema_version`"},
        {"mode case", with("mode", "Quick"), "unknown variant `Quick`, expected `quick` or `full`"},
        {"mode object", with("mode", {{"full", nullptr}}), "<read>"},
        {"mode number", with("mode", 5), "invalid type: integer `5`, expected string or map"},
        {"schema float", with("schema_version", 1.0), "invalid type: floating point `1.0`, expected i32"},
        {"schema too big", with("schema_version", 2147483648LL),
         "invalid value: integer `2147483648`, expected i32"},
        {"matter null", with("matter_id", nullptr), "invalid type: null, expected a string"},
        {"vendor number", with("parties", {{"vendor", 5}}), "invalid type: integer `5`, expected a string"},
        {"parties short", with("parties", json::array({nullptr, "V"})),
         "invalid length 2, expected struct CsParties with 3 elements"},
        {"date without time", with("created_at", "2026-01-01"), ""},
        {"array form", as_array, "<read>"},
        {"short array", short_array, "invalid length 14, expected struct CsDetail with 15 elements"},
        {"long array", long_array, "invalid length 16, expected fewer elements in array"},
        {"a string", json("x"), "invalid type: string \"x\", expected struct CsDetail"},
        {"a number", json(5), "invalid type: integer `5`, expected struct CsDetail"},
        {"null", json(nullptr), "invalid type: null, expected struct CsDetail"},
        {"stamp duty empty", with("stamp_duty", json::object()), "missing field `manual_override`"},
        {"source case", with("stamp_duty", {{"manual_override", false}, {"source", "Manual"}}),
         "unknown variant `Manual`, expected `stamp_duty` or `manual`"},
        {"price null", with("purchase", {{"price", nullptr}, {"deposit_paid", 0}}),
         "invalid type: null, expected f64"},
        {"fees without list", with("fees", {{"legal_fee", 1500}, {"vat_rate", 23}}), "missing field `disbursements`"},
        {"scenario date null", with("what_if", json::array({{{"id", "s"}, {"label", "A"}, {"completion_date", nullptr}}})),
         "invalid type: null, expected a string"},
        {"checklist status", with("checklist", json::array({{{"key", "k"}, {"label", "L"}, {"status", "done"}, {"required", true}}})),
         "unknown variant `done`, expected one of `pending`, `complete`, `na`, `overridden`"},
        {"statement number", with("statement", 5), "invalid type: integer `5`, expected struct StatementSnapshot"},
    };
    for (const auto& c : cases) {
        const std::string got = value_error<CsDetail>(c.v);
        // An empty expected text means that the read must fail but the wording is left open. The
        // date without a time is the one case that uses it.
        if (c.want.empty()) EXPECT_NE(got, "<read>") << c.name;
        else EXPECT_EQ(got, c.want) << c.name;
    }
    // A version below zero is kept as it stands; the names read by place or
    // by key, an absent one as none.
    json odd = with("schema_version", -1);
    // Only the middle place holds a name, so a reader that shifted the values by one would put "V"
    // under the wrong party.
    odd["parties"] = json::array({nullptr, "V", nullptr});
    auto by_place = tj::from_value<CsDetail>(odd);
    ASSERT_TRUE(by_place.ok()) << by_place.error().message();
    EXPECT_EQ(by_place->schema_version, -1);
    EXPECT_EQ(by_place->parties, (CsParties{std::nullopt, "V", std::nullopt}));
    // All three names may be absent, so an empty object is a complete set of parties. Writing it
    // back gives three nulls instead of an empty object, so whoever reads the output finds every
    // key.
    auto no_names = tj::from_value<CsDetail>(with("parties", json::object()));
    ASSERT_TRUE(no_names.ok()) << no_names.error().message();
    EXPECT_EQ(no_names->parties, CsParties{});
    EXPECT_EQ(json::parse(tj::to_text(*no_names))["parties"],
              (json{{"purchaser", nullptr}, {"vendor", nullptr}, {"vendor_solicitor", nullptr}}));
    // The offset is folded into the instant and not kept: 10:00 at +01:00 is 09:00 UTC, and the
    // writer puts it out with a Z. A round trip keeps the moment but not the original spelling.
    auto offset = tj::from_value<CsDetail>(with("created_at", "2026-03-01T10:00:00+01:00"));
    ASSERT_TRUE(offset.ok());
    EXPECT_EQ(json::parse(tj::to_text(*offset))["created_at"], "2026-03-01T09:00:00Z");
}

TEST(CsRecords, TheStatementAndItsLinesReadByTheirOwnRules) {
    // The reference is left out on purpose: it is the line's optional member, so this object is
    // the least that reads, and the same line later shows that an absent reference is written as
    // null.
    const json line = {{"kind", "deposit"}, {"label", "Less: Deposit paid"}, {"amount", 35000}, {"is_credit", true}};
    auto line_with = [&](const char* key, json value) {
        json x = line;
        x[key] = std::move(value);
        return x;
    };
    // Thirteen of the fourteen members; the completion date is the one missing, since it may be
    // absent. The figures agree with each other, 350000 less 35000 leaving 315000, yet the case
    // with an empty list of lines also reads, so the reader does not hold the totals against the
    // lines.
    const json snapshot = {{"lines", json::array({line})}, {"purchase_price", 350000}, {"deposit_paid", 35000},
                           {"apportionments_buyer_owes", 0},  {"apportionments_seller_owes", 0},
                           {"mortgage_total", 0},             {"stamp_duty", 0},
                           {"legal_fees", 0},                 {"vat", 0},
                           {"disbursements_total", 0},        {"balance_due", 315000},
                           {"rules_version", "2026.1"},       {"vendor_liable_notice", "n"}};
    // A discarded json value is the signal to erase the key. Null could not serve as that signal,
    // because null is itself one of the values under test and has to reach the reader.
    auto snapshot_with = [&](const char* key, json value) {
        json x = snapshot;
        if (value.is_discarded()) x.erase(key);
        else x[key] = std::move(value);
        return x;
    };
    // The library's discarded kind marks the result of a failed parse and does not occur as a
    // value inside a parsed document, so it cannot be mistaken for test data.
    const json gone = json(json::value_t::discarded);
    // With vat erased first and lines second, the refusal still names lines. What decides is the
    // order of the record's fields, not the order in which the keys were removed.
    json no_lines_no_vat = snapshot_with("vat", gone);
    no_lines_no_vat.erase("lines");
    json as_array = json::array();
    // Twelve of the fourteen places come from the object. The last two are pushed by hand, because
    // the constant snapshot has no completion_date and the library does not allow operator[] on a
    // constant object for a key that is absent.
    for (const char* k : {"lines", "purchase_price", "deposit_paid", "apportionments_buyer_owes",
                          "apportionments_seller_owes", "mortgage_total", "stamp_duty", "legal_fees", "vat",
                          "disbursements_total", "balance_due", "rules_version"})
        as_array.push_back(snapshot[k]);
    // The thirteenth place, the completion date. In the array form an optional value still takes
    // up its place, so null has to stand there; without it the notice would move up into the
    // date's place.
    as_array.push_back(nullptr);
    as_array.push_back("n");
    // Losing the notice leaves 13 values. The message gives the record's full 14, not the number
    // of required members.
    json short_array = as_array;
    short_array.erase(short_array.size() - 1);

    struct Case {
        const char* name;
        json v;
        std::string want;
    };
    // Names are matched with their case, so "Deposit" is refused where "deposit" reads. The
    // one-key form of a kind must hold null: a 1 inside it is refused as not being a unit. A flag
    // must be a real boolean, so 1 does not stand for true. A line written as an array needs all
    // five places: four are too few even though the missing fifth, the reference, is optional in
    // the object form, and six are too many.
    const Case snapshots[] = {
        {"no vat", snapshot_with("vat", gone), "missing field `vat`"},
        {"neither lines nor vat", no_lines_no_vat, "missing field `lines`"},
        {"empty object", json::object(), "missing field `lines`"},
        {"price as text", snapshot_with("purchase_price", "350000"), "invalid type: string \"350000\", expected f64"},
        {"price null", snapshot_with("purchase_price", nullptr), "invalid type: null, expected f64"},
        {"lines null", snapshot_with("lines", nullptr), "invalid type: null, expected a sequence"},
        {"no lines", snapshot_with("lines", json::array()), "<read>"},
        {"array of 14", as_array, "<read>"},
        {"array of 13", short_array, "invalid length 13, expected struct StatementSnapshot with 14 elements"},
        {"kind capitalised", snapshot_with("lines", json::array({line_with("kind", "Deposit")})),
         "unknown variant `Deposit`, expected one of `purchase_price`, `deposit`, `apportionment_credit`, "
         "`apportionment_debit`, `mortgage_redemption`, `stamp_duty`, `legal_fees`, `vat`, `disbursement`, "
         "`subtotal`, `balance_due`"},
        {"kind as map", snapshot_with("lines", json::array({line_with("kind", {{"deposit", nullptr}})})), "<read>"},
        {"kind as map with a value", snapshot_with("lines", json::array({line_with("kind", {{"deposit", 1}})})),
         "invalid type: integer `1`, expected unit"},
        {"is_credit 1", snapshot_with("lines", json::array({line_with("is_credit", 1)})),
         "invalid type: integer `1`, expected a boolean"},
        {"line of five", snapshot_with("lines", json::array({json::array({"deposit", "L", 1, true, nullptr})})),
         "<read>"},
        {"line of four", snapshot_with("lines", json::array({json::array({"deposit", "L", 1, true})})),
         "invalid length 4, expected struct StatementLine with 5 elements"},
        {"line of six", snapshot_with("lines", json::array({json::array({"deposit", "L", 1, true, nullptr, 1})})),
         "invalid length 6, expected fewer elements in array"},
    };
    for (const auto& c : snapshots) EXPECT_EQ(value_error<StatementSnapshot>(c.v), c.want) << c.name;
    // The stored text is read by the same rules: what reads from an argument
    // reads from its text as the same record, and each refusal is the same
    // one, then where in the text it lies. Only a line of six differs: the
    // text reader meets its sixth value as text left over.
    for (const auto& c : snapshots) {
        if (std::string_view(c.name) == "line of six") continue;
        const std::string text = c.v.dump();
        if (c.want == "<read>") {
            auto by_value = tj::from_value<StatementSnapshot>(c.v);
            auto by_text = tj::from_text<StatementSnapshot>(text);
            ASSERT_TRUE(by_text.ok()) << c.name << ": " << by_text.error().detail();
            EXPECT_EQ(*by_text, *by_value) << c.name;
        } else {
            // The expected message must be followed at once by the position, so this also catches
            // a text reader that adds words of its own between the two.
            EXPECT_TRUE(text_error<StatementSnapshot>(text).starts_with(c.want + " at line 1 column "))
                << c.name << ": " << text_error<StatementSnapshot>(text);
        }
    }
    // The sixth value is reported where it starts: in this text the comma after null is character
    // 27 and the 1 is character 28. By then the reader has its five members and treats the rest as
    // leftovers.
    EXPECT_EQ(text_error<StatementLine>(R"(["deposit","L",1,true,null,1])"), "trailing characters at line 1 column 28");
    // A snapshot in its array form with no completion date in thirteenth place has none.
    EXPECT_FALSE(tj::from_value<StatementSnapshot>(as_array)->completion_date);

    // Absent optionals and unknown keys: read as none, written back as null, the stranger dropped.
    auto read = tj::from_value<StatementSnapshot>(snapshot_with("warnings", json::array({"w"})));
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_FALSE(read->completion_date);
    EXPECT_EQ(read->purchase_price, 350000.0);
    // Parsed again before it is checked, so that null members can be told apart from missing ones.
    // The lookups below rely on the writer putting out every key, whether it has a value or not.
    const json back = json::parse(tj::to_text(*read));
    EXPECT_NULL_MEMBER(back, "completion_date");
    EXPECT_NULL_MEMBER(back["lines"][0], "reference");
    EXPECT_EQ(back.count("warnings"), 0u);
    // The first input had no completion date at all and this one has it as null. That both give
    // equal records shows that absent and null mean the same to the reader, so saving and loading
    // does not change a statement.
    auto again = tj::from_value<StatementSnapshot>(back);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *read);
}

TEST(CsRecords, NestedRecordsFromStoredText) {
    struct Case {
        const char* name;
        std::string text;
        std::string want;
    };
    // A missing member is found only when the object closes, so {"id":"m1"} is refused at column
    // 11, its closing brace. The header differs from the other array forms: five values read,
    // because the sixth, the simple view, has a default, while four are too few and the message
    // still speaks of six. A repeated key is refused at its closing quote, even when both values
    // are equal: column 28, or 32 once "€ " adds three bytes and one.
    const Case cases[] = {
        {"disbursement short", R"({"id":"m1"})", "missing field `description` at line 1 column 11"},
        {"meta of five", R"(["2026-07-01",null,"EUR","2026.1","n"])", "<read>"},
        {"meta of four", R"(["2026-07-01",null,"EUR","2026.1"])",
         "invalid length 4, expected struct CsMeta with 6 elements at line 1 column 34"},
        {"meta twice", R"({"currency":"EUR","currency":"EUR"})", "duplicate field `currency` at line 1 column 28"},
        // The column counts bytes: the euro sign before the repeat is three of them.
        {"meta twice after a euro sign", R"({"currency":"€ EUR","currency":"EUR"})",
         "duplicate field `currency` at line 1 column 32"},
    };
    for (const auto& c : cases) {
        // The start of the case's name picks the reader: "disbursement" means an outlay, and any
        // other name means the header. A new row for another record needs a branch here, and
        // renaming a row can change which reader it tests.
        std::string got = std::string(c.name).rfind("disbursement", 0) == 0 ? text_error<DisbursementLine>(c.text)
                                                                              : text_error<CsMeta>(c.text);
        EXPECT_EQ(got, c.want) << c.name;
    }
    // A count of days must be written as an integer; 12.0 is refused although no day is lost by
    // it. The position is the number's last character, 26: the brace, the quoted key and the colon
    // take up 22 and the number four more.
    EXPECT_EQ(text_error<MortgageCalculation>(R"({"days_to_completion":12.0,"accrued_interest":0,"total_redemption":0})"),
              "invalid type: floating point `12.0`, expected i32 at line 1 column 26");
    // Many required members are missing here as well, but a wrong value is refused as soon as it
    // is met, and missing members are looked for only at the end of the object. The refusal
    // therefore names the billing cycle, at its closing quote in column 71.
    EXPECT_EQ(text_error<ApportionmentLine>(
                  R"({"id":"a","catalog_key":"c","description":"d","billing_cycle":"Monthly"})"),
              "unknown variant `Monthly`, expected one of `annual`, `quarterly`, `monthly`, `weekly`, "
              "`custom_days` at line 1 column 71");
}

// The document's smaller records read from stored text at their edges: keys
// matched byte for byte, a repeat refused even when equal, strangers skipped
// whole but still well-formed, and each value kind refused in its own words.
TEST(CsRecords, TheSmallerRecordsReadFromStoredTextAtTheirEdges) {
    // An open fragment, without braces and without the required lender. Each case adds the braces
    // and its own form of the lender, so that the key can be repeated, misspelt or escaped without
    // a second one already standing in the text.
    const std::string mortgage = R"("id":"m1","redemption_figure":0,"interest_rate_type":"euro_per_day","confirmed":false)";
    using Reader = std::string (*)(const std::string&);
    // Each instantiation has the same signature, so a plain function pointer lets one table run
    // cases against four record types.
    const Reader as_mortgage = text_error<MortgageRedemption>;
    const Reader as_fees = text_error<CsFees>;
    const Reader as_parties = text_error<CsParties>;
    const Reader as_scenario = text_error<WhatIfScenario>;
    struct Case {
        const char* name;
        Reader read;
        std::string text;
        std::string want;  // the start of the message, or "<read>"
    };
    // The text reader words some refusals differently from the value reader: a null or a two-key
    // object for the rate type is "expected value" here. Unknown keys are passed over, but their
    // content must still be valid JSON. The capitalised "Lender" counts as unknown, so the real
    // lender is then found missing. 1e400 is refused as out of range, since a double ends near
    // 1.8e308, and 3000000000 does not fit a 32-bit count of days.
    const Case cases[] = {
        {"parties empty", as_parties, "{}", "<read>"},
        {"lender twice and equal", as_mortgage, "{" + mortgage + R"(,"lender":"","lender":""})",
         "duplicate field `lender` at line 1 column"},
        {"Lender with a capital", as_mortgage, "{" + mortgage + R"(,"Lender":"Bank"})", "missing field `lender` at"},
        // A key is matched once its escapes are read: written with one it is
        // the same key, and beside its plain self a repeat.
        {"lender written with an escape", as_mortgage, "{" + mortgage + R"(,"\u006cender":""})", "<read>"},
        {"lender twice, once escaped", as_mortgage, "{" + mortgage + R"(,"lender":"","\u006cender":""})",
         "duplicate field `lender` at line 1 column"},
        {"no rate type", as_mortgage, R"({"id":"m1","lender":"","redemption_figure":0,"confirmed":false})",
         "missing field `interest_rate_type` at"},
        {"stranger nested", as_mortgage, "{" + mortgage + R"(,"lender":"","notes":{"a":[1,{"b":null}]}})", "<read>"},
        {"stranger malformed", as_mortgage, "{" + mortgage + R"(,"lender":"","notes":[1,}})", "expected value at"},
        {"rate type null", as_mortgage, "{" + mortgage.substr(0, mortgage.find(",\"interest")) +
                                            R"(,"interest_rate_type":null,"confirmed":false,"lender":""})",
         "expected value at"},
        {"rate type with capitals", as_mortgage,
         R"({"id":"m1","lender":"","redemption_figure":0,"interest_rate_type":"Euro_Per_Day","confirmed":false})",
         "unknown variant `Euro_Per_Day`, expected `euro_per_day` or `percent_annual` at"},
        {"rate type of two keys", as_mortgage,
         R"({"id":"m1","lender":"","redemption_figure":0,"interest_rate_type":{"euro_per_day":null,"x":null},"confirmed":false})",
         "expected value at"},
        {"rate type valued", as_mortgage,
         R"({"id":"m1","lender":"","redemption_figure":0,"interest_rate_type":{"euro_per_day":1},"confirmed":false})",
         "invalid type: integer `1`, expected unit at"},
        {"account null", as_mortgage, "{" + mortgage + R"(,"lender":"","account_number":null})", "<read>"},
        {"days too large", as_mortgage,
         "{" + mortgage + R"(,"lender":"","calculation":[3000000000,0,0]})",
         "invalid value: integer `3000000000`, expected i32 at"},
        {"days a fraction", as_mortgage, "{" + mortgage + R"(,"lender":"","calculation":[1.5,0,0]})",
         "invalid type: floating point `1.5`, expected i32 at"},
        {"fees as an array", as_fees, "[1500,23,[]]", "<read>"},
        {"fees of four", as_fees, "[1500,23,[],1]", "trailing characters at"},
        {"fee as text", as_fees, R"({"legal_fee":"1500","vat_rate":23,"disbursements":[]})",
         "invalid type: string \"1500\", expected f64 at"},
        {"fee as a flag", as_fees, R"({"legal_fee":true,"vat_rate":23,"disbursements":[]})",
         "invalid type: boolean `true`, expected f64 at"},
        {"fee out of range", as_fees, R"({"legal_fee":1e400,"vat_rate":23,"disbursements":[]})",
         "number out of range at"},
        {"disbursements null", as_fees, R"({"legal_fee":0,"vat_rate":23,"disbursements":null})",
         "invalid type: null, expected a sequence at"},
        {"a disbursement of 5", as_fees, R"({"legal_fee":0,"vat_rate":23,"disbursements":[5]})",
         "invalid type: integer `5`, expected struct DisbursementLine at"},
        {"scenario without date", as_scenario, R"({"id":"s1","label":"A","snapshot":null})",
         "missing field `completion_date` at"},
        {"scenario without snapshot", as_scenario, R"({"id":"s1","label":"A","completion_date":""})", "<read>"},
    };
    for (const auto& c : cases) {
        const std::string got = c.read(c.text);
        // Passes when the message begins with the expected text, so the rows may stop at "at" or
        // "column" and leave the exact place open. For an accepted text the whole string is
        // "<read>", and the same check covers it.
        EXPECT_EQ(got.rfind(c.want, 0), 0u) << c.name << ": " << got;
    }
    // From an argument an enumeration that is no text or object is named as such.
    EXPECT_EQ(value_error<MortgageRedemption>(json{{"id", "m1"}, {"lender", ""}, {"redemption_figure", 0},
                                                   {"interest_rate_type", 5}, {"confirmed", false}}),
              "invalid type: integer `5`, expected string or map");
}

TEST(CsRecords, WritersKeepEveryKeyInOrderAndTheMirrorSorted) {
    // The bare document, whose lists are empty, is enough here because this test looks at the
    // order of the top-level keys and at how single values are written. The test after it covers
    // the nested records.
    CsDetail d = new_cs_detail("m1");
    d.created_at = tj::UtcDateTime{1767225600, 250000000};  // 2026-01-01, a quarter second past
    // A whole number set into a real field must come out with its decimal part, as 23.0, so that
    // the kind of number in the text does not depend on the figure.
    d.fees.vat_rate = 23;
    const std::string text = tj::to_text(d);
    EXPECT_NE(text.find(R"("vat_rate":23.0,"disbursements":[])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("statement":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("created_at":"2026-01-01T00:00:00.250Z")"), std::string::npos);
    EXPECT_EQ(tj::to_text(d.meta),
              R"({"completion_date":null,"property_address":null,"currency":"EUR","rules_version":"2026.1",)"
              R"("vendor_liable_notice":"Vendor liability is calculated up to the day before completion )"
              R"((standard Irish practice).","simple_view":false})");
    // The stored form leaves out the matter's id and both times. The text must therefore go
    // straight from the schema version to the mode, where the full document has matter_id in
    // between.
    const std::string stored = tj::to_text(stored_form(d));
    EXPECT_EQ(stored.rfind(R"({"schema_version":1,"mode":"quick","meta":)", 0), 0u);
    EXPECT_EQ(stored.find("matter_id"), std::string::npos);
    // The same stored form with its keys sorted, so that it opens with apportionments instead of
    // the schema version. The nested meta is checked as well, since sorting the outer object alone
    // would pass the first check.
    const std::string mirror = mirror_text(stored_form(d));
    EXPECT_EQ(mirror.rfind(R"({"apportionments":[],"checklist":[],"fees":)", 0), 0u) << mirror;
    EXPECT_NE(mirror.find(R"("meta":{"completion_date":null,"currency":"EUR","property_address":null,)"),
              std::string::npos);
    // The size is counted in bytes: the sentence has 119 characters, and its one em dash takes
    // three bytes in UTF-8, which makes 121. Rewording the default text means changing this number
    // and the full text expected further down.
    EXPECT_EQ(json::parse(tj::to_text(default_cs_settings()))["disclaimer_text"].get<std::string>().size(), 121u);
}

// A document with every kind of record filled, as calculated: in the stored
// text each nested record keeps its own key order, in the matter's shared
// copy every object at every depth has its keys in byte order; the stored
// text leaves out the matter and the times, the version's text has all fifteen.
TEST(CsRecords, EveryNestedRecordKeepsItsOrderStoredAndIsSortedInTheSharedCopy) {
    // Handed to each engine call below, so that the new statement, the calculation and the
    // scenarios all work from the same day.
    const auto today = std::chrono::sys_days{std::chrono::year{2026} / 5 / 1};
    CsDetail d = new_cs_statement("m1", today);
    d.meta.completion_date = "2026-07-01";
    d.purchase.price = 350000;
    // The table below looks into the first line's calculation and its first band, so this line is
    // given an amount and the statement a completion date for the calculation to work from.
    d.apportionments[0].annual_amount = 1200;
    MortgageRedemption m;
    m.id = "mg1";
    m.lender = "AIB";
    m.redemption_figure = 200000;
    m.redemption_date = "2026-06-20";
    m.daily_interest_rate = 20;
    d.mortgages = {m};
    // A list that stayed empty would have no element for the paths ending in /0 to find, so each
    // list the table visits needs at least one entry: here an outlay, above it the mortgage.
    d.fees.disbursements = {DisbursementLine{"d1", "Search fees", 350}};
    // The calculation takes the document by value and returns the filled one, so the result has to
    // be assigned back; the mortgage's calculation, the statement and the lines checked below are
    // read from it.
    d = cs_calculate(std::move(d), today).detail;
    // Run last, on the calculated document. The scenario goes in without a snapshot and is taken
    // back from the result with one, which the paths under /what_if/0/snapshot require.
    d.what_if = cs_what_if(d, {WhatIfScenario{"s1", "Later", "2026-08-01", std::nullopt}}, today).scenarios;

    using ordered = nlohmann::ordered_json;
    // Parsed into the ordered json type, which keeps keys as they stood in the text. The plain
    // type would sort both texts on reading, and the checks of key order would then say nothing
    // about the writers.
    const ordered stored = ordered::parse(tj::to_text(stored_form(d)));
    const ordered mirror = ordered::parse(mirror_text(stored_form(d)));
    // Shared by two rows of records, because the statement and a scenario's snapshot are the same
    // record and have to be written in the same order.
    const std::vector<std::string> snapshot_keys = {
        "lines", "purchase_price", "deposit_paid", "apportionments_buyer_owes", "apportionments_seller_owes",
        "mortgage_total", "stamp_duty", "legal_fees", "vat", "disbursements_total", "balance_due", "rules_version",
        "completion_date", "vendor_liable_notice"};
    // Each row pairs a JSON pointer with the keys expected there in field order; the empty pointer
    // is the document itself. One list serves both texts, since the order expected in the shared
    // copy is worked out from it by sorting. A new field is added here once, at its place in the
    // record.
    const std::pair<const char*, std::vector<std::string>> records[] = {
        {"", {"schema_version", "mode", "meta", "parties", "purchase", "apportionments", "mortgages", "stamp_duty",
              "fees", "statement", "checklist", "what_if"}},
        {"/meta", {"completion_date", "property_address", "currency", "rules_version", "vendor_liable_notice",
                   "simple_view"}},
        {"/parties", {"purchaser", "vendor", "vendor_solicitor"}},
        {"/purchase", {"price", "deposit_paid", "deposit_holder"}},
        {"/apportionments/0", {"id", "catalog_key", "description", "annual_amount", "period_amount", "billing_cycle",
                               "period_start", "period_end", "completion_date", "paid_by", "arrears",
                               "advance_payment", "retention", "adjustment_direction", "includes_vat", "is_estimate",
                               "enabled", "calculation"}},
        {"/apportionments/0/calculation", {"total_days", "vendor_days", "purchaser_days", "daily_rate",
                                           "vendor_share", "purchaser_share", "bands", "net_adjustment",
                                           "direction"}},
        {"/apportionments/0/calculation/bands/0", {"label", "days", "amount"}},
        {"/mortgages/0", {"id", "lender", "account_number", "redemption_figure", "redemption_date",
                          "daily_interest_rate", "interest_rate_type", "confirmed", "calculation"}},
        {"/mortgages/0/calculation", {"days_to_completion", "accrued_interest", "total_redemption"}},
        {"/stamp_duty", {"amount", "source", "manual_override", "notes", "execution_date"}},
        {"/fees", {"legal_fee", "vat_rate", "disbursements"}},
        {"/fees/disbursements/0", {"id", "description", "amount"}},
        {"/statement", snapshot_keys},
        {"/statement/lines/0", {"kind", "label", "amount", "is_credit", "reference"}},
        {"/checklist/0", {"key", "label", "status", "required", "notes"}},
        {"/what_if/0", {"id", "label", "completion_date", "snapshot"}},
        {"/what_if/0/snapshot", snapshot_keys},
        {"/what_if/0/snapshot/lines/0", {"kind", "label", "amount", "is_credit", "reference"}},
    };
    auto keys_of = [](const ordered& v) {
        std::vector<std::string> keys;
        for (const auto& [k, value] : v.items()) keys.push_back(k);
        return keys;
    };
    for (const auto& [path, keys] : records) {
        const ordered::json_pointer at(path);
        // Stops the test if a record is missing, because looking up an absent path in the constant
        // document would not give a usable value and the key checks after it would mean nothing.
        ASSERT_TRUE(stored.contains(at) && stored[at].is_object()) << path;
        EXPECT_EQ(keys_of(stored[at]), keys) << path;
        // Sorted in a copy, so the field order in the table stays as written. For the parties,
        // whose two orders agree, both checks ask for the same list; for meta the currency moves
        // ahead of property_address.
        std::vector<std::string> sorted = keys;
        std::sort(sorted.begin(), sorted.end());  // std::string compares by byte
        EXPECT_EQ(keys_of(mirror[at]), sorted) << path;
    }
    // Every object of the shared copy, down to each band and scenario line.
    std::vector<const ordered*> open = {&mirror};
    // Counted so that the end of the test can tell a real walk from one that stopped near the top.
    std::size_t objects = 0;
    // Walks the tree with a list of nodes still to visit instead of recursion. The pointers stay
    // good because the shared copy is constant and outlives the loop. The order of the visits does
    // not matter, as each object is judged by itself.
    while (!open.empty()) {
        const ordered* v = open.back();
        open.pop_back();
        if (v->is_object()) {
            ++objects;
            const auto keys = keys_of(*v);
            EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << v->dump().substr(0, 80);
        }
        // Only objects and arrays are opened. The library lets a loop run over a single number or
        // text as well, giving that same value once, so without this test a scalar would be put
        // back on the list again and again and the walk would not end.
        if (v->is_structured())
            for (const auto& child : *v) open.push_back(&child);
    }
    // The table's paths name eighteen different objects. Finding more than that shows that the
    // walk also reached elements past the first, such as further statement lines.
    EXPECT_GT(objects, std::size(records));
    // Both are parsed again as plain json, whose objects are compared without regard to order. The
    // ordered type would count a different key order as a difference, and here the two texts must
    // hold the same content in different orders.
    EXPECT_EQ(json::parse(mirror.dump()), json::parse(stored.dump()));

    // The full document has fifteen keys: the twelve of the stored form, with matter_id in second
    // place and the two times at the end.
    const ordered detail = ordered::parse(tj::to_text(d));
    EXPECT_EQ(keys_of(detail),
              (std::vector<std::string>{"schema_version", "matter_id", "mode", "meta", "parties", "purchase",
                                        "apportionments", "mortgages", "stamp_duty", "fees", "statement",
                                        "checklist", "what_if", "created_at", "updated_at"}));
    // Uses the bare document because the filled one above has entries in these lists. An empty
    // list must be written as [] so that a text just stored has the members its reader requires.
    const std::string bare = tj::to_text(stored_form(new_cs_detail("m1")));
    for (const char* empty : {R"("mortgages":[])", R"("what_if":[])", R"("disbursements":[])"})
        EXPECT_NE(bare.find(empty), std::string::npos) << empty;
}

// The records the commands answer besides the document, written whole: every
// key in its place, an absent value as null and an empty list as [], never
// left out.
TEST(CsRecords, TheAnswerRecordsWriteEveryKeyInItsPlace) {
    const tj::UtcDateTime noon{1767268800, 0};  // 2026-01-01T12:00:00Z
    CsSettings settings = default_cs_settings();
    settings.updated_at = noon;
    // The saved document is a text inside the record, not a nested object. Its own quotes must
    // therefore come out escaped, as the expected string shows.
    const CsVersion version{"v1", "m1", "", R"({"schema_version":1,"mode":"quick"})", noon};
    const CsWarning whole{CsWarningSeverity::amber, "missing_completion_date", "Completion date is not set.",
                          "Set a completion date.", std::nullopt};
    CsPreview preview;
    preview.html = "<p>x</p>";
    // This warning names a line and the one above names none, so between them the two cases cover
    // both forms of line_id, a text and null.
    preview.warnings = {CsWarning{CsWarningSeverity::red, "c", "m", "p", "l1"}};
    CsCalculationResult calculated{new_cs_detail("m1"), {}};
    // The document inside is tested elsewhere, so only the two ends of this text are compared. The
    // first 11 bytes are {"detail":{ and the last 16 run from the document's closing brace through
    // the empty list of warnings. A longer or renamed outer key would need both numbers adjusted.
    const std::string calculated_text = tj::to_text(calculated);
    // Each answer is compared as a whole, so a key that is missing, added or moved shows at once.
    // An evaluation with no items and no blockers allows the export. The em dash sits in an
    // ordinary literal between the raw ones, because escapes are not read inside a raw string.
    const std::pair<std::string, std::string> cases[] = {
        {tj::to_text(settings),
         R"({"default_legal_fee":null,"default_vat_rate":23.0,"disbursements_template":[],"export_folder_path":null,)"
         R"("cover_note_template":"","disclaimer_text":"Indicative calculation only )"
         "\xE2\x80\x94"
         R"( subject to completion agreement, lender redemption statement, and solicitor verification.",)"
         R"("updated_at":"2026-01-01T12:00:00Z"})"},
        {tj::to_text(version),
         R"({"id":"v1","matter_id":"m1","label":"","snapshot_json":"{\"schema_version\":1,\"mode\":\"quick\"}",)"
         R"("created_at":"2026-01-01T12:00:00Z"})"},
        {tj::to_text(whole),
         R"({"severity":"amber","code":"missing_completion_date","message":"Completion date is not set.",)"
         R"("plain_language":"Set a completion date.","line_id":null})"},
        {tj::to_text(ChecklistEvaluation{}), R"({"items":[],"blockers":[],"can_export":true})"},
        {tj::to_text(WhatIfResult{}), R"({"scenarios":[],"baseline_balance":0.0})"},
        {tj::to_text(preview),
         R"({"html":"<p>x</p>","evaluation":{"items":[],"blockers":[],"can_export":true},)"
         R"("warnings":[{"severity":"red","code":"c","message":"m","plain_language":"p","line_id":"l1"}]})"},
        {calculated_text.substr(0, 11) + "…" + calculated_text.substr(calculated_text.size() - 16),
         R"({"detail":{…},"warnings":[]})"},
    };
    for (const auto& [written, want] : cases) EXPECT_EQ(written, want);
}

// How a document writes its reals at the edges, its times past the second,
// and its texts: in the stored text and in the matter's shared copy alike.
TEST(CsRecords, RealsTimesAndTextsAreWrittenByTheWritersRules) {
    struct Case {
        const char* what;
        // A lambda without captures converts to this pointer, so each row can carry its own small
        // change to the document.
        void (*set)(CsDetail&);
        std::string written;  // a fragment of the text, the same in the shared copy
    };
    // Reals are written plainly from a hundred-thousandth up to just under ten to the sixteenth
    // and with an exponent outside that range: 1e15 gives 1000000000000000.0, 1e16 gives 1e+16,
    // and 0.000001 gives 1e-6. Negative zero keeps its sign. JSON has no form for infinity or
    // not-a-number, so both become null. The control character's literal is split in two because
    // the b after \x01 would otherwise be read as another hex digit.
    const Case cases[] = {
        {"a whole price", [](CsDetail& d) { d.purchase.price = 350000; }, R"("price":350000.0)"},
        {"a price just under ten to the sixteenth", [](CsDetail& d) { d.purchase.price = 1e15; },
         R"("price":1000000000000000.0)"},
        {"a price of ten to the sixteenth", [](CsDetail& d) { d.purchase.price = 1e16; }, R"("price":1e+16)"},
        {"a price of many digits past it", [](CsDetail& d) { d.purchase.price = 1.2345e17; },
         R"("price":1.2345e+17)"},
        {"a negative deposit past it", [](CsDetail& d) { d.purchase.deposit_paid = -2.5e20; },
         R"("deposit_paid":-2.5e+20)"},
        {"a fee of zero", [](CsDetail& d) { d.fees.legal_fee = 0; }, R"("legal_fee":0.0,)"},
        {"a deposit of negative zero", [](CsDetail& d) { d.purchase.deposit_paid = -0.0; }, R"("deposit_paid":-0.0,)"},
        {"a fee of a hundred-thousandth", [](CsDetail& d) { d.fees.legal_fee = 0.00001; }, R"("legal_fee":0.00001)"},
        {"a fee below it", [](CsDetail& d) { d.fees.legal_fee = 0.000001; }, R"("legal_fee":1e-6)"},
        {"a fee of two digits below it", [](CsDetail& d) { d.fees.legal_fee = 1.5e-7; }, R"("legal_fee":1.5e-7)"},
        {"a rate that is not a number", [](CsDetail& d) { d.fees.vat_rate = std::nan(""); }, R"("vat_rate":null)"},
        {"an infinite price", [](CsDetail& d) { d.purchase.price = INFINITY; }, R"("price":null)"},
        {"a quote and a line break", [](CsDetail& d) { d.meta.property_address = "12 \"The Elms\"\nCork"; },
         R"("property_address":"12 \"The Elms\"\nCork")"},
        {"a euro sign and an em dash", [](CsDetail& d) { d.parties.vendor = "€ — V"; }, "\"vendor\":\"€ — V\""},
        {"a control character", [](CsDetail& d) { d.parties.vendor = "a\x01" "b"; }, R"("vendor":"a\u0001b")"},
    };
    for (const auto& c : cases) {
        // A fresh document for each row, so that no earlier change is still in the text when the
        // next fragment is searched for.
        CsDetail d = new_cs_detail("m1");
        c.set(d);
        EXPECT_NE(tj::to_text(d).find(c.written), std::string::npos) << c.what;
        // The shared copy is checked with the same fragment, because sorting the keys must not
        // change how a value is written. A fragment ending in a comma relies on another key
        // following it in both orders.
        EXPECT_NE(mirror_text(stored_form(d)).find(c.written), std::string::npos) << c.what;
    }
    // The fraction is written in groups of three digits, as few as hold the value: none for 0,
    // .250 for a quarter second, .000001 for 1000 nanoseconds and .000000007 for 7. No precision
    // is lost, and a whole second has no fraction at all.
    const std::pair<std::uint32_t, const char*> times[] = {
        {0, R"("created_at":"2026-01-01T00:00:00Z")"},
        {250000000, R"("created_at":"2026-01-01T00:00:00.250Z")"},
        {1000, R"("created_at":"2026-01-01T00:00:00.000001Z")"},
        {7, R"("created_at":"2026-01-01T00:00:00.000000007Z")"},
    };
    for (const auto& [nanos, written] : times) {
        CsDetail d = new_cs_detail("m1");
        d.created_at = tj::UtcDateTime{1767225600, nanos};
        EXPECT_NE(tj::to_text(d).find(written), std::string::npos) << written;
    }
    // A written exponent reads back as the same figure.
    CsDetail big = new_cs_detail("m1");
    // One figure on each side of the plain range, so that both signs of the exponent go through
    // the writer and the text reader. The comparison afterwards is exact: the written digits must
    // give back the same double.
    big.purchase.price = 1.2345e17;
    big.fees.legal_fee = 1.5e-7;
    auto back = tj::from_text<CsDetail>(tj::to_text(big));
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_EQ(back->purchase.price, 1.2345e17);
    EXPECT_EQ(back->fees.legal_fee, 1.5e-7);
}

// What another part of the matter offers: only its source is required, any
// text as it stands; the array form has all thirteen places.
TEST(CsRecords, AContextImportNeedsOnlyItsSource) {
    auto only = tj::from_value<MatterContextImport>(json{{"source_tool", ""}, {"notes", "skipped"}});
    ASSERT_TRUE(only.ok()) << only.error().message();
    EXPECT_EQ(*only, MatterContextImport{});
    // An import holding nothing but an empty source still writes all thirteen keys, so the count
    // shows that no member is left out and that the unknown notes key was not carried along.
    const json written = json::parse(tj::to_text(*only));
    EXPECT_EQ(written.size(), 13u);
    EXPECT_NULL_MEMBER(written, "stamp_duty_execution_date");
    // The price is given as an integer and compared as a real: a real member accepts both forms of
    // number, unlike the integer members, which refuse a real.
    auto price = tj::from_value<MatterContextImport>(json{{"source_tool", "stamp-duty"}, {"purchase_price", 250000}});
    ASSERT_TRUE(price.ok());
    EXPECT_EQ(price->purchase_price, 250000.0);

    json thirteen = json::array({"case-hub"});
    // One source and twelve nulls make up the thirteen places. Taking off the last null leaves
    // twelve, which is refused although all the members after the source are optional by name.
    for (int i = 0; i < 12; ++i) thirteen.push_back(nullptr);
    json twelve = thirteen;
    twelve.erase(twelve.size() - 1);
    // Only the source may not be missing: a price and a vendor without it are still refused, and
    // null does not count as a source, although the empty text above does.
    const std::pair<json, std::string> cases[] = {
        {thirteen, "<read>"},
        {twelve, "invalid length 12, expected struct MatterContextImport with 13 elements"},
        {json::object(), "missing field `source_tool`"},
        {json{{"purchase_price", 1}, {"vendor", "V"}}, "missing field `source_tool`"},
        {json{{"source_tool", nullptr}}, "invalid type: null, expected a string"},
        {json{{"source_tool", "x"}, {"purchase_price", "250000"}}, "invalid type: string \"250000\", expected f64"},
        {json(5), "invalid type: integer `5`, expected struct MatterContextImport"},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(value_error<MatterContextImport>(v), want) << v.dump();

    // Every place holds a value of its own, so a field read or written out of
    // its place shows: the keys come out in field order, and the thirteen
    // values as an array read back as the same record.
    const MatterContextImport full{"contract-for-sale", "Aoife Brennan", "KB-2026-014", "12 Quay Street",
                                   485000.0, 48500.0, "Aoife Brennan & Liam Brennan", "Vera Vendor",
                                   "Vendor & Co", "Harbour Bank", "2026-07-01", 4850.0, "2026-06-30"};
    const std::string text = tj::to_text(full);
    // The whole text is compared, so the order of the keys is fixed as well as the values. Two
    // neighbours swapped in the writer would fail here even if the reader made the same swap.
    EXPECT_EQ(text,
              R"({"source_tool":"contract-for-sale","client_name":"Aoife Brennan","reference":"KB-2026-014",)"
              R"("property_address":"12 Quay Street","purchase_price":485000.0,"deposit_paid":48500.0,)"
              R"("purchaser":"Aoife Brennan & Liam Brennan","vendor":"Vera Vendor","vendor_solicitor":"Vendor & Co",)"
              R"("lender":"Harbour Bank","completion_date":"2026-07-01","stamp_duty_amount":4850.0,)"
              R"("stamp_duty_execution_date":"2026-06-30"})");
    const json parsed = json::parse(text);
    // Built by naming the keys in field order, because the parsed object holds them sorted. This
    // checks the reader's places on their own, apart from the writer's names.
    json ordered = json::array();
    for (const char* key : {"source_tool", "client_name", "reference", "property_address", "purchase_price",
                            "deposit_paid", "purchaser", "vendor", "vendor_solicitor", "lender", "completion_date",
                            "stamp_duty_amount", "stamp_duty_execution_date"})
        ordered.push_back(parsed[key]);
    auto from_array = tj::from_value<MatterContextImport>(ordered);
    ASSERT_TRUE(from_array.ok()) << from_array.error().message();
    EXPECT_EQ(*from_array, full);
    auto from_object = tj::from_text<MatterContextImport>(text);
    ASSERT_TRUE(from_object.ok()) << from_object.error().message();
    EXPECT_EQ(*from_object, full);
}

// The stored text is read by the record's own rules only: a document
// without `mode` (or any other required member) is refused by name, never
// read with members nobody stored.
TEST(CsRecords, AStoredTextMissingAMemberIsRefusedByName) {
    const StoredMatterData fresh = stored_form(new_cs_statement("m1", std::chrono::sys_days{std::chrono::year{2026} / 1 / 1}));
    // Several members are missing here, mode among them. The refusal is expected to name the
    // currency because meta closes first, and a member is known to be missing only when its own
    // object ends; the outer object ends much later.
    const std::string smaller = R"({"schema_version":1,"matter_id":"m1","meta":{"property_address":"12 Main St",)"
                                R"("completion_date":"2026-03-01"},"parties":{"purchaser":"Ann","vendor":null,)"
                                R"("vendor_solicitor":null},"purchase":{"price":350000.0},)"
                                R"("created_at":"2025-01-01T00:00:00+00:00","updated_at":"2025-01-02T00:00:00+00:00"})";
    auto s = read_stored_matter_data(smaller);
    ASSERT_FALSE(s.ok());
    // Its meta lacks the currency, and the reader stops at the first fault.
    EXPECT_EQ(s.error().detail().rfind("missing field `currency` at line 1", 0), 0u) << s.error().detail();
    const json whole = json::parse(tj::to_text(fresh));
    // The eleven required members; the twelfth, the statement, is tried separately because it may
    // be absent. Each round erases one key from a fresh copy, so the message can name no other key
    // than the one erased.
    for (const char* key : {"schema_version", "mode", "meta", "parties", "purchase", "apportionments", "mortgages",
                            "stamp_duty", "fees", "checklist", "what_if"}) {
        json broken = whole;
        broken.erase(key);
        auto bad = read_stored_matter_data(broken.dump());
        ASSERT_FALSE(bad.ok()) << key;
        EXPECT_EQ(bad.error().detail().rfind(std::string("missing field `") + key + "` at line 1", 0), 0u)
            << bad.error().detail();
    }
    // A matter that has not been calculated has no statement yet, so its absence must not make the
    // stored text unreadable.
    json no_statement = whole;
    no_statement.erase("statement");
    EXPECT_TRUE(read_stored_matter_data(no_statement.dump()).ok());
    EXPECT_FALSE(read_stored_matter_data("{} trailing").ok());
}

// A mortgage as the screens make it (five keys) reads with its four optional
// members empty and writes them back as null; the array form needs all nine.
TEST(CsRecords, AMortgageRedemptionReadsByItsOwnRules) {
    // The five required keys and nothing else. The result of reading them, kept in fresh, is what
    // every accepted case below is compared with.
    const json screen = {{"id", "m1"}, {"lender", ""}, {"redemption_figure", 250000},
                         {"interest_rate_type", "euro_per_day"}, {"confirmed", false}};
    auto fresh = tj::from_value<MortgageRedemption>(screen);
    ASSERT_TRUE(fresh.ok()) << fresh.error().message();
    EXPECT_EQ(fresh->redemption_figure, 250000.0);
    EXPECT_FALSE(fresh->daily_interest_rate);
    EXPECT_EQ(tj::to_text(*fresh),
              R"({"id":"m1","lender":"","account_number":null,"redemption_figure":250000.0,"redemption_date":null,)"
              R"("daily_interest_rate":null,"interest_rate_type":"euro_per_day","confirmed":false,"calculation":null})");

    auto with = [&](const char* key, json value) {
        json x = screen;
        x[key] = std::move(value);
        return x;
    };
    // The same mortgage by position, with null in the four optional places. Since it describes the
    // same values as the object, it must give a record equal to fresh.
    const json nine = json::array({"m1", "", nullptr, 250000, nullptr, nullptr, "euro_per_day", false, nullptr});
    json eight = nine;
    eight.erase(eight.size() - 1);
    // An optional member given as null equals one left out, but null in place of the required
    // figure is refused. An object without any key is no name for a rate type either, and the
    // refusal asks for a single key.
    const std::pair<json, std::string> cases[] = {
        {nine, "<read>"},
        {with("notes", "dropped"), "<read>"},
        {with("daily_interest_rate", nullptr), "<read>"},
        {eight, "invalid length 8, expected struct MortgageRedemption with 9 elements"},
        {with("redemption_figure", nullptr), "invalid type: null, expected f64"},
        {with("interest_rate_type", "daily"), "unknown variant `daily`, expected `euro_per_day` or `percent_annual`"},
        {with("interest_rate_type", json::object()), "invalid value: map, expected map with a single key"},
        {json{{"id", "m1"}, {"lender", ""}}, "missing field `redemption_figure`"},
    };
    for (const auto& [v, want] : cases) {
        EXPECT_EQ(value_error<MortgageRedemption>(v), want) << v.dump();
        // Accepting a form is not enough; it must also give the same record. A new row marked
        // "<read>" therefore has to describe the values of screen, and a form with other values
        // belongs in a check of its own, like the one that follows.
        if (want == "<read>") {
            EXPECT_EQ(*tj::from_value<MortgageRedemption>(v), *fresh) << v.dump();
        }
    }
    auto annual = tj::from_value<MortgageRedemption>(with("interest_rate_type", {{"percent_annual", nullptr}}));
    ASSERT_TRUE(annual.ok());
    EXPECT_EQ(annual->interest_rate_type, InterestRateType::percent_annual);

    // The days are signed, and a count below zero is kept as it stands instead of being refused or
    // raised to zero.
    auto negative = tj::from_value<MortgageCalculation>(json::array({-3, 0, 1000}));
    ASSERT_TRUE(negative.ok());
    EXPECT_EQ(negative->days_to_completion, -3);
    EXPECT_EQ(value_error<MortgageCalculation>(json::array({1, 0})),
              "invalid length 2, expected struct MortgageCalculation with 3 elements");
}

// The purchase, the fees and a what-if scenario as the screens send them and
// in their array forms: the keys each needs, and every key written back.
TEST(CsRecords, PurchaseFeesAndScenarioReadByTheirOwnRules) {
    auto purchase = tj::from_value<CsPurchase>(json{{"price", 395000}, {"deposit_paid", 39500}, {"notes", "x"}});
    ASSERT_TRUE(purchase.ok()) << purchase.error().message();
    EXPECT_EQ(purchase->price, 395000.0);
    EXPECT_FALSE(purchase->deposit_holder);
    EXPECT_EQ(tj::to_text(*purchase), R"({"price":395000.0,"deposit_paid":39500.0,"deposit_holder":null})");
    // No screen edits the holder, so only the record carries it from a read to a write.
    const std::string held = R"({"price":1.5,"deposit_paid":0.0,"deposit_holder":"Kesterby & Partners client account"})";
    // The text read is compared with the text written, byte for byte, so held has to be in the
    // writer's own form: fields in order, no spaces, and 0.0 instead of 0.
    auto holder = tj::from_text<CsPurchase>(held);
    ASSERT_TRUE(holder.ok()) << holder.error().message();
    EXPECT_EQ(tj::to_text(*holder), held);

    // An integer fee and rate come out as 1850.0 and 23.0, and the extra key is dropped. An empty
    // list of outlays is a value in its own right: the table below refuses fees that leave the
    // list out.
    auto fees = tj::from_value<CsFees>(json{{"legal_fee", 1850}, {"vat_rate", 23}, {"disbursements", json::array()},
                                            {"extra", 1}});
    ASSERT_TRUE(fees.ok()) << fees.error().message();
    EXPECT_TRUE(fees->disbursements.empty());
    EXPECT_EQ(tj::to_text(*fees), R"({"legal_fee":1850.0,"vat_rate":23.0,"disbursements":[]})");

    const json screen = {{"id", "s1"}, {"label", "Alternate completion"}, {"completion_date", "2026-07-15"}};
    auto scenario = tj::from_value<WhatIfScenario>(screen);
    ASSERT_TRUE(scenario.ok()) << scenario.error().message();
    EXPECT_FALSE(scenario->snapshot);
    EXPECT_EQ(tj::to_text(*scenario),
              R"({"id":"s1","label":"Alternate completion","completion_date":"2026-07-15","snapshot":null})");
    // The array form needs the fourth place even when there is no snapshot. Equality with the
    // record read from the object shows that null there and a missing key mean the same.
    auto four = tj::from_value<WhatIfScenario>(json::array({"s1", "Alternate completion", "2026-07-15", nullptr}));
    ASSERT_TRUE(four.ok()) << four.error().message();
    EXPECT_EQ(*four, *scenario);
    // Takes its base by value and changes that copy, so screen can be used again for every case.
    // It captures nothing, unlike the helpers tied to one base object.
    auto with = [](json v, const char* key, json value) {
        v[key] = std::move(value);
        return v;
    };
    auto extra = tj::from_value<WhatIfScenario>(with(screen, "baseline", 1));
    ASSERT_TRUE(extra.ok()) << extra.error().message();
    EXPECT_EQ(tj::to_text(*extra), tj::to_text(*scenario));

    struct Case {
        const char* name;
        // The outcome is worked out while the table is built, because the rows read three
        // different record types and the loop sees only strings.
        std::string got;
        std::string want;
    };
    // A scenario's date must be a text: null is refused here, while an empty text is accepted in
    // an earlier test. The snapshot may be null, but when something is given it has to be a
    // statement, so a text is refused with that record's name.
    const Case cases[] = {
        {"price null", value_error<CsPurchase>(json{{"price", nullptr}, {"deposit_paid", 0}}),
         "invalid type: null, expected f64"},
        {"no deposit", value_error<CsPurchase>(json{{"price", 1}}), "missing field `deposit_paid`"},
        {"purchase of two", value_error<CsPurchase>(json::array({1, 2})),
         "invalid length 2, expected struct CsPurchase with 3 elements"},
        {"fees without list", value_error<CsFees>(json{{"legal_fee", 1}, {"vat_rate", 23}}),
         "missing field `disbursements`"},
        {"fees of two", value_error<CsFees>(json::array({1, 23})),
         "invalid length 2, expected struct CsFees with 3 elements"},
        {"date null", value_error<WhatIfScenario>(with(screen, "completion_date", nullptr)),
         "invalid type: null, expected a string"},
        {"snapshot as text", value_error<WhatIfScenario>(with(screen, "snapshot", "x")),
         "invalid type: string \"x\", expected struct StatementSnapshot"},
        {"scenario of three", value_error<WhatIfScenario>(json::array({"s1", "A", "2026-07-15"})),
         "invalid length 3, expected struct WhatIfScenario with 4 elements"},
        {"no label", value_error<WhatIfScenario>(json{{"id", "s1"}, {"completion_date", ""}}),
         "missing field `label`"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// A checklist item read from an argument and from stored text alike: its
// notes optional, its status by name or as a one-key object, its array form
// of all five values.
TEST(CsRecords, AChecklistItemReadsByItsOwnRules) {
    // Left without its closing brace, so that a case can either close it at once or add further
    // members first.
    const std::string item = R"({"key":"keys","label":"Keys arranged","status":"pending","required":true)";
    const std::string statuses = "expected one of `pending`, `complete`, `na`, `overridden`";
    // The messages are those of the value reader. When several members are missing the first in
    // field order is named, so an item without status and required is refused for its status. An
    // object of two keys is refused because it does not name one single status.
    const std::pair<std::string, std::string> cases[] = {
        {item + "}", "<read>"},
        {R"(["keys","Keys arranged","pending",true,null])", "<read>"},
        {item + R"(,"notes":null,"extra":[1]})", "<read>"},
        {R"({"key":"keys","label":"Keys arranged","status":"done","required":true})", "unknown variant `done`, " + statuses},
        {R"({"key":"keys","label":"Keys arranged","status":"Complete","required":true})",
         "unknown variant `Complete`, " + statuses},
        {R"({"key":"keys","label":"Keys arranged","status":{"na":null},"required":true})", "<read>"},
        {R"({"key":"keys","label":"Keys arranged","status":{"na":null,"complete":null},"required":true})",
         "invalid value: map, expected map with a single key"},
        {R"({"key":"keys","label":"Keys arranged","status":"pending","required":"true"})",
         "invalid type: string \"true\", expected a boolean"},
        {R"(["keys","Keys arranged","pending",true])", "invalid length 4, expected struct ChecklistItem with 5 elements"},
        {R"({"label":"Keys arranged","required":true})", "missing field `key`"},
        {R"({"key":"keys","label":"Keys arranged","notes":"x"})", "missing field `status`"},
    };
    for (const auto& [text, want] : cases) {
        // The text is parsed first and then read as a value, so the messages carry no position and
        // must match in full.
        EXPECT_EQ(value_error<ChecklistItem>(json::parse(text)), want) << text;
        // The stored text is read or refused alike (its parser words a few
        // refusals its own way).
        EXPECT_EQ(text_error<ChecklistItem>(text) == "<read>", want == "<read>") << text;
    }
    const ChecklistItem expected{"keys", "Keys arranged", ChecklistStatus::pending, true, std::nullopt};
    EXPECT_EQ(*tj::from_value<ChecklistItem>(json::parse(R"(["keys","Keys arranged","pending",true,null])")), expected);
    EXPECT_EQ(tj::to_text(*tj::from_text<ChecklistItem>(item + "}")),
              R"({"key":"keys","label":"Keys arranged","status":"pending","required":true,"notes":null})");
    auto na = tj::from_text<ChecklistItem>(R"({"key":"mortgage","label":"M","status":{"na":null},"required":false})");
    ASSERT_TRUE(na.ok());
    EXPECT_EQ(na->status, ChecklistStatus::na);
    // A list of items can be read by itself, without a document around it, and an empty one is a
    // valid result, not an error.
    auto empty = tj::from_text<std::vector<ChecklistItem>>("[]");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
}

// A statement's header read from an argument and from stored text alike: the
// three texts required and taken as they stand, the date and address null
// when absent, the simple view false when absent but never null.
TEST(CsRecords, TheMetaReadsByItsOwnRules) {
    const std::string notice = R"("vendor_liable_notice":"n")";
    // Each of the first three rows adds one key to the one before, so each refusal names the next
    // required text. The order of the rows matters further on: the sixth and seventh are used
    // again by their index, so a new row belongs at the end.
    const std::pair<std::string, std::string> cases[] = {
        {"{}", "missing field `currency`"},
        {R"({"currency":"EUR"})", "missing field `rules_version`"},
        {R"({"currency":"EUR","rules_version":"2026.1"})", "missing field `vendor_liable_notice`"},
        {R"({"currency":"EUR","rules_version":"2026.1",)" + notice + R"(,"simple_view":null})",
         "invalid type: null, expected a boolean"},
        {R"({"currency":null,"rules_version":"2026.1",)" + notice + "}", "invalid type: null, expected a string"},
        {R"({"currency":"GBP","rules_version":"","vendor_liable_notice":"","completion_date":""})", "<read>"},
        {R"({"currency":"EUR","rules_version":"2026.1",)" + notice + R"(,"completion_date":null,"notes":"x"})",
         "<read>"},
    };
    for (const auto& [text, want] : cases) {
        EXPECT_EQ(value_error<CsMeta>(json::parse(text)), want) << text;
        // The same words are expected from the stored text, followed there by the position, so
        // only the start is compared.
        EXPECT_EQ(text_error<CsMeta>(text).rfind(want, 0), 0u) << text;
    }
    auto bare = tj::from_text<CsMeta>(R"({"currency":"EUR","rules_version":"2026.1",)" + notice + "}");
    ASSERT_TRUE(bare.ok());
    EXPECT_FALSE(bare->completion_date);
    EXPECT_FALSE(bare->property_address);
    EXPECT_FALSE(bare->simple_view);
    // The row with another currency and empty texts. The reader checks kinds, not meaning: GBP is
    // kept, and an empty completion date stays an empty text, distinct from no date at all.
    auto kept = tj::from_text<CsMeta>(cases[5].first);
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept->currency, "GBP");
    EXPECT_EQ(kept->completion_date, std::optional<std::string>(""));
    EXPECT_EQ(tj::to_text(*tj::from_text<CsMeta>(cases[6].first)).find("notes"), std::string::npos);
    // A new statement, and a matter with none stored, start from the one default.
    EXPECT_EQ(new_cs_detail("m1").meta, default_cs_meta());
    // The length in bytes of the default notice, which is plain ASCII, so bytes and characters
    // agree. The full wording is fixed in the test of the writers; changing the notice means
    // changing both places.
    EXPECT_EQ(default_cs_meta().vendor_liable_notice.size(), 89u);
}

// The stored text's own forms: its schema version a 32-bit whole number, its
// array form all twelve members, and a save and load keep the twelve alone.
TEST(CsRecords, TheStoredTextReadsByItsOwnRules) {
    const json whole = json::parse(tj::to_text(stored_form(new_cs_detail("m1"))));
    json as_array = json::array();
    // Twelve places: the matter's id and the two times have none in the stored form, so this list
    // cannot be shared with the full document's fifteen.
    for (const char* k : {"schema_version", "mode", "meta", "parties", "purchase", "apportionments", "mortgages",
                          "stamp_duty", "fees", "statement", "checklist", "what_if"})
        as_array.push_back(whole[k]);
    json eleven = as_array;
    eleven.erase(eleven.size() - 1);
    // Returns text instead of a value, since the stored form is read from text in this test.
    auto with = [&](const char* key, json value) {
        json x = whole;
        x[key] = std::move(value);
        return x.dump();
    };
    // The stored form has a reader function of its own, so the shared helper for texts does not
    // cover it; the outcome is folded into the same "<read>" or detail.
    auto stored_error = [](const std::string& text) {
        auto r = read_stored_matter_data(text);
        return r.ok() ? std::string("<read>") : r.error().detail();
    };
    // White space after the document is allowed, but a second value after it is not, even an empty
    // object. A version of 1.0 or of 3000000000 is refused, since the number has to be an integer
    // that fits 32 bits.
    const std::pair<std::string, std::string> cases[] = {
        {as_array.dump(), "<read>"},
        {eleven.dump(), "invalid length 11, expected struct StoredMatterData with 12 elements"},
        {with("schema_version", 1), "<read>"},
        {with("schema_version", 1.0), "invalid type: floating point `1.0`, expected i32"},
        {with("schema_version", 3000000000LL), "invalid value: integer `3000000000`, expected i32"},
        {whole.dump() + " \n\t", "<read>"},
        {whole.dump() + " {}", "trailing characters"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(stored_error(text).rfind(want, 0), 0u) << stored_error(text);
    auto back = read_stored_matter_data(with("notes", "kept nowhere"));
    ASSERT_TRUE(back.ok());
    // Compared with the object from before the unknown key was added: the twelve members come back
    // unchanged and the stranger is gone after one load and save.
    EXPECT_EQ(json::parse(tj::to_text(*back)), whole);
}

// The firm's settings and a statement's stamp duty block: which keys they
// need, their array forms, and the forms of their values.
TEST(CsRecords, TheSettingsAndTheStampDutyBlockReadByTheirOwnRules) {
    // The five required settings. The legal fee and the export folder are left out, as a firm may
    // have neither, and must read as none.
    const json settings = {{"default_vat_rate", 23},
                           {"disbursements_template", json::array()},
                           {"cover_note_template", ""},
                           {"disclaimer_text", "d"},
                           {"updated_at", "2026-03-01T10:00:00+01:00"}};
    auto read = tj::from_value<CsSettings>(settings);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_FALSE(read->default_legal_fee);
    EXPECT_FALSE(read->export_folder_path);
    EXPECT_EQ(read->default_vat_rate, 23.0);
    const json written = json::parse(tj::to_text(*read));
    EXPECT_EQ(written["updated_at"], "2026-03-01T09:00:00Z");
    EXPECT_NULL_MEMBER(written, "export_folder_path");

    auto with = [](json x, const char* key, json value) {
        x[key] = std::move(value);
        return x;
    };
    auto without = [](json x, const char* key) {
        x.erase(key);
        return x;
    };
    // In field order the two optional values stand first and fourth, so both nulls are needed to
    // keep the other five in their places.
    const json seven = json::array({nullptr, 23, json::array(), nullptr, "", "d", "2026-03-01T09:00:00Z"});
    json six = seven;
    six.erase(six.size() - 1);
    // Empty texts and an empty list are values and pass; null for the rate or for the list is
    // refused. A number for the time is refused in words that name the expected format.
    const std::pair<json, std::string> setting_cases[] = {
        {seven, "<read>"},
        {json::object(), "missing field `default_vat_rate`"},
        {without(settings, "updated_at"), "missing field `updated_at`"},
        {without(settings, "disclaimer_text"), "missing field `disclaimer_text`"},
        {with(settings, "default_vat_rate", nullptr), "invalid type: null, expected f64"},
        {with(settings, "disbursements_template", nullptr), "invalid type: null, expected a sequence"},
        {with(settings, "updated_at", 5), "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
        {six, "invalid length 6, expected struct CsSettings with 7 elements"},
    };
    for (const auto& [v, want] : setting_cases) EXPECT_EQ(value_error<CsSettings>(v), want) << v.dump();
    // A date without a time is refused, but the wording is left open; only that it does not read
    // is fixed.
    EXPECT_NE(value_error<CsSettings>(with(settings, "updated_at", "2026-03-01")), "<read>");

    const json fresh = {{"manual_override", false}};
    // The override flag is the one required key. A block holding just that, set to false, equals a
    // block nobody has filled in.
    auto block = tj::from_value<StampDutyRef>(fresh);
    ASSERT_TRUE(block.ok()) << block.error().message();
    EXPECT_EQ(*block, StampDutyRef{});
    EXPECT_EQ(tj::to_text(*block),
              R"({"amount":null,"source":null,"manual_override":false,"notes":null,"execution_date":null})");
    const json five = json::array({nullptr, nullptr, false, nullptr, nullptr});
    json four = five;
    four.erase(four.size() - 1);
    const std::pair<json, std::string> block_cases[] = {
        {five, "<read>"},
        {json::object(), "missing field `manual_override`"},
        {with(fresh, "manual_override", nullptr), "invalid type: null, expected a boolean"},
        {with(fresh, "amount", "3500"), "invalid type: string \"3500\", expected f64"},
        {with(fresh, "source", "Manual"), "unknown variant `Manual`, expected `stamp_duty` or `manual`"},
        {four, "invalid length 4, expected struct StampDutyRef with 5 elements"},
    };
    // The stored document's block is read from its text by the same rules:
    // the same refusal, then where in the text it lies.
    for (const auto& [v, want] : block_cases) {
        EXPECT_EQ(value_error<StampDutyRef>(v), want) << v.dump();
        EXPECT_TRUE(text_error<StampDutyRef>(v.dump()).starts_with(want)) << v.dump() << ": " << text_error<StampDutyRef>(v.dump());
    }
    // Two changes laid over one another: an integer amount, to be read as a real, and the source
    // in its one-key form.
    const json typed_block = with(with(fresh, "amount", 3500), "source", {{"manual", nullptr}});
    // Runs the same checks on the value reader's result and on the text reader's. The two calls
    // return the same type, so they can stand in one list.
    for (auto typed : {tj::from_value<StampDutyRef>(typed_block), tj::from_text<StampDutyRef>(typed_block.dump())}) {
        ASSERT_TRUE(typed.ok()) << typed.error().message();
        EXPECT_EQ(typed->amount, 3500.0);
        EXPECT_EQ(typed->source, StampDutySource::manual);
    }
    EXPECT_EQ(*tj::from_text<StampDutyRef>(five.dump()), StampDutyRef{});
}


// An outgoing's line as the screens make it: its seven optional members read
// as none and are written back as null; the array forms need every place.
TEST(CsRecords, AnApportionmentLineReadsByItsOwnRules) {
    // The eleven required keys. The amounts and dates are among the seven that may be missing, so
    // a line can be saved before anyone has entered a figure.
    const json line = {{"id", "a1"},          {"catalog_key", "council_rates"}, {"description", "Rates"},
                       {"billing_cycle", "annual"}, {"paid_by", "vendor"},        {"arrears", 0},
                       {"advance_payment", 0},      {"retention", 0},             {"includes_vat", false},
                       {"is_estimate", false},      {"enabled", true}};
    auto fresh = tj::from_value<ApportionmentLine>(line);
    ASSERT_TRUE(fresh.ok()) << fresh.error().message();
    // The seven optional members are tested together: if any one of them holds a value, the whole
    // expression is true and the check fails, without saying which.
    EXPECT_FALSE(fresh->annual_amount || fresh->period_amount || fresh->period_start || fresh->period_end ||
                 fresh->completion_date || fresh->adjustment_direction || fresh->calculation);
    const json written = json::parse(tj::to_text(*fresh));
    EXPECT_EQ(written.size(), 18u);
    EXPECT_NULL_MEMBER(written, "calculation");
    // The written form has nulls where the first input had no keys at all, and it must still give
    // an equal record.
    EXPECT_EQ(*tj::from_value<ApportionmentLine>(written), *fresh);

    auto with = [&](const char* key, json value) {
        json x = line;
        x[key] = std::move(value);
        return x;
    };
    auto without = [&](std::initializer_list<const char*> keys) {
        json x = line;
        for (auto k : keys) x.erase(k);
        return x;
    };
    json eighteen = json::array();
    // The values come from the written form and not from line, because only the written form has
    // all eighteen keys; line lacks the seven optional ones.
    for (const char* k : {"id", "catalog_key", "description", "annual_amount", "period_amount", "billing_cycle",
                          "period_start", "period_end", "completion_date", "paid_by", "arrears", "advance_payment",
                          "retention", "adjustment_direction", "includes_vat", "is_estimate", "enabled",
                          "calculation"})
        eighteen.push_back(written[k]);
    json seventeen = eighteen;
    seventeen.erase(seventeen.size() - 1);
    // Of two missing keys the id is named, being first in field order. An empty object as the
    // calculation is refused for its total_days: the calculation may be null, but once it is given
    // it must be complete.
    const std::pair<json, std::string> cases[] = {
        {eighteen, "<read>"},
        {with("notes", "dropped"), "<read>"},
        {with("arrears", 0), "<read>"},
        {with("billing_cycle", {{"monthly", nullptr}}), "<read>"},
        {with("calculation", nullptr), "<read>"},
        {seventeen, "invalid length 17, expected struct ApportionmentLine with 18 elements"},
        {without({"retention"}), "missing field `retention`"},
        {without({"id", "enabled"}), "missing field `id`"},
        {with("arrears", nullptr), "invalid type: null, expected f64"},
        {with("billing_cycle", "Monthly"),
         "unknown variant `Monthly`, expected one of `annual`, `quarterly`, `monthly`, `weekly`, `custom_days`"},
        {with("paid_by", "seller"), "unknown variant `seller`, expected `vendor` or `purchaser`"},
        {with("adjustment_direction", "both"),
         "unknown variant `both`, expected `buyer_owes_seller` or `seller_owes_buyer`"},
        {with("calculation", json::object()), "missing field `total_days`"},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(value_error<ApportionmentLine>(v), want) << v.dump();
    EXPECT_EQ(tj::from_value<ApportionmentLine>(with("billing_cycle", {{"monthly", nullptr}}))->billing_cycle,
              BillingCycle::monthly);

    // The figures fit together: 120 and 245 days make 365, and at 1.5 a day they come to 180 and
    // 367.5, the second being the net adjustment as well.
    const json calculation = {{"total_days", 365}, {"vendor_days", 120},  {"purchaser_days", 245},
                              {"daily_rate", 1.5}, {"vendor_share", 180}, {"purchaser_share", 367.5},
                              {"bands", json::array()}, {"net_adjustment", 367.5}, {"direction", "buyer_owes_seller"}};
    auto calc_with = [&](const char* key, json value) {
        json x = calculation;
        x[key] = std::move(value);
        return x;
    };
    // The day counts must be 32-bit integers, while the shares and the rate may be reals. A band
    // of -1 day is read as it stands. Bands given as arrays need all three places, and a
    // calculation needs nine, so the one without a direction stops at eight.
    const std::pair<json, std::string> calculations[] = {
        {calculation, "<read>"},
        {calc_with("total_days", 365.0), "invalid type: floating point `365.0`, expected i32"},
        {calc_with("total_days", 3000000000LL), "invalid value: integer `3000000000`, expected i32"},
        {calc_with("bands", json::array({json::array({"Vendor period", -1, 0})})), "<read>"},
        {calc_with("bands", json::array({json::array({"Vendor period", 1})})),
         "invalid length 2, expected struct ApportionmentBand with 3 elements"},
        {json::array({365, 120, 245, 1.5, 180, 367.5, json::array(), 367.5}),
         "invalid length 8, expected struct ApportionmentCalculation with 9 elements"},
    };
    for (const auto& [v, want] : calculations) EXPECT_EQ(value_error<ApportionmentCalculation>(v), want) << v.dump();
    EXPECT_EQ(tj::from_value<ApportionmentBand>(json::array({"Vendor period", -1, 0}))->days, -1);
}

// A saved version holds the document as text: read by the text reader's own
// rules, each refusal ending with where in the text it lies.
TEST(CsRecords, TheDocumentReadFromTextRefusesWithThePosition) {
    // Taken through the reader and the writer once, so the text is exactly what the writer gives:
    // no spaces and keys in field order. The replacement below depends on that.
    const std::string text = tj::to_text(tj::from_value<CsDetail>(document()).value());
    // Puts another text in place of the whole "mode" pair, key included, so a case can repeat the
    // key as well as change its value. If the writer stopped giving the pair in exactly this form,
    // find would fail and replace would throw instead of testing an unchanged text.
    auto with_mode = [&](const std::string& mode) {
        std::string t = text;
        const std::string key = "\"mode\":\"quick\"";
        t.replace(t.find(key), key.size(), mode);
        return t;
    };
    // A saved version may hold the document as its values in field order.
    const json written = json::parse(text);
    json values = json::array();
    for (const char* k : {"schema_version", "matter_id", "mode", "meta", "parties", "purchase", "apportionments",
                          "mortgages", "stamp_duty", "fees", "statement", "checklist", "what_if", "created_at",
                          "updated_at"})
        values.push_back(written[k]);
    json fourteen = values;
    fourteen.erase(fourteen.size() - 1);
    json sixteen = values;
    sixteen.push_back(1);
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // empty: read
    };
    // Some refusals differ here from those for a parsed value: a mode of 5 is "expected value",
    // and a sixteenth value counts as trailing characters. Fourteen values keep the same words in
    // both. A repeated key can be tested from text alone, since a parsed object holds each key
    // once.
    const Case cases[] = {
        {"as written", text, ""},
        {"mode twice", with_mode(R"("mode":"quick","mode":"full")"), "duplicate field `mode`"},
        {"mode as a number", with_mode(R"("mode":5)"), "expected value"},
        {"mode with a capital", with_mode(R"("mode":"Quick")"), "unknown variant `Quick`, expected `quick` or `full`"},
        {"mode as a one-key object", with_mode(R"("mode":{"full":null})"), ""},
        {"more after the document", text + " x", "trailing characters"},
        {"white space after the document", text + " \n", ""},
        {"as its fifteen values", values.dump(), ""},
        {"fourteen values", fourteen.dump(), "invalid length 14, expected struct CsDetail with 15 elements"},
        {"sixteen values", sixteen.dump(), "trailing characters"},
    };
    for (const auto& c : cases) {
        const std::string got = text_error<CsDetail>(c.text);
        if (c.message.empty()) {
            EXPECT_EQ(got, "<read>") << c.what;
            continue;
        }
        // The full message has to be followed directly by the position. The column is left open,
        // as it moves with the length of the document.
        EXPECT_EQ(got.rfind(c.message + " at line 1 column ", 0), 0u) << c.what << ": " << got;
    }
    // The array and the object forms of one document must lead to equal records, so a value read
    // into the wrong place would show here even though both texts are accepted.
    EXPECT_EQ(tj::from_text<CsDetail>(values.dump()).value(), tj::from_text<CsDetail>(text).value());
}

// A stored line, outlay or redemption sum whose text is faulty: each fault
// named in the reader's words and where it lies, a stranger's depth counted
// against the whole read, a kind's one-key object refused when it is not one.
TEST(CsRecords, AStoredLineOrDisbursementRefusesEachFaultOfItsTextWhereItLies) {
    using Reader = std::string (*)(const std::string&);
    const Reader as_line = text_error<StatementLine>;
    const Reader as_outlay = text_error<DisbursementLine>;
    const Reader as_snapshot = text_error<StatementSnapshot>;
    const Reader as_calculation = text_error<MortgageCalculation>;
    // The 130 brackets are never closed, so the limit has to stop the read before the text runs
    // out. The part before them is 43 characters long, and the refusal comes at column 170, on the
    // 127th bracket. With the record's own brace counted, that is the 128th level: an unknown
    // value gets no depth allowance of its own.
    std::string deep = R"({"id":"a","description":"d","amount":1,"x":)";
    for (int i = 0; i < 130; ++i) deep += "[";
    struct Case {
        const char* name;
        Reader read;
        std::string text;
        std::string want;  // the whole message, or "<read>"
    };
    // Positions point at the character that proves the fault: a trailing comma is reported at the
    // bracket or brace after it, a wrong text at its closing quote, and an array cut short at its
    // last character. A line break starts the columns again, so the brace alone on the third line
    // is column 1. A misspelt null is refused at the character where its last letter should have
    // been.
    const Case cases[] = {
        {"an array cut short", as_outlay, R"(["a")", "EOF while parsing a list at line 1 column 4"},
        {"a comma before the brace", as_outlay, R"({"id":"a","description":"d","amount":1,})",
         "trailing comma at line 1 column 40"},
        {"a comma before the bracket", as_outlay, R"(["a","d",1,])", "trailing comma at line 1 column 12"},
        {"a key that is no text", as_outlay, R"({5:1})", "key must be a string at line 1 column 2"},
        {"too deep a stranger", as_outlay, deep, "recursion limit exceeded at line 1 column 170"},
        {"missing on a later line", as_outlay, "{\n\"id\":\"m1\"\n}", "missing field `description` at line 3 column 1"},
        {"an amount as text", as_outlay, R"({"id":"a","description":"d","amount":"5"})",
         "invalid type: string \"5\", expected f64 at line 1 column 40"},
        {"a kind as an empty object", as_line, R"({"kind":{},"label":"L","amount":1,"is_credit":false})",
         "expected value at line 1 column 10"},
        {"a kind of a number key", as_line, R"({"kind":{5:null},"label":"L","amount":1,"is_credit":false})",
         "key must be a string at line 1 column 10"},
        {"a reference misspelt", as_line, R"({"kind":"vat","label":"L","amount":1,"is_credit":false,"reference":nul})",
         "expected ident at line 1 column 71"},
        {"a line that is text", as_snapshot, R"({"lines":["x"]})",
         "invalid type: string \"x\", expected struct StatementLine at line 1 column 13"},
        {"days below zero", as_calculation, R"({"days_to_completion":-3,"accrued_interest":0,"total_redemption":0})",
         "<read>"},
        {"days as text", as_calculation, R"({"days_to_completion":"3","accrued_interest":0,"total_redemption":0})",
         "invalid type: string \"3\", expected i32 at line 1 column 25"},
    };
    // Whole messages are compared here, position included, so changing even one character before
    // the fault in a row means counting its column again.
    for (const auto& c : cases) EXPECT_EQ(c.read(c.text), c.want) << c.name;
    // From an argument, a kind that is neither text nor an object is named as such.
    EXPECT_EQ(value_error<StatementLine>(json{{"kind", nullptr}, {"label", "L"}, {"amount", 1}, {"is_credit", false}}),
              "invalid type: null, expected string or map");
}

}  // namespace
}  // namespace tbtest
