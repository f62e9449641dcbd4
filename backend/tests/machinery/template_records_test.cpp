// The template machinery records, instantiated for two tools of different
// shape: the fields each shape has, and the exact reading of every form.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "machinery/template_test_tools.hpp"
#include "records/templates/template_records.hpp"
#include "records/templates/tool_record_utils.hpp"
#include "support/null_member.hpp"

namespace {

using namespace tb::templates;
using tbtest_tpl::NarrowTool;
using tbtest_tpl::WideTool;
using nlohmann::json;

// Returns the refusal's detail, or the marker "<ok>" when the value reads, so one string
// comparison covers both outcomes. Comparing for inequality with "<ok>" checks only that a value
// is refused and leaves the wording open.
template <class T>
std::string read_error(const json& v) {
    auto r = tb::json::from_value<T>(v);
    return r.ok() ? std::string("<ok>") : r.error().detail();
}

// The counts are exact, so a field added to either record must be counted here too. The two
// template shapes differ by four fields, doc_kind and is_customised among them, and the two
// generated documents by one.
TEST(TemplateRecords, FieldSetsPerToolShape) {
    ToolTemplate<WideTool> wide;
    wide.id = "t1";
    ToolTemplate<NarrowTool> narrow;
    auto wide_json = json::parse(tb::json::to_text(wide));
    auto narrow_json = json::parse(tb::json::to_text(narrow));
    EXPECT_EQ(wide_json.size(), 24u);
    EXPECT_EQ(narrow_json.size(), 20u);
    EXPECT_TRUE(wide_json.contains("doc_kind"));
    EXPECT_FALSE(narrow_json.contains("doc_kind"));
    EXPECT_FALSE(narrow_json.contains("is_customised"));
    EXPECT_TRUE(wide_json["placeholder_map"].is_object());
    // An optional that was never set is still written, as null, so it counts towards the 24
    // fields.
    EXPECT_NULL_MEMBER(wide_json, "file_path");
    // Declared order on writing.
    auto text = tb::json::to_text(wide);
    // Compares the raw text because a parsed nlohmann object sorts its keys and would lose the
    // written order. rfind with position 0 can match only at the very start, so a result of 0
    // means "starts with".
    EXPECT_EQ(text.rfind("{\"id\":\"t1\",\"template_key\":\"\",\"category\":\"will\",\"doc_kind\":\"main\",\"title\"", 0), 0u);
    EXPECT_EQ(json::parse(tb::json::to_text(ToolGeneratedDocument<WideTool>{})).size(), 18u);
    EXPECT_EQ(json::parse(tb::json::to_text(ToolGeneratedDocument<NarrowTool>{})).size(), 17u);

    // A full record reads back to itself; the map and lists are required.
    wide.placeholder_map["{{client_name}}"] = {"client_name", "", ""};
    // Filled by place: raw token, normalised key, mapped field, confidence. The mapped field is
    // left unset so that the round trip also covers a null.
    wide.detected_placeholders.push_back({"{{client_name}}", "client_name", std::nullopt, 40});
    wide.source_type = TemplateSourceType::uploaded_docx;
    wide.created_at = wide.updated_at = "2026-01-01T09:30:00Z";  // a time reads only as a time
    auto back = tb::json::from_text<ToolTemplate<WideTool>>(tb::json::to_text(wide));
    // Stops the test here on a refusal, since the next line takes the value out of the result.
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_EQ(back.value(), wide);
    // Each removal starts from a fresh copy of the full record. Only one field is then absent, and
    // the refusal can name no other.
    auto missing = json::parse(tb::json::to_text(wide));
    missing.erase("matter_types");
    EXPECT_EQ(read_error<ToolTemplate<WideTool>>(missing), "missing field `matter_types`");
    // The key is a std::string and not a plain literal because the expected message is built with
    // +, which cannot join two character pointers.
    for (const std::string key : {"placeholder_map", "detected_placeholders"}) {
        missing = json::parse(tb::json::to_text(wide));
        missing.erase(key);
        EXPECT_EQ(read_error<ToolTemplate<WideTool>>(missing), "missing field `" + key + "`");
    }
    // Unlike the map and the lists, this field may be left out altogether and the record still
    // reads.
    missing = json::parse(tb::json::to_text(wide));
    missing.erase("file_hash");
    EXPECT_EQ(read_error<ToolTemplate<WideTool>>(missing), "<ok>");
}

TEST(TemplateRecords, PlaceholderMappingSourceTypeAndDetectedForms) {
    using Map = std::map<std::string, PlaceholderMapping>;
    // nlohmann turns a braced list into an object only when every element is a pair starting with
    // a string. The outer braces here make an object with one key, while the inner three strings
    // stay an array, which is the by-place form of a mapping.
    auto a = tb::json::from_value<Map>(json{{"{{x}}", {"client_name", "", ""}}});
    // The same mapping by name, with a key the record does not have. Equality with the array form
    // shows that the extra key leaves no trace.
    auto b = tb::json::from_value<Map>(json{{"{{x}}", {{"field_key", "client_name"}, {"fallback", ""}, {"format", ""}, {"extra", 1}}}});
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.value(), b.value());
    // A mapping that came in as an array goes out as an object with its fields in declared order.
    EXPECT_EQ(tb::json::to_text(a.value()), "{\"{{x}}\":{\"field_key\":\"client_name\",\"fallback\":\"\",\"format\":\"\"}}");
    // Too few and too many elements are refused in different words: two names the record and the 3
    // it needs, four says only that fewer were expected.
    EXPECT_EQ(read_error<PlaceholderMapping>(json{"a", "b"}), "invalid length 2, expected struct PlaceholderMapping with 3 elements");
    EXPECT_EQ(read_error<PlaceholderMapping>(json{"a", "b", "c", "d"}), "invalid length 4, expected fewer elements in array");
    EXPECT_EQ(read_error<PlaceholderMapping>(json{{"field_key", "a"}, {"fallback", ""}}), "missing field `format`");
    EXPECT_NE(read_error<PlaceholderMapping>(json(5)), "<ok>");
    // This has to go in as text, because a parsed json object holds a key once and the repeat
    // would be gone before the reader saw it. The message is searched for and not compared whole,
    // since the text reader adds a position.
    auto dup = tb::json::from_text<PlaceholderMapping>(R"({"field_key":"a","field_key":"b","fallback":"","format":""})");
    ASSERT_FALSE(dup.ok());
    EXPECT_NE(dup.error().detail().find("duplicate field `field_key`"), std::string::npos);

