// The estate's small records as a stored document carries them, read from
// text by their own key tables: the optional members none when absent or
// null, the first missing required key named in declaration order, a number
// and a text each refused in the other's place, an unknown key skipped, a key
// given twice refused even after a null, and the array forms of 6, 6, 3 and the will's 5.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "modules/inheritance_tax/records/detail.hpp"
#include "records/drafting/draft_records.hpp"

namespace tbtest {
namespace {

// Reads one stored text as the given record and boils the outcome down to a string: the bare word
// ok, or the whole of message(), which carries the general opening sentence and the position as
// well as the fault. Text cannot tell the compiler which Record is meant, so each caller has to
// name it.
template <class Record>
std::string read_as(const std::string& text) {
    auto r = tb::json::from_text<Record>(text);
    return r.ok() ? std::string("ok") : r.error().message();
}

// Every row goes through from_text alone. That is what lets a repeated key be tested here, since a
// value already parsed holds each key once.
TEST(EstateRecords, AnAssetAnEstimateAndAnIntestacyShareReadByTheirOwnKeyTables) {
    using tb::drafting::AssetEntry;
    using tb::drafting::CatEstimate;
    using tb::inheritance::IntestacyShare;
    // Naming the record picks one instance of read_as, and what is kept is a plain function
    // pointer. All four readers thus share one signature and fit the same std::function member of
    // a row.
    const auto asset = read_as<AssetEntry>;
    // The array form of an estimate needs six places. A seventh member, beneficiary_estimates,
    // appears when an estimate is written, as the optional estimate's rows further down show, but
    // six values are enough to read one.
    const auto estimate = read_as<CatEstimate>;
    // Two records share the name IntestacyShare, and their refusals both say struct
    // IntestacyShare. This one has 3 elements and the drafting one below has 5, so the count in
    // the length refusal shows which key table was used.
    const auto share = read_as<IntestacyShare>;
    // The will's comparison row carries the taker's class and the fraction too.
    const auto will_share = read_as<tb::drafting::IntestacyShare>;
    // A row holds its own reader, so records of different types can stand in one table.
    struct Case {
        std::function<std::string(const std::string&)> read;
        std::string text;
        std::string error;  // "ok": read
    };
    // Rows using the R"j( delimiter need it: their text holds a closing bracket followed by a
    // quote, which would end a plain raw string early. Absent and null are the same only for
    // optional members: estimated_value may be null, while a null description is refused as not
    // being a string, and an absent one is reported as a missing field.
    const std::vector<Case> cases = {
        {asset, R"({"id":"a1","description":"House","asset_type":"property"})", "ok"},
        {asset, R"({"id":"a1","description":"House","asset_type":"a kind no screen offers","estimated_value":null,"value":[1,{"x":2}]})", "ok"},
        {asset, R"({"id":"a1","description":"House","asset_type":"property","estimated_value":"250000"})",
         "invalid type: string \"250000\", expected f64"},
        {asset, R"({"id":"a1","asset_type":"property"})", "missing field `description`"},
        {asset, R"({"description":"House"})", "missing field `id`"},
        {asset, R"({"id":"a1","description":null,"asset_type":"property"})", "invalid type: null, expected a string"},
        {asset, R"({"id":"a1","description":"House","asset_type":"property","notes":null,"notes":"x"})",
         "duplicate field `notes`"},
        {asset, R"(["a1","House","property",null,null])", "invalid length 5, expected struct AssetEntry with 6 elements"},
        {asset, R"("House")", "invalid type: string \"House\", expected struct AssetEntry"},
        {estimate, R"({"estimated_estate_value":500000,"estimated_taxable_gifts":0,"estimated_cat_liability":1.5,"small_gift_exemption_used":3000,"source":"x"})", "ok"},
        {estimate, R"([1.0,0.0,0.0,0.0,"x",null])", "ok"},
        {estimate, R"([1.0,0.0,0.0,0.0,"x"])", "invalid length 5, expected struct CatEstimate with 6 elements"},
        {estimate, R"({"estimated_estate_value":1,"estimated_taxable_gifts":0,"estimated_cat_liability":null,"small_gift_exemption_used":0,"source":"x"})",
         "invalid type: null, expected f64"},
        {estimate, R"({"estimated_estate_value":1,"estimated_taxable_gifts":0,"estimated_cat_liability":0,"source":"x"})",
         "missing field `small_gift_exemption_used`"},
        {estimate, "true", "invalid type: boolean `true`, expected struct CatEstimate"},
        {share, R"j({"beneficiary_label":"Children (per stirpes)","share_pct":100.0})j", "ok"},
        {share, R"j({"beneficiary_label":"Children (per stirpes)"})j", "missing field `share_pct`"},
        {share, R"(["Spouse",66.67])", "invalid length 2, expected struct IntestacyShare with 3 elements"},
        {share, R"({"beneficiary_label":"Spouse","share_pct":150,"notes":null})", "ok"},
        {will_share, R"(["Spouse / civil partner","spouse","2/3",66.67,null])", "ok"},
        {will_share, R"(["Spouse / civil partner","spouse","2/3",66.67])",
         "invalid length 4, expected struct IntestacyShare with 5 elements"},
        {will_share, R"({"beneficiary_label":"Spouse","relationship":"spouse","share_fraction":"2/3","share_percent":null})",
         "invalid type: null, expected f64"},
    };
    for (const auto& c : cases) {
        // The rows share one assertion, so the text being read is what tells a failing row from
        // the others.
        SCOPED_TRACE(c.text);
        const std::string got = c.read(c.text);
        // A refusal is matched from its first character: rfind with position 0 gives 0 only when
        // the message starts with the expected words. The match stops just after "column ", so the
        // column itself is left open and a row need not count characters.
        if (c.error == "ok")
            EXPECT_EQ(got, "ok");
        else
            EXPECT_EQ(got.rfind("A saved record could not be read: " + c.error + " at line 1 column ", 0), 0u) << got;
    }
    // The figure is written as the whole number 250000, without a decimal point, and must still
    // arrive as the real 250000.0. The table above only shows that such text is accepted, not what
    // ends up in the members.
    auto read = tb::json::from_text<AssetEntry>(
        R"({"id":"a1","description":"House","asset_type":"property","estimated_value":250000})");
    // Stops the test before value() is called on a failed read.
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().estimated_value, 250000.0);
    // The key is absent from the text, so the member must hold no value rather than an empty
    // string.
    EXPECT_FALSE(read.value().ownership.has_value());
    // A share over 100 is kept as given, so code that uses share_pct cannot count on the reader to
    // have limited it.
    auto pct = tb::json::from_text<IntestacyShare>(R"({"beneficiary_label":"Spouse","share_pct":150})");
    ASSERT_TRUE(pct.ok());
    EXPECT_EQ(pct.value().share_pct, 150.0);  // no range is tested
}

// Who inherits and what the calculation gave, read from an argument and from
// stored text by the same rules: optional members none when absent or null,
// the group by name or as a one-key object, the array forms by their sizes.
TEST(EstateRecords, ABeneficiaryAResultAWarningAndAScenarioReadByTheirOwnRules) {
    namespace ti = tb::inheritance;
    using nlohmann::json;
    // Builds a reader for the type of its argument. The argument's value is never used; being
    // taken by value, it gives decltype a plain type without const or reference.
    auto both = [](auto tag) {
        using R = decltype(tag);
        // The reader made here runs one text down both routes, as a parsed value and as stored
        // text. If both accept or both refuse, the answer is the parsed value's wording; otherwise
        // the two are joined with a bar. No expected text below holds such a bar, so a
        // disagreement fails its row even where one route said ok.
        return [](const std::string& text) {
            // json::parse throws on malformed text, so each row must be well-formed JSON, however
            // wrong it is as a record.
            auto v = tb::json::from_value<R>(json::parse(text));
            // detail() is the fault without the opening sentence that message() puts before it.
            // From a parsed value it has no position either, so the rows can be compared whole.
            const std::string from_value = v.ok() ? std::string("ok") : v.error().detail();
            auto t = tb::json::from_text<R>(text);
            const std::string from_text = t.ok() ? std::string("ok") : t.error().detail();
            // The stored text is read or refused alike; its own parser words
            // a few refusals its own way and adds the position.
            return (from_text == "ok") == (from_value == "ok") ? from_value : from_value + " | " + from_text;
        };
    };
    // The empty records built here serve only to name their types to the lambda above.
    const auto person = both(ti::Beneficiary{});
    const auto result = both(ti::BeneficiaryCatResult{});
    const auto calculation = both(ti::CatCalculationResult{});
    const auto scenario = both(ti::Scenario{});
    const auto share = both(ti::IntestacyShare{});
    // The seven members a beneficiary cannot do without, left without braces so that a row can add
    // to them. The other three of its ten, residue_pct, specific_legacy and pps_number, are
    // optional.
    const std::string seven =
        R"("id":"b1","full_name":"Niamh","relationship":"daughter","group":"group_a","is_minor":false,"reliefs":[],"relief_answers":{})";
    // Closes the members above into an object. Anything passed in must begin with its own comma,
    // as in ,"residue_pct":"50", and an empty argument gives the smallest beneficiary that reads.
    auto b = [&](const std::string& more) { return "{" + seven + more + "}"; };
    // Eleven values in declaration order. The record's last member, group_parts, is not among
    // them, and the array is still accepted.
    const std::string a_result = R"(["b1","Niamh","group_a",1,0,[],1,1,0,0,0])";
    // The first five of a calculation's six places, without brackets. Closed as it stands it is
    // one short; with "2026.1" added it reads; with a further 1 it is one too many.
    const std::string five = R"(1,0,[],[],true)";
    struct Case {
        std::function<std::string(const std::string&)> read;
        std::string text;
        std::string error;  // "ok": read
    };
    // Arrays fail differently on each side of their size: five values for a calculation give
    // "invalid length 5, expected struct", while seven give "expected fewer elements in array".
    // Optional places count too, so a scenario of three values is refused although the same three
    // members read as an object; the array needs its two nulls. Where several keys are missing,
    // the first declared is named: a result lacking both threshold and cat_due reports threshold.
    // A fault in a nested record comes out in that record's own words.
    const std::vector<Case> cases = {
        {person, b(""), "ok"},
        {person, b(R"(,"residue_pct":50,"specific_legacy":null,"x":1)"), "ok"},
        {person, b(R"(,"residue_pct":"50")"), "invalid type: string \"50\", expected f64"},
        {person, R"({"id":"b1","full_name":"","relationship":"","group":"group_a","is_minor":false,"reliefs":[],"relief_answers":null})",
         "invalid type: null, expected struct ReliefAnswers"},
        {person, R"({"id":"b1","full_name":"","relationship":"","group":"group_a","is_minor":false,"relief_answers":{}})",
         "missing field `reliefs`"},
        {person, R"({"id":"b1","full_name":"","relationship":"","group":"group_a","reliefs":[],"relief_answers":{}})",
         "missing field `is_minor`"},
        {person, R"({"id":"b1","full_name":"","relationship":"","group":"Group A","is_minor":false,"reliefs":[],"relief_answers":{}})",
         "unknown variant `Group A`, expected one of `group_a`, `group_b`, `group_c`"},
        {person, R"({"id":"b1","full_name":"","relationship":"","group":{"group_b":null},"is_minor":false,"reliefs":[],"relief_answers":{}})", "ok"},
        {person, R"({"id":"b1","full_name":"","relationship":"","group":{"group_a":null,"group_b":null},"is_minor":false,"reliefs":[],"relief_answers":{}})",
         "invalid value: map, expected map with a single key"},
        {person, R"(["b1","","","group_a",null,null,false,null,[]])", "invalid length 9, expected struct Beneficiary with 10 elements"},
        {result, a_result, "ok"},
        {result, R"({"beneficiary_id":"b1","beneficiary_name":"N","group":"group_a","gross_benefit":1,"prior_gifts":0,"reliefs":[],"taxable_benefit":1,"threshold_used":0,"effective_rate_pct":0})",
         "missing field `threshold`"},
        {result, R"(["b1","Niamh","group_a",1,"0",[],1,1,0,0,0])", "invalid type: string \"0\", expected f64"},
        {calculation, R"({"gross_estate":1,"total_cat":0,"beneficiary_results":[["b1","Niamh","group_d",1,0,[],1,1,0,0,0]],"warnings":[],"can_export":true,"rules_version":"2026.1"})",
         "unknown variant `group_d`, expected one of `group_a`, `group_b`, `group_c`"},
        {calculation, "[" + five + R"(,"2026.1"])", "ok"},
        {calculation, "[" + five + "]", "invalid length 5, expected struct CatCalculationResult with 6 elements"},
        {calculation, "[" + five + R"(,"2026.1",1])", "invalid length 7, expected fewer elements in array"},
        {calculation, R"({"gross_estate":1,"total_cat":0,"beneficiary_results":[],"warnings":[5],"can_export":true,"rules_version":"2026.1"})",
         "invalid type: integer `5`, expected struct CalculationWarning"},
        {calculation, R"({"gross_estate":1,"total_cat":0,"beneficiary_results":[],"warnings":[["info","x","m"]],"can_export":true,"rules_version":"2026.1"})",
         "invalid length 3, expected struct CalculationWarning with 4 elements"},
        {calculation, R"({"gross_estate":1,"total_cat":0,"beneficiary_results":[],"warnings":[["fatal","x","m","p"]],"can_export":true,"rules_version":"2026.1"})",
         "unknown variant `fatal`, expected one of `info`, `warning`, `error`"},
        {scenario, R"({"id":"s","name":"Primary","is_primary":true})", "ok"},
        {scenario, R"({"id":"s","name":"Primary","is_primary":true,"notes":null,"result":null})", "ok"},
        {scenario, R"(["s","Primary",true,null])", "invalid length 4, expected struct Scenario with 5 elements"},
        {scenario, R"({"id":"s","name":"Primary","is_primary":true,"result":[1,0,[],[],true]})",
         "invalid length 5, expected struct CatCalculationResult with 6 elements"},
        {scenario, R"(["s","Primary",true,null,null])", "ok"},
        {scenario, R"(["s","Primary",true])", "invalid length 3, expected struct Scenario with 5 elements"},
        {scenario, R"(["s","Primary",true,null,null,null])", "invalid length 6, expected fewer elements in array"},
        // A result is null, a record or refused: nothing else stands for "none".
        {scenario, std::string(R"({"id":"s","name":"Primary","is_primary":true,"result":)") + " \n\t null }", "ok"},
        {scenario, R"({"id":"s","name":"Primary","is_primary":true,"result":0})",
         "invalid type: integer `0`, expected struct CatCalculationResult"},
        {scenario, R"({"id":"s","name":"Primary","is_primary":true,"result":"none"})",
         "invalid type: string \"none\", expected struct CatCalculationResult"},
        {scenario, R"({"id":"s","name":"Primary","is_primary":true,"result":false})",
         "invalid type: boolean `false`, expected struct CatCalculationResult"},
        {calculation, R"({"gross_estate":1,"total_cat":0,"beneficiary_results":[],"warnings":[["info","x","m","p","r"]],"can_export":true,"rules_version":"2026.1"})",
         "invalid length 5, expected fewer elements in array"},
        {calculation, R"({"gross_estate":1,"total_cat":0,"beneficiary_results":[],"warnings":[{"severity":{"error":null},"code":"x","message":"m","plain_language":"p"}],"can_export":false,"rules_version":"2026.1"})",
         "ok"},
        {result, R"(["b1","Niamh","group_a",1,0,[["agricultural","Agricultural relief",1]],1,1,0,0,0])", "ok"},
        {result, R"(["b1","Niamh","group_a",1,0,[["agricultural","Agricultural relief"]],1,1,0,0,0])",
         "invalid length 2, expected struct ReliefAdjustment with 3 elements"},
        {result, R"(["b1","Niamh","group_a",1,0,[{"relief_id":"agricultural","description":"Agricultural relief"}],1,1,0,0,0])",
         "missing field `amount_reduced`"},
        {calculation, R"({"gross_estate":1,"total_cat":0,"beneficiary_results":[],"warnings":[],"can_export":true})",
         "missing field `rules_version`"},
        {calculation, R"({"total_cat":0,"beneficiary_results":[],"can_export":true,"rules_version":"2026.1"})",
         "missing field `gross_estate`"},
        {calculation, R"({"gross_estate":1,"total_cat":0,"beneficiary_results":[],"warnings":[],"can_export":"true","rules_version":"2026.1"})",
         "invalid type: string \"true\", expected a boolean"},
        {share, R"({"beneficiary_label":"Spouse","share_pct":33})", "ok"},
        {share, R"({"beneficiary_label":"Spouse","share_percent":33})", "missing field `share_pct`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compared in full, which also proves that the stored text was read or refused just as the
        // parsed value was.
        EXPECT_EQ(c.read(c.text), c.error);
    }

    // The smallest beneficiary is read and then written, to show what the reader fills in for the
    // members that were left out.
    auto plain = tb::json::from_text<ti::Beneficiary>(b(""));
    ASSERT_TRUE(plain.ok());
    // The three absent members come back as null in their declared places, residue_pct before
    // is_minor, and not at the end. The relief answers are written by their own to_text, so this
    // expectation holds whichever members that record has.
    EXPECT_EQ(tb::json::to_text(*plain),
              R"({"id":"b1","full_name":"Niamh","relationship":"daughter","group":"group_a","residue_pct":null,)"
              R"("specific_legacy":null,"is_minor":false,"pps_number":null,"reliefs":[],"relief_answers":)" +
                  tb::json::to_text(ti::ReliefAnswers{}) + "}");
    // The same conversion of a whole number to a real, this time from a parsed value instead of
    // stored text.
    auto half = tb::json::from_value<ti::Beneficiary>(json::parse(b(R"(,"residue_pct":50)")));
    ASSERT_TRUE(half.ok());
    EXPECT_EQ(half->residue_pct, 50.0);
    // Swaps the group's name for the one-key object. The 9 is the length of "group_a" with both
    // its quotes. Each call of b("") builds a new but identical string, so the place found in one
    // is valid in the other.
    auto b_group = tb::json::from_text<ti::Beneficiary>(b("").replace(b("").find("\"group_a\""), 9, R"({"group_b":null})"));
    ASSERT_TRUE(b_group.ok()) << b_group.error().detail();
    EXPECT_EQ(b_group->group, ti::RelationshipGroup::group_b);
    // The whole number 33 must be kept as the percentage 33.0, not turned into a fraction, and
    // notes stays without a value.
    auto third = tb::json::from_text<ti::IntestacyShare>(R"({"beneficiary_label":"Spouse","share_pct":33})");
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(third->share_pct, 33.0);
    EXPECT_FALSE(third->notes.has_value());

    // Two warnings of one kind come back as they were given.
    const std::string twice =
        R"({"gross_estate":1.0,"total_cat":0.0,"beneficiary_results":[],"warnings":[)"
        R"({"severity":"warning","code":"minor","message":"A","plain_language":"a"},)"
        R"({"severity":"warning","code":"minor","message":"B","plain_language":"b"}],"can_export":true,"rules_version":"2026.1"})";
    auto kept = tb::json::from_text<ti::CatCalculationResult>(twice);
    ASSERT_TRUE(kept.ok());
    // Compared byte for byte, so the two warnings with the code minor are neither merged nor
    // reordered. The input spells its figures 1.0 and 0.0 because that is how to_text writes
    // reals; a plain 1 would read just as well but come back different.
    EXPECT_EQ(tb::json::to_text(*kept), twice);

    // Every member written, in declaration order, an absent one as null, a
    // whole number as a real and an empty list as [], from either form alike.
    const std::string three_keys = R"({"id":"s","name":"Primary","is_primary":true})";
    // One scenario in both its forms: the keys may leave out notes and result, while the array has
    // to hold a null in each of their places.
    auto by_keys = tb::json::from_text<ti::Scenario>(three_keys);
    auto by_place = tb::json::from_text<ti::Scenario>(R"(["s","Primary",true,null,null])");
    // Both must have read before either is dereferenced below.
    ASSERT_TRUE(by_keys.ok() && by_place.ok());
    // Once read, nothing may tell which form the record came from, so writing one of them is
    // enough to check both.
    EXPECT_EQ(*by_keys, *by_place);
    EXPECT_EQ(tb::json::to_text(*by_keys), R"({"id":"s","name":"Primary","is_primary":true,"notes":null,"result":null})");
    // Reads the eleven values used in the table above, now to see which member each place fills.
    auto figures = tb::json::from_text<ti::BeneficiaryCatResult>(a_result);
    ASSERT_TRUE(figures.ok());
    // The figures 1 and 0 come back as 1.0 and 0.0, and group_parts, which the array never gave,
    // is written as an empty list instead of null.
    EXPECT_EQ(tb::json::to_text(*figures),
              R"({"beneficiary_id":"b1","beneficiary_name":"Niamh","group":"group_a","gross_benefit":1.0,)"
              R"("prior_gifts":0.0,"reliefs":[],"taxable_benefit":1.0,"threshold":1.0,"threshold_used":0.0,)"
              R"("cat_due":0.0,"effective_rate_pct":0.0,"group_parts":[]})");

    // A warning's link to Revenue's page is no member of this record: read
    // past, and gone when written back.
    auto linked = tb::json::from_text<ti::CalculationWarning>(
        R"({"severity":"info","code":"c","message":"m","plain_language":"p","revenue_ref":"https://www.revenue.ie/"})");
    // An unknown key does not cause a refusal, but the record has nowhere to keep it, so reading
    // and then writing a stored warning loses it.
    ASSERT_TRUE(linked.ok());
    EXPECT_EQ(tb::json::to_text(*linked), R"({"severity":"info","code":"c","message":"m","plain_language":"p"})");
    // A parsed value cannot hold a key twice; the stored text can, and is refused.
    auto twice_coded = tb::json::from_text<ti::CalculationWarning>(
        R"({"severity":"info","code":"a","code":"b","message":"m","plain_language":"p"})");
    ASSERT_FALSE(twice_coded.ok());
    // Column 36 is the closing quote of the second "code": the text up to the first one's value
    // fills 29 columns, the comma is the 30th, and the six characters of the key end at 36. The
    // repeat is thus refused at the key, before its value is read.
    EXPECT_EQ(twice_coded.error().detail(), "duplicate field `code` at line 1 column 36");
}

// The separation and will documents' own five-member intestacy line, an
// estimate that may be none, and an asset list whose elements each take
// either form: read from text and written back whole, or refused by name.
TEST(EstateRecords, TheDraftsIntestacyLineAnOptionalEstimateAndAMixedAssetListReadByTheirRules) {
    using tb::drafting::AssetEntry;
    using tb::drafting::CatEstimate;
    using tb::drafting::IntestacyShare;
    // Wraps a reader so that one string shows either outcome: the record written out again, or the
    // full refusal. Checking the written form covers the members that were filled in or dropped,
    // which a bare ok would hide.
    auto round = [](auto read) {
        return [read](const std::string& text) {
            auto r = read(text);
            return r.ok() ? tb::json::to_text(r.value()) : r.error().message();
        };
    };
    // Each reader is a small lambda because from_text has to be told its type. Here IntestacyShare
    // is the drafting record with five members.
    const auto share = round([](const std::string& t) { return tb::json::from_text<IntestacyShare>(t); });
    // With the optional type the text null is a valid reading and is written back as null. Any
    // other text must be a whole estimate, so the string "none" is refused.
    const auto estimate = round([](const std::string& t) { return tb::json::from_text<std::optional<CatEstimate>>(t); });
    // Each element chooses its own form, object or array, and all are written back as objects. One
    // bad element refuses the whole list.
    const auto assets = round([](const std::string& t) { return tb::json::from_text<std::vector<AssetEntry>>(t); });
    const auto gift = round([](const std::string& t) { return tb::json::from_text<tb::drafting::LifetimeGift>(t); });
    // The first three members with the brace left open and a comma at the end. It begins both the
    // input and the expected output of several rows, so those differ only in what follows.
    const std::string spouse = R"({"beneficiary_label":"Spouse","relationship":"spouse","share_fraction":"1/2",)";
    // In the first row "share_percent":50 goes in, and "share_percent":50.0,"notes":null comes
    // out. Unknown keys such as basis are skipped with all that is nested in them and are missing
    // from the written form.
    struct Case {
        std::function<std::string(const std::string&)> read;
        std::string text;
        std::string want;  // a written form, or the fault the refusal carries
    } cases[] = {
        {share, spouse + R"("share_percent":50})", spouse + R"("share_percent":50.0,"notes":null})"},
        {share, spouse + R"("share_percent":"50"})", "invalid type: string \"50\", expected f64"},
        {share, R"({"beneficiary_label":"Spouse","relationship":"spouse","share_fraction":0.5,"share_percent":50})",
         "invalid type: floating point `0.5`, expected a string"},
        {share, R"(["Spouse","spouse","1/2",50])", "invalid length 4, expected struct IntestacyShare with 5 elements"},
        {share, spouse + R"("share_percent":50.0,"basis":{"act":[1965,{"s":67}]},"notes":"s.67"})",
         spouse + R"("share_percent":50.0,"notes":"s.67"})"},
        {share, R"({"beneficiary_label":"Spouse","relationship":"spouse","share_percent":50})",
         "missing field `share_fraction`"},
        {estimate, "null", "null"},
        // Without its notes, and with a key it does not know, the estimate
        // reads and is written with every key, the notes null.
        {estimate, R"({"estimated_estate_value":500000,"estimated_taxable_gifts":0,"estimated_cat_liability":1.5,)"
                   R"("small_gift_exemption_used":3000,"source":"simplified_estimator","currency":["EUR",{"x":null}]})",
         R"({"estimated_estate_value":500000.0,"estimated_taxable_gifts":0.0,"estimated_cat_liability":1.5,)"
         R"("small_gift_exemption_used":3000.0,"source":"simplified_estimator","notes":null,"beneficiary_estimates":[]})"},
        {estimate, R"("none")", "invalid type: string \"none\", expected struct CatEstimate"},
        {estimate, R"({"estimated_estate_value":1,"estimated_taxable_gifts":0,"estimated_cat_liability":0,"small_gift_exemption_used":0,"source":null})",
         "invalid type: null, expected a string"},
        {assets, R"([{"id":"a1","description":"Family home","asset_type":"property","currency":"EUR"},["a2","Car","vehicle",9000,null,null]])",
         R"([{"id":"a1","description":"Family home","asset_type":"property","estimated_value":null,"ownership":null,"notes":null},)"
         R"({"id":"a2","description":"Car","asset_type":"vehicle","estimated_value":9000.0,"ownership":null,"notes":null}])"},
        {assets, R"([["a1","Family home",null,350000,null,null]])", "invalid type: null, expected a string"},
        // Stored text says a value too many where it stands.
        {assets, R"([["a1","Family home","property",350000,null,null,null]])", "trailing characters"},
        {assets, R"([{"id":"a1","description":"Family home","estimated_value":350000}])", "missing field `asset_type`"},
        {assets, R"([{"id":"a1","description":"Family home","asset_type":"property"},"Car"])",
         "invalid type: string \"Car\", expected struct AssetEntry"},
        {gift, R"({"id":"g","recipient_name":"Niamh","gift_date":null,"amount":null,"uses_small_gift_exemption":false})",
         R"({"id":"g","recipient_name":"Niamh","gift_date":null,"amount":null,"description":null,"uses_small_gift_exemption":false,"notes":null})"},
        {gift, R"({"id":"g","recipient_name":"Niamh","gift_date":"2024-01-01","amount":3000,"description":"","notes":""})",
         "missing field `uses_small_gift_exemption`"},
        {gift, R"({"id":"g","recipient_name":"Niamh","uses_small_gift_exemption":"true"})",
         "invalid type: string \"true\", expected a boolean"},
        {gift, R"(["g","Niamh",null,null,null,false])", "invalid length 6, expected struct LifetimeGift with 7 elements"},
    };
    for (const auto& c : cases) {
        const std::string got = c.read(c.text);
        // The first character tells the two kinds of expectation apart: a written record or list
        // starts with a brace or a square bracket, and an absent estimate is exactly null. Every
        // fault starts with a word, so a new row needs no flag of its own, but a fault text must
        // never begin with a bracket.
        if (c.want.starts_with("{") || c.want.starts_with("[") || c.want == "null")
            EXPECT_EQ(got, c.want) << c.text;
        else
            EXPECT_EQ(got.rfind("A saved record could not be read: " + c.want + " at line 1 column ", 0), 0u)
                << c.text << ": " << got;
    }
}

// The estate's six closed sets of names: each name written as a bare JSON
// string and read back from the stored text and from a command's value, the
// one-member object with null read as its name, and any other text refused
// with every name of the set listed in its declared order. No trimming, no
// case folding: only the name's own bytes match (an escaped letter is still
// that letter).
template <class E>
void check_names(const std::vector<std::string>& names, const std::string& expected) {
    // One function serves all six sets, so the list of names is added to a failure to show which
    // set it came from.
    SCOPED_TRACE(expected);
    const auto& meta = tb::json::enum_meta<E>();
    // Guards the loop below, which casts each index to E. With unequal counts it could make a
    // value that the set does not declare, or leave a declared one untested. A failure here leaves
    // only this function, so the other sets are still checked.
    ASSERT_EQ(meta.count, names.size());
    // A successful read is marked with an equals sign, so that a written name can never be
    // mistaken for the words of a refusal.
    auto text_read = [](const std::string& t) {
        auto r = tb::json::from_text<E>(t);
        return r.ok() ? "=" + tb::json::to_text(r.value()) : r.error().detail();
    };
    // The same for a command's value. Its refusals carry no position and can be compared whole,
    // while those from stored text are compared by their beginning.
    auto value_read = [](const nlohmann::json& v) {
        auto r = tb::json::from_value<E>(v);
        return r.ok() ? "=" + tb::json::to_text(r.value()) : r.error().detail();
    };
    // The names must be given in the declared order, because a name's index is taken as the value
    // of its enumerator.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string quoted = "\"" + names[i] + "\"";
        EXPECT_EQ(tb::json::to_text(static_cast<E>(i)), quoted);
        EXPECT_EQ(text_read(quoted), "=" + quoted);
        // Spaces around the object and before the colon are part of JSON, not of the name, so they
        // must not matter. Spaces inside the quotes do, as shown below.
        EXPECT_EQ(text_read(" {\"" + names[i] + "\" : null} "), "=" + quoted);
        EXPECT_EQ(value_read(names[i]), "=" + quoted);
        EXPECT_EQ(value_read(nlohmann::json::object({{names[i], nullptr}})), "=" + quoted);
        std::string escaped = names[i];
        escaped.replace(0, 1, "\\u00" + std::string(1, "0123456789abcdef"[names[i][0] >> 4]) +
                                  std::string(1, "0123456789abcdef"[names[i][0] & 15]));
        EXPECT_EQ(text_read("\"" + escaped + "\""), "=" + quoted) << escaped;
    }
    const std::string first = names[0];
    std::string upper = first;
    // Raises the first letter by plain arithmetic, quick becoming Quick. This holds only for names
    // that begin with a small letter a to z, as all those passed in do.
    upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    for (const std::string& other : {upper, " " + first, first + " ", std::string()}) {
        // The refusal repeats the text exactly as it came, with any spaces, so the reader can be
        // seen not to have trimmed it before looking it up.
        const std::string unknown = "unknown variant `" + other + "`, expected " + expected;
        EXPECT_EQ(value_read(other), unknown);
        EXPECT_EQ(text_read("\"" + other + "\"").rfind(unknown + " at line 1 column ", 0), 0u) << other;
    }
    EXPECT_EQ(value_read(nullptr), "invalid type: null, expected string or map");
    EXPECT_EQ(value_read(false), "invalid type: boolean `false`, expected string or map");
    EXPECT_EQ(value_read(nlohmann::json::object()), "invalid value: map, expected map with a single key");
    // Two keys are refused even though both are names of the set and both hold null. The set
    // therefore needs at least two names for this line to work.
    EXPECT_EQ(value_read(nlohmann::json::object({{names[0], nullptr}, {names[1], nullptr}})),
              "invalid value: map, expected map with a single key");
    // The object form stands for a name without content, so a right name holding anything but null
    // is refused.
    EXPECT_EQ(value_read(nlohmann::json::object({{first, 0}})), "invalid type: integer `0`, expected unit");
    // Stored text has its own wording here: a null, a number, a boolean or an array is just
    // "expected value", where the parsed value names the type it found. That is why the two routes
    // are checked apart.
    for (const char* refused : {"null", "1", "true", "[]"})
        EXPECT_EQ(text_read(refused).rfind("expected value at line 1 column ", 0), 0u) << refused;
    // Only the refusal is checked for these texts, not its words, so a change in how the text
    // parser phrases them will not fail here.
    for (const std::string& refused : {std::string("{}"), "{\"" + first + "\":0}", "{\"" + first + "\":{}}",
                                       "{\"" + first + "\":null,\"" + names[1] + "\":null}", std::string()})
        EXPECT_FALSE(tb::json::from_text<E>(refused).ok()) << refused;
}

// Adding, removing or reordering a name in one of these sets has to be matched here, since the
// count, the order and the wording of the refusal are all compared.
TEST(EstateRecords, TheSixSetsOfNamesReadAndWriteByTheirOwnNamesAlone) {
    namespace ti = tb::inheritance;
    // The refusal's list changes with the size of the set: two names are joined by "or", while
    // three or more are introduced by "one of" and separated by commas.
    check_names<ti::EstateMode>({"quick", "full"}, "`quick` or `full`");
    check_names<ti::EstateType>({"testate", "intestate", "lifetime_gifts_only"},
                                "one of `testate`, `intestate`, `lifetime_gifts_only`");
    check_names<ti::ReliefCode>({"agricultural", "business", "dwelling_house", "small_gift", "surviving_spouse", "other"},
                                "one of `agricultural`, `business`, `dwelling_house`, `small_gift`, `surviving_spouse`, `other`");
    check_names<ti::WarningSeverity>({"info", "warning", "error"}, "one of `info`, `warning`, `error`");
    check_names<ti::AssetType>({"property", "cash", "shares", "business", "agricultural", "foreign", "other"},
                               "one of `property`, `cash`, `shares`, `business`, `agricultural`, `foreign`, `other`");
    check_names<ti::RelationshipGroup>({"group_a", "group_b", "group_c"}, "one of `group_a`, `group_b`, `group_c`");

    // A claimed relief may repeat; the list keeps its order and is written back as read.
    auto reliefs = tb::json::from_text<std::vector<ti::ReliefCode>>(R"(["business", {"small_gift":null}, "business"])");
    ASSERT_TRUE(reliefs.ok()) << reliefs.error().detail();
    // The object form in the middle comes back as a plain string and the spaces after the commas
    // are gone, yet business stays both first and last. The list is not treated as a set.
    EXPECT_EQ(tb::json::to_text(reliefs.value()), R"(["business","small_gift","business"])");
    EXPECT_EQ(tb::json::to_text(tb::json::from_text<std::vector<ti::ReliefCode>>("[]").value()), "[]");
}

}  // namespace
}  // namespace tbtest
