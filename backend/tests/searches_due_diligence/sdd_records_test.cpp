// The JSON forms of the searches records where they differ from the record
// layer's general rules: required and defaulted keys, array forms, enum
// shapes, dates, and the stored form against the command-argument form.
#include <limits>

#include <gtest/gtest.h>

#include "modules/searches_due_diligence/records/context.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"
#include "modules/searches_due_diligence/records/results.hpp"
#include "modules/searches_due_diligence/records/settings.hpp"
#include "support/null_member.hpp"

namespace tb::sdd {
namespace {

using nlohmann::json;

// Reads the text the way a command argument is read: nlohmann parses it into a tree first, then
// the record is built from that tree. Returns "ok" or the error's detail, so one string comparison
// covers both outcomes. The record itself is dropped, so a test that cares about the values must
// call from_value directly.
template <class T>
std::string value_error(const std::string& text) {
    // json::parse throws on malformed JSON, so the text must be well formed even when the record
    // is expected to be refused. Two equal keys are already merged here, the later one winning,
    // which is why this route cannot report a duplicate field.
    auto r = tb::json::from_value<T>(json::parse(text));
    return r.ok() ? "ok" : r.error().detail();
}
template <class T>
std::string text_error(const std::string& text) {
    auto r = tb::json::from_text<T>(text);
    return r.ok() ? "ok" : r.error().detail();
}

// A complete item with its sixteen keys in the order the record writes them, and the cost spelled
// 120.0. Both matter, because one test below compares written output with this text byte for byte.
// Other tests parse it and change a single key.
const char* kItem =
    R"({"key":"k","section":"s","title":"t","status":"ordered","provider":null,"order_reference":null,"cost_eur":120.0,)"
    R"("expected_turnaround_days":5,"ordered_by":null,"ordered_date":null,"received_date":null,"reviewed_date":null,)"
    R"("result_summary":null,"notes":null,"visible":true,"risk_level":"red"})";

// Pins the exact bytes of a fresh document, then checks that they read back to an equal record and
// that the sorted form orders its keys differently. Any added, renamed or reordered key, or a
// changed default, shows up in the long literal.
TEST(SddRecords, NewDocumentWritesItsNineKeysCompactly) {
    SddDetail d = new_sdd_detail("m1");
    // Both times are set to one fixed instant so that the whole text can be compared. The pair is
    // seconds since 1970 and nanoseconds: 250000000 ns is a quarter of a second and is written as
    // .250.
    d.created_at = d.updated_at = tb::json::UtcDateTime{1772357400, 250000000};  // 2026-03-01T09:30:00.250Z
    const std::string text = tb::json::to_text(d);
    EXPECT_EQ(text,
              R"({"schema_version":1,"matter_id":"m1","meta":{"mode":"quick","status":"draft","deadlines":)"
              R"({"instruction_date":null,"contract_date":null,"completion_date":null,"target_search_completion":null},)"
              R"("notes":null,"catalog_version":"2026.2","rules_version":"2026.1","simple_view":false},)"
              R"("property":{"address":"","county":null,"eircode":null,"folios":[],"tenure":null,"property_type":null,)"
              R"("is_apartment":false,"is_leasehold":false,"is_agricultural":false,"is_commercial":false},)"
              R"("parties":{"vendor_names":[],"purchaser_names":[],"vendor_type":null,"vendor_is_company":false},)"
              R"("searches":[],"findings":[],"created_at":"2026-03-01T09:30:00.250Z","updated_at":"2026-03-01T09:30:00.250Z"})");
    // The text just compared is read back through the stored-text reader, so the literal above is
    // shown to be readable as well as writable.
    auto back = tb::json::from_text<SddDetail>(text);
    ASSERT_TRUE(back.ok()) << back.error().message();
    // The comparison covers the whole record, including the fraction of a second, so a reader that
    // dropped the .250 would fail here.
    EXPECT_EQ(back.value(), d);
    // The shared copy: six keys in byte order, findings first.
    EXPECT_EQ(tb::json::to_text_sorted(stored_form(d)).rfind(R"({"findings":[],"meta":{"catalog_version")", 0), 0u);
    // The property and the parties in that copy list their own keys in byte order too.
    EXPECT_NE(tb::json::to_text_sorted(stored_form(d))
                  .find(R"("parties":{"purchaser_names":[],"vendor_is_company":false,"vendor_names":[],"vendor_type":null},)"
                        R"("property":{"address":"","county":null,"eircode":null,"folios":[],"is_agricultural":false,)"
                        R"("is_apartment":false,"is_commercial":false,"is_leasehold":false,"property_type":null,)"
                        R"("tenure":null})"),
              std::string::npos);
}

// Starts from one valid document and damages or varies one spot per case. A case expecting "ok" is
// a tolerance that existing data may lean on; the other cases fix the exact wording of the
// refusal.
TEST(SddRecords, ReadingRulesOfTheDocumentAndItsParts) {
    // The base document is the writer's own output turned into a tree, so it holds every key and
    // is valid before a case touches it.
    json doc = json::parse(tb::json::to_text(new_sdd_detail("m")));
    // In an object, optional keys may be absent; in an array, position decides. Meta as six values
    // passes because the one left out is the last, simple_view, which has a default. With five
    // values rules_version is missing as well, so the message reports length 5 against 7 elements.
    // When several keys are missing, the first in the record's order is named: status comes before
    // rules_version.
    struct Case {
        const char* name;
        // A plain function pointer, which works because the lambdas in the table capture nothing.
        // A case that needs a local variable would require another type here.
        void (*change)(json&);
        // Either "ok" or the full detail. No position is expected, since these cases go through
        // value_error.
        const char* error;
    } cases[] = {
        {"missing findings", [](json& d) { d.erase("findings"); }, "missing field `findings`"},
        {"null findings", [](json& d) { d["findings"] = nullptr; }, "invalid type: null, expected a sequence"},
        {"schema 1.5", [](json& d) { d["schema_version"] = 1.5; }, "invalid type: floating point `1.5`, expected i32"},
        {"schema -1", [](json& d) { d["schema_version"] = -1; }, "ok"},
        {"extra keys", [](json& d) { d["x"] = json::object(); d["meta"]["y"] = nullptr; }, "ok"},
        {"offset time", [](json& d) { d["created_at"] = "2026-03-01T10:30:00+01:00"; }, "ok"},
        {"meta without notes and view", [](json& d) { d["meta"].erase("notes"); d["meta"].erase("simple_view"); }, "ok"},
        {"meta lacks status and rules", [](json& d) { d["meta"].erase("status"); d["meta"].erase("rules_version"); }, "missing field `status`"},
        {"mode Quick", [](json& d) { d["meta"]["mode"] = "Quick"; }, "unknown variant `Quick`, expected `quick` or `full`"},
        {"mode as object", [](json& d) { d["meta"]["mode"] = {{"full", nullptr}}; }, "ok"},
        {"mode null", [](json& d) { d["meta"]["mode"] = nullptr; }, "invalid type: null, expected string or map"},
        {"status with a hyphen", [](json& d) { d["meta"]["status"] = "in-progress"; },
         "unknown variant `in-progress`, expected one of `draft`, `in_progress`, `awaiting_results`, `review`, `complete`"},
        {"meta as six values", [](json& d) { d["meta"] = {"full", "review", {nullptr, nullptr, "1/2/2026", nullptr}, nullptr, "", "r"}; }, "ok"},
        {"meta as five values", [](json& d) { d["meta"] = {"full", "review", json::object(), nullptr, ""}; },
         "invalid length 5, expected struct SddMeta with 7 elements"},
        {"deadlines null", [](json& d) { d["meta"]["deadlines"] = nullptr; }, "invalid type: null, expected struct SddDeadlines"},
        {"deadlines short", [](json& d) { d["meta"]["deadlines"] = json::array(); }, "invalid length 0, expected struct SddDeadlines with 4 elements"},
        {"folios null", [](json& d) { d["property"]["folios"] = nullptr; }, "invalid type: null, expected a sequence"},
        {"folio number", [](json& d) { d["property"]["folios"] = {"DN1", 7}; }, "invalid type: integer `7`, expected a string"},
        {"apartment text", [](json& d) { d["property"]["is_apartment"] = "true"; }, "invalid type: string \"true\", expected a boolean"},
        {"parties short", [](json& d) { d["parties"] = {json::array(), json::array(), nullptr}; }, "invalid length 3, expected struct SddParties with 4 elements"},
        {"status in_progress", [](json& d) { d["searches"] = json::array({json::parse(kItem)}); d["searches"][0]["status"] = "in_progress"; },
         "unknown variant `in_progress`, expected one of `not_required`, `ordered`, `received`, `reviewed`, `issues_found`"},
        {"turnaround 5.0", [](json& d) { d["searches"] = json::array({json::parse(kItem)}); d["searches"][0]["expected_turnaround_days"] = 5.0; },
         "invalid type: floating point `5.0`, expected i32"},
        {"risk null", [](json& d) { d["searches"] = json::array({json::parse(kItem)}); d["searches"][0]["risk_level"] = nullptr; },
         "invalid type: null, expected string or map"},
        {"finding lacks title and date", [](json& d) { d["findings"] = {{{"id", "f"}, {"search_key", "k"}, {"description", ""}, {"risk", "Red"}, {"status", "open"}}}; },
         "unknown variant `Red`, expected one of `green`, `amber`, `red`"},
        {"finding list of numbers", [](json& d) { d["findings"] = {5}; }, "invalid type: integer `5`, expected struct Finding"},
        {"document as a text", [](json& d) { d = "x"; }, "invalid type: string \"x\", expected struct SddDetail"},
        {"document as null", [](json& d) { d = nullptr; }, "invalid type: null, expected struct SddDetail"},
    };
    // The cases are independent of one another, and the name is printed on failure because the
    // expected text alone may not tell them apart: three different cases expect "invalid type:
    // null, expected string or map" or a close variant of it.
    for (const auto& c : cases) {
        // Each case works on its own copy. Changing doc itself would carry one case's damage into
        // the next.
        json d = doc;
        c.change(d);
        // The changed tree is dumped and parsed again inside value_error. The number kinds survive
        // that trip: a double 5.0 is dumped as 5.0, not 5, so it still reaches the i32 field as a
        // floating point value and is refused.
        EXPECT_EQ(value_error<SddDetail>(d.dump()), c.error) << c.name;
    }
    // The table shows that a time with an offset is accepted; this part shows what it becomes. The
    // lambda builds the changed copy in place, leaving doc as it was.
    auto shifted = tb::json::from_value<SddDetail>([&] {
        json d = doc;
        d["created_at"] = "2026-03-01T10:30:00+01:00";
        return d;
    }());
    // Stops the test before value() is called on a failed read.
    ASSERT_TRUE(shifted.ok());
    // 10:30 at +01:00 is 09:30 in UTC, and the offset is not kept. With no fraction of a second
    // the time is written without decimals, unlike the .250Z in the first test.
    EXPECT_NE(tb::json::to_text(shifted.value()).find("\"created_at\":\"2026-03-01T09:30:00Z\""), std::string::npos);
}

// The property and the parties on their own, through both readers: what
// each form reads as (written back) or the reason it is refused. Stored text
// carries a position after its reason; a command argument does not, keeps
// the later of two equal keys and words a long array its own way.
TEST(SddRecords, ThePropertyAndThePartiesReadByTheirOwnRules) {
    // is_leasehold is true while the other flags are false, so a reader that mixed up the flags,
    // or fell back to false, would not give the expected text.
    const std::string flags = R"("is_apartment":false,"is_leasehold":true,"is_agricultural":false,"is_commercial":false)";
    // What a property with just its required keys is written back as: the four optional keys
    // appear as null in their own places. Several inputs in the table share this result, among
    // them the array form.
    const std::string bare = R"({"address":"","county":null,"eircode":null,"folios":[],"tenure":null,"property_type":null,)" + flags + "}";
    const std::string parties = R"({"vendor_names":["A"],"purchaser_names":[],"vendor_type":null,"vendor_is_company":true})";
    // One row serves both readers. The two columns for the outcome exist because the readers agree
    // on most inputs and differ on repeated keys and on arrays that are too long.
    struct Case {
        const char* name;
        std::string text;
        // The word "trailing" is a marker, not an expected message: read_both then checks just
        // that the stored-text reader refuses the input.
        std::string want;        // written back, or the error of both readers
        // Left empty when both readers agree, in which case want is used for the argument reader
        // too.
        std::string want_value;  // where a command argument differs
    };
    // Optional keys may be missing, but folios and the four flags may not. In "no address nor
    // commercial" two keys are absent and address is named, being first in the record's order. In
    // "county twice" the text reader refuses, while the tree already holds only Kerry. In "ten
    // values" the positions follow the written key order, so the eighth value, true, is
    // is_leasehold.
    const std::vector<Case> property = {
        {"required keys only", R"({"address":"","folios":[],)" + flags + "}", bare, ""},
        {"extra key dropped", R"({"address":"","folios":[],"lender":{"x":[1]},)" + flags + "}", bare, ""},
        {"tenure empty kept", R"({"address":"1 Main St","folios":["DN12345F","DN12345F"],"tenure":"",)" + flags + "}",
         R"({"address":"1 Main St","county":null,"eircode":null,"folios":["DN12345F","DN12345F"],"tenure":"","property_type":null,)" + flags + "}", ""},
        {"no folios", R"({"address":"",)" + flags + "}", "missing field `folios`", ""},
        {"no address nor commercial", R"({"folios":[],"is_apartment":false,"is_leasehold":true,"is_agricultural":false})",
         "missing field `address`", ""},
        {"no agricultural", R"({"address":"","folios":[],"is_apartment":false,"is_leasehold":true,"is_commercial":false})",
         "missing field `is_agricultural`", ""},
        {"address null", R"({"address":null,"folios":[],)" + flags + "}", "invalid type: null, expected a string", ""},
        {"apartment 1", R"({"address":"","folios":[],"is_apartment":1,"is_leasehold":true,"is_agricultural":false,"is_commercial":false})",
         "invalid type: integer `1`, expected a boolean", ""},
        {"apartment null", R"({"address":"","folios":[],"is_apartment":null,"is_leasehold":true,"is_agricultural":false,"is_commercial":false})",
         "invalid type: null, expected a boolean", ""},
        {"county twice", R"({"address":"","county":"Cork","county":"Kerry","folios":[],)" + flags + "}",
         "duplicate field `county`",
         R"({"address":"","county":"Kerry","eircode":null,"folios":[],"tenure":null,"property_type":null,)" + flags + "}"},
        {"ten values", R"(["",null,null,[],null,null,false,true,false,false])", bare, ""},
        {"nine values", R"(["",null,null,[],null,null,false,true,false])",
         "invalid length 9, expected struct SddPropertyInfo with 10 elements", ""},
        {"eleven values", R"(["",null,null,[],null,null,false,true,false,false,1])", "trailing", "invalid length 11, expected fewer elements in array"},
        {"null", "null", "invalid type: null, expected struct SddPropertyInfo", ""},
    };
    // vendor_type may be left out of the object, but in the array form its null has to hold the
    // third place: three values are refused because the company flag, the fourth, is then absent.
    const std::vector<Case> party = {
        {"no vendor type", R"({"vendor_names":["A"],"purchaser_names":[],"vendor_is_company":true,"vendor_solicitor":"X"})", parties, ""},
        {"no company flag", R"({"vendor_names":[],"purchaser_names":[]})", "missing field `vendor_is_company`", ""},
        {"four values", R"([["A"],[],null,true])", parties, ""},
        {"three values", R"([[],[],null])", "invalid length 3, expected struct SddParties with 4 elements", ""},
        {"a text", R"("A")", "invalid type: string \"A\", expected struct SddParties", ""},
    };
    // Runs one row through both readers. The tag argument is there for its type alone: a generic
    // lambda cannot be called with a bare template argument in a readable way, so the caller
    // passes a default-made record and decltype recovers T.
    auto read_both = [](auto tag, const Case& c) {
        using T = decltype(tag);
        // The stored-text route takes the row's characters as they are, so repeated keys and
        // surplus array values reach the record reader.
        auto t = tb::json::from_text<T>(c.text);
        std::string got_text = t.ok() ? tb::json::to_text(t.value()) : t.error().detail();
        // The position is cut off so that one expected message fits both readers. The check on
        // t.ok() keeps a successful result whole, even if a text inside the record happened to
        // contain " at line ".
        if (const auto at = got_text.find(" at line "); !t.ok() && at != std::string::npos) got_text.erase(at);
        // For surplus values the two readers word the refusal differently, so this branch checks
        // the refusal and leaves the exact words to want_value.
        if (c.want == "trailing") {
            EXPECT_FALSE(t.ok()) << c.name;
        } else {
            EXPECT_EQ(got_text, c.want) << c.name;
        }
        // The same text as an argument. It must be valid JSON, since json::parse throws otherwise,
        // and any repeated key has been reduced to its later value by the time from_value runs.
        auto v = tb::json::from_value<T>(json::parse(c.text));
        // A row with an empty want_value demands the same outcome from both readers. Otherwise the
        // difference is spelled out, as in "county twice", where this side succeeds with Kerry.
        EXPECT_EQ(v.ok() ? tb::json::to_text(v.value()) : v.error().detail(), c.want_value.empty() ? c.want : c.want_value)
            << c.name;
    };
    for (const auto& c : property) read_both(SddPropertyInfo{}, c);
    for (const auto& c : party) read_both(SddParties{}, c);
}

// The header and its dates on their own, through both readers: what each
// form reads as (written back with every key) or the reason it is refused.
// The deadline diary reads the dates by their path in the stored text, so a
// date in any form must come back exactly as it was given.
TEST(SddRecords, TheHeaderAndItsDatesReadByTheirOwnRules) {
    // The four dates as they are written when none is given. An empty object and an array of four
    // nulls must both come back as this text.
    const std::string nulls = R"({"instruction_date":null,"contract_date":null,"completion_date":null,"target_search_completion":null})";
    const std::string labels = R"("catalog_version":"2026.2","rules_version":"2026.1")";
    // Joins the parts of a header in the order the record writes them: mode and status, then
    // deadlines, then the rest. It builds inputs as well as expected outputs. The rest must hold
    // at least one key, because a comma is put in front of it; for an expected output it has to
    // start with notes.
    const auto head = [&](const std::string& mode_status, const std::string& deadlines, const std::string& rest) {
        return "{" + mode_status + R"(,"deadlines":)" + deadlines + "," + rest + "}";
    };
    // The header that a minimal input is written back as, with notes null and simple_view false
    // filled in. It is compared once more at the end with what new_sdd_meta produces, which ties
    // the reader's defaults to those of a new document.
    const std::string fresh = head(R"("mode":"quick","status":"draft")", nulls, R"("notes":null,)" + labels + R"(,"simple_view":false)");
    // The same row layout as in the property test: an empty want_value means that both readers
    // agree, and "trailing" in want asks just for a refusal from the text reader.
    struct Case {
        const char* name;
        std::string text;
        std::string want;        // written back, or the error of both readers
        std::string want_value;  // where a command argument differs
    };
    // The enums accept a name or a one-key map with a null value, so {"full":null} reads as full.
    // For null, a number or a two-key map the text reader says "expected value", while the
    // argument reader gives a fuller reason. In "six values notes left out" the values shift:
    // "2026.2" lands in notes and "2026.1" in catalog_version, leaving rules_version without a
    // value, hence length 5.
    const std::vector<Case> meta = {
        {"no notes nor view", head(R"("mode":"quick","status":"draft")", "{}", labels), fresh, ""},
        {"no deadlines", R"({"mode":"quick","status":"draft",)" + labels + "}", "missing field `deadlines`", ""},
        {"deadlines null", head(R"("mode":"quick","status":"draft")", "null", labels), "invalid type: null, expected struct SddDeadlines", ""},
        {"deadlines a text", head(R"("mode":"quick","status":"draft")", R"("2026-05-01")", labels),
         "invalid type: string \"2026-05-01\", expected struct SddDeadlines", ""},
        {"no status nor rules", R"({"mode":"quick","deadlines":{},"catalog_version":"x"})", "missing field `status`", ""},
        {"no mode", R"({"status":"draft","deadlines":{},)" + labels + "}", "missing field `mode`", ""},
        {"catalogue null", head(R"("mode":"quick","status":"draft")", "{}", R"("catalog_version":null,"rules_version":"2026.1")"),
         "invalid type: null, expected a string", ""},
        {"empty catalogue and old rules kept", head(R"("mode":"full","status":"review")", "{}", R"("catalog_version":"","rules_version":"1999")"),
         head(R"("mode":"full","status":"review")", nulls, R"("notes":null,"catalog_version":"","rules_version":"1999","simple_view":false)"), ""},
        {"Quick", head(R"("mode":"Quick","status":"draft")", "{}", labels), "unknown variant `Quick`, expected `quick` or `full`", ""},
        {"mode as a one-key map", head(R"("mode":{"full":null},"status":{"complete":null})", "{}", labels),
         head(R"("mode":"full","status":"complete")", nulls, R"("notes":null,)" + labels + R"(,"simple_view":false)"), ""},
        {"mode null", head(R"("mode":null,"status":"draft")", "{}", labels), "expected value", "invalid type: null, expected string or map"},
        {"status 2", head(R"("mode":"quick","status":2)", "{}", labels), "expected value", "invalid type: integer `2`, expected string or map"},
        {"mode as a two-key map", head(R"("mode":{"full":null,"quick":null},"status":"draft")", "{}", labels), "expected value",
         "invalid value: map, expected map with a single key"},
        {"in-progress", head(R"("mode":"quick","status":"in-progress")", "{}", labels),
         "unknown variant `in-progress`, expected one of `draft`, `in_progress`, `awaiting_results`, `review`, `complete`", ""},
        {"view 1", head(R"("mode":"quick","status":"draft")", "{}", labels + R"(,"simple_view":1)"), "invalid type: integer `1`, expected a boolean", ""},
        {"view null", head(R"("mode":"quick","status":"draft")", "{}", labels + R"(,"simple_view":null)"), "invalid type: null, expected a boolean", ""},
        {"notes a number", head(R"("mode":"quick","status":"draft")", "{}", labels + R"(,"notes":5)"), "invalid type: integer `5`, expected a string", ""},
        {"mode twice", head(R"("mode":"quick","mode":"full","status":"draft")", "{}", labels), "duplicate field `mode`",
         head(R"("mode":"full","status":"draft")", nulls, R"("notes":null,)" + labels + R"(,"simple_view":false)")},
        {"extra keys dropped", head(R"("mode":"quick","owner":{"a":[1]},"status":"draft")", R"({"x":1,"completion_date":"1/5/2026"})", labels),
         head(R"("mode":"quick","status":"draft")",
              R"({"instruction_date":null,"contract_date":null,"completion_date":"1/5/2026","target_search_completion":null})",
              R"("notes":null,)" + labels + R"(,"simple_view":false)"), ""},
        {"seven values", R"(["full","review",[null,null,null,"2026-06-30"],"n","a","b",true])",
         head(R"("mode":"full","status":"review")",
              R"({"instruction_date":null,"contract_date":null,"completion_date":null,"target_search_completion":"2026-06-30"})",
              R"("notes":"n","catalog_version":"a","rules_version":"b","simple_view":true)"), ""},
        {"six values", R"(["quick","draft",{},null,"2026.2","2026.1"])", fresh, ""},
        {"six values notes left out", R"(["quick","draft",{},"2026.2","2026.1"])", "invalid length 5, expected struct SddMeta with 7 elements", ""},
        {"eight values", R"(["quick","draft",{},null,"2026.2","2026.1",false,1])", "trailing", "invalid length 8, expected fewer elements in array"},
        {"a number", "7", "invalid type: integer `7`, expected struct SddMeta", ""},
    };
    // All four dates are optional as object keys, so {} is accepted, yet [] is refused because the
    // array form needs all four places filled. The dates are not parsed: 05/01/2026 comes back in
    // the same spelling. A number such as 20260105 is refused because the field takes text.
    const std::vector<Case> dates = {
        {"empty", "{}", nulls, ""},
        {"four nulls", "[null,null,null,null]", nulls, ""},
        {"none", "[]", "invalid length 0, expected struct SddDeadlines with 4 elements", ""},
        {"three", R"(["2026-01-05",null,null])", "invalid length 3, expected struct SddDeadlines with 4 elements", ""},
        {"five", "[null,null,null,null,null]", "trailing", "invalid length 5, expected fewer elements in array"},
        {"a date as a number", R"({"contract_date":20260105})", "invalid type: integer `20260105`, expected a string", ""},
        {"twice", R"({"contract_date":"a","contract_date":"b"})", "duplicate field `contract_date`",
         R"({"instruction_date":null,"contract_date":"b","completion_date":null,"target_search_completion":null})"},
        {"any text kept", R"({"target_search_completion":"","instruction_date":"05/01/2026"})",
         R"({"instruction_date":"05/01/2026","contract_date":null,"completion_date":null,"target_search_completion":""})", ""},
        {"null", "null", "invalid type: null, expected struct SddDeadlines", ""},
    };
    // Works like the lambda of the same name in the property test. It is declared again because
    // Case is local to each test and is named in the parameter list.
    auto read_both = [](auto tag, const Case& c) {
        using T = decltype(tag);
        auto t = tb::json::from_text<T>(c.text);
        std::string got_text = t.ok() ? tb::json::to_text(t.value()) : t.error().detail();
        // Cuts the position from a refusal, so the message can be compared with the argument
        // reader's, which has none.
        if (const auto at = got_text.find(" at line "); !t.ok() && at != std::string::npos) got_text.erase(at);
        // The surplus-value rows, eight for the header and five for the dates, need only be
        // refused here; their exact wording is checked for the argument reader below.
        if (c.want == "trailing") {
            EXPECT_FALSE(t.ok()) << c.name;
        } else {
            EXPECT_EQ(got_text, c.want) << c.name;
        }
        auto v = tb::json::from_value<T>(json::parse(c.text));
        // Falls back to want unless the row states a separate result. "mode twice" does: the text
        // reader names the duplicate, while this one reads full, the later value.
        EXPECT_EQ(v.ok() ? tb::json::to_text(v.value()) : v.error().detail(), c.want_value.empty() ? c.want : c.want_value)
            << c.name;
    };
    for (const auto& c : meta) read_both(SddMeta{}, c);
    for (const auto& c : dates) read_both(SddDeadlines{}, c);

    // A new header, and the value form the tool store keeps: the same keys
    // and values, printed in sorted order.
    EXPECT_EQ(tb::json::to_text(new_sdd_meta()), fresh);
    // The tree form is a nlohmann object, which keeps its keys sorted. Its dump therefore starts
    // with catalog_version, whereas to_text starts with mode.
    const json value = tb::json::to_value(new_sdd_meta());
    EXPECT_EQ(value.dump(),
              R"({"catalog_version":"2026.2","deadlines":{"completion_date":null,"contract_date":null,"instruction_date":null,)"
              R"("target_search_completion":null},"mode":"quick","notes":null,"rules_version":"2026.1","simple_view":false,"status":"draft"})");
}

// Collects the array form of the larger records and the places where the two readers part ways.
// The columns in the expected messages are counted from the literal inputs, so editing an input
// means counting again.
TEST(SddRecords, ArrayFormsAndTheTwoReaders) {
    json item = json::parse(kItem);
    json as_array = json::array();
    // The list of names is what gives the array its order. The tree sorts its own keys, so
    // iterating over item would put cost_eur first and the values would land in the wrong fields.
    for (const char* k : {"key", "section", "title", "status", "provider", "order_reference", "cost_eur",
                          "expected_turnaround_days", "ordered_by", "ordered_date", "received_date", "reviewed_date",
                          "result_summary", "notes", "visible", "risk_level"})
        as_array.push_back(item[k]);
    EXPECT_EQ(value_error<SearchItem>(as_array.dump()), "ok");
    // Too short and too long are separate refusals with different wording, so each gets its own
    // copy of the valid array.
    json short_array = as_array;
    // Index 15 is the sixteenth and last value, risk_level, which has no default; fifteen values
    // are therefore refused.
    short_array.erase(15);
    EXPECT_EQ(value_error<SearchItem>(short_array.dump()), "invalid length 15, expected struct SearchItem with 16 elements");
    json long_array = as_array;
    long_array.push_back(1);
    EXPECT_EQ(value_error<SearchItem>(long_array.dump()), "invalid length 17, expected fewer elements in array");
    // The tree held the keys alphabetically, so this equality shows that the writer takes the
    // order from the record and not from the input.
    EXPECT_EQ(tb::json::to_text(tb::json::from_value<SearchItem>(item).value()), kItem);  // 120 stays 120.0

    // Stored text refuses a repeated key; an argument keeps the later value.
    const std::string twice = R"({"key":"k","section":"s","title":"a","title":"b","status":"ordered","visible":true,"risk_level":"red"})";
    // Column 44 is the closing quote of the second "title" key: the repetition is reported as soon
    // as the key has been read, before its value.
    EXPECT_EQ(text_error<SearchItem>(twice), "duplicate field `title` at line 1 column 44");
    // The same text through the tree gives "b", because the earlier "a" was overwritten during
    // parsing.
    EXPECT_EQ(tb::json::from_value<SearchItem>(json::parse(twice)).value().title, "b");
    EXPECT_EQ(text_error<SearchItem>(R"({"key":"k","section":"s","title":"t","status":null,"visible":true,"risk_level":"red"})"),
              "expected value at line 1 column 47");
    // The argument reader's wording for an enum given as a number. The same mistake in stored text
    // gives "expected value", as the table of the search item test shows.
    json side_as_number = item;
    side_as_number["ordered_by"] = 5;
    EXPECT_EQ(value_error<SearchItem>(side_as_number.dump()), "invalid type: integer `5`, expected string or map");

    // With nothing in the object the first key of the record is named, and the position is that of
    // the closing brace, where its absence becomes certain.
    EXPECT_EQ(text_error<StoredSddDocument>("{}"), "missing field `schema_version` at line 1 column 2");
    // The document also has an array form. The loop adds eight of the nine values, leaving out
    // updated_at, so the refusal is checked first and the same array is then completed.
    json detail_array = json::array();
    json doc = json::parse(tb::json::to_text(new_sdd_detail("m")));
    for (const char* k : {"schema_version", "matter_id", "meta", "property", "parties", "searches", "findings", "created_at"})
        detail_array.push_back(doc[k]);
    EXPECT_EQ(value_error<SddDetail>(detail_array.dump()), "invalid length 8, expected struct SddDetail with 9 elements");
    detail_array.push_back(doc["updated_at"]);
    EXPECT_EQ(value_error<SddDetail>(detail_array.dump()), "ok");
    // Thirteen values stop just before searches. That key is required, so the last place cannot be
    // left out.
    EXPECT_EQ(value_error<MatterContextImport>(R"(["core",null,null,null,null,null,null,[],[],[],null,false,null])"),
              "invalid length 13, expected struct MatterContextImport with 14 elements");
    // folios is the one required key absent here. The optional ones, such as client_name and
    // county, are absent too and are passed over without complaint.
    EXPECT_EQ(value_error<MatterContextImport>(R"({"source_tool":"core","buyers":[],"sellers":[],"vendor_is_company":false,"searches":[]})"),
              "missing field `folios`");
    // The status of an imported search is free text and not an enum, which is why the message asks
    // for "a string" and not for "string or map".
    EXPECT_EQ(value_error<ImportedSearch>(R"({"search_type":"a","title":"b","status":null})"),
              "invalid type: null, expected a string");
    // A whole number written with a decimal point is still a floating point value to the reader;
    // it is refused, not rounded or converted.
    EXPECT_EQ(value_error<SddSettings>(R"({"default_mode":"quick","default_reminder_days":14.0,"status_certificate_template":"","cover_note_template":"","chase_letter_template":"","updated_at":"2026-01-01T00:00:00Z"})"),
              "invalid type: floating point `14.0`, expected i32");
    EXPECT_EQ(value_error<SddCommonIssue>(R"({"id":"i","category":"c","title":"t","description":"","suggested_action":"a","risk_level":{"red":null},"sort_order":1,"created_at":"2026-01-01","updated_at":"2026-01-01T00:00:00Z"})")
                  .find("expected"),
              std::string::npos);  // a date alone is refused with the parser's own words
}

// One search item from stored text, in the shapes each field may take:
// what it reads as (written back, every key present) or the reason it is
// refused, the first missing key in the item's own order.
TEST(SddRecords, ASearchItemReadsByItsOwnRules) {
    // The item's first three keys, kept open so that a case can add its own middle part. At 37
    // characters it also determines the column expected for the list error further down.
    const std::string head = R"({"key":"k","section":"s","title":"t",)";
    // The last two keys with the closing brace. Cases about a missing or wrong visible or
    // risk_level do not use it and write their own ending.
    const std::string tail = R"("visible":true,"risk_level":"red"})";
    // Builds the expected output from the same first and last keys. The middle must name all
    // eleven keys from status to notes in the record's order, since the writer leaves none out.
    const auto back = [](const std::string& middle) {
        return std::string(R"({"key":"k","section":"s","title":"t",)") + middle + R"(,"visible":true,"risk_level":"red"})";
    };
    // The ten optional keys after status, each written as null when the input does not give it.
    const std::string nulls = R"("provider":null,"order_reference":null,"cost_eur":null,"expected_turnaround_days":null,)"
                              R"("ordered_by":null,"ordered_date":null,"received_date":null,"reviewed_date":null,)"
                              R"("result_summary":null,"notes":null)";
    // Just one expected result per row, since this table goes through the stored-text reader
    // alone.
    struct Case {
        std::string text;
        std::string want;  // the item written back, or the error before its position
    };
    // The cost takes any JSON number, so 120 and 1e2 are written back as 120.0 and 100.0, but the
    // turnaround takes integers only: 5.0 is an invalid type. 2147483648 is one above the largest
    // i32, so it is an invalid value, not an invalid type. Negative days pass. Keys are matched by
    // exact case, so "Provider" counts as an unknown key and provider stays null.
    const std::vector<Case> cases = {
        {head + R"("status":"ordered",)" + tail, back(R"("status":"ordered",)" + nulls)},
        {head + R"("status":{"received":null},"ordered_by":null,"description":{"a":[1]},)" + tail,
         back(R"("status":"received",)" + nulls)},
        {head + R"("status":"ordered","cost_eur":120,"expected_turnaround_days":-3,"ordered_by":"vendor",)" + tail,
         back(R"("status":"ordered","provider":null,"order_reference":null,"cost_eur":120.0,"expected_turnaround_days":-3,)"
              R"("ordered_by":"vendor","ordered_date":null,"received_date":null,"reviewed_date":null,"result_summary":null,"notes":null)")},
        {head + R"("status":"ordered","risk_level":"red"})", "missing field `visible`"},
        {head + R"("status":"ordered","visible":true})", "missing field `risk_level`"},
        {R"({"section":"s","title":"t","status":"ordered","risk_level":"red"})", "missing field `key`"},
        {head + R"("status":"in_progress",)" + tail,
         "unknown variant `in_progress`, expected one of `not_required`, `ordered`, `received`, `reviewed`, `issues_found`"},
        {head + R"("status":"Ordered",)" + tail,
         "unknown variant `Ordered`, expected one of `not_required`, `ordered`, `received`, `reviewed`, `issues_found`"},
        {head + R"("status":"ordered","ordered_by":"VENDOR",)" + tail, "unknown variant `VENDOR`, expected `purchaser` or `vendor`"},
        {head + R"("status":"ordered","cost_eur":"120",)" + tail, "invalid type: string \"120\", expected f64"},
        {head + R"("status":"ordered","expected_turnaround_days":2147483648,)" + tail,
         "invalid value: integer `2147483648`, expected i32"},
        {head + R"("status":"ordered","visible":1,"risk_level":"red"})", "invalid type: integer `1`, expected a boolean"},
        {head + R"("status":"ordered","risk_level":null,"visible":true})", "expected value"},
        {head + R"("status":"ordered","ordered_by":5,)" + tail, "expected value"},
        {head + R"("status":"ordered","ordered_by":{"vendor":null},"cost_eur":1e2,"Provider":"x",)" + tail,
         back(R"("status":"ordered","provider":null,"order_reference":null,"cost_eur":100.0,"expected_turnaround_days":null,)"
              R"("ordered_by":"vendor","ordered_date":null,"received_date":null,"reviewed_date":null,"result_summary":null,"notes":null)")},
        {head + R"("status":"ordered","expected_turnaround_days":5.0,)" + tail, "invalid type: floating point `5.0`, expected i32"},
        {head + R"("status":"ordered","visible":null,"risk_level":"red"})", "invalid type: null, expected a boolean"},
        {R"(["k","s","t","ordered",null,null,120,null,null,null,null,null,null,null,true,"red"])",
         back(R"("status":"ordered","provider":null,"order_reference":null,"cost_eur":120.0,"expected_turnaround_days":null,)"
              R"("ordered_by":null,"ordered_date":null,"received_date":null,"reviewed_date":null,"result_summary":null,"notes":null)")},
        {R"(["k","s","t","ordered",null,null,null,null,null,null,null,null,null,null,true])",
         "invalid length 15, expected struct SearchItem with 16 elements"},
        {R"(["k","s","t","ordered",null,null,null,null,null,null,null,null,null,null,true,"red",1])", "trailing characters"},
    };
    for (const auto& c : cases) {
        auto r = tb::json::from_text<SearchItem>(c.text);
        std::string got = r.ok() ? tb::json::to_text(r.value()) : r.error().detail();
        // Drops the position. When the message has none, find returns npos and substr keeps the
        // whole text.
        if (!r.ok()) got = got.substr(0, got.find(" at line "));
        EXPECT_EQ(got, c.want) << c.text;
    }
    // The value form lists its keys alphabetically.
    auto item = tb::json::from_text<SearchItem>(head + R"("status":"ordered",)" + tail);
    ASSERT_TRUE(item.ok());
    // 44 is the length of the expected beginning, through the colon after
    // expected_turnaround_days. It is enough to show the sorting: in the record's own order the
    // text would begin with key.
    EXPECT_EQ(tb::json::to_value(item.value()).dump().substr(0, 44),
              R"({"cost_eur":null,"expected_turnaround_days":)");
    // Nothing makes keys unique: two items under one key both stay, in order.
    auto list = tb::json::from_text<std::vector<SearchItem>>("[" + head + R"("status":"ordered",)" + tail + "," + head +
                                                             R"("status":"reviewed",)" + tail + "]");
    ASSERT_TRUE(list.ok()) << list.error().detail();
    ASSERT_EQ(list.value().size(), 2u);
    // The second item carries a different status from the first, so this also shows that the order
    // of the list is kept.
    EXPECT_EQ(list.value()[1].status, SearchStatus::reviewed);
    // The two forms mix freely in a list; anything else there fails the list.
    auto mixed = tb::json::from_text<std::vector<SearchItem>>(
        "[" + head + R"("status":"ordered",)" + tail + R"(,["k","s","t","received",null,null,null,null,null,null,null,null,null,null,false,"green"]])");
    ASSERT_TRUE(mixed.ok()) << mixed.error().detail();
    ASSERT_EQ(mixed.value().size(), 2u);
    // The last item was given as an array, and its sixteenth value is green, which confirms that
    // the positions were read correctly inside a list too.
    EXPECT_EQ(mixed.value()[1].risk_level, RiskLevel::green);
    // Column 93 is the 5 itself: one bracket, 37 characters of head, 19 for the status, 34 of tail
    // and a comma make 92. One bad element refuses the whole list, including the valid item before
    // it.
    EXPECT_EQ(text_error<std::vector<SearchItem>>("[" + head + R"("status":"ordered",)" + tail + ",5]"),
              "invalid type: integer `5`, expected struct SearchItem at line 1 column 93");
    // The outer brackets belong to the list, so ["k"] is a list whose first element is a text, not
    // a short array form of one item.
    EXPECT_EQ(value_error<std::vector<SearchItem>>(R"(["k"])"), "invalid type: string \"k\", expected struct SearchItem");
}

// A finding from stored text: its two optional keys written back as null,
// its time kept as plain text, the one-key form of its enums, and the first
// missing key in its own order.
TEST(SddRecords, AFindingReadsByItsOwnRules) {
    // The first four keys of a finding, 66 characters long. The columns expected in the table
    // build on that length.
    const std::string head = R"({"id":"f1","search_key":"k","title":"Flood zone","description":"",)";
    struct Case {
        std::string text;
        std::string want;  // the finding written back, or the error
    };
    // The positions are part of these expectations. For the repeated risk, 66 characters of head
    // and 13 of the first risk put the second key at 80 to 85, and its closing quote is reported.
    // An unknown variant is reported at the end of its value, while a null status is reported at
    // its first letter, column 89. With both title and created_at absent, title is named.
    const std::vector<Case> cases = {
        {head + R"("risk":{"red":null},"status":"open","created_at":"yesterday","severity":3})",
         head + R"("risk":"red","status":"open","notes":null,"common_issue_id":null,"created_at":"yesterday"})"},
        {R"(["f1","k","Flood zone","","amber","waived",null,null,""])",
         head + R"("risk":"amber","status":"waived","notes":null,"common_issue_id":null,"created_at":""})"},
        {R"(["f1","k","Flood zone","","amber","waived",null,null])",
         "invalid length 8, expected struct Finding with 9 elements at line 1 column 53"},
        {R"({"id":"f1","search_key":"k","description":"","risk":"red","status":"open"})", "missing field `title` at line 1 column 74"},
        {head + R"("risk":"red","status":"closed","created_at":""})",
         "unknown variant `closed`, expected one of `open`, `resolved`, `waived` at line 1 column 96"},
        {head + R"("risk":"red","risk":"amber","status":"open","created_at":""})", "duplicate field `risk` at line 1 column 85"},
        {head + R"("risk":"green","status":"resolved","notes":null})", "missing field `created_at` at line 1 column 114"},
        {head + R"("risk":"red","status":null,"created_at":""})", "expected value at line 1 column 89"},
        {R"({"id":"f1","search_key":"k","title":null,"description":"","risk":"red","status":"open","created_at":""})", "invalid type: null, expected a string at line 1 column 40"},
    };
    for (const auto& c : cases) {
        auto r = tb::json::from_text<Finding>(c.text);
        // The detail is compared whole, position included, unlike in the tables above that cut it
        // off. The input is printed on failure because the rows have no names.
        EXPECT_EQ(r.ok() ? tb::json::to_text(r.value()) : r.error().detail(), c.want) << c.text;
    }
    // As a command argument the later of two equal keys stands, and the value
    // form (the shared copy's) lists the nine keys alphabetically.
    auto argument = tb::json::from_value<Finding>(json::parse(head + R"("risk":"red","risk":"amber","status":"open","created_at":""})"));
    ASSERT_TRUE(argument.ok()) << argument.error().detail();
    // Amber is the second of the two values in the argument; the text reader refuses the same
    // repetition in the table above.
    EXPECT_EQ(argument.value().risk, RiskLevel::amber);
    EXPECT_EQ(tb::json::to_value(argument.value()).dump(),
              R"({"common_issue_id":null,"created_at":"","description":"","id":"f1","notes":null,"risk":"amber",)"
              R"("search_key":"k","status":"open","title":"Flood zone"})");
    // Nine values make a finding, so the tenth is surplus and is refused, not ignored, although
    // unknown keys in an object are dropped.
    EXPECT_EQ(value_error<Finding>(R"(["f1","k","t","","red","open",null,null,"",1])"),
              "invalid length 10, expected fewer elements in array");
    // Nothing makes ids unique: two findings under one id both stay.
    const std::string twice = "[" + head + R"("risk":"red","status":"open","created_at":""},)" + head +
                              R"("risk":"green","status":"waived","created_at":""}])";
    auto list = tb::json::from_text<std::vector<Finding>>(twice);
    ASSERT_TRUE(list.ok()) << list.error().detail();
    ASSERT_EQ(list.value().size(), 2u);
    EXPECT_EQ(list.value()[1].id, "f1");
    // The two entries differ in risk, so this tells the second from a copy of the first even
    // though both have the id f1.
    EXPECT_EQ(list.value()[1].risk, RiskLevel::green);
}

// The firm's settings and a common issue as command arguments: what each
// value reads as, or the reason it is refused.
TEST(SddRecords, SettingsAndCommonIssueArgumentsReadOrAreRefused) {
    // A valid base without export_folder_path, which makes the optional folder part of every
    // object case built from it.
    const json settings = json::parse(
        R"({"default_mode":"quick","default_reminder_days":14,"status_certificate_template":"a",)"
        R"("cover_note_template":"","chase_letter_template":"c","updated_at":"2026-01-01T00:00:00Z"})");
    // created_at has an offset of one hour on purpose: the checks after the table rely on it to
    // show the conversion to UTC.
    const json issue = json::parse(
        R"({"id":"i","category":"c","title":"t","description":"","suggested_action":"a","risk_level":"red",)"
        R"("sort_order":1,"created_at":"2026-01-01T00:00:00+01:00","updated_at":"2026-01-01T00:00:00Z"})");
    struct Case {
        // Selects the record type the value is read as, so that settings and issues can share one
        // table.
        bool is_settings;
        json value;      // the argument
        std::string want;  // "ok" or the refusal
    };
    // Returns a changed copy: v is taken by value, so the two base objects stay intact for the
    // other rows.
    auto with = [](json v, const char* key, json x) {
        // A discarded value means that the key is to be removed. Null could not serve as that
        // signal, because null is itself one of the values under test and gives a different error
        // from a missing key.
        if (x.is_discarded()) v.erase(key);
        else v[key] = std::move(x);
        return v;
    };
    // The marker for removal. A discarded value cannot come out of a valid JSON text, so it cannot
    // be mistaken for an argument.
    const json gone = json::value_t::discarded;
    // Both the first and the last required key are removed, so the expected message shows which
    // one is named: default_mode.
    json no_mode = with(with(settings, "default_mode", gone), "updated_at", gone);
    // The third place is the export folder, null here. The reminder of -3 is accepted, since the
    // reader checks that it is an i32 and sets no lower limit.
    json settings_array = json::array({"full", -3, nullptr, "a", "b", "c", "2026-01-01T00:00:00Z"});
    json six = settings_array;
    // Removes the null that stood for the export folder. The key may be absent from an object, but
    // an array with six values is refused.
    six.erase(2);
    json eight_settings = settings_array;
    eight_settings.push_back(1);
    json issue_array = json::array({"i", "c", "t", "", "a", "green", 1, "2026-01-01T00:00:00Z", "2026-01-01T00:00:00Z"});
    json eight = issue_array;
    // Index 8 is the ninth and last value, updated_at, which is required in both forms.
    eight.erase(8);
    // 3000000000 is an integer but exceeds 2147483647, so it gives an invalid value, while 14.0
    // and "14" give an invalid type. An empty map for the mode fails like one with two keys:
    // exactly one is wanted. For times, a text that stops after the date gets the date parser's
    // own message, and a number gets a type error.
    for (const Case& c : std::vector<Case>{
             {true, with(settings, "deleted_at", "2026-01-02T00:00:00Z"), "ok"},
             {true, with(settings, "default_reminder_days", -3), "ok"},
             {true, with(settings, "default_reminder_days", 14.0), "invalid type: floating point `14.0`, expected i32"},
             {true, with(settings, "default_reminder_days", "14"), "invalid type: string \"14\", expected i32"},
             {true, with(settings, "default_reminder_days", nullptr), "invalid type: null, expected i32"},
             {true, with(settings, "default_reminder_days", 3000000000LL),
              "invalid value: integer `3000000000`, expected i32"},
             {true, with(settings, "updated_at", gone), "missing field `updated_at`"},
             {true, no_mode, "missing field `default_mode`"},
             {true, with(settings, "default_mode", nullptr), "invalid type: null, expected string or map"},
             {true, with(settings, "default_mode", json::object()), "invalid value: map, expected map with a single key"},
             {true, with(settings, "default_mode", {{"full", nullptr}}), "ok"},
             {true, with(settings, "default_mode", "Quick"), "unknown variant `Quick`, expected `quick` or `full`"},
             {true, settings_array, "ok"},
             {true, six, "invalid length 6, expected struct SddSettings with 7 elements"},
             {true, eight_settings, "invalid length 8, expected fewer elements in array"},
             {false, issue, "ok"},
             {false, with(issue, "suggested_action", gone), "missing field `suggested_action`"},
             {false, with(issue, "risk_level", nullptr), "invalid type: null, expected string or map"},
             {false, with(issue, "risk_level", {{"red", nullptr}}), "ok"},
             {false, with(issue, "sort_order", 1.0), "invalid type: floating point `1.0`, expected i32"},
             {false, with(issue, "deleted_at", "2026-01-02T00:00:00Z"), "ok"},
             {false, with(issue, "created_at", "2026-01-01"), "premature end of input"},
             {false, with(issue, "updated_at", 20260101),
              "invalid type: integer `20260101`, expected an RFC 3339 formatted date and time string"},
             {false, issue_array, "ok"},
             {false, eight, "invalid length 8, expected struct SddCommonIssue with 9 elements"},
             {false, 7, "invalid type: integer `7`, expected struct SddCommonIssue"},
         }) {
        // Both helpers are instances of value_error, so the record type is the one thing that
        // changes between the two branches.
        const std::string got = c.is_settings ? value_error<SddSettings>(c.value.dump())
                                              : value_error<SddCommonIssue>(c.value.dump());
        EXPECT_EQ(got, c.want) << c.value.dump();
    }
    // No folder is written as null; an offset is read as the instant in UTC.
    EXPECT_NULL_MEMBER(json::parse(tb::json::to_text(tb::json::from_value<SddSettings>(settings).value())), "export_folder_path");
    // Midnight at +01:00 is 23:00 of the day before in UTC, so here the date and even the year
    // change: 2026-01-01 becomes 2025-12-31.
    EXPECT_EQ(json::parse(tb::json::to_text(tb::json::from_value<SddCommonIssue>(issue).value()))["created_at"],
              "2025-12-31T23:00:00Z");
    // Written back compactly, every key in the record's own order.
    EXPECT_EQ(tb::json::to_text(tb::json::from_value<SddSettings>(settings_array).value()),
              R"({"default_mode":"full","default_reminder_days":-3,"export_folder_path":null,)"
              R"("status_certificate_template":"a","cover_note_template":"b","chase_letter_template":"c",)"
              R"("updated_at":"2026-01-01T00:00:00Z"})");
    // updated_at was already in UTC and comes back unchanged beside the converted created_at.
    EXPECT_EQ(tb::json::to_text(tb::json::from_value<SddCommonIssue>(issue).value()),
              R"({"id":"i","category":"c","title":"t","description":"","suggested_action":"a","risk_level":"red",)"
              R"("sort_order":1,"created_at":"2025-12-31T23:00:00Z","updated_at":"2026-01-01T00:00:00Z"})");
}

// Another tool's search as the import brings it back: free texts, three of
// them required, in either form, and a list of such searches.
TEST(SddRecords, AnImportedSearchReadsAnyTextAndNamesTheFirstMissingKey) {
    // The five optional keys as they are written when absent, together with the closing brace, so
    // an expected text needs just the three required keys in front.
    const std::string all_null = R"("ordered_date":null,"received_date":null,"result_summary":null,"provider":null,"order_reference":null})";
    struct Case {
        const char* text;
        std::string want;  // the search written back, or the error
    };
    // The status is kept letter for letter, so "Received" is not matched to the searches' own
    // lower-case names. With title and status both missing, title is named. The array form needs
    // all eight places: seven values are refused although the missing last one, order_reference,
    // is optional.
    const std::vector<Case> cases = {
        {R"({"search_type":"a","title":"b","status":"Received"})", R"({"search_type":"a","title":"b","status":"Received",)" + all_null},
        {R"({"search_type":"","title":"","status":"whatever","provider":null,"notes":{"x":[1]}})",
         R"({"search_type":"","title":"","status":"whatever",)" + all_null},
        {R"({"search_type":"a","title":"b","status":"ok","ordered_date":"03/02/2026"})",
         R"({"search_type":"a","title":"b","status":"ok","ordered_date":"03/02/2026","received_date":null,"result_summary":null,"provider":null,"order_reference":null})"},
        {R"({"search_type":"a","title":"b"})", "missing field `status`"},
        {R"({"search_type":"a"})", "missing field `title`"},
        {R"({"search_type":"a","title":"b","status":"ok","provider":5})", "invalid type: integer `5`, expected a string"},
        {R"(["a","b","ok",null,null,null,null,null])", R"({"search_type":"a","title":"b","status":"ok",)" + all_null},
        {R"(["a","b","ok",null,null,null,null])", "invalid length 7, expected struct ImportedSearch with 8 elements"},
        {R"(["a","b","ok",null,null,null,null,null,null])", "invalid length 9, expected fewer elements in array"},
    };
    for (const auto& c : cases) {
        auto r = tb::json::from_value<ImportedSearch>(json::parse(c.text));
        // No position has to be removed, since the argument reader gives none.
        EXPECT_EQ(r.ok() ? tb::json::to_text(r.value()) : r.error().detail(), c.want) << c.text;
    }
    // Three values fill the required texts; the remaining members stay unset and are written as
    // null. Reading those nulls must give unset members again for the comparison to hold.
    ImportedSearch bare{"a", "b", "pending"};
    EXPECT_EQ(tb::json::from_value<ImportedSearch>(json::parse(tb::json::to_text(bare))).value(), bare);
    EXPECT_EQ(value_error<std::vector<ImportedSearch>>("[true]"), "invalid type: boolean `true`, expected struct ImportedSearch");
    // The array form and the object form stand side by side in one list, as they may in a list of
    // search items.
    EXPECT_EQ(value_error<std::vector<ImportedSearch>>(R"([["a","b","ok",null,null,null,null,null],{"search_type":"c","title":"d","status":"x"}])"), "ok");
    EXPECT_EQ(value_error<std::vector<ImportedSearch>>("[]"), "ok");
}

// An offer goes out as text and comes back from the workspace as a JSON
// value: every key is written, so it reads back to itself, and a value built
// by hand reads by the record's own rules, required keys named in order.
TEST(SddRecords, AContextOfferReadsBackAsWrittenAndNamesItsFirstMissingKey) {
    // Every field is filled in so that a key lost, swapped or misnamed on either side of the round
    // trip makes the final comparison fail.
    MatterContextImport full;
    full.source_tool = kSourceContract;
    // The two escapes are the UTF-8 bytes of one accented letter. A hex escape takes in every hex
    // digit that follows, so the space after \xAD matters: a letter from a to f directly behind it
    // would be read as part of the number.
    full.client_name = "Aoife N\xC3\xAD Bhriain";
    full.reference = "";
    full.property_address = "4 Elm Row";
    full.property_type = "apartment";
    full.tenure = "long_leasehold";
    full.county = "Cork";
    full.folios = {"CK1", "CK2"};
    full.buyers = {"A"};
    full.sellers = {"S1", "S2"};
    full.vendor_type = "individual";
    full.vendor_is_company = true;
    full.completion_date = "30/06/2026";
    // One search has received_date unset between filled members and the other has nothing but its
    // required texts, so nulls are tested both in the middle and at the end.
    full.searches = {ImportedSearch{"flood", "Flood", "ok", "2026-01-01", std::nullopt, "Low", "OPW", "R1"},
                     ImportedSearch{"judgment", "J", "pending"}};
    const std::string written = tb::json::to_text(full);
    // Besides the key order, this fixes the text behind kSourceContract, which is written as
    // contract-for-sale.
    EXPECT_EQ(written.rfind(R"({"source_tool":"contract-for-sale","client_name":"Aoife)", 0), 0u) << written;
    // Covers the end of the record, where a flag, an optional date and the nested list follow one
    // another.
    EXPECT_NE(written.find(R"("vendor_is_company":true,"completion_date":"30/06/2026","searches":[{"search_type":"flood")"),
              std::string::npos)
        << written;
    auto back = tb::json::from_value<MatterContextImport>(json::parse(written));
    ASSERT_TRUE(back.ok()) << back.error().detail();
    // Compares the nested searches and the lists of names as well, order included.
    EXPECT_EQ(back.value(), full);

    // Four of the six required keys. source_tool and searches are left to the rows, so that a row
    // can omit one of them or give it a wrong value.
    const std::string required = R"("folios":[],"buyers":[],"sellers":[],"vendor_is_company":false)";
    // The offer with nothing but its required keys, as written back. Three inputs must give this
    // text: the plain object, one with an unknown key, and the array of fourteen values.
    const std::string nulls = R"({"source_tool":"core","client_name":null,"reference":null,"property_address":null,)"
                              R"("property_type":null,"tenure":null,"county":null,"folios":[],"buyers":[],"sellers":[],)"
                              R"("vendor_type":null,"vendor_is_company":false,"completion_date":null,"searches":[]})";
    struct Case {
        std::string text;
        std::string want;  // the offer written back, or the error
    };
    // eircode is not a key of this record, so it is dropped whatever its value. A null searches is
    // a type error, not an empty list. In the row without source_tool everything else required is
    // present, so that one key is named.
    const std::vector<Case> cases = {
        {R"({"source_tool":"core",)" + required + R"(,"searches":[]})", nulls},
        {R"({"eircode":{"x":[1]},"source_tool":"core",)" + required + R"(,"searches":[]})", nulls},
        {R"({"source_tool":"core",)" + required + "}", "missing field `searches`"},
        {R"({"source_tool":"core",)" + required + R"(,"searches":null})", "invalid type: null, expected a sequence"},
        {R"({"source_tool":"core","buyers":[],"vendor_is_company":false,"searches":[]})", "missing field `folios`"},
        {R"({"folios":[],"buyers":[],"sellers":[],"searches":[]})", "missing field `source_tool`"},
        {R"({"source_tool":"core","folios":[],"buyers":[],"sellers":[],"vendor_is_company":null,"searches":[]})",
         "invalid type: null, expected a boolean"},
        {R"(["core",null,null,null,null,null,null,[],[],[],null,false,null,[]])", nulls},
        {R"(["core",null,null,null,null,null,null,[],[],[],null,false,null,[],null])",
         "invalid length 15, expected fewer elements in array"},
    };
    for (const auto& c : cases) {
        auto r = tb::json::from_value<MatterContextImport>(json::parse(c.text));
        // Success and refusal share one comparison, so a row that is wrongly accepted shows the
        // written record in the failure message.
        EXPECT_EQ(r.ok() ? tb::json::to_text(r.value()) : r.error().detail(), c.want) << c.text;
    }
}

// These records are checked in the writing direction only, most of them compared whole so that key
// order, nulls and default values are all fixed.
TEST(SddRecords, ResultRecordsWriteTheirFieldsInOrder) {
    SddEvaluation e;
    // Set from an integer but held as a real, so it is written as 100.0, in the same way as the
    // untouched pct_complete appears as 0.0.
    e.readiness_pct = 100;
    EXPECT_EQ(tb::json::to_text(e),
              R"({"progress":{"total_visible":0,"not_required":0,"ordered":0,"received":0,"reviewed":0,"issues_found":0,)"
              R"("pct_complete":0.0},"readiness_pct":100.0,"action_required":[],"risks":[],"warnings":[],"suggest_full_mode":false})");
    // Only the required texts are set. The expected output shows the rest: unset links and notes
    // as null, and both times at the start of 1970.
    SddAttachment a;
    a.id = "a";
    a.matter_id = "m";
    a.file_name = "f.pdf";
    a.file_path = "/x/f.pdf";
    EXPECT_EQ(tb::json::to_text(a),
              R"({"id":"a","matter_id":"m","search_key":null,"finding_id":null,"file_name":"f.pdf","file_path":"/x/f.pdf",)"
              R"("matter_file_id":null,"notes":null,"created_at":"1970-01-01T00:00:00Z","updated_at":"1970-01-01T00:00:00Z"})");
    // The values are given by position: kind, search key, finding id, title, message, severity.
    // Most of them are texts, so exchanging two would still compile and would show up only in the
    // written output.
    SddActionItem i{"open_red_finding", "k", "f", "T", "M", WarningSeverity::critical};
    EXPECT_TRUE(tb::json::to_text(i).ends_with(",\"severity\":\"critical\"}")) << tb::json::to_text(i);
    // Each item is written whole, its keys in order, and its severity by the
    // name the reminders list labels and groups it by.
    for (const auto& [action, written] : {
             // std::pair deduces a plain character pointer for each literal, so the three pairs
             // have the same type in spite of their different lengths, as the braced list
             // requires. The items differ in which of search_key and finding_id is set, and
             // together they cover info, warning and critical.
             std::pair{SddActionItem{"ordered_no_date", "k", std::nullopt, "T", "M", WarningSeverity::info},
                       R"({"kind":"ordered_no_date","search_key":"k","finding_id":null,"title":"T","message":"M",)"
                       R"("severity":"info"})"},
             std::pair{SddActionItem{"received_not_reviewed", "k", std::nullopt, "T", "M", WarningSeverity::warning},
                       R"({"kind":"received_not_reviewed","search_key":"k","finding_id":null,"title":"T","message":"M",)"
                       R"("severity":"warning"})"},
             std::pair{SddActionItem{"open_red_finding", std::nullopt, "f", "T", "M", WarningSeverity::critical},
                       R"({"kind":"open_red_finding","search_key":null,"finding_id":"f","title":"T","message":"M",)"
                       R"("severity":"critical"})"},
         })
        EXPECT_EQ(tb::json::to_text(action), written);
    const SddRiskItem risk{"k", std::nullopt, "T", RiskLevel::red, "R"};
    // The level appears under the key risk, by its lower-case name, and the unset finding id is
    // written as null.
    EXPECT_EQ(tb::json::to_text(risk), R"({"search_key":"k","finding_id":null,"title":"T","risk":"red","reason":"R"})");
    const SddPreview preview{"<p>Ready</p>", SddEvaluation{}};
    // Comparing the beginning is enough here, since the full text of a default evaluation is
    // already fixed at the start of this test.
    EXPECT_EQ(tb::json::to_text(preview).rfind(R"({"html":"<p>Ready</p>","evaluation":{"progress":{"total_visible":0,)", 0), 0u)
        << tb::json::to_text(preview);

    // A real keeps its decimal as computed; one that is not finite is
    // written as null rather than as text no JSON reader takes.
    for (const auto& [pct, written] : {std::pair{62.5, "\"readiness_pct\":62.5,"},
                                       std::pair{std::numeric_limits<double>::quiet_NaN(), "\"readiness_pct\":null,"}}) {
        // The evaluation from the start of the test is reused with just this number changed.
        e.readiness_pct = pct;
        // The expected piece includes the key and the comma after the value, so 62.5 cannot match
        // a longer number, and null has to stand as a bare word without quotes.
        EXPECT_NE(tb::json::to_text(e).find(written), std::string::npos) << tb::json::to_text(e);
    }
    // The snapshot is one string value, its quotes escaped, not a nested object.
    const SddVersion v{"v", "m", "Before \"exchange\"", R"({"matter_id":"m"})", {}};
    // The quotes in the label and in the snapshot are each escaped once. A reader therefore gets
    // the snapshot back as text and has to parse it a second time to reach matter_id. The empty
    // braces for the time give the start of 1970.
    EXPECT_EQ(tb::json::to_text(v), R"({"id":"v","matter_id":"m","label":"Before \"exchange\"",)"
                                    R"("snapshot_json":"{\"matter_id\":\"m\"}","created_at":"1970-01-01T00:00:00Z"})");
}

}  // namespace
}  // namespace tb::sdd