    // A variant may also come as an object whose one key is its name and whose value is null. Any
    // other value is refused, as the integer 1 is below.
    auto st = tb::json::from_value<TemplateSourceType>(json{{"uploaded_docx", nullptr}});
    ASSERT_TRUE(st.ok()) << st.error().message();
    EXPECT_EQ(st.value(), TemplateSourceType::uploaded_docx);
    EXPECT_EQ(read_error<TemplateSourceType>(json("uploaded")),
              "unknown variant `uploaded`, expected one of `builtin_text`, `uploaded_docx`, `builtin_docx`");
    EXPECT_NE(read_error<TemplateSourceType>(json(true)), "<ok>");
    EXPECT_EQ(read_error<TemplateSourceType>(json{{"uploaded_docx", 1}}), "invalid type: integer `1`, expected unit");

    auto d = tb::json::from_value<DetectedPlaceholder>(json{{"raw_token", "{a}"}, {"normalised_key", "a"}, {"confidence", 40}});
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(tb::json::to_text(d.value()), "{\"raw_token\":\"{a}\",\"normalised_key\":\"a\",\"mapped_field_key\":null,\"confidence\":40}");
    EXPECT_NE(read_error<DetectedPlaceholder>(json{{"raw_token", "{a}"}, {"normalised_key", "a"}, {"confidence", 0.5}}), "<ok>");
}

