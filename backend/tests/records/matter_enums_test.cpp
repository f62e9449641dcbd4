// The matter enumerations in both readers: every accepted and refused form.
#include <gtest/gtest.h>

#include "records/matter/matter.hpp"

namespace {

using namespace tb::matter;

// Each input goes through the reader of parsed values and the reader of text. Both accept a bare
// name or an object with that name as its single key and null as its value; the text reader's
// messages also give line and column.
TEST(MatterEnums, FormsTable) {
    const std::string statuses = "expected one of `active`, `archived`, `completed`";
    // An empty `value` means that the input is no JSON, so there is no parsed value to try and
    // only the text reader is tested.
    struct Case {
        std::string input;
        std::string value;  // "=name" when it reads, else the error text
        std::string text;
    };
    // Columns count from 1 and mark the last character read: in `"done"` the closing quote is the
    // sixth character, hence column 6. A nested map is reported one place before its brace: in
    // `{"active":{}}` the inner brace is at 11 and the error says 10.
    const std::vector<Case> cases = {
        {R"("archived")", "=archived", "=archived"},
        {R"({"completed":null})", "=completed", "=completed"},
        {R"( { "completed" : null } )", "=completed", "=completed"},
        {R"("done")", "unknown variant `done`, " + statuses, "unknown variant `done`, " + statuses + " at line 1 column 6"},
        {R"("Active")", "unknown variant `Active`, " + statuses,
         "unknown variant `Active`, " + statuses + " at line 1 column 8"},
        {R"({"done":null})", "unknown variant `done`, " + statuses,
         "unknown variant `done`, " + statuses + " at line 1 column 7"},
        {R"({"active":1})", "invalid type: integer `1`, expected unit",
         "invalid type: integer `1`, expected unit at line 1 column 11"},
        {R"({"active":{}})", "invalid type: map, expected unit",
         "invalid type: map, expected unit at line 1 column 10"},
        {"{}", "invalid value: map, expected map with a single key", "expected value at line 1 column 2"},
        {R"({"active":null,"archived":null})", "invalid value: map, expected map with a single key",
         "expected value at line 1 column 14"},
        {"3", "invalid type: integer `3`, expected string or map", "expected value at line 1 column 1"},
        {"null", "invalid type: null, expected string or map", "expected value at line 1 column 1"},
        {"[]", "invalid type: sequence, expected string or map", "expected value at line 1 column 1"},
        {R"({"active":null)", "", "EOF while parsing an object at line 1 column 14"},
        // What only the text reader meets: the object's own punctuation.
        {R"({1:null})", "", "key must be a string at line 1 column 2"},
        {R"({"active" null})", "", "expected `:` at line 1 column 11"},
        {R"({"active":nil})", "", "expected ident at line 1 column 12"},
        {R"({"active":null])", "", "expected value at line 1 column 14"},
        {R"({"active":)", "", "EOF while parsing a value at line 1 column 10"},
        {"", "", "EOF while parsing a value at line 1 column 0"},
    };
    // The "=" in front of a name keeps a successful read from ever being mistaken for an error
    // text.
    auto show = [](const tb::Result<MatterStatus>& r) {
        return r.ok() ? "=" + std::string(tb::json::enum_name(*r)) : r.error().detail();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // `nlohmann::json::parse` throws on malformed text, so rows without a `value` must not
        // reach it.
        if (!c.value.empty()) {
            EXPECT_EQ(show(parse_matter_status_from_value(nlohmann::json::parse(c.input))), c.value);
        }
        EXPECT_EQ(show(parse_matter_status(c.input)), c.text);
    }
    // Every value reads back from its written name, by each reader.
    for (std::size_t i = 0; i < tb::json::enum_meta<MatterType>().count; ++i) {
        // The cast relies on the enumerators running from 0 to `count` - 1 without gaps.
        auto t = static_cast<MatterType>(i);
        // The three readers take three forms of one name: JSON text with its quotes, a parsed JSON
        // value, and the bare name without quotes.
        EXPECT_EQ(*parse_matter_type(tb::json::to_text(t)), t);
        EXPECT_EQ(*parse_matter_type_from_value(tb::json::to_value(t)), t);
        EXPECT_EQ(*parse_matter_type_name(tb::json::enum_name(t)), t);
    }
    for (std::size_t i = 0; i < tb::json::enum_meta<MatterStage>().count; ++i) {
        auto s = static_cast<MatterStage>(i);
        EXPECT_EQ(*parse_matter_stage(tb::json::to_text(s)), s);
        EXPECT_EQ(*parse_matter_stage_from_value(tb::json::to_value(s)), s);
        EXPECT_EQ(*parse_matter_stage_name(tb::json::enum_name(s)), s);
    }
    // A stage that is not optional has no null form. The text reader expects a quote or a brace
    // and stops at the first character.
    EXPECT_EQ(parse_matter_stage("null").error().detail(), "expected value at line 1 column 1");
    EXPECT_EQ(parse_matter_type_from_value(nlohmann::json::parse(R"({"family_law":null})")).value(),
              MatterType::family_law);
    // A primary tool that names no tool is no concern of the record.
    Matter m;
    // The remaining members keep their defaults, so a default matter must be writable and readable
    // too. The empty string has to come back as it is, without a lookup among the tool names.
    m.primary_tool_id = "";
    EXPECT_EQ(deserialize_matter(write_matter(m))->primary_tool_id, "");
}

}  // namespace
