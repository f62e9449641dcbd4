// The estate document's JSON form where it differs from the generic rules:
// its record names and sizes in the messages, the one-key form of its
// enumerations, times taken to UTC, and a stored text that no longer reads.
#include "inheritance_tax/it_fixture.hpp"
#include "json/json.hpp"
#include "modules/inheritance_tax/records/detail.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using ItRecords = InheritanceFixture;

// The document's values in its fields' order, as many as asked for (null
// past the fourteenth).
json as_values(const json& d, std::size_t n) {
    // A value in an array carries no name, so its place in this list decides which field it is
    // read as. The names must stand in the record's own field order: with two swapped, the
    // fourteen-value cases would put a value into the wrong field and be refused or misread.
    static const char* const fields[] = {"schema_version", "matter_id", "meta", "deceased", "surviving_spouse",
                                         "beneficiaries", "assets", "lifetime_gifts", "checklist",
                                         "intestacy_suggestion", "scenarios", "calculation", "created_at",
                                         "updated_at"};
    json values = json::array();
    // Asked for 13 values, this leaves out `updated_at`, the last field; asked for 15, it goes one
    // step past the names and adds a null. The names are looked up in a const document, which
    // cannot add a key that is absent, so `d` has to hold all fourteen keys even where a value is
    // null.
    for (std::size_t i = 0; i < n; ++i) values.push_back(i < std::size(fields) ? d[fields[i]] : json());
    return values;
}

// One row of the table below: a name for the trace, a change made in place to a copy of a good
// document, and the text the refusal must contain. `change` takes the document by reference, so it
// can also replace the whole of it, as the rows that turn it into an array or a plain text do.
struct Case {
    const char* what;
    std::function<void(json&)> change;
    const char* message;  // empty: accepted
};

