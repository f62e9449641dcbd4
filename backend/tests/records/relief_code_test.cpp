// Stamp duty relief codes: every accepted and refused form, by name, as a
// parsed value, from text and as an element of a calculation's relief list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/stamp_duty/records/relief_code.hpp"

namespace {

using tb::stamp_duty::ReliefCode;

// Names the codes in the order of the enum, as the message does. A new code has to be added here
// and in the name list of EveryNameInDeclaredOrder.
const std::string kAll =
    "expected one of `consanguinity`, `young_trained_farmer`, `farm_consolidation`, `farmland_lease`, "
    "`spouse_transfer`, `partition`, `charitable`, `first_time_buyer_vacant`";

// The refused name is quoted exactly as given, so " charitable" keeps its leading space between
// the backticks.
std::string unknown(const std::string& name) { return "unknown variant `" + name + "`, " + kAll; }

// Turns a result into one string so a table can hold successes and errors in the same column. The
// leading "=" marks success: a code gives "=partition", a list "=partition;charitable;", an empty
// list just "=".
template <class T>
std::string show(const tb::Result<T>& r) {
    if (!r.ok()) return r.error().detail();
    // Has to be if constexpr: the other branch loops over the value, which does not compile for a
    // single enum.
    if constexpr (std::is_same_v<T, ReliefCode>) {
        return "=" + std::string(tb::json::enum_name(*r));
    } else {
        std::string s = "=";
        for (auto c : *r) s += std::string(tb::json::enum_name(c)) + ";";
        return s;
    }
}

TEST(ReliefCode, EveryNameInDeclaredOrder) {
    // The position in this list is the enum value: entry 5, partition, is compared with
    // static_cast<ReliefCode>(5). The order must therefore be that of the declaration, counted
    // from 0 without gaps.
    const std::vector<std::string> names = {"consanguinity",   "young_trained_farmer", "farm_consolidation",
                                            "farmland_lease",  "spouse_transfer",      "partition",
                                            "charitable",      "first_time_buyer_vacant"};
    const auto& meta = tb::json::enum_meta<ReliefCode>();
    // An assertion that ends the test, because the loop runs over the names: a code added to the
    // enum alone would otherwise go unchecked.
    ASSERT_EQ(meta.count, names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const auto code = static_cast<ReliefCode>(i);
        EXPECT_EQ(tb::json::enum_name(code), names[i]);
        EXPECT_EQ(tb::json::to_text(code), "\"" + names[i] + "\"");
        EXPECT_EQ(show(tb::stamp_duty::match_relief_code(names[i])), "=" + names[i]);
        EXPECT_EQ(show(tb::json::from_text<ReliefCode>(tb::json::to_text(code))), "=" + names[i]);
        // Builds the object form, such as {"partition":null}, with the name as its single key.
        EXPECT_EQ(show(tb::json::from_value<ReliefCode>(nlohmann::json::object({{names[i], nullptr}}))), "=" + names[i]);
    }
}

TEST(ReliefCode, MatchByName) {
    struct Case {
        std::string name;
        std::string want;
    };
    // Matching is exact: case, outer spaces, hyphens and shortened names are all refused. The last
    // name is given its length, 10, because a plain literal would end at the NUL and become the
    // accepted "partition".
    const std::vector<Case> cases = {
        {"spouse_transfer", "=spouse_transfer"},
        {"first_time_buyer_vacant", "=first_time_buyer_vacant"},
        {"Charitable", unknown("Charitable")},
        {"CHARITABLE", unknown("CHARITABLE")},
        {" charitable", unknown(" charitable")},
        {"charitable ", unknown("charitable ")},
        {"spouse-transfer", unknown("spouse-transfer")},
        {"spouseTransfer", unknown("spouseTransfer")},
        {"first_time_buyer", unknown("first_time_buyer")},
        {"", unknown("")},
        {std::string("partition\0", 10), unknown(std::string("partition\0", 10))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(show(tb::stamp_duty::match_relief_code(c.name)), c.want);
    }
}

TEST(ReliefCode, VariantHelper) {
    // Named variables, since the helper takes the value by address. Leaving the pointer out means
    // the bare name, which reads like an explicit null.
    const nlohmann::json null_value = nullptr;
    const nlohmann::json one = 1;
    const nlohmann::json empty_object = nlohmann::json::object();
    const nlohmann::json text = "x";
    using tb::stamp_duty::sd_parse_relief_code_variant;
    EXPECT_EQ(show(sd_parse_relief_code_variant("partition")), "=partition");
    EXPECT_EQ(show(sd_parse_relief_code_variant("charitable", &null_value)), "=charitable");
    EXPECT_EQ(show(sd_parse_relief_code_variant("charitable", &one)), "invalid type: integer `1`, expected unit");
    EXPECT_EQ(show(sd_parse_relief_code_variant("charitable", &empty_object)), "invalid type: map, expected unit");
    EXPECT_EQ(show(sd_parse_relief_code_variant("charitable", &text)), "invalid type: string \"x\", expected unit");
    // The name is judged before the value.
    EXPECT_EQ(show(sd_parse_relief_code_variant("Charitable", &one)), unknown("Charitable"));
}

TEST(ReliefCode, FormsTable) {
    // Two expected results per input, because the readers differ: the text reader adds line and
    // column, and for a wrong kind such as 7 it says "expected value" where the value reader names
    // the type.
    struct Case {
        std::string input;
        std::string value;  // from a parsed value
        std::string text;   // from JSON text
    };
    // Columns count from 1 and point at the last character read. In {"Charitable":null} the name
    // is refused at its closing quote, column 13, before the null is seen; in {"charitable":1} the
    // digit is column 15. With two keys the error falls on the end of the first null, column 18,
    // not on the comma.
    const std::vector<Case> cases = {
        {R"("spouse_transfer")", "=spouse_transfer", "=spouse_transfer"},
        {R"({"charitable":null})", "=charitable", "=charitable"},
        {R"( { "partition" : null } )", "=partition", "=partition"},
        {R"("Charitable")", unknown("Charitable"), unknown("Charitable") + " at line 1 column 12"},
        {R"({"Charitable":null})", unknown("Charitable"), unknown("Charitable") + " at line 1 column 13"},
        {R"({"charitable":1})", "invalid type: integer `1`, expected unit",
         "invalid type: integer `1`, expected unit at line 1 column 15"},
        {R"({"charitable":false})", "invalid type: boolean `false`, expected unit",
         "invalid type: boolean `false`, expected unit at line 1 column 19"},
        {"{}", "invalid value: map, expected map with a single key", "expected value at line 1 column 2"},
        {R"({"charitable":null,"partition":null})", "invalid value: map, expected map with a single key",
         "expected value at line 1 column 18"},
        {"null", "invalid type: null, expected string or map", "expected value at line 1 column 1"},
        {"7", "invalid type: integer `7`, expected string or map", "expected value at line 1 column 1"},
        {R"(["charitable"])", "invalid type: sequence, expected string or map", "expected value at line 1 column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(show(tb::json::from_value<ReliefCode>(nlohmann::json::parse(c.input))), c.value);
        EXPECT_EQ(show(tb::json::from_text<ReliefCode>(c.input)), c.text);
    }
}

TEST(ReliefCode, ReliefList) {
    struct Case {
        std::string input;
        std::string want;
    };
    // The wanted strings are those of show, with a semicolon after each code. One bad element
    // fails the whole list, with no partial result, and a lone string is not taken as a list of
    // one.
    const std::vector<Case> cases = {
        {"[]", "="},
        // Claimed order is kept and a code may be claimed twice.
        {R"(["spouse_transfer",{"consanguinity":null},"spouse_transfer"])",
         "=spouse_transfer;consanguinity;spouse_transfer;"},
        {R"(["partition",null])", "invalid type: null, expected string or map"},
        // The first bad element ends the read.
        {R"(["partition","Charitable",null])", unknown("Charitable")},
        {R"([{"charitable":null,"partition":null},"nope"])", "invalid value: map, expected map with a single key"},
        {R"("partition")", "invalid type: string \"partition\", expected a sequence"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(show(tb::json::from_value<std::vector<ReliefCode>>(nlohmann::json::parse(c.input))), c.want);
    }
    // Codes are written as plain strings. The object form is accepted on reading but leaves no
    // trace in the code, so it is never written back.
    EXPECT_EQ(tb::json::to_text(std::vector<ReliefCode>{ReliefCode::partition, ReliefCode::charitable}),
              R"(["partition","charitable"])");
}

}  // namespace