// A detected placeholder's score is a signed 32-bit whole number; its
// matched field may be null or left out of an object, never out of an array.
TEST(TemplateRecords, DetectedPlaceholderScoresAndForms) {
    // One input and its single expected text, which serves for both a record that reads and one
    // that is refused.
    struct Case {
        json sent;
        const char* read;  // the record written again, or the start of the refusal
    };
    const json obj = {{"raw_token", "{{a}}"}, {"normalised_key", "a"}};
    // Works on a copy, so obj itself never gains a confidence and can stand in the table as the
    // case where that field is missing.
    auto with = [&](json confidence) {
        json o = obj;
        o["confidence"] = std::move(confidence);
        return o;
    };
    // The whole-number range is tested at both ends: 2147483647 reads and 2147483648 is an
    // "invalid value", right in kind but too large. 90.0 is an "invalid type" although it is
    // whole, because a floating point number is refused whatever its value. In the array form the
    // third place must be filled, if only with null: three elements are refused, four read.
    const Case cases[] = {
        {with(0), R"({"raw_token":"{{a}}","normalised_key":"a","mapped_field_key":null,"confidence":0})"},
        {with(2147483647), R"({"raw_token":"{{a}}","normalised_key":"a","mapped_field_key":null,"confidence":2147483647})"},
        {with(-1), R"({"raw_token":"{{a}}","normalised_key":"a","mapped_field_key":null,"confidence":-1})"},
        {with(-2147483648LL), R"({"raw_token":"{{a}}","normalised_key":"a","mapped_field_key":null,"confidence":-2147483648})"},
        {with(90.0), "invalid type: floating point `90.0`, expected i32"},
        {with(0.9), "invalid type: floating point `0.9`, expected i32"},
        {with(2147483648LL), "invalid value: integer `2147483648`, expected i32"},
        {with("90"), "invalid type: string \"90\", expected i32"},
        {obj, "missing field `confidence`"},
        // One spelling of the key only; another is a key the record does not have.
        {json{{"raw_token", "{{a}}"}, {"normalized_key", "a"}, {"confidence", 90}}, "missing field `normalised_key`"},
        {json{"{{a}}", "a", nullptr, 90}, R"({"raw_token":"{{a}}","normalised_key":"a","mapped_field_key":null,"confidence":90})"},
        {json{"{{a}}", "a", "client_name", 40},
         R"({"raw_token":"{{a}}","normalised_key":"a","mapped_field_key":"client_name","confidence":40})"},
        {json{"{{a}}", "a", nullptr}, "invalid length 3, expected struct DetectedPlaceholder with 4 elements"},
        {json{"{{a}}", "a", nullptr, 40, 1}, "invalid length 5, expected fewer elements in array"},
        // A key the record does not have is passed over and never written back.
        {json{{"position", 3}, {"raw_token", "{{a}}"}, {"normalised_key", "a"}, {"confidence", 40}},
         R"({"raw_token":"{{a}}","normalised_key":"a","mapped_field_key":null,"confidence":40})"},
        {json("{{a}}"), "invalid type: string \"{{a}}\", expected struct DetectedPlaceholder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.dump());
        auto r = tb::json::from_value<DetectedPlaceholder>(c.sent);
        const std::string got = r.ok() ? tb::json::to_text(r.value()) : r.error().detail();
        // Compares only as many characters as the expected text has, so a refusal may run on after
        // it. A result shorter than expected still fails.
        EXPECT_EQ(got.substr(0, std::string(c.read).size()), c.read);
    }

    // The map: a later mapping of one token replaces the earlier; an array is no map.
    using Map = std::map<std::string, PlaceholderMapping>;
    // A repeated token is accepted and the last one wins, whereas a repeated field inside one
    // mapping is refused as a duplicate.
    auto twice = tb::json::from_text<Map>(R"({"{{t}}":["a","",""],"{{t}}":["b","x","plain"]})");
    ASSERT_TRUE(twice.ok());
    EXPECT_EQ(tb::json::to_text(twice.value()), R"({"{{t}}":{"field_key":"b","fallback":"x","format":"plain"}})");
    // 38 is the length of the expected text, so whatever follows it in the detail is ignored.
    EXPECT_EQ(read_error<Map>(json::array()).substr(0, 38), "invalid type: sequence, expected a map");
    EXPECT_EQ(read_error<Map>(json{{"{{t}}", "client_name"}}),
              "invalid type: string \"client_name\", expected struct PlaceholderMapping");
}

// The placeholder map as a template row's column holds it, read as one whole
// text: each token any text after its escapes, each mapping in either form
// with its three texts required, and the first bad mapping failing the map.
TEST(TemplateRecords, APlaceholderMapReadFromStoredText) {
    using Map = std::map<std::string, PlaceholderMapping>;
    struct Case {
        std::string text;
        std::string want;  // the map written again, or the refusal
    };
    const std::vector<Case> cases = {
        {R"({"{{testator_name}}":{"field_key":"testator_name","fallback":"","format":"plain"}})",
         R"({"{{testator_name}}":{"field_key":"testator_name","fallback":"","format":"plain"}})"},
        {R"({"{{t}}":["a","","plain"]})", R"({"{{t}}":{"field_key":"a","fallback":"","format":"plain"}})"},
        {R"({"":["a","",""]})", R"({"":{"field_key":"a","fallback":"","format":""}})"},
        {R"({"{{t}}":{"label":{"x":[1,null]},"field_key":"a","fallback":"","format":"plain"}})",
         R"({"{{t}}":{"field_key":"a","fallback":"","format":"plain"}})"},
        {R"({"\u007b{t}}":{"field_\u006bey":"a","fallback":"","format":""}})",
         R"({"{{t}}":{"field_key":"a","fallback":"","format":""}})"},
        {" \t{}\r\n", "{}"},
        {R"({"{{t}}":{"field_key":"a","fallback":""}})", "missing field `format` at line 1 column 40"},
        {R"({"{{t}}":{"field_key":"a"}})", "missing field `fallback` at line 1 column 26"},
        {R"({"{{t}}":{"Field_key":"a","fallback":"","format":""}})", "missing field `field_key` at line 1 column 52"},
        {R"({"{{t}}":[]})", "invalid length 0, expected struct PlaceholderMapping with 3 elements at line 1 column 11"},
        {R"({"{{t}}":["a","",""]} {})", "trailing characters at line 1 column 23"},
        {R"({"{{t}}":["a","","plain","x"]})", "trailing characters at line 1 column 26"},
        {R"({"{{t}}":["a","","plain",]})", "trailing comma at line 1 column 26"},
        {R"({"{{t}}":null})", "invalid type: null, expected struct PlaceholderMapping at line 1 column 13"},
        {R"({"{{t}}":"a"})", "invalid type: string \"a\", expected struct PlaceholderMapping at line 1 column 12"},
        {R"({"{{t}}":{"field_key":"a","fallback":null,"format":""}})",
         "invalid type: null, expected a string at line 1 column 41"},
        {R"({"{{t}}":["a","",5]})", "invalid type: integer `5`, expected a string at line 1 column 18"},
        {R"({"a":["a","",""],"b":{"x":1}})", "missing field `field_key` at line 1 column 28"},
        {"[]", "invalid type: sequence, expected a map at line 1 column 0"},
        {"null", "invalid type: null, expected a map at line 1 column 4"},
    };
    for (const auto& c : cases) {
        auto r = tb::json::from_text<Map>(c.text);
        // The whole text is compared, position included, so a reader that stops one character
        // earlier or later fails the case.
        EXPECT_EQ(r.ok() ? tb::json::to_text(r.value()) : r.error().detail(), c.want) << c.text;
    }
}