// Runs a table of changes against `it_save_detail`, then three saves whose stored form is checked
// in detail. An accepted change is really saved, so the stored document moves on from row to row,
// while `base` stays as first read and gives the same start to every row.
TEST_F(ItRecords, TheDetailArgumentReadsByTheRecordsOwnRules) {
    const std::string id = make_matter();
    // The document as the program itself hands it out serves as the good starting point. It has at
    // least one checklist step, which the rows that index `checklist[0]` rely on.
    const json base = get_detail(id);
    // The fixed opening of a refusal of this argument. It is kept apart from the rows so that they
    // hold only the part that differs.
    const std::string refused = "invalid args `detail` for command `it_save_detail`: ";
    // Where two things are wrong, the rows fix which one is named. Missing keys go by the fields'
    // order: an asset without `id` and `value` is told of `id`. Faulty values go by the keys' byte
    // order: with `folio_number` 5 and `value` "x" the message is about integer `5`, though
    // `value` is written first. A gift may have eight values or nine, the ninth being its group,
    // and one of seven is still told that 8 are expected.
    const Case cases[] = {
        {"mode as a one-key object", [](json& d) { d["meta"]["mode"] = {{"full", nullptr}}; }, ""},
        {"mode with a capital", [](json& d) { d["meta"]["mode"] = "Full"; }, "unknown variant `Full`, expected `quick` or `full`"},
        {"mode as a one-key object holding true", [](json& d) { d["meta"]["mode"] = {{"full", true}}; }, "invalid type: boolean `true`, expected unit"},
        {"mode as a number", [](json& d) { d["meta"]["mode"] = 1; }, "invalid type: integer `1`, expected string or map"},
        {"mode as an empty object", [](json& d) { d["meta"]["mode"] = json::object(); }, "invalid value: map, expected map with a single key"},
        {"mode as an object of both names", [](json& d) { d["meta"]["mode"] = {{"quick", nullptr}, {"full", nullptr}}; },
         "invalid value: map, expected map with a single key"},
        {"mode under a key in capitals", [](json& d) { d["meta"]["Mode"] = d["meta"]["mode"]; d["meta"].erase("mode"); },
         "missing field `mode`"},
        {"no intestacy suggestion", [](json& d) { d.erase("intestacy_suggestion"); }, "missing field `intestacy_suggestion`"},
        {"an empty intestacy suggestion", [](json& d) { d["intestacy_suggestion"] = json::array(); }, ""},
        {"deceased name, three nulls and a domicile", [](json& d) { d["deceased"] = json::parse(R"(["A",null,null,null,"Ireland"])"); }, ""},
        {"a checklist step without completed", [](json& d) { d["checklist"][0].erase("completed"); }, "missing field `completed`"},
        {"a checklist step without required", [](json& d) { d["checklist"][0].erase("required"); }, "missing field `required`"},
        {"a checklist step without notes or a due date", [](json& d) { d["checklist"][0].erase("notes"); d["checklist"][0].erase("due_date"); }, ""},
        {"a checklist step of its seven values", [](json& d) { d["checklist"][0] = json::parse(R"(["death_cert","Obtain death certificate","initial",true,false,null,null])"); }, ""},
        {"a checklist step of two values", [](json& d) { d["checklist"][0] = json::parse(R"(["death_cert","Obtain death certificate"])"); },
         "invalid length 2, expected struct ProbateChecklistItem with 7 elements"},
        {"an asset without its id or value", [](json& d) { d["assets"] = json::parse(R"([{"asset_type":"cash","description":"x"}])"); }, "missing field `id`"},
        {"an asset without its value", [](json& d) { d["assets"] = json::parse(R"([{"id":"a","asset_type":"cash","description":"x"}])"); }, "missing field `value`"},
        {"meta as its eight values", [](json& d) { d["meta"] = json::parse(R"(["quick","intestate",false,false,false,null,null,"2026.1"])"); }, ""},
        {"meta short by one", [](json& d) { d["meta"] = json::parse(R"(["quick","intestate",false,false,false,null,null])"); },
         "invalid length 7, expected struct EstateMeta with 8 elements"},
        {"deceased name then domicile only", [](json& d) { d["deceased"] = json::parse(R"(["A","Ireland"])"); },
         "invalid length 2, expected struct DeceasedInfo with 5 elements"},
        {"a fractional schema version", [](json& d) { d["schema_version"] = 1.0; }, "invalid type"},
        {"a group outside the three", [](json& d) { d["beneficiaries"] = json::array({beneficiary("b", "B", "group_d")}); },
         "unknown variant `group_d`, expected one of `group_a`, `group_b`, `group_c`"},
        {"an asset of eight values", [](json& d) { d["assets"] = json::parse(R"([["a","cash","x",1,null,null,null,null]])"); },
         "invalid length 8, expected struct EstateAsset with 9 elements"},
        {"an asset of its nine values", [](json& d) { d["assets"] = json::parse(R"([["a","cash","x",1,null,null,null,null,null]])"); }, ""},
        {"a gift of its eight values",
         [](json& d) { d["lifetime_gifts"] = json::parse(R"([["g","D",null,"B","2020-01-01",1000,false,null]])"); }, ""},
        {"a gift of nine values, its group last",
         [](json& d) { d["lifetime_gifts"] = json::parse(R"([["g","D",null,"B","2020-01-01",1000,false,null,"group_b"]])"); }, ""},
        {"a gift under older names for its value and exemption",
         [](json& d) { d["lifetime_gifts"] = json::parse(R"([{"id":"g","donor_name":"D","beneficiary_name":"B","gift_date":"2020-01-01","amount":1000,"uses_small_gift_exemption":false}])"); },
         "missing field `value`"},
        {"a gift's exemption as 1",
         [](json& d) { d["lifetime_gifts"] = json::parse(R"([["g","D",null,"B","2020-01-01",1000,1,null]])"); },
         "invalid type: integer `1`, expected a boolean"},
        {"an asset's value and folio both faulty, the key first in byte order named",
         [](json& d) { d["assets"] = json::parse(R"([{"value":"x","id":"a","asset_type":"cash","description":"x","folio_number":5}])"); },
         "invalid type: integer `5`"},
        {"an asset's type as a number", [](json& d) { d["assets"] = json::parse(R"([{"id":"a","asset_type":1,"description":"x","value":1}])"); },
         "invalid type: integer `1`, expected string or map"},
        {"an asset's value as text", [](json& d) { d["assets"] = json::parse(R"([{"id":"a","asset_type":"cash","description":"x","value":"350000"}])"); },
         "invalid type: string \"350000\""},
        {"a gift of seven values",
         [](json& d) { d["lifetime_gifts"] = json::parse(R"([["g","D",null,"B","2020-01-01",1000,false]])"); },
         "invalid length 7, expected struct LifetimeGift with 8 elements"},
        {"relief answers as their eight values",
         [](json& d) { d["beneficiaries"] = json::array({beneficiary("b", "B")}); d["beneficiaries"][0]["relief_answers"] = json::parse(R"([true,null,null,null,null,null,null,"n"])"); }, ""},
        {"relief answers short by one",
         [](json& d) { d["beneficiaries"] = json::array({beneficiary("b", "B")}); d["beneficiaries"][0]["relief_answers"] = json::parse(R"([true,null,null,null,null,null,null])"); },
         "invalid length 7, expected struct ReliefAnswers with 8 elements"},
        // Every answer may be absent, yet the answers themselves may not.
        {"relief answers null",
         [](json& d) { d["beneficiaries"] = json::array({beneficiary("b", "B", "group_a", {{"relief_answers", nullptr}})}); },
         "invalid type: null, expected struct ReliefAnswers"},
        {"a result of its eleven values",
         [](json& d) { d["calculation"]["beneficiary_results"] = json::parse(R"([["b","B","group_a",1,0,[],1,1,0,0,0]])"); }, ""},
        {"a result short by one",
         [](json& d) { d["calculation"]["beneficiary_results"] = json::parse(R"([["b","B","group_a",1,0,[],1,1,0,0]])"); },
         "invalid length 10, expected struct BeneficiaryCatResult with 11 elements"},
        {"a required checklist flag as text", [](json& d) { d["checklist"][0]["required"] = "true"; }, "invalid type: string \"true\", expected a boolean"},
        {"a relief amount under another name",
         [](json& d) { d["calculation"]["beneficiary_results"] = json::parse(R"([{"beneficiary_id":"b","beneficiary_name":"B",
             "group":"group_a","gross_benefit":0,"prior_gifts":0,"reliefs":[{"relief_id":"business","description":"x","amount_saved":1}],
             "taxable_benefit":0,"threshold":0,"threshold_used":0,"cat_due":0,"effective_rate_pct":0}])"); },
         "missing field `amount_reduced`"},
        {"a null intestacy suggestion", [](json& d) { d["intestacy_suggestion"] = nullptr; }, "invalid type: null"},
        {"the document as its fourteen values", [](json& d) { d = as_values(d, 14); }, ""},
        {"the document short by one", [](json& d) { d = as_values(d, 13); },
         "invalid length 13, expected struct InheritanceTaxDetail with 14 elements"},
        {"the document one value long", [](json& d) { d = as_values(d, 15); },
         "invalid length 15, expected fewer elements in array"},
        {"the document as text", [](json& d) { d = "abc"; },
         "invalid type: string \"abc\", expected struct InheritanceTaxDetail"},
        {"its matter under a key in capitals", [](json& d) { d["Matter_ID"] = d["matter_id"]; d.erase("matter_id"); },
         "missing field `matter_id`"},
        {"a schema version past 32 bits", [](json& d) { d["schema_version"] = 2147483648LL; },
         "invalid value: integer `2147483648`, expected i32"},
        {"the highest schema version", [](json& d) { d["schema_version"] = 2147483647; }, ""},
        {"a negative schema version", [](json& d) { d["schema_version"] = -1; }, ""},
        {"a creation time as a number", [](json& d) { d["created_at"] = 5; },
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
        {"a beneficiary without a group or reliefs, the group named first",
         [](json& d) { json b = beneficiary("b", "B"); b.erase("group"); b.erase("reliefs"); d["beneficiaries"] = json::array({b}); },
         "missing field `group`"},
        {"a beneficiary without relief answers",
         [](json& d) { json b = beneficiary("b", "B"); b.erase("relief_answers"); d["beneficiaries"] = json::array({b}); },
         "missing field `relief_answers`"},
        {"a beneficiary without its minor flag",
         [](json& d) { json b = beneficiary("b", "B"); b.erase("is_minor"); d["beneficiaries"] = json::array({b}); },
         "missing field `is_minor`"},
        {"a beneficiary's residue share as text", [](json& d) { d["beneficiaries"] = json::array({beneficiary("b", "B", "group_a", {{"residue_pct", "50"}})}); },
         "invalid type: string \"50\""},
        {"a beneficiary's reliefs null", [](json& d) { d["beneficiaries"] = json::array({beneficiary("b", "B", "group_a", {{"reliefs", nullptr}})}); },
         "invalid type: null"},
        {"a beneficiary's minor flag as 0", [](json& d) { d["beneficiaries"] = json::array({beneficiary("b", "B", "group_a", {{"is_minor", 0}})}); },
         "invalid type: integer `0`, expected a boolean"},
        {"a beneficiary's minor flag as text", [](json& d) { d["beneficiaries"] = json::array({beneficiary("b", "B", "group_a", {{"is_minor", "false"}})}); },
         "invalid type: string \"false\", expected a boolean"},
        {"a beneficiary of its ten values",
         [](json& d) { d["beneficiaries"] = json::parse(R"([["b","B","Son","group_a",50,null,false,null,[],{}]])"); }, ""},
        {"a beneficiary of eleven values",
         [](json& d) { d["beneficiaries"] = json::parse(R"([["b","B","Son","group_a",50,null,false,null,[],{},null]])"); },
         "invalid length 11, expected fewer elements in array"},
        {"a deceased of no keys", [](json& d) { d["deceased"] = json::object(); }, "missing field `full_name`"},
        {"a deceased named null", [](json& d) { d["deceased"] = {{"full_name", nullptr}}; }, "invalid type: null, expected a string"},
        {"an extra key anywhere", [](json& d) { d["extra"] = {{"a", json::array({1, 2})}}; d["meta"]["x"] = 1; }, ""},
    };
    // The order of the rows matters to the checks after the loop, which read what the last
    // accepted row stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row keeps one row's fault from reaching the next. Without it, a
        // key erased early on would make the later rows fail for the wrong reason.
        json d = base;
        c.change(d);
        auto answer = call("it_save_detail", {{"detail", d}});
        // An empty `message` marks a row that must be accepted. The test goes on to the next row
        // after a failed expectation here, so one run shows all the rows wrongly refused.
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(answer.ok) << answer.error_text();
            continue;
        }
        // A row accepted against expectation ends the whole test here, since there would be no
        // error text to compare.
        ASSERT_FALSE(answer.ok);
        // The same document is sent a second time, through the helper that hands back the error
        // text. A refused document can be sent again because the first attempt is expected to have
        // stored nothing.
        const std::string error = fail("it_save_detail", {{"detail", d}});
        // `rfind` with position 0 can match only at the start, so this asks whether the error
        // begins with the prefix. The next check looks for the row's message anywhere in the
        // error, which lets a row give only a fragment such as "invalid type".
        EXPECT_EQ(error.rfind(refused, 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // This looks at the save made by the table's final row, the one that adds `extra` to the
    // document and `x` to its `meta`. If an accepted row is added after it, the stored document no
    // longer comes from one with extra keys, and the next two checks pass without testing
    // anything.
    json written = stored(id);
    EXPECT_FALSE(written.contains("extra"));
    EXPECT_FALSE(written["meta"].contains("x"));
    EXPECT_NULL_MEMBER(written, "surviving_spouse");  // absent optional values are written as null

    // Whole amounts keep their point and optional keys are written as null.
    json d = base;
    // The value is given as a whole number and the five optional keys are left out, so the stored
    // text shows both what the writer adds to a number and what it adds for absent keys.
    d["assets"] = json::parse(R"([{"id":"a","asset_type":"property","description":"","value":350000}])");
    // Two gifts cover the two other number forms: 3000.5, which already has a fraction, and 0,
    // which must be stored as `0.0`. Neither gives `notes`, so the first one also shows that key
    // being written as null.
    d["lifetime_gifts"] = json::parse(R"([{"id":"g","donor_name":"","beneficiary_name":"","gift_date":"2020-01-01","value":3000.5,"small_gift_exemption_applied":true},
        {"id":"h","donor_name":"","beneficiary_name":"","gift_date":"2020-01-01","value":0,"small_gift_exemption_applied":false}])");
    save_detail(d);
    // The column is read as raw text because the point in `350000.0` and the order of the keys are
    // matters of spelling, which a comparison of parsed values could let through.
    const std::string text_stored = text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'");
    // Each form is a piece of the text, not a whole record. The asset's piece stops before its
    // closing brace and the gifts' pieces begin at `value`, so each pins the order of the keys it
    // names and says nothing of what comes before or after.
    for (const char* form : {R"({"id":"a","asset_type":"property","description":"","value":350000.0,"beneficiary_id":null,"folio_number":null,"jurisdiction":null,"valuer":null,"valuation_date":null)",
                             R"("value":3000.5,"small_gift_exemption_applied":true,"notes":null)", R"("value":0.0,"small_gift_exemption_applied":false)"})
        EXPECT_NE(text_stored.find(form), std::string::npos) << form << "\n" << text_stored;

    // An empty spouse is a spouse named as empty, not none.
    d = base;
    d["surviving_spouse"] = "";
    // The empty text has to pass through reading and writing unchanged. Were it turned into null
    // on the way, a spouse without a name would be stored like no spouse at all, which is the form
    // checked further up for an absent one.
    save_detail(d);
    EXPECT_EQ(stored(id)["surviving_spouse"], "");

    // A deceased given by name alone has no domicile: the new document's
    // "Ireland" is no reading default.
    d = base;
    d["deceased"] = {{"full_name", "Seán Ó Briain"}};
    save_detail(d);
    // The whole object is compared, so the four keys that were not given must be there as null,
    // and no further key may appear.
    EXPECT_EQ(stored(id)["deceased"], json::parse(R"({"full_name":"Seán Ó Briain","date_of_death":null,"date_of_birth":null,"pps_number":null,"domicile":null})"));
}

