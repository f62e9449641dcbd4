// The matter records on the record layer: the cases where they differ from
// the generic rules, the written forms, and the command bridge.
#include <gtest/gtest.h>

#include <limits>

#include "json/dispatch_bridge.hpp"
#include "records/matter/detected_column.hpp"
#include "records/matter/matter.hpp"

namespace {

using namespace tb;
using namespace tb::matter;

// The exact text of a default profile: 24 members in declared order. The optional ones are written
// as null rather than left out, while `folios` and `vulnerable_client` are not optional and show
// as an empty list and false. Other tests patch this text to build what they expect.
const char* kEmptyProfileText =
    R"({"case_subject":null,"case_summary":null,"opposing_party":null,"other_party_contact":null,"property_address":null,"folios":[],"purchase_price":null,"vendor_name":null,"vendor_solicitor":null,"vendor_solicitor_email":null,"purchaser_name":null,"estate_agent":null,"lender":null,"transaction_role":null,"client_email":null,"client_phone":null,"client_address":null,"client_type":null,"fee_estimate_eur":null,"aml_risk_level":null,"conflict_check_status":null,"intake_risk_score":null,"fee_earner_profile_id":null,"vulnerable_client":false})";
// The exact text of a default set of dates: eight members, each null, in the order the array form
// also uses.
const char* kEmptyDatesText =
    R"({"instruction_date":null,"contract_signed":null,"receipt_of_title":null,"requisitions_due":null,"requisitions_replied":null,"completion":null,"registration_lodged":null,"stamp_duty_due":null})";

// A matter with a mix of filled and absent members. `client_name`, `client_id`, the two profile
// members and `deleted_at` are left unset on purpose, so that the written text has to show them as
// null.
Matter sample_matter() {
    Matter m;
    m.id = "m-1";
    m.title = "Purchase of 4 Main St";
    m.reference = "TB-0001";
    m.primary_tool_id = "contract-for-sale";
    m.matter_type = MatterType::residential_purchase;
    m.stage = MatterStage::contract;
    m.case_profile.folios = {"DN1234F"};
    // An integer literal stored in a floating-point amount. The writer shows such an amount with a
    // decimal point, as 350000.0.
    m.case_profile.purchase_price = 350000;
    m.case_profile.vulnerable_client = true;
    m.key_dates.completion = "2025-03-28";
    // Holds a line feed and double quotes, both of which must be escaped in the written JSON.
    m.internal_notes = "Line one\nLine \"two\"";
    m.attached_tool_ids = {"contract-for-sale", "stamp-duty"};
    m.status = MatterStatus::active;
    m.created_at = "2025-01-02T03:04:05+00:00";
    m.updated_at = "2025-01-02T03:04:05+00:00";
    m.sync_version = 3;
    return m;
}

// Builds a JSON object of the members a matter must have, leaving out the one named by `skip`.
// With the default "" no key matches and all thirteen are there. The optional members are not
// among them, so tests can add those themselves.
std::string required_members(const std::string& skip = "") {
    std::vector<std::pair<std::string, std::string>> members = {
        {"id", R"("m")"},          {"title", R"("t")"},       {"primary_tool_id", R"("x")"},
        {"matter_type", R"("other")"}, {"stage", R"("closed")"}, {"case_profile", R"({"folios":[]})"},
        {"key_dates", "{}"},       {"internal_notes", R"("")"}, {"attached_tool_ids", "[]"},
        {"status", R"("active")"}, {"created_at", R"("yesterday")"}, {"updated_at", R"("u")"},
        {"sync_version", "1"}};
    std::string out = "{";
    for (const auto& [k, v] : members) {
        if (k == skip) continue;
        // `out` starts as "{" with size 1, so a comma is put in only after a first member. This
        // holds even when `id`, the first in the list, is the one skipped.
        if (out.size() > 1) out += ',';
        out += "\"" + k + "\":" + v;
    }
    return out + "}";
}

// Compares the written form with a literal, character by character, so a changed key order, number
// format or null shows at once. The sorted form is checked at its two ends and inside, and both
// forms are then read back.
TEST(MatterRecords, SampleMatterWritesExactly) {
    Matter m = sample_matter();
    std::string profile(kEmptyProfileText);
    // The lengths passed to `replace` are those of the searched texts: 11 for the empty folios
    // member, 21 for the null price and 25 for the false flag. They must change with the search
    // text. If a text is not found, `find` gives npos and `replace` throws.
    profile.replace(profile.find(R"("folios":[])"), 11, R"("folios":["DN1234F"])");
    profile.replace(profile.find(R"("purchase_price":null)"), 21, R"("purchase_price":350000.0)");
    profile.replace(profile.find(R"("vulnerable_client":false)"), 25, R"("vulnerable_client":true)");
    std::string dates(kEmptyDatesText);
    dates.replace(dates.find(R"("completion":null)"), 17, R"("completion":"2025-03-28")");
    // Checks the patched text against a full literal before it goes into the expected matter, so a
    // mistake in the patching shows here and not as a puzzling difference further down.
    EXPECT_EQ(dates,
              R"({"instruction_date":null,"contract_signed":null,"receipt_of_title":null,"requisitions_due":null,"requisitions_replied":null,"completion":"2025-03-28","registration_lodged":null,"stamp_duty_due":null})");
    std::string expected = R"({"id":"m-1","title":"Purchase of 4 Main St","reference":"TB-0001","client_name":null,"client_id":null,"primary_tool_id":"contract-for-sale","profile_id":null,"profile_display_name":null,"matter_type":"residential_purchase","stage":"contract","case_profile":)" +
                           profile + R"(,"key_dates":)" + dates +
                           R"(,"internal_notes":"Line one\nLine \"two\"","attached_tool_ids":["contract-for-sale","stamp-duty"],"status":"active","created_at":"2025-01-02T03:04:05+00:00","updated_at":"2025-01-02T03:04:05+00:00","deleted_at":null,"sync_version":3})";
    // The direct writer keeps the declared order of members, with the nested profile and dates in
    // their own declared order.
    EXPECT_EQ(write_matter(m), expected);

    // The value form prints its keys in byte order, nested ones too.
    std::string printed = json::to_text_sorted(m);
    // The compared text is exactly 22 characters long, the length given to `substr`.
    // `attached_tool_ids` comes first because it is the smallest key in byte order.
    EXPECT_EQ(printed.substr(0, 22), R"({"attached_tool_ids":[)");
    EXPECT_NE(printed.find(R"("case_profile":{"aml_risk_level":null,"case_subject":null)"), std::string::npos);
    EXPECT_NE(printed.find(R"("key_dates":{"completion":"2025-03-28","contract_signed":null)"), std::string::npos);
    // `updated_at` is the largest key in byte order, so it must be the last one before the closing
    // brace.
    const std::string tail = R"("updated_at":"2025-01-02T03:04:05+00:00"})";
    EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail);
    // `nlohmann::json` keeps its object keys sorted, so the first key of the value agrees with the
    // first key of the sorted text.
    EXPECT_EQ(write_matter_value(m).begin().key(), "attached_tool_ids");

    // Both texts read back to the same matter, from text and from a value.
    for (const auto& t : {expected, printed}) {
        // Reads both key orders, declared and sorted, which shows that the reader does not depend
        // on the order of members in an object.
        auto a = deserialize_matter(t);
        ASSERT_TRUE(a.ok()) << a.error().detail();
        EXPECT_EQ(*a, m);
        auto b = parse_matter_value(nlohmann::json::parse(t));
        ASSERT_TRUE(b.ok()) << b.error().detail();
        EXPECT_EQ(*b, m);
    }
}

