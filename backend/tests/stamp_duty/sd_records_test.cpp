// The stamp duty records' JSON forms where they differ from the generic
// rules: stored key order, the array forms and their lengths, strict
// enumeration names, 32-bit counts, times moved to UTC.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "modules/stamp_duty/records/answers.hpp"
#include "modules/stamp_duty/records/detail.hpp"
#include "modules/stamp_duty/records/settings.hpp"

namespace {

using namespace tb::stamp_duty;
using tb::json::from_text;
using tb::json::to_text;

// The start of a reader's message, as long as the start expected.
std::string head(const std::string& message, std::string_view expected) { return message.substr(0, expected.size()); }

// Reduces a reading to one string, "read" on success or the error's detail otherwise, so accepted
// and refused texts can stand in the same comparison. The value itself is dropped; tests that need
// it call from_text directly.
template <class T>
std::string read_error(std::string_view text) {
    auto r = from_text<T>(text);
    return r.ok() ? "read" : r.error().detail();
}

// The input the calculator starts from, every key it sends.
const std::string kStartingInput =
    R"({"property_class":"residential","consideration":0,"is_gift":false,"dwelling_count_this":1,)"
    R"("dwellings_12_month_total":1,"apartment_count":0,"reliefs":[],"relief_answers":{}})";

// Each key of an input but the two optional amounts (and the new-home pair,
// which reads as no new home) is refused by name when missing, in a stored
// text as in a command's argument; the array form needs an element per key.
TEST(StampDutyRecords, EveryCalculationInputKeyIsRequiredByName) {
    // The parsed object is the master copy. Its dump() sorts keys by name, so the texts made from
    // it do not follow the record's order; the object form is read by name, so this does not
    // matter.
    const nlohmann::json start = nlohmann::json::parse(kStartingInput);
    // The whole input has to read first. Otherwise a "missing field" message below could come from
    // a key that the starting text already lacked.
    ASSERT_EQ(read_error<CalculationInput>(kStartingInput), "read");
    for (const auto& [key, value] : start.items()) {
        // A fresh copy for each key keeps exactly one key missing at a time, so the message has
        // one possible name to give.
        nlohmann::json without = start;
        without.erase(key);
        const std::string expected = "missing field `" + key + "`";
        // The text reader adds where it stopped after the field's name, and that column changes
        // with the key left out, so only the start is compared.
        EXPECT_EQ(head(read_error<CalculationInput>(without.dump()), expected), expected) << key;
        auto from_value = tb::json::from_value<CalculationInput>(without);
        // An already parsed value has no line or column, so here the message must equal the
        // expected text in full, with nothing after it.
        EXPECT_EQ(from_value.ok() ? "read" : from_value.error().detail(), expected) << key;
    }
    // The starting input leaves these two amounts out and reads; here they are present as null and
    // must read as well. Absent and null are both accepted for them.
    nlohmann::json null_amounts = start;
    null_amounts["market_value"] = nullptr;
    null_amounts["residential_portion_pct"] = nullptr;
    EXPECT_EQ(read_error<CalculationInput>(null_amounts.dump()), "read");
    // The ten values follow the written key order: class, consideration, market value, gift flag,
    // residential portion, the three counts, reliefs, answers. The two nulls hold the places of
    // the optional amounts, which cannot be skipped in an array. The new-home pair has no place
    // among the ten.
    const std::string ten = R"(["residential",0,null,false,null,1,1,0,[],{}])";
    EXPECT_EQ(read_error<CalculationInput>(ten), "read");
    // The last element, the relief answers, is dropped. The message gives the number found, 9, and
    // the number wanted, 10.
    EXPECT_EQ(head(read_error<CalculationInput>(R"(["residential",0,null,false,null,1,1,0,[]])"),
                   "invalid length 9, expected struct CalculationInput with 10 elements"),
              "invalid length 9, expected struct CalculationInput with 10 elements");
    // The same nine elements taken from a parsed value give the same message without a position,
    // so it is compared whole.
    auto nine = tb::json::from_value<CalculationInput>(nlohmann::json::parse(R"(["residential",0,null,false,null,1,1,0,[]])"));
    EXPECT_EQ(nine.ok() ? "read" : nine.error().detail(), "invalid length 9, expected struct CalculationInput with 10 elements");
}

// Reads a document with its keys shuffled and writes it back, so the result shows the record's own
// order and not the order of the input.
TEST(StampDutyRecords, TheStoredDocumentKeepsItsKeyOrderAndNulls) {
    // The text mixes several cases: 10:00 at +01:00 must become 09:00Z, and half a second must
    // come out as .500. The unknown keys "colour" and "version" are dropped, and a reminder of -1
    // days is kept as it is.
    auto d = from_text<StampDutyDetail>(
        R"({"updated_at":"2026-01-05T10:00:00+01:00","created_at":"2026-01-05T10:00:00.5Z","scenarios":[],
            "properties":[{"id":"p","address":"1 Main St"}],"parties":[{"id":"x","role":"transferee","full_name":"Ann",
            "colour":"red"}],"meta":{"reminder_enabled":true,"reminder_days_before":-1,"simple_view":false,
            "execution_date":""},"matter_id":"m1","schema_version":1,"version":9})");
    ASSERT_TRUE(d.ok()) << d.error().message();
    // An empty execution_date stays an empty string while the absent instrument_date becomes null,
    // so the two remain distinct. Optional keys left out of the input, such as county, are written
    // as null and not omitted.
    EXPECT_EQ(to_text(d.value()),
              R"({"schema_version":1,"matter_id":"m1","meta":{"instrument_date":null,"execution_date":"",)"
              R"("reminder_enabled":true,"reminder_days_before":-1,"notes":null,"simple_view":false},)"
              R"("parties":[{"id":"x","role":"transferee","full_name":"Ann","pps_number":null,"address":null,)"
              R"("relationship":null}],"properties":[{"id":"p","address":"1 Main St","county":null,"eircode":null,)"
              R"("folio_number":null}],"scenarios":[],"created_at":"2026-01-05T10:00:00.500Z",)"
              R"("updated_at":"2026-01-05T09:00:00Z"})");
}