// Checks times on the way in, then puts two texts straight into the table to see how the load
// treats them: one that is short but readable, and one that is not.
TEST_F(ItRecords, TimesAreKeptInUtcAndAStoredTextThatDoesNotReadIsAnError) {
    const std::string id = make_matter();
    json d = get_detail(id);
    // The offset is taken off when the time is stored: 10:00 at one hour ahead of UTC becomes
    // 09:00 with a `Z`. The moment is the same, but the offset it was given with is not kept.
    d["created_at"] = "2026-03-01T10:00:00+01:00";
    save_detail(d);
    EXPECT_EQ(stored(id)["created_at"], "2026-03-01T09:00:00Z");
    // A date with no time of day is refused and not taken as midnight. The refusal carries the
    // prefix of an argument error, so it comes from reading the argument and not from a stored
    // record.
    d["created_at"] = "2026-03-01";
    const std::string bare_date = fail("it_save_detail", {{"detail", d}});
    EXPECT_EQ(bare_date.rfind("invalid args `detail` for command `it_save_detail`: ", 0), 0u) << bare_date;

    // A stored gift of its eight values reads with no group of its own.
    exec("UPDATE it_matter_data SET data_json = json_set(data_json, '$.lifetime_gifts', "
         "json('[[\"g\",\"D\",null,\"B\",\"2020-01-01\",1000,false,null]]')) WHERE matter_id = ?1", id);
    // The gift was put in by SQL, past the save command, and the `json()` call around it makes
    // SQLite store an array where a plain text would have been stored as a string. The read turns
    // its eight places into named keys, so they can be looked up by name here.
    const json gifts = get_detail(id)["lifetime_gifts"];
    // The size is asserted and not just expected, because the lines after it index the first gift
    // and would have nothing to look at in an empty list.
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0]["value"], 1000.0);
    EXPECT_NULL_MEMBER(gifts[0], "group");

    // An empty object lacks every field, so the message shows which one is named first:
    // `schema_version`, the first in the fields' order.
    exec("UPDATE it_matter_data SET data_json = '{}' WHERE matter_id = ?1", id);
    EXPECT_EQ(fail("it_get_detail", {{"matterId", id}}).rfind("A saved record could not be read: missing field `schema_version`", 0), 0u);
    // A failed load must not put a new document in the place of one it cannot read. The text is
    // still `{}`, so whatever was stored remains there to be looked at or repaired.
    EXPECT_EQ(text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'"), "{}");
}