// Each input is read as a parsed value and as text. The two differ where a parsed value has lost
// something: repeated keys, the written order of keys and the exact digits of a number too large
// for it.
TEST(MatterRecords, MatterReadingEdgeCases) {
    struct Case {
        std::string input;
        std::string value;  // "" = reads
        std::string text;   // "" = reads
    };
    std::string req = required_members();
    // The required members without their braces, so that a row can wrap them together with further
    // members.
    std::string body = req.substr(1, req.size() - 2);
    // The required members with `key` given as `member` instead, last.
    auto replaced = [](const std::string& key, const std::string& member) {
        // The key is left out first and the new member added at the end, before the closing brace.
        // Without the first step the text would name the key twice and be refused as a duplicate.
        std::string t = required_members(key);
        return t.substr(0, t.size() - 1) + "," + member + "}";
    };
    // The array form, its nested records in their own array form too.
    const std::string nested_arrays =
        R"(["m","t",null,null,null,"x",null,null,"other","closed",[null,null,null,null,null,["F1"],null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,true],[null,null,null,null,null,"2026-05-01",null,null],"",[],"active","c","u",null,1])";
    // With two faults in one object the readers may report different ones. For
    // `{"title":5,"attached_tool_ids":null}` the text reader meets the 5 first, while the value
    // reader takes keys in byte order and meets the null. A wrong value is reported before a
    // missing member, since only the end of the object shows what is missing: `{"title":null}`
    // complains of the null although `id` is absent as well.
    std::vector<Case> cases = {
        {req, "", ""},
        {"{" + body + R"(,"reference":null,"clientName":"x","Title":5,"extra":[{"a":[]}]})", "", ""},
        // A key that names nothing may come any number of times.
        {"{" + body + R"(,"extra":1,"extra":{"b":null}})", "", ""},
        {"{}", "missing field `id`", "missing field `id` at line 1 column 2"},
        // A key that differs from a member only in case names nothing.
        {replaced("title", R"("Title":"t")"), "missing field `title`", ""},
        {replaced("stage", R"("stage":{"contract":null})"), "", ""},
        {replaced("sync_version", R"("sync_version":-1)"), "", ""},
        {required_members("title"), "missing field `title`", ""},
        {required_members("internal_notes"), "missing field `internal_notes`", ""},
        {R"({"title":null})", "invalid type: null, expected a string",
         "invalid type: null, expected a string at line 1 column 13"},
        {R"({"title":5,"attached_tool_ids":null})", "invalid type: null, expected a sequence",
         "invalid type: integer `5`, expected a string at line 1 column 10"},
        {R"({"id":"a","id":"b"})", "missing field `title`", "duplicate field `id` at line 1 column 14"},
        {R"({"attached_tool_ids":[5]})", "invalid type: integer `5`, expected a string",
         "invalid type: integer `5`, expected a string at line 1 column 23"},
        {R"({"sync_version":1.0})", "invalid type: floating point `1.0`, expected i64",
         "invalid type: floating point `1.0`, expected i64 at line 1 column 19"},
        {R"({"sync_version":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 35"},
        // Below the range too, the digits as written; -0 is the integer 0.
        {R"({"sync_version":-9223372036854775809})",
         "invalid type: floating point `-9.223372036854776e18`, expected i64",
         "invalid value: integer `-9223372036854775809`, expected i64 at line 1 column 36"},
        {replaced("sync_version", R"("sync_version":-9223372036854775808)"), "", ""},
        {replaced("sync_version", R"("sync_version":-0)"), "", ""},
        {R"({"sync_version":-0.0})", "invalid type: floating point `-0.0`, expected i64",
         "invalid type: floating point `-0.0`, expected i64 at line 1 column 20"},
        // Keys that only begin with a member's name, or spell it another way, fill nothing.
        {R"({"idx":"a","titles":"t","clientName":"c","Title":"t"})", "missing field `id`", ""},
        {R"({"key_dates":null})", "invalid type: null, expected struct KeyDates",
         "invalid type: null, expected struct KeyDates at line 1 column 17"},
        {R"([null,"t",null,null,null,"x",null,null,"other","closed",{"folios":[]},{},"",[],"active","c","u",null,1])", "invalid type: null, expected a string",
         "invalid type: null, expected a string at line 1 column 5"},
        {R"({"case_profile":null})", "invalid type: null, expected struct CaseProfile",
         "invalid type: null, expected struct CaseProfile at line 1 column 20"},
        {R"({"case_profile":{"case_subject":"x"}})", "missing field `folios`",
         "missing field `folios` at line 1 column 36"},
        {R"({"matter_type":"Other"})",
         "unknown variant `Other`, expected one of `residential_purchase`, `residential_sale`, `purchase_and_sale`, "
         "`remortgage_transfer`, `probate_estate_sale`, `probate_administration`, `will_estate_planning`, "
         "`litigation_general`, `commercial_property`, `family_law`, `other`",
         "unknown variant `Other`, expected one of `residential_purchase`, `residential_sale`, `purchase_and_sale`, "
         "`remortgage_transfer`, `probate_estate_sale`, `probate_administration`, `will_estate_planning`, "
         "`litigation_general`, `commercial_property`, `family_law`, `other` at line 1 column 22"},
        {R"({"stage":null})", "invalid type: null, expected string or map", "expected value at line 1 column 10"},
        {R"({"stage":{"contract":true}})", "invalid type: boolean `true`, expected unit",
         "invalid type: boolean `true`, expected unit at line 1 column 25"},
        {R"({"internal_notes":null})", "invalid type: null, expected a string",
         "invalid type: null, expected a string at line 1 column 22"},
        {R"({"attached_tool_ids":"x"})", "invalid type: string \"x\", expected a sequence",
         "invalid type: string \"x\", expected a sequence at line 1 column 24"},
        {R"({"attached_tool_ids":["a",null]})", "invalid type: null, expected a string",
         "invalid type: null, expected a string at line 1 column 30"},
        {R"({"sync_version":3e0})", "invalid type: floating point `3.0`, expected i64",
         "invalid type: floating point `3.0`, expected i64 at line 1 column 19"},
        {R"({"sync_version":"3"})", "invalid type: string \"3\", expected i64",
         "invalid type: string \"3\", expected i64 at line 1 column 19"},
        {R"({"sync_version":null})", "invalid type: null, expected i64",
         "invalid type: null, expected i64 at line 1 column 20"},
        // Names and keys are matched once their escapes are decoded.
        {replaced("stage", R"("st\u0061ge":"contr\u0061ct")"), "", ""},
        {R"({"reference":null,"reference":"x"})", "missing field `id`",
         "duplicate field `reference` at line 1 column 29"},
        {R"({"stage":"Contract"})", "unknown variant `Contract`, expected one of `instruction`, `contract`, `requisitions`, `completion`, `post_completion`, `closed`",
         "unknown variant `Contract`, expected one of `instruction`, `contract`, `requisitions`, `completion`, `post_completion`, `closed` at line 1 column 19"},
        {R"({"stage":" contract"})", "unknown variant ` contract`, expected one of `instruction`, `contract`, `requisitions`, `completion`, `post_completion`, `closed`",
         "unknown variant ` contract`, expected one of `instruction`, `contract`, `requisitions`, `completion`, `post_completion`, `closed` at line 1 column 20"},
        {R"({"stage":"post-completion"})", "unknown variant `post-completion`, expected one of `instruction`, `contract`, `requisitions`, `completion`, `post_completion`, `closed`",
         "unknown variant `post-completion`, expected one of `instruction`, `contract`, `requisitions`, `completion`, `post_completion`, `closed` at line 1 column 26"},
        {R"({"matter_type":""})", "unknown variant ``, expected one of `residential_purchase`, `residential_sale`, `purchase_and_sale`, `remortgage_transfer`, `probate_estate_sale`, `probate_administration`, `will_estate_planning`, `litigation_general`, `commercial_property`, `family_law`, `other`",
         "unknown variant ``, expected one of `residential_purchase`, `residential_sale`, `purchase_and_sale`, `remortgage_transfer`, `probate_estate_sale`, `probate_administration`, `will_estate_planning`, `litigation_general`, `commercial_property`, `family_law`, `other` at line 1 column 17"},
        {R"({"stage":{"contract":null,"closed":null}})", "invalid value: map, expected map with a single key",
         "expected value at line 1 column 25"},
        {R"({"status":"done"})", "unknown variant `done`, expected one of `active`, `archived`, `completed`",
         "unknown variant `done`, expected one of `active`, `archived`, `completed` at line 1 column 16"},
        {R"("m")", "invalid type: string \"m\", expected struct Matter",
         "invalid type: string \"m\", expected struct Matter at line 1 column 3"},
        {R"(["m","t",null,null,null,"x",null,null,"other","closed",{"folios":[]},{},"",[],"active","c","u",null])",
         "invalid length 18, expected struct Matter with 19 elements",
         "invalid length 18, expected struct Matter with 19 elements at line 1 column 100"},
        {R"(["m","t",null,null,null,"x",null,null,"other","closed",{"folios":[]},{},"",[],"active","c","u",null,1])",
         "", ""},
        {nested_arrays, "", ""},
        {R"(["m","t",null,null,null,"x",null,null,"other","closed",{"folios":[]},{},"",[],"active","c","u",null,1,2])",
         "invalid length 20, expected fewer elements in array", "trailing characters at line 1 column 103"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // The value reader gets what `nlohmann::json` makes of the text, so every input in this
        // table must be valid JSON.
        auto v = parse_matter_value(nlohmann::json::parse(c.input));
        EXPECT_EQ(v.ok() ? "" : v.error().detail(), c.value);
        auto t = deserialize_matter(c.input);
        // Rows that expect a missing field may leave `text` empty, and the text message is then
        // worked out here. The reader notices a missing member at the closing brace, which is the
        // last character, so the column is the input's length: the row starting with `idx` is 53
        // characters long and fails at column 53.
        std::string want_text = c.text.empty() && !c.value.empty() && c.value.rfind("missing field", 0) == 0 &&
                                        c.input.rfind("{\"id\":\"a\"", 0) != 0
                                    ? c.value + " at line 1 column " + std::to_string(c.input.size())
                                    : c.text;
        EXPECT_EQ(t.ok() ? "" : t.error().detail(), want_text);
    }
    // Not JSON, so read from text only.
    auto trailing = deserialize_matter(
        R"(["m","t",null,null,null,"x",null,null,"other","closed",{"folios":[]},{},"",[],"active","c","u",null,1,])");
    // The nineteenth element ends at column 101, the comma is at 102 and the bracket that follows
    // it at 103, where the fault is reported.
    EXPECT_EQ(trailing.ok() ? "" : trailing.error().detail(), "trailing comma at line 1 column 103");
    // A text that gives `id` twice is refused as text; parsed into a value
    // first, the later `id` stands.
    const auto twice = nlohmann::json::parse(R"({"id":"first",)" + req.substr(1, req.size() - 2) + "}");
    auto taken = parse_matter_value(twice);
    // Stops the test here on failure, because the next line dereferences the result.
    ASSERT_TRUE(taken.ok()) << taken.error().detail();
    EXPECT_EQ(taken->id, "m");
    // The object form of an enumeration, and a negative counter, read as given.
    EXPECT_EQ(deserialize_matter(replaced("stage", R"("stage":{"contract":null})"))->stage, MatterStage::contract);
    EXPECT_EQ(deserialize_matter(replaced("stage", R"("st\u0061ge":"contr\u0061ct")"))->stage, MatterStage::contract);
    // An empty text is a text, not an absent one.
    EXPECT_EQ(deserialize_matter("{" + body + R"(,"reference":""})")->reference, std::optional<std::string>(""));
    // Reading from a longer text stops behind the record's brace; what
    // follows is the caller's to read.
    {
        // What follows the record is not even JSON, so the read can succeed only if the codec does
        // not look past the closing brace.
        const std::string text = req + "x]";
        json::TextReader reader(text);
        Matter read_back;
        // Calls the codec directly on a reader that stays usable afterwards. This is how a record
        // can be read as one part of a longer text.
        ASSERT_TRUE(json::Codec<Matter>::read_text(reader, read_back)) << reader.message();
        // The index is the number of characters consumed, so it points at the "x", the first one
        // not yet read.
        EXPECT_EQ(reader.index(), req.size());
        EXPECT_EQ(read_back.id, "m");
    }
    // The counter has no lower limit of its own; a negative number is stored as given.
    EXPECT_EQ(deserialize_matter(replaced("sync_version", R"("sync_version":-1)"))->sync_version, -1);
    EXPECT_EQ(deserialize_matter(replaced("sync_version", R"("sync_version":-0)"))->sync_version, 0);
    // The smallest 64-bit integer. Its digits without the sign, 9223372036854775808, do not fit
    // the signed type, so reading them as a positive number and then negating it would not work.
    EXPECT_EQ(deserialize_matter(replaced("sync_version", R"("sync_version":-9223372036854775808)"))->sync_version,
              std::numeric_limits<std::int64_t>::min());
    const auto nested = deserialize_matter(nested_arrays);
    ASSERT_TRUE(nested.ok()) << nested.error().detail();
    // The one list in the profile array stands sixth, which is the place of `folios`. The true at
    // the end is the flag, and the date sixth in its own array is `completion`. A shifted member
    // order would move these values.
    EXPECT_EQ(nested->case_profile.folios, std::vector<std::string>{"F1"});
    EXPECT_TRUE(nested->case_profile.vulnerable_client);
    EXPECT_EQ(nested->key_dates.completion, "2026-05-01");
    auto m = deserialize_matter("{" + body + R"(,"reference":null})");
    ASSERT_TRUE(m.ok());
    // A null leaves the optional empty, unlike the "" read further up, which gives a present,
    // empty string.
    EXPECT_FALSE(m->reference.has_value());
    // Times are kept as plain text. The reader does not check that they are dates.
    EXPECT_EQ(m->created_at, "yesterday");
    EXPECT_NE(write_matter(*m).find(R"("client_name":null,"client_id":null)"), std::string::npos);
    // The thirteen required members alone: the six optional ones are none and
    // are written back as null, in both written forms.
    auto bare = deserialize_matter(req);
    ASSERT_TRUE(bare.ok()) << bare.error().detail();
    // Each optional counts as true when it holds a value, even an empty string, so the whole is
    // false only when all six are absent.
    EXPECT_FALSE(bare->reference || bare->client_name || bare->client_id || bare->profile_id ||
                 bare->profile_display_name || bare->deleted_at);
    const std::string bare_text = write_matter(*bare);
    const auto bare_value = write_matter_value(*bare);
    // Thirteen required members and six optional ones make 19. An absent member still takes its
    // key in the written value.
    EXPECT_EQ(bare_value.size(), 19u);
    for (const char* key : {"reference", "client_name", "client_id", "profile_id", "profile_display_name", "deleted_at"}) {
        SCOPED_TRACE(key);
        // The opening quote matters: without it `profile_id` would also be found inside the
        // profile's `fee_earner_profile_id`, which is null here too.
        EXPECT_NE(bare_text.find("\"" + std::string(key) + "\":null"), std::string::npos) << bare_text;
        EXPECT_TRUE(bare_value.at(key).is_null());
    }
    // An empty list is written as a list and not as null, since null would be refused when the
    // text is read again.
    EXPECT_NE(bare_text.find(R"("attached_tool_ids":[],)"), std::string::npos) << bare_text;
    EXPECT_TRUE(bare_value.at("attached_tool_ids").is_array() && bare_value.at("attached_tool_ids").empty());
    // Counts the members of the text form as well, so that it cannot lose a key that the value
    // form has.
    EXPECT_EQ(nlohmann::json::parse(bare_text).size(), 19u);
}

// `folios` is the one member that the object form of a profile must have; `vulnerable_client` may
// be left out and is then false. The test covers both readers, both writers and the lenient
// reading of a stored column.
TEST(MatterRecords, CaseProfileEdgeCases) {
    struct Case {
        std::string input;
        std::string value;
        std::string text;
    };
    // Builds the array form with `n` elements, null except for the two members that take no null:
    // index 5 is the folios list and index 23 the flag. `arr(24)` is thus a complete profile, and
    // `arr(23)` stops just before the flag.
    auto arr = [](int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i) {
            if (i) s += ',';
            s += i == 5 ? "[]" : i == 23 ? "true" : "null";
        }
        return s + "]";
    };
    // The array columns follow from the lengths. `arr(23)` is 114 characters long, and putting a
    // null in place of its bracket makes that null end at column 118. `arr(24)` is 119 long, so
    // the first character of a twenty-fifth element stands at column 120, where the text reader
    // reports trailing characters. The value reader, which has the whole array, counts 25 elements
    // instead.
    std::vector<Case> cases = {
        {"{}", "missing field `folios`", "missing field `folios` at line 1 column 2"},
        {R"({"folios":[]})", "", ""},
        {R"({"folios":null})", "invalid type: null, expected a sequence",
         "invalid type: null, expected a sequence at line 1 column 14"},
        {R"({"folios":["DN1234F",5]})", "invalid type: integer `5`, expected a string",
         "invalid type: integer `5`, expected a string at line 1 column 22"},
        // A null among the folios is no folio: the list is refused, not shortened.
        {R"({"folios":["DN1234F",null]})", "invalid type: null, expected a string",
         "invalid type: null, expected a string at line 1 column 25"},
        {R"({"folios":[],"purchase_price":"350000"})", "invalid type: string \"350000\", expected f64",
         "invalid type: string \"350000\", expected f64 at line 1 column 38"},
        {R"({"folios":[],"vulnerable_client":null})", "invalid type: null, expected a boolean",
         "invalid type: null, expected a boolean at line 1 column 37"},
        {R"({"lender":5})", "invalid type: integer `5`, expected a string",
         "invalid type: integer `5`, expected a string at line 1 column 11"},
        {R"({"lender":5,"folios":[],"case_subject":true})", "invalid type: boolean `true`, expected a string",
         "invalid type: integer `5`, expected a string at line 1 column 11"},
        {R"({"folios":[],"lender":"a","lender":null})", "",
         "duplicate field `lender` at line 1 column 34"},
        {"[]", "invalid length 0, expected struct CaseProfile with 24 elements",
         "invalid length 0, expected struct CaseProfile with 24 elements at line 1 column 2"},
        {arr(22), "invalid length 22, expected struct CaseProfile with 24 elements",
         "invalid length 22, expected struct CaseProfile with 24 elements at line 1 column " +
             std::to_string(arr(22).size())},
        {arr(23), "", ""},
        {arr(24), "", ""},
        // The flag may be left off the end, but a null in its place is no flag.
        {arr(23).substr(0, arr(23).size() - 1) + ",null]", "invalid type: null, expected a boolean",
         "invalid type: null, expected a boolean at line 1 column " + std::to_string(arr(23).size() + 4)},
        {arr(25), "invalid length 25, expected fewer elements in array",
         "trailing characters at line 1 column " + std::to_string(arr(24).size() + 1)},
        {R"({"folios":[],"intake_risk_score":7})", "invalid type: integer `7`, expected a string",
         "invalid type: integer `7`, expected a string at line 1 column 34"},
        {R"({"folios":[],"vulnerable_client":1})", "invalid type: integer `1`, expected a boolean",
         "invalid type: integer `1`, expected a boolean at line 1 column 34"},
        {R"({"folios":[],"vulnerable_client":"true"})", "invalid type: string \"true\", expected a boolean",
         "invalid type: string \"true\", expected a boolean at line 1 column 39"},
        {R"({"folios":"DN1234F"})", "invalid type: string \"DN1234F\", expected a sequence",
         "invalid type: string \"DN1234F\", expected a sequence at line 1 column 19"},
        {R"({"folios":[],"notes":{"a":[1,{"b":null}]},"purchase_price":-2.5e5})", "", ""},
        {R"({"folios":[],"folios":[]})", "", "duplicate field `folios` at line 1 column 21"},
        {R"("x")", "invalid type: string \"x\", expected struct CaseProfile",
         "invalid type: string \"x\", expected struct CaseProfile at line 1 column 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // In a parsed value a repeated key has already been reduced to its last value, so the rows
        // that name `lender` or `folios` twice read here and are refused only as text.
        auto v = parse_case_profile_from_value(nlohmann::json::parse(c.input));
        EXPECT_EQ(v.ok() ? "" : v.error().detail(), c.value);
        auto t = deserialize_case_profile(c.input);
        EXPECT_EQ(t.ok() ? "" : t.error().detail(), c.text);
    }
    // Where a profile is required null is refused; where it is optional null
    // is no profile and anything else is read as a required one.
    EXPECT_EQ(parse_case_profile_from_value(nullptr).error().detail(), "invalid type: null, expected struct CaseProfile");
    // Two layers: the result is a success and the optional inside it is empty. Null is an answer
    // here and not an error.
    EXPECT_FALSE(parse_optional_case_profile(nullptr)->has_value());
    // The "x" is taken as a JSON string value, not as JSON text to be parsed, as the message
    // shows.
    EXPECT_EQ(parse_optional_case_profile("x").error().detail(), "invalid type: string \"x\", expected struct CaseProfile");
    EXPECT_EQ(parse_optional_case_profile(nlohmann::json::object()).error().detail(), "missing field `folios`");
    // The inner star opens the result and the outer one the optional, so this line relies on both
    // being filled.
    EXPECT_EQ((*parse_optional_case_profile(nlohmann::json::parse(R"({"folios":["DN1"],"lender":"AIB"})")))->lender, "AIB");
    // With 23 elements the flag is missing from the end and takes its default, false; with 24 it
    // is the true that `arr` puts in the last place.
    EXPECT_FALSE(deserialize_case_profile(arr(23))->vulnerable_client);
    EXPECT_TRUE(deserialize_case_profile(arr(24))->vulnerable_client);

    // Texts that only the text reader meets: nothing there, a comma before
    // the closing bracket, a skipped value that is no JSON, and a key read
    // after its escapes are decoded; a key that names no member may come
    // again, white space may come first, and the order of keys is free.
    const std::string full = arr(24);
    // Puts a comma in front of the closing bracket. The text becomes 120 characters long, and the
    // fault is reported at the bracket, its last character.
    const std::string comma = full.substr(0, full.size() - 1) + ",]";
    for (const auto& [input, text] : std::vector<std::pair<std::string, std::string>>{
             {"", "EOF while parsing a value at line 1 column 0"},
             {" \n\t", "EOF while parsing a value at line 2 column 1"},
             {comma, "trailing comma at line 1 column " + std::to_string(comma.size())},
             {R"({"folios":[],"notes":[1,]})", "trailing comma at line 1 column 25"},
             {R"({"folios":[],"lender":"a","lender":5})", "duplicate field `lender` at line 1 column 34"},
             {R"({"folios":[],"case\u005fsubject":5})", "invalid type: integer `5`, expected a string at line 1 column 34"},
         }) {
        SCOPED_TRACE(input);
        auto t = deserialize_case_profile(input);
        EXPECT_EQ(t.ok() ? "" : t.error().detail(), text);
    }
    auto escaped = deserialize_case_profile(R"(  {"x":1,"lender":"AIB","case\u005fsubject":"S","x":[],"folios":["A","B"]})");
    ASSERT_TRUE(escaped.ok());
    EXPECT_EQ(escaped->case_subject, "S");
    EXPECT_EQ(escaped->lender, "AIB");
    EXPECT_EQ(escaped->folios, (std::vector<std::string>{"A", "B"}));
    // The same three members in another order and without escapes give an equal record, so neither
    // the spelling nor the unknown `x` leaves a trace.
    EXPECT_EQ(*deserialize_case_profile(R"({"folios":["A","B"],"case_subject":"S","lender":"AIB"})"), *escaped);

    auto p = deserialize_case_profile(R"({"folios":[],"caseSubject":"x","case_summary":"","purchase_price":350000})");
    ASSERT_TRUE(p.ok());
    // `caseSubject` is not the written key, so it is skipped as unknown and the real member stays
    // absent.
    EXPECT_FALSE(p->case_subject.has_value());
    std::string out;
    write_case_profile(*p, out);
    // An empty text is written as "" and not as null, which keeps it apart from an absent one.
    EXPECT_NE(out.find(R"("case_summary":"")"), std::string::npos);
    // The input has 350000 without a decimal point. An amount may be read from an integer, but it
    // is always written as a floating-point number.
    EXPECT_NE(out.find(R"("purchase_price":350000.0)"), std::string::npos);
    // Ties the text constant to the record itself, because the other tests build their expected
    // texts from it.
    EXPECT_EQ(json::to_text(CaseProfile{}), kEmptyProfileText);
    // Nulls read as absent, and the profile of folios alone is the empty one.
    auto nulls = deserialize_case_profile(R"({"folios":[],"case_subject":null,"fee_estimate_eur":null})");
    ASSERT_TRUE(nulls.ok());
    EXPECT_EQ(json::to_text(*nulls), kEmptyProfileText);
    // The record goes through its value form and back, and must come out equal with its empty text
    // and its amount unchanged.
    EXPECT_EQ(*parse_case_profile_from_value(write_case_profile_value(*p)), *p);

    // An amount that is no finite number is written as null by both writers,
    // so what they make stays JSON and reads back with that amount absent.
    for (double odd : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(odd);
        CaseProfile inf;
        inf.purchase_price = odd;
        // A finite amount next to the odd one shows that only the odd one is dropped. 1500.5 has
        // an exact binary form, so comparing it for equality is sound.
        inf.fee_estimate_eur = 1500.5;
        std::string written;
        write_case_profile(inf, written);
        EXPECT_NE(written.find(R"("purchase_price":null)"), std::string::npos) << written;
        auto back = deserialize_case_profile(written);
        ASSERT_TRUE(back.ok()) << back.error().detail();
        // Tests for absence and not for equality with `odd`, because the amount does not survive,
        // and because a NaN is unequal even to itself.
        EXPECT_FALSE(back->purchase_price.has_value());
        EXPECT_EQ(back->fee_estimate_eur, 1500.5);
        const auto value = write_case_profile_value(inf);
        // `nlohmann::json` can hold an infinity as a number and turns it into null only when it
        // prints. This check therefore shows that the value writer itself puts in the null, so a
        // value passed on without printing is readable too.
        EXPECT_TRUE(value.at("purchase_price").is_null()) << value.at("purchase_price");
        auto from_value = parse_case_profile_from_value(value);
        ASSERT_TRUE(from_value.ok()) << from_value.error().detail();
        EXPECT_FALSE(from_value->purchase_price.has_value());
        EXPECT_EQ(from_value->fee_estimate_eur, 1500.5);
    }

    // Stored columns fall back to the default profile, except that a profile
    // lacking only its folios keeps what it holds.
    EXPECT_EQ(case_profile_from_column("{}"), CaseProfile{});
    // The strict reader refuses this text for its missing `folios`. The column reader keeps
    // `case_subject` and fills in an empty list, so a stored profile of that kind does not lose
    // what it holds.
    EXPECT_EQ(case_profile_from_column(R"({"case_subject":"x"})"), CaseProfile{.case_subject = "x"});
    // In an ordinary string literal `\f` is a real form feed. It is a second fault, beyond the
    // missing folios, so nothing is kept and the default profile comes back.
    EXPECT_EQ(case_profile_from_column("{\"case_subject\":\"x\"}\f"), CaseProfile{});
    EXPECT_EQ(case_profile_from_column(R"({"folios":["A"]}  )").folios, std::vector<std::string>{"A"});
    // The record before the "x" is complete, yet text after it spoils the whole column: the result
    // is the default, not the folios already read.
    EXPECT_EQ(case_profile_from_column(R"({"folios":["A"]} x)"), CaseProfile{});
    // Only a space, a tab, a line feed or a carriage return may follow the
    // record; any other character, a form feed among them, is trailing text.
    EXPECT_EQ(case_profile_from_column("{\"folios\":[\"A\"]} \t\r\n").folios, std::vector<std::string>{"A"});
    EXPECT_EQ(case_profile_from_column("{\"folios\":[\"A\"]}\f"), CaseProfile{});
    // The stored dates follow the same rule about what may stand after the record: a carriage
    // return and a line feed are accepted.
    EXPECT_EQ(key_dates_from_column("{\"completion\":\"2025-03-28\"}\r\n").completion, "2025-03-28");
    // A vertical tab is not among the accepted white space, so the dates fall back to eight absent
    // ones.
    EXPECT_EQ(key_dates_from_column("{\"completion\":\"2025-03-28\"}\v"), KeyDates{});
}

// Each input read both ways: from a parsed value ("value") and from text
// ("text", with the place of the fault); "" reads.
TEST(MatterRecords, KeyDatesEdgeCases) {
    struct Case {
        std::string input;
        std::string value;
        std::string text;
    };
    // The array form needs exactly eight elements, since no member of this record may be left off
    // the end. The text with eight is 41 characters long, so a ninth element starts at column 42,
    // where the text reader stops.
    const std::string nulls8 = "[null,null,null,null,null,null,null,null]";
    const std::string nulls9 = "[null,null,null,null,null,null,null,null,null]";
    // The dates are free text: "28/03/2025" and "" both read, and keys that differ from a member's
    // name are skipped. For a wrong scalar the column is that of its last character, so 20250328,
    // which starts at 15, is reported at 22. A list or a map is reported at column 14, one place
    // before its opening bracket.
    std::vector<Case> cases = {
        {"{}", "", ""},
        {R"({"completion":""})", "", ""},
        {R"({"completion":"28/03/2025"})", "", ""},
        {R"({"foo":5,"completion":"2025-03-28"})", "", ""},
        {R"({"Completion":"2025-03-28","completionDate":1})", "", ""},
        {R"({"completion_date":{"a":[1]},"stamp_duty_duex":true})", "", ""},
        {R"({"completion":[]})", "invalid type: sequence, expected a string",
         "invalid type: sequence, expected a string at line 1 column 14"},
        {R"({"completion":{}})", "invalid type: map, expected a string",
         "invalid type: map, expected a string at line 1 column 14"},
        {R"({"completion":20250328})", "invalid type: integer `20250328`, expected a string",
         "invalid type: integer `20250328`, expected a string at line 1 column 22"},
        {R"({"completion":true})", "invalid type: boolean `true`, expected a string",
         "invalid type: boolean `true`, expected a string at line 1 column 18"},
        {R"({"completion":-5})", "invalid type: integer `-5`, expected a string",
         "invalid type: integer `-5`, expected a string at line 1 column 16"},
        {R"({"completion":1.5})", "invalid type: floating point `1.5`, expected a string",
         "invalid type: floating point `1.5`, expected a string at line 1 column 17"},
        {nulls8, "", ""},
        {"[]", "invalid length 0, expected struct KeyDates with 8 elements",
         "invalid length 0, expected struct KeyDates with 8 elements at line 1 column 2"},
        {R"(["2025-03-28",true,null,null,null,null,null,null])", "invalid type: boolean `true`, expected a string",
         "invalid type: boolean `true`, expected a string at line 1 column 18"},
        {nulls9, "invalid length 9, expected fewer elements in array",
         "trailing characters at line 1 column " + std::to_string(nulls8.size() + 1)},
        {"[null,null,null,null,null,null,null]", "invalid length 7, expected struct KeyDates with 8 elements",
         "invalid length 7, expected struct KeyDates with 8 elements at line 1 column 36"},
        {R"({"completion":"a","completion":"a"})", "", "duplicate field `completion` at line 1 column 30"},
        // Named twice in text, the second value is never looked at; a parsed value holds only the second.
        {R"({"completion":"a","completion":5})", "invalid type: integer `5`, expected a string",
         "duplicate field `completion` at line 1 column 30"},
        {"null", "invalid type: null, expected struct KeyDates",
         "invalid type: null, expected struct KeyDates at line 1 column 4"},
        {R"("x")", "invalid type: string \"x\", expected struct KeyDates",
         "invalid type: string \"x\", expected struct KeyDates at line 1 column 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto v = parse_key_dates_value(nlohmann::json::parse(c.input));
        EXPECT_EQ(v.ok() ? "" : v.error().detail(), c.value);
        auto t = deserialize_key_dates(c.input);
        EXPECT_EQ(t.ok() ? "" : t.error().detail(), c.text);
        // A refused text leaves no record to write. A row that reads only as a value, such as one
        // with a repeated key, is skipped here as well.
        if (!t.ok()) continue;
        // What either writer makes reads back as the same dates.
        std::string out;
        write_key_dates(*t, out);
        // Each writer is paired with its own reader, text with text and value with value, and both
        // must give back the dates that were read.
        EXPECT_EQ(*deserialize_key_dates(out), *t);
        EXPECT_EQ(*parse_key_dates_value(write_key_dates_value(*t)), *t);
    }
    // Read from an array but written as an object: the array form is accepted as input, and the
    // writer does not produce it.
    EXPECT_EQ(json::to_text(*deserialize_key_dates(nulls8)), kEmptyDatesText);
    EXPECT_EQ(deserialize_key_dates("").error().detail(), "EOF while parsing a value at line 1 column 0");
    // The text grows to 42 characters, and the comma is noticed at the bracket behind it, the last
    // of them.
    const std::string comma = nulls8.substr(0, nulls8.size() - 1) + ",]";
    EXPECT_EQ(deserialize_key_dates(comma).error().detail(),
              "trailing comma at line 1 column " + std::to_string(comma.size()));
    EXPECT_FALSE(deserialize_key_dates(R"({"Completion":"2025-03-28"})")->completion.has_value());
    // The date comes back exactly as written; it is not turned into another date format.
    EXPECT_EQ(*deserialize_key_dates(R"({"completion":"28/03/2025"})")->completion, "28/03/2025");

    // One date set and seven absent, to show that the set one stays in its declared place, sixth,
    // among the nulls.
    KeyDates d;
    d.completion = "2025-03-28";
    std::string out;
    write_key_dates(d, out);
    EXPECT_EQ(out, R"({"instruction_date":null,"contract_signed":null,"receipt_of_title":null,"requisitions_due":null,)"
                   R"("requisitions_replied":null,"completion":"2025-03-28","registration_lodged":null,"stamp_duty_due":null})");
    d.completion = "";
    // The explicit length of 10 counts the decoded characters: the letter, the quote, the
    // backslash, five common control characters and the two bytes 0x01 and 0x1f. The array
    // constructor of `std::string` would otherwise look for the ending null.
    d.receipt_of_title = std::string("a\"\\\b\t\n\f\r\x01\x1f", 10);
    // Removes the text of the first record, so the searches below can match only what the second
    // one writes.
    out.clear();
    write_key_dates(d, out);
    EXPECT_NE(out.find(R"("receipt_of_title":"a\"\\\b\t\n\f\r\u0001\u001f")"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("completion":"")"), std::string::npos) << out;
    // The value form sorts its keys, so `completion` comes first here although the text writer
    // puts it sixth. Its empty text stays "" in this form too.
    EXPECT_EQ(write_key_dates_value(d).dump().rfind(R"({"completion":"","contract_signed":null,"instruction_date":null,)", 0),
              0u);
}

// Puts the two readers side by side where their answers differ, and tries the helpers for optional
// members and for bare names.
TEST(MatterRecords, KeyDatesAndOptionalHelpers) {
    EXPECT_EQ(json::to_text(*deserialize_key_dates("{}")), kEmptyDatesText);
    // A column that is no JSON at all gives the default dates instead of an error, so the caller
    // has nothing to handle.
    EXPECT_EQ(key_dates_from_column("nonsense"), KeyDates{});
    EXPECT_EQ(deserialize_key_dates(R"({"completion":"a","completion":"b"})").error().detail(),
              "duplicate field `completion` at line 1 column 30");
    // `nlohmann::json` keeps the last of two equal keys, so the value reader sees a single "b" and
    // has no repetition to refuse.
    EXPECT_EQ(*parse_key_dates_value(nlohmann::json::parse(R"({"completion":"a","completion":"b"})"))->completion, "b");
    // Both members are wrong. The value holds its keys sorted, so `completion` is met first and
    // its 2 is reported.
    EXPECT_EQ(parse_key_dates_value(nlohmann::json::parse(R"({"stamp_duty_due":1,"completion":2})")).error().detail(),
              "invalid type: integer `2`, expected a string");
    // The same two faults read as text: `stamp_duty_due` is written first, so its 1 at column 19
    // ends the reading before `completion` is reached.
    EXPECT_EQ(deserialize_key_dates(R"({"stamp_duty_due":1,"completion":2})").error().detail(),
              "invalid type: integer `1`, expected a string at line 1 column 19");
    EXPECT_EQ(deserialize_key_dates("[null,null,null,null,null,null,null]").error().detail(),
              "invalid length 7, expected struct KeyDates with 8 elements at line 1 column 36");
    EXPECT_EQ(parse_key_dates_value(nlohmann::json::parse("[null,null,null,null,null,null,null,null,null]"))
                  .error()
                  .detail(),
              "invalid length 9, expected fewer elements in array");
    // The plain reader refuses null, and the optional reader on the next line takes the same null
    // as no dates.
    EXPECT_EQ(parse_key_dates_value(nullptr).error().detail(), "invalid type: null, expected struct KeyDates");
    EXPECT_FALSE(parse_optional_key_dates(nullptr)->has_value());
    // `Completion` with a capital is an unknown key. It neither fills the member nor counts as a
    // second `completion`.
    EXPECT_EQ(*(*parse_optional_key_dates(nlohmann::json::parse(R"({"Completion":"x","completion":"28/03/2025"})")))
                   ->completion,
              "28/03/2025");
    EXPECT_FALSE(parse_optional_matter_stage(nullptr)->has_value());
    // The first star opens the result, the second the optional within it.
    EXPECT_EQ(**parse_optional_matter_stage("post_completion"), MatterStage::post_completion);
    // The readers of bare names work on a name and not on JSON text, so their message has no line
    // or column.
    EXPECT_EQ(parse_matter_status_name("done").error().detail(),
              "unknown variant `done`, expected one of `active`, `archived`, `completed`");
    // Names must match exactly: a hyphen is not taken for an underscore, and on the next line a
    // leading space is not trimmed.
    EXPECT_FALSE(parse_matter_type_name("residential-purchase").ok());
    EXPECT_FALSE(parse_matter_type_name(" residential_purchase").ok());
    EXPECT_EQ(json::to_text(MatterStage::post_completion), "\"post_completion\"");
}

TEST(MatterRecords, UpdateInputAndOtherRecords) {
    // `internalNotes` is not the written key and is skipped. The update then leaves
    // `internal_notes` absent, which is different from setting it to an empty text.
    auto u = json::from_value<UpdateMatterInput>(nlohmann::json::parse(R"({"id":"m","stage":null,"internalNotes":"x"})"));
    ASSERT_TRUE(u.ok());
    EXPECT_FALSE(u->stage.has_value());
    EXPECT_FALSE(u->internal_notes.has_value());
    EXPECT_EQ(json::from_value<UpdateMatterInput>(nlohmann::json::object()).error().detail(), "missing field `id`");
    // The array form has no shortcut for an update: all twelve places must be there, with null for
    // the members not given.
    EXPECT_EQ(json::from_value<UpdateMatterInput>(nlohmann::json::parse(R"(["m"])")).error().detail(),
              "invalid length 1, expected struct UpdateMatterInput with 12 elements");

    // Six optional members are left unset and appear as null: `mime_type`, `file_size`,
    // `document_date`, `source_tool`, `source_export_id` and `profile_id`. `notes` is not set
    // either but is written as "", since it is a plain text and not an optional one.
    MatterFile f;
    f.id = "f";
    f.matter_id = "m";
    f.file_name = "a.pdf";
    f.file_path = "/x/a.pdf";
    f.category = "other";
    f.direction = "inbound";
    f.version = 3;
    f.version_group_id = "g";
    f.is_current = false;
    f.created_at = "c";
    f.updated_at = "u";
    EXPECT_EQ(write_matter_file(f),
              R"({"id":"f","matter_id":"m","file_name":"a.pdf","file_path":"/x/a.pdf","mime_type":null,"file_size":null,"category":"other","document_date":null,"direction":"inbound","version":3,"version_group_id":"g","is_current":false,"source_tool":null,"source_export_id":null,"notes":"","profile_id":null,"created_at":"c","updated_at":"u"})");
    EXPECT_EQ(json::to_text(std::vector<MatterFile>{}), "[]");
}

// What `update_matter` hands the store: each member not given stays absent
// (so the store keeps it), a given text is kept even when empty, and the
// positional form takes the members in their declared order.
TEST(MatterRecords, UpdateInputForms) {
    UpdateMatterInput only_id;
    only_id.id = "m";
    // Starts as a copy, so it differs from `only_id` just in the two texts that are present but
    // empty.
    UpdateMatterInput emptied = only_id;
    emptied.internal_notes = "";
    emptied.client_id = "";
    // The aggregate is filled by position, so this line must follow the declared order of the
    // twelve members. The two `{}` leave the profile and the dates absent, matching the two nulls
    // in the array row.
    UpdateMatterInput by_place{"m",     "T",        "R",  "C",  "cid", MatterStatus::archived, MatterStage::closed,
                               MatterType::other, {}, {}, "n", "p"};
    UpdateMatterInput dates_only = only_id;
    // The optional must be given a value first; reaching into it with `->` while it is empty is
    // undefined.
    dates_only.key_dates = KeyDates{};
    dates_only.key_dates->completion = "2027-02-01";

    struct Case {
        std::string input;
        // A row holds either the record it should give or, when this is empty, the message in
        // `error`.
        std::optional<UpdateMatterInput> want;  // else the read's message, from a parsed value
        std::string error;
    };
    // A null and a missing key give the same record, `only_id`. A profile that is given must be
    // complete, so `{}` fails for its `folios`, while dates need no member at all. The two long
    // rows of nulls have 11 and 13 elements, one fewer and one more than the twelve that are
    // needed.
    const std::vector<Case> cases = {
        {R"({"id":"m"})", only_id, ""},
        {R"({"id":"m","title":null,"status":null,"matter_type":null,"case_profile":null,"key_dates":null,"profile_id":null})",
         only_id, ""},
        {R"({"id":"m","internal_notes":"","client_id":""})", emptied, ""},
        {R"({"id":"m","key_dates":{"completion":"2027-02-01"}})", dates_only, ""},
        {R"({"ID":"m"})", std::nullopt, "missing field `id`"},
        {R"({"id":null})", std::nullopt, "invalid type: null, expected a string"},
        {R"({"id":"m","case_profile":{}})", std::nullopt, "missing field `folios`"},
        {R"({"id":"m","stage":"Closed"})", std::nullopt,
         "unknown variant `Closed`, expected one of `instruction`, `contract`, `requisitions`, `completion`, "
         "`post_completion`, `closed`"},
        {R"(["m","T","R","C","cid","archived","closed","other",null,null,"n","p"])", by_place, ""},
        {R"(["m",null,null,null,null,null,null,null,null,null,null])", std::nullopt,
         "invalid length 11, expected struct UpdateMatterInput with 12 elements"},
        {R"(["m",null,null,null,null,null,null,null,null,null,null,null,null])", std::nullopt,
         "invalid length 13, expected fewer elements in array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto r = json::from_value<UpdateMatterInput>(nlohmann::json::parse(c.input));
        if (c.want) {
            ASSERT_TRUE(r.ok()) << r.error().detail();
            // The written texts are compared. As an absent member is written as null and an empty
            // text as "", the comparison still tells the two apart.
            EXPECT_EQ(json::to_text(*r), json::to_text(*c.want));
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().detail(), c.error);
        }
    }
    // A member named twice is refused where the text can show it.
    EXPECT_EQ(json::from_text<UpdateMatterInput>(R"({"id":"m","title":"a","title":"b"})").error().detail(),
              "duplicate field `title` at line 1 column 29");
}

// Reads a list of records from text, then the same list as a stored column. The strict reader says
// what is wrong and where; the column reader gives an empty list for the faulty texts tried here.
TEST(MatterRecords, DetectedPlaceholders) {
    struct Case {
        std::string text;
        std::string want;  // "" = reads
    };
    // A missing member is reported at the brace that closes its own record, not at the end of the
    // list: in the row without `confidence` that brace is at column 39 of 40. A map in place of
    // the list is reported one place before its opening brace, which gives column 0 for `{}`.
    // `mapped_field_key` may be left out of the object form, but the array form needs all four
    // places.
    std::vector<Case> cases = {
        {"[]", ""},
        {" [ ] ", ""},
        // Space, tab, line feed and carriage return are the only white space;
        // a form feed or a vertical tab is a fault of the text wherever it stands.
        {"\t\r\n[\n\t]\r\n ", ""},
        {"\f[]", "expected value at line 1 column 1"},
        {"[\f]", "expected value at line 1 column 2"},
        {"[]\v", "trailing characters at line 1 column 3"},
        {R"([{"raw_token":"{{a}}","normalised_key":"a","confidence":-5,"x":{"y":[1]}}])", ""},
        {R"([["{{a}}","a",null,90]])", ""},
        {R"([{"raw_token":"t","normalised_key":"a"}])", "missing field `confidence` at line 1 column 39"},
        {R"([{"normalised_key":"a"}])", "missing field `raw_token` at line 1 column 23"},
        {R"([{"raw_token":"t","normalised_key":"a","confidence":90.0}])",
         "invalid type: floating point `90.0`, expected i32 at line 1 column 56"},
        {R"([{"raw_token":"t","normalised_key":"a","confidence":3000000000}])",
         "invalid value: integer `3000000000`, expected i32 at line 1 column 62"},
        {R"([{"raw_token":"t","raw_token":"t"}])", "duplicate field `raw_token` at line 1 column 29"},
        {R"([["a","b",null]])", "invalid length 3, expected struct DetectedPlaceholder with 4 elements at line 1 column 15"},
        {R"([["a","b",null,1,2]])", "trailing characters at line 1 column 18"},
        {"null", "invalid type: null, expected a sequence at line 1 column 4"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"[] x", "trailing characters at line 1 column 4"},
        {"[[\"a\",\"b\",null,1],]", "trailing comma at line 1 column 19"},
        {"[[\"a\",\"b\",null,1,]]", "trailing comma at line 1 column 18"},
        // Faults of the text itself, and values of the wrong kind inside it.
        {"[", "EOF while parsing a list at line 1 column 1"},
        {R"([{"raw_token":"t")", "EOF while parsing an object at line 1 column 17"},
        {R"([["a","b",null,1] ["a","b",null,1]])", "expected `,` or `]` at line 1 column 19"},
        {R"([{"raw_token":"t" "normalised_key":"a"}])", "expected `,` or `}` at line 1 column 19"},
        {R"([{"raw_token" "t"}])", "expected `:` at line 1 column 15"},
        {R"([{1:"t"}])", "key must be a string at line 1 column 3"},
        {"[,]", "expected value at line 1 column 2"},
        {"{}", "invalid type: map, expected a sequence at line 1 column 0"},
        {R"(["{{a}}"])", "invalid type: string \"{{a}}\", expected struct DetectedPlaceholder at line 1 column 8"},
        {R"([{"raw_token":5}])", "invalid type: integer `5`, expected a string at line 1 column 15"},
        {R"([{"raw_token":"t","normalised_key":"a","mapped_field_key":7,"confidence":1}])",
         "invalid type: integer `7`, expected a string at line 1 column 59"},
        {R"([{"Raw_Token":"t","raw_token":"t","normalised_key":"a","confidence":1}])", ""},
        // A skipped member is still read as JSON, and a null given twice is a
        // member met twice, not one still absent.
        {R"([{"raw_token":"t","normalised_key":"a","confidence":1,"x":[1,}])", "expected value at line 1 column 62"},
        {R"([{"raw_token":"t","normalised_key":"a","mapped_field_key":null,"mapped_field_key":null,"confidence":1}])",
         "duplicate field `mapped_field_key` at line 1 column 81"},
        // The confidence is a whole number in the signed 32-bit range written
        // as one: an exponent is refused like a fraction, whatever its value.
        {R"([["a","b",null,1e2]])", "invalid type: floating point `100.0`, expected i32 at line 1 column 18"},
        {R"([["a","b",null,-2147483648],["a","b",null,2147483647]])", ""},
        {R"([["a","b",null,2147483648]])", "invalid value: integer `2147483648`, expected i32 at line 1 column 25"},
        {R"([["a","b",null,-2147483649]])", "invalid value: integer `-2147483649`, expected i32 at line 1 column 26"},
        {R"([["a","b",null,null]])", "invalid type: null, expected i32 at line 1 column 19"},
        {R"([{"raw_token":null,"normalised_key":"a","confidence":1}])", "invalid type: null, expected a string at line 1 column 18"},
        {R"([[]])", "invalid length 0, expected struct DetectedPlaceholder with 4 elements at line 1 column 3"},
        {R"([{"raw_token":"t","normalised_key":"a","confidence":1,}])", "trailing comma at line 1 column 55"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = parse_detected_placeholders(c.text);
        EXPECT_EQ(r.ok() ? "" : r.error().detail(), c.want);
    }
    auto r = parse_detected_placeholders(R"([{"raw_token":"t","normalised_key":"a","mapped_field_key":null,"confidence":1}])");
    ASSERT_TRUE(r.ok());
    // A null for the mapped field is accepted and leaves it absent.
    EXPECT_FALSE(r->at(0).mapped_field_key.has_value());
    // Texts are taken after their escapes are decoded, and an empty text is a
    // text: an empty mapped field is not the same as an unmapped one.
    auto texts = parse_detected_placeholders(
        R"([{"raw_token":"\u007b\u007bclient\u005fname}}","normalised_key":"","mapped_field_key":"","confidence":-2147483648}])");
    ASSERT_TRUE(texts.ok()) << texts.error().detail();
    // The two escaped opening braces and the escaped underscore are decoded before the token is
    // stored, so later comparisons see plain text.
    EXPECT_EQ(texts->at(0).raw_token, "{{client_name}}");
    EXPECT_EQ(texts->at(0).normalised_key, "");
    EXPECT_EQ(texts->at(0).mapped_field_key, std::optional<std::string>(""));
    // The lowest 32-bit value reads without loss, and the number is not limited to a percentage
    // range.
    EXPECT_EQ(texts->at(0).confidence, std::numeric_limits<std::int32_t>::min());

    // A template row reads its column whole or not at all: a list whose fifth
    // of ten elements is bad gives no placeholders, never the four before it.
    std::string ten = "[";
    // Elements 0 to 3 and 5 to 9 are complete records of 21 characters; element 4 has only its
    // token. The opening bracket, four good elements and four commas take 89 characters, and the
    // faulty record of 17 ends at column 106, the place the error gives.
    for (int i = 0; i < 10; ++i)
        ten += std::string(i ? "," : "") + (i == 4 ? R"({"raw_token":"t"})" : R"(["{{a}}","a",null,90])");
    ten += "]";
    EXPECT_EQ(parse_detected_placeholders(ten).error().detail(), "missing field `normalised_key` at line 1 column 106");
    // The four good records before the fault must not come through. A caller sees either the full
    // list or none.
    EXPECT_TRUE(detected_placeholders_from_column(ten).empty());
    // An empty column is treated as a list without placeholders, although the strict reader calls
    // it an error.
    EXPECT_TRUE(detected_placeholders_from_column("").empty());
    auto kept = detected_placeholders_from_column(R"([["{{a}}","a","client_name",90],["[b]","b",null,40]])");
    // Stops the test if the size is wrong, because the lines below index both elements.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].mapped_field_key, "client_name");
    EXPECT_EQ(kept[1].raw_token, "[b]");
    EXPECT_EQ(kept[1].confidence, 40);
}

