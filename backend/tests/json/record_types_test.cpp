// The front end's record types, written from the record descriptors: each
// member shape and field option comes out as the writers write the record,
// and records that share a name are told apart only when their shapes differ.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/describe.hpp"
#include "record_types.hpp"

namespace tb::gen_probe {

// The second enumerator's written name is 'dark-green', taken from the list given to
// TB_JSON_ENUM_IMPL, so the expected type proves that the written names are used and not the C++
// ones.
enum class ProbeColour { red, dark_green };
TB_JSON_ENUM(ProbeColour)

struct ProbeBase {
    std::string base_id;
};
TB_JSON_RECORD(ProbeBase)

struct ProbeRecord {
    std::string plain_text;
    std::int64_t amount_cents = 0;
    double rate = 0;
    bool flag = false;
    // An optional adds `| null` to the type while the key itself stays required: `maybe: string |
    // null`, not `maybe?`.
    std::optional<std::string> maybe;
    std::vector<std::string> tags;
    std::map<std::string, std::int64_t> totals;
    // The optional sits inside the vector, so the element type needs brackets: `(ProbeColour |
    // null)[]`. Without them TypeScript would read a ProbeColour or an array of nulls.
    std::vector<std::optional<ProbeColour>> colours;
    ProbeColour colour = ProbeColour::red;
    std::optional<ProbeBase> nested;
    // Written under the key display-name, which is no plain identifier because of its hyphen and
    // so must come out in quotes.
    std::string renamed;
    // The one member whose key may be absent: skip_if_none gives `skipped?: string`, with no `|
    // null`.
    std::string skipped;
    // Neither default option shows in the type: this member and stored_default both come out as
    // required numbers.
    std::int64_t defaulted = 0;
    std::int64_t stored_default = 0;
    json::UtcDateTime at;
    // std::vector<bool> hands out proxy objects instead of references to bool, so it is worth its
    // own case beside the vector of strings.
    std::vector<bool> ticks;
    nlohmann::json free;
    // Flattened, so it gives no `base` key: the interface extends ProbeBase instead, where
    // `nested`, of the same record type, stays an ordinary member.
    ProbeBase base;
};
TB_JSON_RECORD(ProbeRecord)

struct ProbeCamel {
    std::string first_name;
    std::optional<std::int64_t> sort_order;
};
TB_JSON_RECORD(ProbeCamel)

TB_JSON_ENUM_IMPL(ProbeColour, "red", "dark-green")
TB_JSON_RECORD_IMPL(ProbeBase, ::tb::json::RecordOptions(), TB_F(base_id))
TB_JSON_RECORD_IMPL(ProbeRecord, ::tb::json::RecordOptions(), TB_F(plain_text), TB_F(amount_cents), TB_F(rate),
                    TB_F(flag), TB_F(maybe), TB_F(tags), TB_F(totals), TB_F(colours), TB_F(colour), TB_F(nested),
                    TB_F(renamed).rename("display-name"), TB_F(skipped).skip_if_none(), TB_F(defaulted).with_default(),
                    TB_F(stored_default).with_stored_default(), TB_F(at), TB_F(ticks), TB_F(free),
                    TB_F(base).flatten())
TB_JSON_RECORD_IMPL(ProbeCamel, ::tb::json::RecordOptions().camel_case(), TB_F(first_name), TB_F(sort_order))

}  // namespace tb::gen_probe

// Two tools' records of one name: the same shape in both (ProbeSame), and
// another shape (ProbeTwin's note is text in one tool, a number in the other).
#define TB_PROBE_TOOL_RECORDS(TwinNote)                                     \
    struct ProbeTwin {                                                      \
        TwinNote note{};                                                    \
    };                                                                      \
    TB_JSON_RECORD(ProbeTwin)                                               \
    struct ProbeSame {                                                      \
        std::string note;                                                   \
    };                                                                      \
    TB_JSON_RECORD(ProbeSame)                                               \
    TB_JSON_RECORD_IMPL(ProbeTwin, ::tb::json::RecordOptions(), TB_F(note)) \
    TB_JSON_RECORD_IMPL(ProbeSame, ::tb::json::RecordOptions(), TB_F(note))

namespace tb::probe_alpha {
TB_PROBE_TOOL_RECORDS(std::string)
}  // namespace tb::probe_alpha