TEST(StampDutyRecords, ReadingFaults) {
    // Column 28 is the closing quote of the second "matter_id": the first pair and its comma fill
    // columns 2 to 17, and the repeated key 18 to 28. The fault is raised at the key, before its
    // value is read and before missing keys are looked for.
    EXPECT_EQ(read_error<StampDutyDetail>(R"({"matter_id":"a","matter_id":"b"})"),
              "duplicate field `matter_id` at line 1 column 28");
    // The 49 characters end with the space after "i32", so the check also shows that more text,
    // the position, follows. The wrong type is reported although other keys are missing, because
    // values are read before absent keys are counted.
    EXPECT_EQ(read_error<StampDutyDetail>(R"({"matter_id":"a","schema_version":1.0})").substr(0, 49),
              "invalid type: floating point `1.0`, expected i32 ");
    // 2147483648 is one more than the largest signed 32-bit number, 2147483647.
    EXPECT_NE(read_error<StampDutyDetail>(R"({"matter_id":"a","schema_version":2147483648})").find("i32"),
              std::string::npos);
    EXPECT_NE(read_error<StampDutyDetail>(R"({"matter_id":"a","created_at":"2026-01-05T10:00:00"})").find("line 1"),
              std::string::npos);
    EXPECT_NE(read_error<PropertyInfo>(R"({"id":"p"})").find("missing field `address`"), std::string::npos);
    EXPECT_NE(read_error<CalculationWarning>(R"({"severity":"Amber","code":"c","message":"m","plain_language":"p"})")
                  .find("unknown variant `Amber`, expected one of `info`, `amber`, `red`"),
              std::string::npos);
    // The array form needs its fifth place even though revenue_ref is optional: four elements are
    // refused, and the same four with a closing null are read. In the object form the key may
    // simply be left out.
    EXPECT_NE(read_error<CalculationWarning>(R"(["info","c","m","p"])").find("invalid length 4"), std::string::npos);
    EXPECT_EQ(read_error<CalculationWarning>(R"(["info","c","m","p",null])"), "read");
    // The ninth element is the rules version, so the missing tenth is taxable_base. The base
    // description comes on top of these ten and is not counted.
    EXPECT_NE(read_error<CalculationResult>("[0,0,0,[],[],[],null,null,\"2026.2\"]")
                  .find("invalid length 9, expected struct CalculationResult with 10 elements"),
              std::string::npos);
    EXPECT_NE(read_error<ReliefAdjustment>(R"({"relief_id":"partition","description":"d"})")
                  .find("missing field `amount_saved`"),
              std::string::npos);
    // A whole value is not enough for an integer field: 10.0 is refused because it is written as a
    // real number.
    EXPECT_NE(read_error<ReliefAnswers>(R"({"lease_years":10.0})").find("expected i32"), std::string::npos);
    // Eighteen elements, so the array runs past the first fourteen answers and stops before the
    // last ones. By position, 66 is the transferor's age (fifteenth) and 30000 the young farmer
    // aid received (seventeenth).
    EXPECT_EQ(read_error<ReliefAnswers>("[null,null,null,null,null,null,null,250000,10,null,null,null,null,null,66,null,30000,true]"),
              "read");
    // The fourteen answers in their array form read, the later ones
    // unanswered; fewer are refused naming those fourteen.
    auto fourteen = from_text<ReliefAnswers>("[null,null,null,null,null,null,true,250000,10,null,null,null,null,false]");
    // The values sit at places seven, eight, nine and fourteen, so the checks below would catch a
    // shift in the field order: true must land in teagasc_certificate, 10 in lease_years and false
    // in deed_of_assurance.
    ASSERT_TRUE(fourteen.ok()) << fourteen.error().message();
    EXPECT_EQ(fourteen.value().teagasc_certificate, true);
    EXPECT_EQ(fourteen.value().lease_years, 10);
    EXPECT_EQ(fourteen.value().deed_of_assurance, false);
    // The fifteenth answer lies past the end of the array and must be empty, not zero.
    EXPECT_FALSE(fourteen.value().transferor_age.has_value());
    EXPECT_EQ(head(read_error<ReliefAnswers>("[null,null,null,null,null,null,null,null,null,null,null,null,null]"),
                   "invalid length 13, expected struct ReliefAnswers with 14 elements"),
              "invalid length 13, expected struct ReliefAnswers with 14 elements");
    EXPECT_EQ(head(read_error<ReliefAdjustment>(R"(["partition","d"])"),
                   "invalid length 2, expected struct ReliefAdjustment with 3 elements"),
              "invalid length 2, expected struct ReliefAdjustment with 3 elements");
    EXPECT_EQ(read_error<ReliefAdjustment>(R"(["partition","d",1])"), "read");
    // A saving of zero is a value and reads, unlike a missing amount_saved, which is refused
    // above. The integer 0 is written back as the real 0.0.
    auto nothing_saved = from_text<ReliefAdjustment>(R"({"relief_id":"partition","description":"d","amount_saved":0})");
    ASSERT_TRUE(nothing_saved.ok()) << nothing_saved.error().message();
    EXPECT_EQ(to_text(nothing_saved.value()), R"({"relief_id":"partition","description":"d","amount_saved":0.0})");
    // Five values leave out the duty amount. The null for the open upper limit counts as an
    // element, so it is not what makes the array short.
    EXPECT_EQ(head(read_error<DutyBand>(R"(["Over",0,null,6,1])"), "invalid length 5, expected struct DutyBand with 6 elements"),
              "invalid length 5, expected struct DutyBand with 6 elements");
    EXPECT_EQ(head(read_error<Scenario>(R"(["s","n",true])"), "invalid length 3, expected struct Scenario with 5 elements"),
              "invalid length 3, expected struct Scenario with 5 elements");
    EXPECT_NE(read_error<ReliefAnswers>(R"({"transferor_age":66.5})").find("expected i32"), std::string::npos);
    // A fault inside the nested input becomes the scenario's own fault. The class is there, so the
    // next key in the input's order, consideration, is the one named.
    EXPECT_NE(read_error<Scenario>(R"({"id":"s","name":"n","is_primary":true,"input":{"property_class":"residential"}})")
                  .find("missing field `consideration`"),
              std::string::npos);
}