TEST(TemplateRecords, InputsInObjectAndArrayForm) {
    using Gen = ToolGenerateInput<WideTool>;
    // By place, both trailing optional fields must be present as null. By name they may be left
    // out, as the object with only matter_id and template_id shows below.
    auto g = tb::json::from_value<Gen>(json{"m1", "t1", nullptr, nullptr});
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g.value().template_id, "t1");
    EXPECT_EQ(read_error<Gen>(json{"m1", "t1", nullptr}), "invalid length 3, expected struct GenerateDocumentInput with 4 elements");
    // Braces round a single string make an array of one, hence "length 1". The record name in the
    // refusal comes from the tool's generate_input_name, so the two tools refuse under different
    // names.
    EXPECT_EQ(read_error<ToolGenerateInput<NarrowTool>>(json{"m1"}),
              "invalid length 1, expected struct GenerateDeclarationInput with 4 elements");
    EXPECT_EQ(read_error<Gen>(json{"m", "t", nullptr, nullptr, 1}), "invalid length 5, expected fewer elements in array");
    EXPECT_EQ(read_error<Gen>(json{{"matter_id", "m"}}), "missing field `template_id`");
    EXPECT_EQ(read_error<Gen>(json{{"matter_id", "m"}, {"template_id", "t"}}), "<ok>");
    EXPECT_EQ(read_error<ToolCustomBlankInput<NarrowTool>>(json{{"matter_id", "m"}, {"title", "t"}}),
              "missing field `draft_html`");
    // Three values are not enough even though the fourth may be null. The name is the narrow
    // tool's custom_blank_name.
    EXPECT_EQ(read_error<ToolCustomBlankInput<NarrowTool>>(json{"m", "t", "<p/>"}),
              "invalid length 3, expected struct OnceOffInput with 4 elements");
    // An empty draft is a draft; the acting profile may be null by place.
    auto blank = tb::json::from_value<ToolCustomBlankInput<WideTool>>(json{"m", "t", "", nullptr});
    ASSERT_TRUE(blank.ok()) << blank.error().message();
    EXPECT_EQ(blank.value().draft_html, "");
    EXPECT_FALSE(blank.value().actor_profile_id.has_value());
    EXPECT_EQ(read_error<BatchGenerateInput>(json{"m", json::array()}),
              "invalid length 2, expected struct BatchGenerateInput with 3 elements");
    // A lone string is not taken as a list of one.
    EXPECT_NE(read_error<BatchGenerateInput>(json{{"matter_id", "m"}, {"template_ids", "t"}}), "<ok>");

    ToolBatchGenerateResult<NarrowTool> batch{"job", {ToolGeneratedDocument<NarrowTool>{}}, std::nullopt};
    auto text = tb::json::to_text(batch);
    EXPECT_EQ(text.rfind("{\"job_id\":\"job\",\"items\":[{\"id\":", 0), 0u);
    // The closing brace in the searched text ties zip_path to the end of an object, and shows the
    // unset path written as null and not dropped.
    EXPECT_NE(text.find("\"zip_path\":null}"), std::string::npos);
    EXPECT_EQ(tb::json::to_text(PreviewResult{"<p/>", "t", {"{{x}}"}}),
              "{\"html\":\"<p/>\",\"merged_text\":\"t\",\"unresolved_placeholders\":[\"{{x}}\"]}");
}

}  // namespace