namespace tb::probe_beta {
TB_PROBE_TOOL_RECORDS(std::int64_t)
}  // namespace tb::probe_beta

namespace tbtest {
namespace {

// Built on the first call and kept until the program ends, so references and iterators into it
// stay valid across calls.
const std::string& generated() {
    static const std::string text = tb::tools::record_types_ts();
    return text;
}

// The declaration of one type, up to its end; empty when there is none.
std::string declaration(const std::string& name) {
    const std::string& text = generated();
    // The space or " =" after the name makes the match whole: asking for ProbeTwin cannot find a
    // longer name that begins with it.
    for (const std::string& head : {"export interface " + name + " ", "export type " + name + " ="}) {
        auto at = text.find("\n" + head);
        if (at == std::string::npos) continue;
        // rfind with position 0 tests whether head starts with the interface form. The search
        // starts at at + 1 to step over the newline already matched, which would otherwise end a
        // type alias at once.
        auto end = text.find(head.rfind("export interface", 0) == 0 ? "\n}\n" : "\n", at + 1);
        // The closing newline is kept. With at = 10 and end = 40, an alias takes 30 characters (11
        // to 40), and an interface 32 (11 to 42), which adds the brace and its newline.
        return text.substr(at + 1, end - at + (head.rfind("export interface", 0) == 0 ? 2 : 0));
    }
    return {};
}

TEST(RecordTypes, EachMemberShapeAndFieldOptionIsWrittenAsTheWriterWritesIt) {
    EXPECT_EQ(declaration("ProbeRecord"),
              "export interface ProbeRecord extends ProbeBase {\n"
              "  plain_text: string\n"
              "  amount_cents: number\n"
              "  rate: number\n"
              "  flag: boolean\n"
              "  maybe: string | null\n"
              "  tags: string[]\n"
              "  totals: Record<string, number>\n"
              "  colours: (ProbeColour | null)[]\n"
              "  colour: ProbeColour\n"
              "  nested: ProbeBase | null\n"
              "  'display-name': string\n"
              "  skipped?: string\n"
              "  defaulted: number\n"
              "  stored_default: number\n"
              "  at: string\n"
              "  ticks: boolean[]\n"
              "  free: unknown\n"
              "}\n");
    EXPECT_EQ(declaration("ProbeColour"), "export type ProbeColour = 'red' | 'dark-green'\n");
    EXPECT_EQ(declaration("ProbeCamel"),
              "export interface ProbeCamel {\n"
              "  firstName: string\n"
              "  sortOrder: number | null\n"
              "}\n");
}

TEST(RecordTypes, RecordsSharingANameAreOneTypeOnlyWhenTheirShapesAgree) {
    EXPECT_EQ(declaration("ProbeSame"), "export interface ProbeSame {\n  note: string\n}\n");
    // Shapes that differ put the namespace in front of the name: probe_alpha and ProbeTwin give
    // ProbeAlphaProbeTwin.
    EXPECT_EQ(declaration("ProbeAlphaProbeTwin"), "export interface ProbeAlphaProbeTwin {\n  note: string\n}\n");
    EXPECT_EQ(declaration("ProbeBetaProbeTwin"), "export interface ProbeBetaProbeTwin {\n  note: number\n}\n");
    // An empty result means no declaration, so the bare name must not remain beside the two longer
    // ones.
    EXPECT_EQ(declaration("ProbeTwin"), "");

    // And no name is declared twice anywhere in the file.
    std::set<std::string> seen;
    const std::regex head("\nexport (interface|type) ([A-Za-z0-9_]+)");
    // Interfaces and aliases go into one set, so a name used once as each also fails; insert's
    // second is false on a repeat.
    for (std::sregex_iterator it(generated().begin(), generated().end(), head), end; it != end; ++it)
        EXPECT_TRUE(seen.insert((*it)[2]).second) << (*it)[2];
}

TEST(RecordTypes, TheProgramsOwnRecordsAreIncluded) {
    const std::string dates = declaration("KeyDates");
    // Looks for a single member line, so other members of KeyDates can change freely. A missing
    // declaration gives an empty string and fails here too.
    EXPECT_NE(dates.find("  instruction_date: string | null\n"), std::string::npos) << dates;
    EXPECT_NE(declaration("MatterStage").find("'instruction'"), std::string::npos);
}

}  // namespace
}  // namespace tbtest