// Compares whole vectors, so a tool that is missing, added or moved within a list makes the test
// fail.
TEST(MatterRecords, DefaultTools) {
    // Each type's list, in order, as the tools register their places in it.
    const std::vector<std::string> conveyancing = {"contract-for-sale", "requisitions-on-title", "searches-due-diligence",
                                                   "stamp-duty",        "closing-statement",     "pra-builder"};
    // Shared by two matter types. Family law has the same three tools in another order, so it has
    // a list of its own below.
    const std::vector<std::string> intake_letters_diary = {"matter-intake", "letters-notices", "deadline-diary"};
    // A plain array of pairs, whose number of rows `std::size` can give. The list for commercial
    // property is close to `conveyancing`, but it lacks the requisitions tool and ends with
    // `matter-intake`.
    const std::pair<MatterType, std::vector<std::string>> cases[] = {
        {MatterType::residential_purchase, conveyancing},
        {MatterType::residential_sale, {"contract-for-sale"}},
        {MatterType::purchase_and_sale, conveyancing},
        {MatterType::remortgage_transfer, {"pra-builder", "stamp-duty", "closing-statement"}},
        {MatterType::probate_estate_sale,
         {"contract-for-sale", "requisitions-on-title", "searches-due-diligence", "closing-statement", "pra-builder",
          "letters-notices", "deadline-diary"}},
        {MatterType::probate_administration,
         {"matter-intake", "letters-notices", "deadline-diary", "statutory-declarations"}},
        {MatterType::will_estate_planning, intake_letters_diary},
        {MatterType::litigation_general, intake_letters_diary},
        {MatterType::commercial_property,
         {"contract-for-sale", "searches-due-diligence", "stamp-duty", "closing-statement", "pra-builder",
          "matter-intake"}},
        {MatterType::family_law, {"matter-intake", "deadline-diary", "letters-notices"}},
        {MatterType::other, {"matter-intake"}},
    };
    // Ties the number of rows to the number of matter types, so a type added to the enumeration
    // without a row here fails the test.
    ASSERT_EQ(std::size(cases), json::enum_meta<MatterType>().count);
    for (const auto& [type, tools] : cases) EXPECT_EQ(default_tools_for_matter_type(type), tools) << json::enum_name(type);
    // The size is checked first, so a tool that was added or removed shows as a plain number
    // before the long comparison of names.
    EXPECT_EQ(all_tool_ids().size(), 21u);
    // The registry's identifiers, as matters name them and in registry order.
    EXPECT_EQ(all_tool_ids(),
              (std::vector<std::string>{"matter-intake", "contract-for-sale", "searches-due-diligence",
                                        "requisitions-on-title", "stamp-duty", "closing-statement", "pra-builder",
                                        "title-defects-resolver", "undertakings-register", "leasehold-mud",
                                        "statutory-declarations", "letters-notices", "deadline-diary", "will-drafter",
                                        "inheritance-tax", "family-law-separation", "court-bundle",
                                        "agricultural-farm", "client-account", "time-billing", "firm-compliance"}));
}