// The stored document itself, read from its text by its own rules: the
// whole text one value, keys met in the text's order, the first missing key
// named in the fields' order, and what a read takes in written back by the
// next save in the one compact form (times in UTC with 0, 3, 6 or 9 digits).
TEST_F(ItRecords, TheStoredDocumentReadsByItsOwnRulesAndIsWrittenBackInOneForm) {
    // The later steps of this test all write to this one matter's row. Each table row replaces the
    // whole text first, so nothing an earlier row saved can affect a later one.
    const std::string id = make_matter();
    // The result is dropped: the call is made so that the matter's document has been through a
    // load before its text is taken from the table as the model for the rows.
    get_detail(id);
    const std::string kept = text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'");
    // The same document is kept in two forms. `kept` is the exact text, for rows that depend on
    // spelling; `doc` is the parsed value, for rows where only the content counts and the keys may
    // come out in another order.
    const json doc = json::parse(kept);
    // Edits the text itself, because a parsed document could not hold what some rows need: a key
    // given twice, or the number 1 spelt `1.0` or `1e0`. Only the first match is replaced. If
    // there is none, the expectation fails and the text comes back unchanged, so a row whose
    // pattern no longer matches the writer's form is reported and does not pass unseen.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = kept;
        const auto pos = t.find(from);
        EXPECT_NE(pos, std::string::npos) << from;
        return pos == std::string::npos ? t : t.replace(pos, from.size(), to);
    };
    // Leaves out whole keys by way of the parsed form, which keeps the commas right wherever the
    // key stood.
    const auto without = [&](std::initializer_list<const char*> keys) {
        json d = doc;
        for (const char* k : keys) d.erase(k);
        return d.dump();
    };
    // Changes `created_at` alone; the time is put in as plain text, so it reaches the reader in
    // the form the row gives, well formed or not.
    const auto timed = [&](const char* created) {
        json d = doc;
        d["created_at"] = created;
        return d.dump();
    };
    // `written` is used only when `message` is empty. It is searched for as a piece of the saved
    // text, and its default, the empty text, is found in any text, so an accepted row that leaves
    // it out checks only that the load and save succeed.
    struct DocCase {
        const char* what;
        std::string text;     // the stored `data_json`
        const char* message;  // empty: read, then saved as holding `written`
        const char* written = "";
    };
    // The fraction of a second is filled up to the next group of three digits: `.5` becomes
    // `.500`, `.00025` becomes `.000250`, `.1234567` becomes `.123456700`, and `.000` goes. In the
    // row with `deceased` null, the new text ends in `"was":{`, which takes over the old object's
    // contents as an unknown key and keeps the text valid JSON. Fifteen values give "trailing
    // characters" here, while the same array sent as an argument gives "expected fewer elements in
    // array".
    const DocCase cases[] = {
        {"white space after the document", kept + " \n\t ", "", R"({"schema_version":1,"matter_id":")"},
        {"a word after the document", kept + " x", "trailing characters"},
        {"the matter id twice", replaced("\"matter_id\":", "\"matter_id\":\"a\",\"matter_id\":"), "duplicate field `matter_id`"},
        {"the schema version with a point", replaced("\"schema_version\":1,", "\"schema_version\":1.0,"), "expected i32"},
        {"the schema version with an exponent", replaced("\"schema_version\":1,", "\"schema_version\":1e0,"), "expected i32"},
        {"the schema version past 32 bits", replaced("\"schema_version\":1,", "\"schema_version\":2147483648,"),
         "invalid value: integer `2147483648`, expected i32"},
        {"another schema version, kept", replaced("\"schema_version\":1,", "\"schema_version\":7,"), "", R"({"schema_version":7,)"},
        {"the matter under a key in capitals", replaced("\"matter_id\":", "\"Matter_ID\":"), "missing field `matter_id`"},
        {"no spouse and no calculation", without({"surviving_spouse", "calculation"}), "",
         R"("surviving_spouse":null,"beneficiaries":[)"},
        {"neither the times nor the intestacy suggestion, the list named first",
         without({"updated_at", "created_at", "intestacy_suggestion"}), "missing field `intestacy_suggestion`"},
        {"no updated time", without({"updated_at"}), "missing field `updated_at`"},
        {"the deceased null", replaced("\"deceased\":{", "\"deceased\":null,\"was\":{"), "invalid type: null, expected struct DeceasedInfo"},
        {"keys it does not know", replaced("\"schema_version\":1,", "\"schema_version\":1,\"extra\":{\"a\":[1,{\"b\":null}]},"), "",
         R"({"schema_version":1,"matter_id":")"},
        {"its fourteen values", as_values(doc, 14).dump(), "", R"({"schema_version":1,"matter_id":")"},
        {"thirteen values", as_values(doc, 13).dump(), "invalid length 13, expected struct InheritanceTaxDetail with 14 elements"},
        {"fifteen values", as_values(doc, 15).dump(), "trailing characters"},
        {"a time an hour ahead of UTC, half a second in", timed("2026-03-01T10:00:00.5+01:00"), "",
         R"("created_at":"2026-03-01T09:00:00.500Z")"},
        {"a time of whole seconds written with no fraction", timed("2026-03-01T10:00:00.000Z"), "",
         R"("created_at":"2026-03-01T10:00:00Z")"},
        {"a time of whole microseconds", timed("2026-03-01T10:00:00.00025Z"), "", R"("created_at":"2026-03-01T10:00:00.000250Z")"},
        {"a time of nanoseconds", timed("2026-03-01T10:00:00.1234567Z"), "", R"("created_at":"2026-03-01T10:00:00.123456700Z")"},
        {"a time that is a date alone", timed("2026-03-01"), "at line 1 column"},
        {"a time on a day February lacks that year", timed("2026-02-29T10:00:00Z"), "input is out of range"},
        {"a leap day two hours ahead of UTC", timed("2028-02-29T10:00:00+02:00"), "", R"("created_at":"2028-02-29T08:00:00Z")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The text goes into the column as it is, not through an SQL JSON function, so white space
        // at the end, doubled keys and broken text all reach the reader untouched.
        exec("UPDATE it_matter_data SET data_json = ?2 WHERE matter_id = ?1", id, c.text);
        auto answer = call("it_get_detail", {{"matterId", id}});
        if (std::string(c.message).empty()) {
            ASSERT_TRUE(answer.ok) << answer.error_text();
            // The document is read once more and sent back as an argument, so a row passes only if
            // what the load returns is also accepted by the save. The saved text then shows the
            // writer's form, with nothing left of the spelling that was put in.
            save_detail(get_detail(id));
            const std::string saved = text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'");
            EXPECT_NE(saved.find(c.written), std::string::npos) << saved;
            // This has a meaning for the row that adds an `extra` key; the other rows have no such
            // word in them and pass it without effect.
            EXPECT_EQ(saved.find("extra"), std::string::npos) << saved;
            continue;
        }
        ASSERT_FALSE(answer.ok);
        const std::string error = answer.error_text();
        // A stored text that fails has its own prefix, different from the one for arguments, which
        // tells a fault in the table from a fault in what the caller sent.
        EXPECT_EQ(error.rfind("A saved record could not be read: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The reader works on the text, so it can say where it stopped. The refused texts have no
        // line break in them, hence the first line for all of these rows; the one row with a line
        // break is an accepted one.
        EXPECT_NE(error.find(" at line 1 column "), std::string::npos) << error;
        // The load is expected to leave the text byte for byte as it was put in, even for a fault
        // as small as one word after the document.
        EXPECT_EQ(text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'"), c.text);
    }

    // A save works the result out again, so the document's own writer is
    // what keeps "no result" as a null rather than leaving the key out.
    json with_null = doc;
    with_null["calculation"] = nullptr;
    // Both spellings of "no result" are tried, the key left out and the key with null, and must
    // lead to the same record and the same written form.
    for (const std::string& none : {without({"calculation"}), with_null.dump()}) {
        SCOPED_TRACE(none.substr(0, 40));
        // Reader and writer are called directly here, with no command and no table between them,
        // so nothing can fill in a calculation before the text is looked at.
        auto read = tb::json::from_text<tb::inheritance::InheritanceTaxDetail>(none);
        ASSERT_TRUE(read.ok()) << read.error().detail();
        EXPECT_FALSE(read->calculation);
        const std::string written = tb::json::to_text(*read);
        // The piece begins with a comma and runs on into `created_at`, so it also checks that the
        // null stands at the field's own place in the order, whichever place the key had in the
        // text read.
        EXPECT_NE(written.find(R"(,"calculation":null,"created_at":")"), std::string::npos) << written;
    }
}

// The estate's heading as the stored document holds it: read from the text
// by its own rules, a meta that does not read failing the whole load and
// leaving the stored text as it was.
TEST_F(ItRecords, TheStoredMetaReadsByItsOwnRules) {
    // Each row below puts one form of `meta` into an otherwise good document, so a failure can be
    // laid to the `meta` alone.
    const std::string id = make_matter();
    get_detail(id);
    const std::string kept = text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'");
    // The two fields with defaults are for accepted rows. A row names them only where its `meta`
    // has another catalogue version or mode; the one with `2019.4` shows that a stored version is
    // returned as it is and not brought up to `2026.1`.
    struct MetaCase {
        const char* what;
        const char* meta;     // the stored `meta`, as JSON text
        const char* message;  // empty: read, with the catalogue version given
        const char* catalog = "2026.1";
        const char* mode = "quick";  // as read, and as a save writes it back
    };
    // The two full positions depend on the text before `meta`. `{"schema_version":1,` is 20
    // characters, `"matter_id":"` is 13, an id of 36 follows, then `",` is 2, `"meta":{` is 8 and
    // `"mode":` is 7. That makes 86, so `true` begins at column 87. With `"mode":"quick",` and
    // `"estate_type":` in its place, 22 more come before the bracket, at 109. A field added ahead
    // of `meta`, or an id of another length, moves both.
    const MetaCase cases[] = {
        {"a new document's form", R"({"mode":"quick","estate_type":"testate","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"catalog_version":"2026.1"})", ""},
        {"both notes given as null", R"({"mode":"quick","estate_type":"testate","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"foreign_assets_notes":null,"notes":null,"catalog_version":"2026.1"})", ""},
        {"the mode as a one-member object and the estate type with an escaped letter",
         R"({"mode":{ "full" : null },"estate_type":"int\u0065state","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"catalog_version":"2026.1"})", "",
         "2026.1", "full"},
        {"its eight values, both notes null", R"(["full","intestate",false,true,false,null,null,"2019.4"])", "", "2019.4",
         "full"},
        {"a key it does not know", R"({"status":{"x":[1]},"mode":"quick","estate_type":"testate","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"catalog_version":"2026.1"})", ""},
        {"no catalogue version", R"({"mode":"quick","estate_type":"testate","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false})",
         "missing field `catalog_version`"},
        {"neither the estate type nor the catalogue version", R"({"mode":"quick","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false})",
         "missing field `estate_type`"},
        {"seven values", R"(["quick","testate",false,false,false,null,null])", "invalid length 7, expected struct EstateMeta with 8 elements"},
        {"the mode null", R"({"mode":null,"estate_type":"testate","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"catalog_version":"2026.1"})",
         "expected value"},
        {"the mode in capitals", R"({"mode":"Quick","estate_type":"testate","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"catalog_version":"2026.1"})",
         "unknown variant `Quick`, expected `quick` or `full`"},
        {"the mode twice", R"({"mode":"quick","mode":"full","estate_type":"testate","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"catalog_version":"2026.1"})",
         "duplicate field `mode`"},
        {"a flag null", R"({"mode":"quick","estate_type":"testate","executor_view":null,"wizard_completed":false,"professional_review_acknowledged":false,"catalog_version":"2026.1"})",
         "invalid type: null, expected a boolean"},
        {"text for the record", R"("quick")", "invalid type: string \"quick\", expected struct EstateMeta"},
        {"a note given twice, first as null", R"({"mode":"quick","estate_type":"testate","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"notes":null,"notes":"x","catalog_version":"2026.1"})",
         "duplicate field `notes`"},
        {"the catalogue version as a number", R"({"mode":"quick","estate_type":"testate","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"catalog_version":2026})",
         "invalid type: integer `2026`, expected a string"},
        {"the estate type as a number", R"({"mode":"quick","estate_type":1,"executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"catalog_version":"2026.1"})",
         "expected value"},
        {"the mode as a boolean", R"({"mode":true,"estate_type":"testate","executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"catalog_version":"2026.1"})",
         "expected value at line 1 column 87"},
        {"the estate type as an array of its name", R"({"mode":"quick","estate_type":["testate"],"executor_view":false,"wizard_completed":false,"professional_review_acknowledged":false,"catalog_version":"2026.1"})",
         "expected value at line 1 column 109"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from `kept` each time and swaps only `meta`. The inner `json()` makes SQLite take
        // the row's text as JSON and not as a string. Keys given twice have to survive this step,
        // or the "duplicate field" rows would have nothing to find.
        exec("UPDATE it_matter_data SET data_json = json_set(?2, '$.meta', json(?3)) WHERE matter_id = ?1", id, kept,
             std::string(c.meta));
        // SQLite has rebuilt the text, so its spacing may differ from the row's. What it actually
        // stored is read back here to be the measure for "left as it was" further down.
        const std::string stored_text = text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'");
        auto answer = call("it_get_detail", {{"matterId", id}});
        if (std::string(c.message).empty()) {
            ASSERT_TRUE(answer.ok) << answer.error_text();
            // Taken through the load command, so these checks see the values as a caller gets
            // them, before any save has rewritten the text.
            const json meta = get_detail(id)["meta"];
            EXPECT_EQ(meta["catalog_version"], c.catalog);
            // No accepted row gives either note a text: they are null or left out, and both must
            // come back as a key that is present with null.
            EXPECT_NULL_MEMBER(meta, "foreign_assets_notes");
            EXPECT_NULL_MEMBER(meta, "notes");
            EXPECT_EQ(meta["mode"], std::string(c.mode));
            // The one-member object is a form read only: a save writes the name.
            save_detail(get_detail(id));
            EXPECT_EQ(stored(id)["meta"]["mode"], std::string(c.mode));
            continue;
        }
        ASSERT_FALSE(answer.ok);
        const std::string error = answer.error_text();
        EXPECT_EQ(error.rfind("A saved record could not be read: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(" at line 1 column "), std::string::npos) << error;
        EXPECT_EQ(text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'"), stored_text);
    }
}

// The estate's lists as the stored document holds them: each element read
// from the text by its record's rules, one faulty element failing the whole
// load and leaving the stored text as it was, and a key the record does not
// have dropped at the next save.
TEST_F(ItRecords, TheStoredListsReadEachElementByItsRecordsRules) {
    // The lists get their own table because an element is read by its own record's rules; the
    // document around it is the same good one in all of the rows.
    const std::string id = make_matter();
    get_detail(id);
    const std::string kept = text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'");
    // The stored text with `element` first in the list `list`, written as
    // text so that a key given twice reaches the reader.
    const auto with = [&](const std::string& list, const std::string& element) {
        // The quotes, colon and bracket are part of what is searched for, so the match is the key
        // with its list and not the same word inside some value.
        const std::string at = "\"" + list + "\":[";
        std::string t = kept;
        const auto pos = t.find(at);
        EXPECT_NE(pos, std::string::npos) << list;
        // Looks at the character right after the bracket. If the list is empty, the element goes
        // in alone; if not, a comma is added after it. A comma before `]` would break the JSON and
        // fail the row for a reason other than its own.
        const bool empty = t.compare(pos + at.size(), 1, "]") == 0;
        t.insert(pos + at.size(), empty ? element : element + ",");
        return t;
    };
    // `list` is the key the element is put under, which also decides which record's rules apply.
    // `element` is raw text, so it can be an object, an array of values or a plain string.
    struct ListCase {
        const char* what;
        const char* list;
        const char* element;
        const char* message;  // empty: read, then saved as `written`
        const char* written = "";
    };
    // The expected pieces show the writer's form whatever form was read: named keys for an element
    // given as values, a plain name for a type given as a one-key object, `350000.0` for 350000.
    // Many stop early, some on a comma, because further keys follow. The value 1e400 is a
    // well-formed number but too large for a 64-bit float, so it is refused and not read as
    // infinity.
    const ListCase cases[] = {
        {"an asset of its four required keys, its value whole, its beneficiary null", "assets",
         R"({"id":"a","asset_type":"property","description":"","value":350000,"beneficiary_id":null})", "",
         R"({"id":"a","asset_type":"property","description":"","value":350000.0,"beneficiary_id":null,"folio_number":null,"jurisdiction":null,"valuer":null,"valuation_date":null)"},
        {"an asset with a key it does not have, holding objects and arrays", "assets",
         R"({"id":"a","asset_type":"cash","extra":{"x":[1,{"y":[]}]},"description":"x","value":2.5})", "",
         R"({"id":"a","asset_type":"cash","description":"x","value":2.5,"beneficiary_id":null)"},
        {"an asset's value twice", "assets", R"({"id":"a","asset_type":"cash","description":"x","value":1,"value":2})",
         "duplicate field `value`"},
        {"an asset's value past a 64-bit float", "assets", R"({"id":"a","asset_type":"cash","description":"x","value":1e400})",
         "number out of range"},
        {"an asset without its id or value", "assets", R"({"asset_type":"cash","description":"x"})", "missing field `id`"},
        {"an asset's type with a capital", "assets", R"({"id":"a","asset_type":"Cash","description":"x","value":1})",
         "unknown variant `Cash`, expected one of `property`, `cash`, `shares`, `business`, `agricultural`, `foreign`, `other`"},
        {"an asset's type as a one-key object", "assets", R"({"id":"a","asset_type":{"agricultural":null},"description":"x","value":1})", "",
         R"({"id":"a","asset_type":"agricultural","description":"x","value":1.0,)"},
        {"a gift without its exemption", "lifetime_gifts",
         R"({"id":"g","donor_name":"D","beneficiary_name":"B","gift_date":"2020-01-01","value":1000})",
         "missing field `small_gift_exemption_applied`"},
        {"a gift with empty names", "lifetime_gifts",
         R"({"id":"g","donor_name":"","beneficiary_name":"","gift_date":"2020-01-01","value":3000.5,"small_gift_exemption_applied":true})", "",
         R"({"id":"g","donor_name":"","beneficiary_id":null,"beneficiary_name":"","gift_date":"2020-01-01","value":3000.5,"small_gift_exemption_applied":true,"notes":null)"},
        {"a gift under older names for its value and exemption", "lifetime_gifts",
         R"({"id":"g","donor_name":"D","beneficiary_name":"B","gift_date":"2020-01-01","amount":1000,"uses_small_gift_exemption":false})",
         "missing field `value`"},
        {"a gift's exemption as 1", "lifetime_gifts", R"(["g","D",null,"B","2020-01-01",1000,1,null])",
         "invalid type: integer `1`, expected a boolean"},
        {"a checklist step of its seven values", "checklist", R"(["k","Label","initial",true,false,null,null])", "",
         R"({"key":"k","label":"Label","section":"initial","required":true,"completed":false,"notes":null,"due_date":null})"},
        {"a checklist step without required", "checklist", R"({"key":"k","label":"l","section":"initial","completed":false})",
         "missing field `required`"},
        {"a checklist step of two values", "checklist", R"(["k","l"])",
         "invalid length 2, expected struct ProbateChecklistItem with 7 elements"},
        {"a checklist step as text", "checklist", R"("k")", "invalid type: string \"k\", expected struct ProbateChecklistItem"},
        // A beneficiary's amounts and PPS number left out come back null, a
        // whole share with its point, and a key it does not have is gone.
        {"a beneficiary with a key it does not have, its amounts left out", "beneficiaries",
         R"({"id":"b","full_name":"B","relationship":"Son","group":"group_a","notes":"x","residue_pct":50,"is_minor":false,"reliefs":[],"relief_answers":{}})", "",
         R"({"id":"b","full_name":"B","relationship":"Son","group":"group_a","residue_pct":50.0,"specific_legacy":null,"is_minor":false,"pps_number":null,"reliefs":[],"relief_answers":{"active_farmer":null,"land_pct_of_estate":null,"trading_company":null,"ownership_pct":null,"beneficiary_lived_in_dwelling":null,"dwelling_main_residence":null,"spouse_inheritance":null,"notes":null,)"},
        {"a beneficiary of its ten values, its answers as their eight", "beneficiaries",
         R"(["b","B","Son","group_b",null,2500,true,"1234567T",["agricultural"],[true,null,null,null,null,null,null,"n"]])", "",
         R"({"id":"b","full_name":"B","relationship":"Son","group":"group_b","residue_pct":null,"specific_legacy":2500.0,"is_minor":true,"pps_number":"1234567T","reliefs":["agricultural"],"relief_answers":{"active_farmer":true,)"},
        // Reliefs keep their order and repeats; an answer of false is kept
        // as false, not taken as unanswered.
        {"a beneficiary claiming business relief twice, not an active farmer", "beneficiaries",
         R"({"id":"b","full_name":"B","relationship":"Son","group":"group_a","is_minor":false,"reliefs":["business","business"],"relief_answers":{"active_farmer":false}})", "",
         R"("reliefs":["business","business"],"relief_answers":{"active_farmer":false,"land_pct_of_estate":null,)"},
        {"a relief code with a capital", "beneficiaries",
         R"({"id":"b","full_name":"B","relationship":"Son","group":"group_a","is_minor":false,"reliefs":["Business"],"relief_answers":{}})",
         "unknown variant `Business`, expected one of `agricultural`, `business`, `dwelling_house`, `small_gift`, `surviving_spouse`, `other`"},
        {"a beneficiary of nine values", "beneficiaries", R"(["b","B","Son","group_a",null,null,false,null,[]])",
         "invalid length 9, expected struct Beneficiary with 10 elements"},
        {"a beneficiary's group twice", "beneficiaries",
         R"({"id":"b","full_name":"B","relationship":"Son","group":"group_a","group":"group_b","is_minor":false,"reliefs":[],"relief_answers":{}})",
         "duplicate field `group`"},
        {"a beneficiary's relief answers null", "beneficiaries",
         R"({"id":"b","full_name":"B","relationship":"Son","group":"group_a","is_minor":false,"reliefs":[],"relief_answers":null})",
         "expected struct ReliefAnswers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew from `kept` for each row, so the list never holds elements from earlier rows,
        // and what an accepted row saved is overwritten here.
        exec("UPDATE it_matter_data SET data_json = ?2 WHERE matter_id = ?1", id, with(c.list, c.element));
        const std::string stored_text = text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'");
        auto answer = call("it_get_detail", {{"matterId", id}});
        if (std::string(c.message).empty()) {
            ASSERT_TRUE(answer.ok) << answer.error_text();
            // The save gets back the whole document, not the element alone, so the element has to
            // pass both readers: the one for stored text and then the one for arguments.
            save_detail(get_detail(id));
            const std::string saved = text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'");
            // The search covers the whole saved document, so a piece is found wherever its element
            // stands in it.
            EXPECT_NE(saved.find(c.written), std::string::npos) << saved;
            EXPECT_EQ(saved.find("extra"), std::string::npos) << saved;
            continue;
        }
        ASSERT_FALSE(answer.ok);
        const std::string error = answer.error_text();
        EXPECT_EQ(error.rfind("A saved record could not be read: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(" at line 1 column "), std::string::npos) << error;
        // One faulty element refuses the load, but the other elements and the rest of the document
        // stay in the table as they were.
        EXPECT_EQ(text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'"), stored_text);
    }
}

// Has two parts: the default settings must come through a save with their exact bytes, and then a
// table of changed records is sent to `it_save_settings`. Defaults exist for reading settings that
// were not saved before; a record that is sent gets none of them.
TEST_F(ItRecords, TheSettingsArgumentReadsByTheRecordsOwnRulesAndTakesNoDefaults) {
    const json defaults = ok("it_get_settings");
    // The default texts keep their exact bytes, the em dash of the payment
    // reference included, through a save and the next read.
    EXPECT_EQ(defaults["payment_reference_template"].get<std::string>(), "{{matter_reference}} \xE2\x80\x94 CAT");
    // The size is in bytes: 20 for the name in its double braces, 1 for the space, 3 for the dash
    // in UTF-8, 1 for the space and 3 for `CAT` make 28. In the literal above, the space after
    // `\x94` also ends the escape; `CAT` directly behind it would be read as more hex digits.
    EXPECT_EQ(defaults["payment_reference_template"].get<std::string>().size(), 28u);
    EXPECT_EQ(defaults["executor_disclaimer_text"].get<std::string>().size(), 81u);
    EXPECT_EQ(defaults["disclaimer_text"],
              "This tool assists with CAT and probate preparation only. Verify all calculations with Revenue and "
              "seek professional advice.");
    EXPECT_EQ(defaults["executor_disclaimer_text"],
              "This summary is for information only and does not constitute tax or legal advice.");
    // Saving the defaults unchanged shows that what the read command gives is a complete record by
    // the save command's rules.
    ok("it_save_settings", {{"settings", defaults}});
    EXPECT_EQ(ok("it_get_settings")["payment_reference_template"], defaults["payment_reference_template"]);
    // SQLite's `hex` shows the stored bytes themselves, so a dash changed when written and changed
    // back when read would still be caught. The dash is the `E28094` between the two `20` spaces.
    EXPECT_EQ(text("SELECT hex(payment_reference_template) FROM it_settings WHERE id = 'default'"),
              "7B7B6D61747465725F7265666572656E63657D7D20E2809420434154");

    // All six fields are given, and the folder is null, so a row that erases that key can be
    // compared with one that leaves it. `P`, `D` and `E` differ from the default texts, so a
    // default that slipped in would show.
    const json base = {{"default_mode", "quick"},           {"disclaimer_text", "D"},
                       {"executor_disclaimer_text", "E"},    {"export_folder_path", nullptr},
                       {"payment_reference_template", "P"}, {"updated_at", "2020-01-01T00:00:00Z"}};
    const std::string refused = "invalid args `settings` for command `it_save_settings`: ";
    // Like the table type for the whole document, with the mode an accepted row must read back as;
    // rows that change the mode to `full` say so.
    struct SettingsCase {
        const char* what;
        std::function<void(json&)> change;
        const char* message;  // empty: read, with the mode given
        const char* mode = "quick";
    };
    // The folder is the one key that may be left out; erasing the mode, the time or the payment
    // reference names the missing field. An array must have all six values, and its null in fourth
    // place is the folder. Messages here are complete, up to their last character, since they are
    // compared for equality.
    const SettingsCase cases[] = {
        {"no folder key", [](json& s) { s.erase("export_folder_path"); }, ""},
        {"mode as a one-key object", [](json& s) { s["default_mode"] = {{"full", nullptr}}; }, "", "full"},
        {"the six values in order", [](json& s) { s = json::array({"full", "D", "E", nullptr, "P", "2020-01-01T00:00:00Z"}); }, "", "full"},
        {"five values", [](json& s) { s = json::array({"full", "D", "E", nullptr, "P"}); },
         "invalid length 5, expected struct InheritanceTaxSettings with 6 elements"},
        {"mode with a capital", [](json& s) { s["default_mode"] = "Quick"; }, "unknown variant `Quick`, expected `quick` or `full`"},
        {"no time", [](json& s) { s.erase("updated_at"); }, "missing field `updated_at`"},
        {"a bare date for the time", [](json& s) { s["updated_at"] = "2020-01-01"; },
         "`updated_at` \"2020-01-01\" is not a valid date and time: premature end of input"},
        {"a key that is not a field, nested values in it",
         [](json& s) { s["extra"] = {{"a", json::array({1, {{"b", nullptr}}})}}; }, ""},
        {"a field's name with a capital, skipped",
         [](json& s) {
             // The right key is erased before the one with a capital is added. Were both there,
             // the second would be skipped as unknown and the record accepted, and nothing would
             // show that names are matched by case.
             s.erase("default_mode");
             s["Default_mode"] = "full";
         },
         "missing field `default_mode`"},
        {"no payment reference", [](json& s) { s.erase("payment_reference_template"); }, "missing field `payment_reference_template`"},
        {"text for the record", [](json& s) { s = "x"; }, "invalid type: string \"x\", expected struct InheritanceTaxSettings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json s = base;
        c.change(s);
        // Taken again for every row, because accepted rows do change the settings: after one that
        // saves `full`, a refused row must leave `full` in place, not the state from the start of
        // the test.
        const json before = ok("it_get_settings");
        auto answer = call("it_save_settings", {{"settings", s}});
        if (std::string(c.message).empty()) {
            ASSERT_TRUE(answer.ok) << answer.error_text();
            const json got = ok("it_get_settings");
            // Read back through the command and not from the answer to the save, so these lines
            // check what was kept. The one-key object and the array of six both come back as the
            // plain name `full`.
            EXPECT_EQ(got["default_mode"], c.mode);
            EXPECT_NULL_MEMBER(got, "export_folder_path");
            EXPECT_EQ(got["payment_reference_template"], "P");
            continue;
        }
        ASSERT_FALSE(answer.ok);
        const std::string error = answer.error_text();
        EXPECT_EQ(error.rfind(refused, 0), 0u) << error;
        // Stricter than the checks on the detail argument: the prefix is cut off and the rest must
        // equal the row's message, so a position or any other words added at the end would fail.
        EXPECT_EQ(error.substr(refused.size()), c.message);
        EXPECT_EQ(ok("it_get_settings"), before) << "a refused record changes nothing";
    }
}

}  // namespace
}  // namespace tbtest