// A stored document missing a key is refused by that key's name, and an
// array form must have exactly one element per key; nothing is filled in.
TEST(StampDutyRecords, EveryKeyIsRequiredAndEachArrayFormHasOneElementPerKey) {
    const std::string meta =
        R"({"instrument_date":null,"execution_date":null,"reminder_enabled":true,"reminder_days_before":7,)"
        R"("notes":null,"simple_view":false})";
    // The scenario wraps the full starting input, so the document below has a complete nested
    // record and any "missing field" message comes from the document's own level.
    const std::string scenario = R"({"id":"s","name":"Standard","is_primary":true,"input":)" + kStartingInput +
                                 R"(,"result":null})";
    // A vector of pairs and not a JSON object, because the order matters: array_of takes the
    // values by position, so they must stand in the record's order. A JSON object would sort them
    // by key.
    const std::vector<std::pair<std::string, std::string>> document = {
        {"schema_version", "1"},   {"matter_id", R"("m1")"},      {"meta", meta},
        {"parties", "[]"},         {"properties", "[]"},          {"scenarios", "[" + scenario + "]"},
        {"created_at", R"("2026-01-05T10:00:00Z")"}, {"updated_at", R"("2026-01-05T10:00:00Z")"}};
    // Joins the pairs into an object text, skipping one key. An empty name matches no key and
    // gives the whole document. The comma depends on the text already being longer than its
    // opening brace, so leaving out the first key does not leave a stray comma.
    auto object_without = [&](const std::string& left_out) {
        std::string out = "{";
        for (const auto& [k, v] : document)
            if (k != left_out) out += (out.size() > 1 ? "," : "") + ("\"" + k + "\":" + v);
        return out + "}";
    };
    // Gives the first n values as an array, with null for places past the eighth. Asking for 7
    // cuts off updated_at, and asking for 9 adds one null too many.
    auto array_of = [&](std::size_t n) {
        std::string out = "[";
        for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + (i < document.size() ? document[i].second : "null");
        return out + "]";
    };
    // Both full forms must read before anything is taken away, or the refusals that follow would
    // prove nothing about the key left out.
    ASSERT_EQ(read_error<StampDutyDetail>(object_without("")), "read");
    ASSERT_EQ(read_error<StampDutyDetail>(array_of(8)), "read");
    // rfind with position 0 can match only at the start of the message, so a result of 0 means
    // that the message begins with this text. "read" would give npos and fail.
    for (const auto& [key, value] : document)
        EXPECT_EQ(read_error<StampDutyDetail>(object_without(key)).rfind("missing field `" + key + "` at line 1", 0), 0u)
            << key;

    // Each reader's answer for a text: "read", or the start of its message.
    struct Case {
        // The reading is held as a function and runs in the loop at the end, which lets readers
        // for different record types share one table.
        std::function<std::string()> read;
        // Its length decides how much of the message is compared, so a longer text here makes the
        // check stricter.
        std::string error_start;
    };
    // The inner function keeps a view and not a copy, so the text must still exist when the loop
    // runs. The string literals passed to these helpers do.
    auto meta_read = [](std::string_view t) { return [t] { return read_error<StampDutyMatterMeta>(t); }; };
    auto property_read = [](std::string_view t) { return [t] { return read_error<PropertyInfo>(t); }; };
    auto party_read = [](std::string_view t) { return [t] { return read_error<Party>(t); }; };
    auto settings_read = [](std::string_view t) { return [t] { return read_error<StampDutySettings>(t); }; };
    auto answers_read = [](std::string_view t) { return [t] { return read_error<ReliefAnswers>(t); }; };
    auto warning_read = [](std::string_view t) { return [t] { return read_error<CalculationWarning>(t); }; };
    // Takes and keeps a std::string, unlike the helpers above, because class_input and counted
    // return temporaries. A view of one would dangle by the time the loop calls the function.
    auto input_read = [](std::string t) { return [t] { return read_error<CalculationInput>(t); }; };
    // Puts a class, written as raw JSON, at the front of the starting input. The dump loses its
    // opening brace through substr(1), so `{"apartment_count":0,...}` becomes the tail after the
    // comma. The old class is erased first, as leaving it would give a duplicate key.
    auto class_input = [](std::string_view property_class) {
        nlohmann::json in = nlohmann::json::parse(kStartingInput);
        in.erase("property_class");
        return R"({"property_class":)" + std::string(property_class) + "," + in.dump().substr(1);
    };
    // Does the same for any key. The value goes in as text, so 1.0 or 2147483648 reaches the
    // reader exactly as written, without passing through a JSON number first. It also serves for
    // reliefs, where the value is an array.
    auto counted = [](std::string_view key, std::string_view number) {
        nlohmann::json in = nlohmann::json::parse(kStartingInput);
        in.erase(std::string(key));
        return "{\"" + std::string(key) + "\":" + std::string(number) + "," + in.dump().substr(1);
    };
    // Too few elements give "invalid length" with the count found, while too many give "trailing
    // characters", because the reader stops after the last field and finds no closing bracket. Key
    // names match by case, so Full_Name is an unknown key and full_name is missing. An empty
    // string satisfies a required text, null does not. Where several keys are missing, the first
    // in the record's order is named: a party with only a full name is refused for its id.
    const std::vector<Case> cases = {
        {party_read(R"({"id":"x","role":"transferee","full_name":""})"), "read"},
        {party_read(R"({"id":"x","full_name":"Ann"})"), "missing field `role`"},
        {party_read(R"({"full_name":"Ann"})"), "missing field `id`"},
        {party_read(R"({"id":"x","role":"r","Full_Name":"Ann"})"), "missing field `full_name`"},
        {party_read(R"({"id":"x","role":"r","full_name":null})"), "invalid type: null"},
        {party_read(R"({"id":"x","role":"r","full_name":"Ann","pps_number":null,"address":""})"), "read"},
        {party_read(R"({"id":"x","role":"r","full_name":"Ann","pps_number":1234567})"), "invalid type: integer"},
        {party_read(R"({"id":"x","role":"r","full_name":"Ann","extra":{"a":[1,{"b":null}]}})"), "read"},
        {party_read(R"({"id":"x","role":"r","id":"y","full_name":"Ann"})"), "duplicate field `id`"},
        {party_read(R"(["x","r","Ann",null,null,null])"), "read"},
        {party_read(R"(["x","r","Ann"])"), "invalid length 3, expected struct Party with 6 elements"},
        {party_read(R"(["x","r","Ann",null,null,null,null])"), "trailing characters"},
        {party_read(R"("x")"), "invalid type: string \"x\", expected struct Party"},
        {meta_read(R"({"reminder_enabled":true,"reminder_days_before":7,"simple_view":false})"), "read"},
        {meta_read(R"({"reminder_days_before":7,"simple_view":false})"), "missing field `reminder_enabled`"},
        {meta_read(R"({"reminder_enabled":true,"simple_view":false})"), "missing field `reminder_days_before`"},
        {meta_read(R"({"reminder_enabled":true,"reminder_days_before":7})"), "missing field `simple_view`"},
        {meta_read(R"({"reminder_enabled":true,"reminder_days_before":7.0,"simple_view":false})"),
         "invalid type: floating point `7.0`, expected i32"},
        {meta_read(R"({"reminder_enabled":true,"reminder_days_before":3000000000,"simple_view":false})"),
         "invalid value: integer `3000000000`, expected i32"},
        {meta_read(R"([null,null,true,7,null,false])"), "read"},
        {meta_read(R"([null,null,true,7,null])"), "invalid length 5, expected struct StampDutyMatterMeta with 6 elements"},
        {meta_read(R"([null,null,true,7,null,false,null])"), "trailing characters"},
        {property_read(R"(["p","1 Main St",null,null,null])"), "read"},
        {property_read(R"(["p","1 Main St",null,null])"), "invalid length 4, expected struct PropertyInfo with 5 elements"},
        {property_read(R"(["p","1 Main St",null,null,null,null])"), "trailing characters"},
        {settings_read(R"(["B","A","I","C","T","2024-01-01T10:00:00Z"])"), "read"},
        {settings_read(R"(["B","A","I","C","T"])"), "invalid length 5, expected struct StampDutySettings with 6 elements"},
        {settings_read(R"({"bank_name":"B","bank_name":"b"})"), "duplicate field `bank_name`"},
        {answers_read(R"({"under_35":true,"under_35":false})"), "duplicate field `under_35`"},
        {answers_read(R"({"under_35":"yes"})"), "invalid type: string \"yes\""},
        {warning_read(R"({"severity":{"amber":null},"code":"c","message":"m","plain_language":"p"})"), "read"},
        // A property class is its exact name, or a one-key object of it; a
        // name in another case refuses the whole input, listing the five.
        {input_read(class_input(R"({"agricultural_land":null})")), "read"},
        {input_read(class_input(R"("Residential")")),
         "unknown variant `Residential`, expected one of `residential`, `non_residential`, `mixed`, "
         "`agricultural_land`, `apartments` at line 1"},
        {input_read(class_input(R"({"Mixed":null})")),
         "unknown variant `Mixed`, expected one of `residential`, `non_residential`, `mixed`, "
         "`agricultural_land`, `apartments` at line 1"},
        // Counts are 32-bit integers written as such: a fraction, even .0,
        // or a number past the range is refused; a negative one reads.
        {input_read(counted("dwelling_count_this", "1.0")), "invalid type: floating point `1.0`, expected i32"},
        {input_read(counted("dwellings_12_month_total", "2147483648")),
         "invalid value: integer `2147483648`, expected i32"},
        {input_read(counted("apartment_count", "-1")), "read"},
        // A relief code in another case refuses the whole input, naming it
        // and listing the eight codes.
        {input_read(counted("reliefs", R"(["partition","Partition"])")),
         "unknown variant `Partition`, expected one of `consanguinity`, `young_trained_farmer`, `farm_consolidation`, "
         "`farmland_lease`, `spouse_transfer`, `partition`, `charitable`, `first_time_buyer_vacant` at line 1"},
        // The lease term is a 32-bit integer: its whole range reads, one past it does not.
        {answers_read(R"({"lease_years":-2147483648})"), "read"},
        {answers_read(R"({"lease_years":2147483647})"), "read"},
        {answers_read(R"({"lease_years":2147483648})"), "invalid value: integer `2147483648`, expected i32"},
        {answers_read(R"({"lease_years":"10"})"), "invalid type: string \"10\", expected i32"},
        {answers_read(R"({"lease_years":10.5})"), "invalid type: floating point `10.5`, expected i32"},
        {answers_read(R"({"lease_years":1e1})"), "invalid type: floating point `10.0`, expected i32"},
        {[] { return read_error<ReliefAdjustment>(R"(["partition","d",0,null])"); }, "trailing characters"},
        {answers_read(R"({"sale_price":250000.5,"deed_of_assurance":null})"), "read"},
        {warning_read(R"({"severity":"warning","code":"c","message":"m","plain_language":"p"})"),
         "unknown variant `warning`, expected one of `info`, `amber`, `red`"},
        // The layout version is a signed 32-bit number: a negative one reads.
        {[&] {
             // Cuts the whole document after its first comma and puts a new schema_version in
             // front. This relies on schema_version being the first pair of the document table;
             // with another pair first, that pair would be lost and schema_version would appear
             // twice.
             const std::string whole = object_without("");
             return read_error<StampDutyDetail>(R"({"schema_version":-1,)" + whole.substr(whole.find(',') + 1));
         },
         "read"},
        {[&] { return read_error<StampDutyDetail>(array_of(7)); },
         "invalid length 7, expected struct StampDutyDetail with 8 elements"},
        {[&] { return read_error<StampDutyDetail>(array_of(9)); }, "trailing characters"},
        {[] {
             // Both name and result are absent, and only name is a fault, since a scenario may
             // lack its result.
             return read_error<Scenario>(R"({"id":"s","is_primary":true,"input":)" + kStartingInput + "}");
         },
         "missing field `name`"},
    };
    // The index printed on failure counts from zero in the table. EXPECT lets the remaining cases
    // run after one fails.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(head(cases[i].read(), cases[i].error_start), cases[i].error_start) << "case " << i;
}