// Checks that command arguments and answers go through the same readers and writers as the
// records: the wording of errors and the written text must be identical.
TEST(MatterRecords, CommandBridge) {
    // The argument arrives as a parsed value, so the reason has no line or column. It is the same
    // sentence that the value reader gives for these dates.
    auto d = args::ArgDecoder<KeyDates>::decode(nlohmann::json::parse(R"({"completion":5})"));
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.reason, "invalid type: integer `5`, expected a string");
    auto l = args::ArgDecoder<CaseProfile>::decode(nlohmann::json::parse("[]"));
    EXPECT_EQ(l.reason, "invalid length 0, expected struct CaseProfile with 24 elements");
    // The object form of an enumeration is accepted as an argument too, not only the bare name.
    auto s = args::ArgDecoder<MatterStage>::decode(nlohmann::json::parse(R"({"closed":null})"));
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(*s.value, MatterStage::closed);
    std::string out;
    args::AnswerWriter<KeyDates>::write(out, KeyDates{});
    // The answer equals the text of the plain writer, with its keys in declared order and its
    // absent dates as null.
    EXPECT_EQ(out, kEmptyDatesText);
    // Scalars are worded by the same layer.
    EXPECT_EQ(args::ArgDecoder<double>::decode("x").reason, "invalid type: string \"x\", expected f64");
    // 256 is one more than the largest unsigned 8-bit number, 255. It is an integer, so it is
    // refused as an invalid value and not as an invalid type.
    EXPECT_EQ(args::ArgDecoder<std::uint8_t>::decode(256).reason, "invalid value: integer `256`, expected u8");
}

}  // namespace