// A party's array form is its object form's six values in order, the
// three optional ones null; the document's parties are read in turn, and
// the first that does not read fails the whole document with its own fault
// and where the reader stopped.
TEST(StampDutyRecords, APartyReadsAlikeInBothFormsAndTheFirstBadPartyFailsTheDocument) {
    auto object = from_text<Party>(R"({"id":"x","role":"transferee","full_name":"Ann"})");
    auto array = from_text<Party>(R"(["x","transferee","Ann",null,null,null])");
    ASSERT_TRUE(object.ok() && array.ok());
    // The three optional members must be empty, not empty strings, when their keys are left out;
    // the array form must then give an equal party from its nulls.
    EXPECT_EQ(object.value(), (Party{"x", "transferee", "Ann", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(array.value(), object.value());

    // Starts from the written form of a default document, so the other keys are present and the
    // fault can be traced to the parties put in below.
    nlohmann::json doc = nlohmann::json::parse(to_text(tb::stamp_duty::StampDutyDetail{}));
    // The first party is complete, the second lacks its role and the third lacks its id and full
    // name. The expected message names role; had the reader gone on to the third party, it would
    // name id.
    doc["parties"] = nlohmann::json::parse(
        R"([{"id":"a","role":"transferee","full_name":"A"},{"id":"b","full_name":"B"},{"role":"r"}])");
    const std::string fault = read_error<tb::stamp_duty::StampDutyDetail>(doc.dump());
    // The column is left open, as it depends on how the dumped text is laid out. The full message
    // is printed if the check fails.
    EXPECT_EQ(head(fault, "missing field `role` at line 1 column "), "missing field `role` at line 1 column ") << fault;
}

// The result's named readers: either form, unknown keys skipped, optional
// members absent or null, integral numbers as reals, and the first fault
// named with where the reader stopped.
TEST(StampDutyRecords, TheResultReadersTakeEitherFormAndNameTheFirstFault) {
    auto band = parse_duty_band(R"({"label":"Up to \u20ac1,000,000","from":0,"rate_pct":1,"taxable_amount":1000000,)"
                                R"("duty_amount":10000,"colour":"blue"})");
    ASSERT_TRUE(band.ok()) << band.error().message();
    EXPECT_FALSE(band.value().to.has_value());
    EXPECT_EQ(band.value().taxable_amount, 1000000.0);
    // The euro sign is written back as its three UTF-8 bytes and not as an escape. The literal is
    // split after \xAC because a hex escape takes in every hex digit that follows: joined, the 1
    // of "1,000,000" would become part of it.
    EXPECT_EQ(to_text(band.value()), "{\"label\":\"Up to \xE2\x82\xAC" "1,000,000\",\"from\":0.0,\"to\":null,\"rate_pct\":1.0,"
                                     "\"taxable_amount\":1000000.0,\"duty_amount\":10000.0}");

    auto warning = parse_calculation_warning(R"(["amber","gift_no_market_value","m","p",null])");
    ASSERT_TRUE(warning.ok()) << warning.error().message();
    EXPECT_EQ(warning.value().severity, WarningSeverity::amber);
    EXPECT_FALSE(warning.value().revenue_ref.has_value());

    // Both deadlines and the base description are left out, and the result must still read. The
    // nested warning gives its revenue_ref as null.
    const std::string result =
        R"({"total_duty":0,"standard_duty":0,"effective_rate_pct":0,"bands":[],"relief_adjustments":[],)"
        R"("warnings":[{"severity":"info","code":"disclaimer","message":"m","plain_language":"p","revenue_ref":null}],)"
        R"("rules_version":"2026.7","taxable_base":0})";
    auto read = parse_calculation_result(result);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_FALSE(read.value().filing_deadline.has_value());
    EXPECT_EQ(read.value().warnings.at(0).code, "disclaimer");

    // Generic, because each parse function returns a different result type. It turns any of them
    // into "read" or the error's detail.
    auto fault = [](auto parsed) { return parsed.ok() ? std::string("read") : parsed.error().detail(); };
    // Unlike the table of functions in the earlier test, this one holds finished strings: each
    // text is read while the table is built. A quoted "100" is not converted to a number, and an
    // object where the bands belong is refused even when empty. With just standard_duty given, the
    // message names total_duty, the first missing key in the record's order.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {fault(parse_calculation_warning(R"({"severity":"Amber","code":"c","message":"m","plain_language":"p"})")),
         "unknown variant `Amber`, expected one of `info`, `amber`, `red` at line 1"},
        {fault(parse_calculation_warning(R"(["info","c","m","p"])")),
         "invalid length 4, expected struct CalculationWarning with 5 elements at line 1"},
        {fault(parse_calculation_warning(R"({"severity":"red","code":"c","message":"m"})")),
         "missing field `plain_language` at line 1"},
        {fault(parse_duty_band(R"({"label":"x","from":0,"from":1,"rate_pct":1,"taxable_amount":1,"duty_amount":0})")),
         "duplicate field `from` at line 1"},
        {fault(parse_duty_band(R"(["x",0,null,7.5,"100",7.5])")), "invalid type: string \"100\", expected f64"},
        {fault(parse_duty_band(R"(["x",0,null,7.5,100])")),
         "invalid length 5, expected struct DutyBand with 6 elements at line 1"},
        {fault(parse_duty_band(R"(["x",0,null,7.5,100,7.5,null])")), "trailing characters at line 1"},
        {fault(parse_calculation_result(R"({"standard_duty":0})")), "missing field `total_duty` at line 1"},
        {fault(parse_calculation_result(R"({"total_duty":0,"standard_duty":0,"effective_rate_pct":0,"bands":{},)"
                                        R"("relief_adjustments":[],"warnings":[],"rules_version":"r","taxable_base":0})")),
         "invalid type: map, expected a sequence"},
        {fault(parse_calculation_result("7")), "invalid type: integer `7`, expected struct CalculationResult"},
        // A warning of an unknown severity refuses the result that holds it.
        {fault(parse_calculation_result(R"({"total_duty":0,"standard_duty":0,"effective_rate_pct":0,"bands":[],)"
                                        R"("relief_adjustments":[],"warnings":[{"severity":"critical","code":"c",)"
                                        R"("message":"m","plain_language":"p"}],"rules_version":"r","taxable_base":0})")),
         "unknown variant `critical`, expected one of `info`, `amber`, `red` at line 1"},
    };
    // The message itself is printed beside the index, since the table keeps no copy of the text
    // that was read.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(head(cases[i].first, cases[i].second), cases[i].second) << "case " << i << ": " << cases[i].first;
}

TEST(StampDutyRecords, ValuesComeBackInTheirWrittenForms) {
    // The class comes in as a one-key object, the amounts as integers, and "notes" is unknown. Two
    // relief answers are given and the rest left out.
    auto in = from_text<CalculationInput>(
        R"({"property_class":{"apartments":null},"consideration":450000,"is_gift":false,"dwelling_count_this":1,
            "dwellings_12_month_total":1,"apartment_count":3,"reliefs":["partition"],"relief_answers":{"sale_price":250000,
            "active_farmer":true},"notes":"x"})");
    ASSERT_TRUE(in.ok()) << in.error().message();
    // The class is written as its plain name whichever form it came in. Amounts gain a .0 (450000
    // becomes 450000.0) while counts stay integers. Unanswered reliefs are written as null, but
    // the absent new-home pair comes back as false.
    EXPECT_EQ(to_text(in.value()),
              R"({"property_class":"apartments","consideration":450000.0,"market_value":null,"is_gift":false,)"
              R"("residential_portion_pct":null,"dwelling_count_this":1,"dwellings_12_month_total":1,"apartment_count":3,)"
              R"("reliefs":["partition"],"relief_answers":{"related_to_transferor":null,"will_farm_six_years":null,)"
              R"("under_35":null,"has_agricultural_qualification":null,"submitted_teagasc_plan":null,)"
              R"("spouse_or_civil_partner":null,"teagasc_certificate":null,"sale_price":250000.0,"lease_years":null,)"
              R"("charitable_body":null,"is_first_time_buyer":null,"property_vacant_12_months":null,)"
              R"("will_renovate_and_occupy":null,"deed_of_assurance":null,"transferor_age":null,"equality_money":null,)"
              R"("young_farmer_aid_received":null,"lessee_farms_half_working_time":null,"lease_annual_rent":null,)"
              R"("de_minimis_aid_received":null,"farms_half_working_time_five_years":null,)"
              R"("keeps_land_five_years":null,"farms_half_working_time":null},"new_home":false,)"
              R"("qualifying_apartment":false})");
    // A scenario not yet calculated is written with its result as null.
    auto uncalculated = from_text<Scenario>(R"({"id":"s","name":"Standard","is_primary":true,"input":)" + kStartingInput + "}");
    ASSERT_TRUE(uncalculated.ok()) << uncalculated.error().message();
    EXPECT_FALSE(uncalculated.value().result.has_value());
    // The closing brace in the search text shows that the null result is the scenario's last key
    // and is written out, not omitted.
    EXPECT_NE(to_text(uncalculated.value()).find(R"(,"result":null})"), std::string::npos);
    // A result stored before results said what their base was still reads.
    auto stored = from_text<CalculationResult>(
        R"({"total_duty":1000.0,"standard_duty":1000.0,"effective_rate_pct":1.0,"bands":[],"relief_adjustments":[],)"
        R"("warnings":[],"filing_deadline":null,"payment_deadline":null,"rules_version":"2026.1","taxable_base":100000.0})");
    ASSERT_TRUE(stored.ok()) << stored.error().message();
    // An absent description gives an empty string, where a missing key such as total_duty would
    // refuse the result.
    EXPECT_EQ(stored.value().base_description, "");
    auto band = from_text<DutyBand>(R"({"label":"Over","from":1500000,"rate_pct":6,"taxable_amount":1,"duty_amount":0.06})");
    ASSERT_TRUE(band.ok());
    // The missing upper limit is written as null in its place between "from" and "rate_pct". The
    // duty of 0.06 is 6 per cent of 1.
    EXPECT_EQ(to_text(band.value()),
              R"({"label":"Over","from":1500000.0,"to":null,"rate_pct":6.0,"taxable_amount":1.0,"duty_amount":0.06})");
    auto s = from_text<StampDutySettings>(R"({"bank_name":"B","account_name":"A","iban":"I","bic":"C",)"
                                          R"("payment_reference_template":"T","updated_at":"2024-01-01T10:00:00+00:00"})");
    ASSERT_TRUE(s.ok());
    // An offset of +00:00 is written as Z, and whole seconds get no fraction, unlike the half
    // second in the document test, which is written as .500.
    EXPECT_EQ(to_text(s.value()), R"({"bank_name":"B","account_name":"A","iban":"I","bic":"C",)"
                                  R"("payment_reference_template":"T","updated_at":"2024-01-01T10:00:00Z"})");
    // The 30 characters run through " at ", so the check covers the field's name and the start of
    // the position but not the column.
    EXPECT_EQ(read_error<StampDutySettings>(R"({"bank_name":"B","account_name":"A","iban":"I","bic":"C",)"
                                            R"("payment_reference_template":"T"})")
                  .substr(0, 30),
              "missing field `updated_at` at ");
}

}  // namespace
