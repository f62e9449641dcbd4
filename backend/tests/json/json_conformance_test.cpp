// Conformance table for the record layer: each input is read by both readers
// (from a parsed value and from text) and must give the expected record or
// the exact error text.
#include <gtest/gtest.h>

#include "json/describe.hpp"
#include "json/json.hpp"
#include "json/stored_enum.hpp"
#include "json/siphash.hpp"

namespace conf {

// Reads JSON texts into small sample records and compares the outcome with literals, so a change
// in reading, error wording or writing shows up as a text difference. The types in conf switch on
// different options through the TB_JSON macros. The helpers via_text and via_value reduce a read
// to one string, "=" and the rewritten record or the error detail; run_table feeds both from one
// list of cases for Sample, while other tests call them or the readers directly. Positions appear
// in the text reader's errors only. The last tests take the writer and the hash functions by
// themselves.
enum class Color { red, green };
TB_JSON_ENUM(Color)
enum class Size { small, medium, large };
TB_JSON_ENUM(Size)
// A second name read as `medium`, never written.
enum class Grade { small, medium, large };
TB_JSON_ENUM(Grade)

struct Sample {
    // Required, and also read from the key `title`; giving both keys is a duplicate.
    std::string name;
    // May be left out of an object, yet is written as null when unset. The array form still needs
    // its place filled.
    std::optional<std::string> note;
    // The C++ default does not make the member optional: a missing count is an error.
    std::int32_t count = 0;
    double amount = 0;
    Color color = Color::red;
    std::vector<std::string> tags;
    // Holds 0 to 255; 256 and -1 are refused as invalid values, not as a wrong type.
    std::uint8_t level = 0;
    // The one member of Sample declared with a default, so it may be left out of an object or off
    // the end of an array.
    bool flag = false;
};
TB_JSON_RECORD(Sample)

struct Sync {
    Size state = Size::small;
    std::optional<std::string> remote_id;
};
TB_JSON_RECORD(Sync)

struct Flat {
    std::string id;
    std::optional<std::int64_t> big;
    // Flattened: its keys stand among those of Flat, and no key `sync` is written.
    Sync sync;
};
TB_JSON_RECORD(Flat)

struct Camel {
    std::string first_name;
    std::optional<std::string> last_seen;
    // An empty list counts as none here: it is left out when written, and a missing key reads as
    // empty.
    std::vector<std::string> extra;
};
TB_JSON_RECORD(Camel)

struct Strict {
    std::string id;
};
TB_JSON_RECORD(Strict)

// Its enumerations by their names alone; the nested record by its own rules.
struct ByName {
    // Keeps its own rules, so its state may still come in the one-key form that ByName refuses for
    // its other members.
    Sync sync;
    Color color = Color::red;
    std::vector<Size> sizes;
};
TB_JSON_RECORD(ByName)

struct Outer {
    Sample inner;
    std::map<std::string, std::uint32_t> counts;
    // Takes JSON of whatever kind; nlohmann's default object sorts its keys, so the order of the
    // source is not kept.
    nlohmann::json any;
};
TB_JSON_RECORD(Outer)

TB_JSON_ENUM_IMPL(Color, "red", "green")
TB_JSON_ENUM_IMPL(Size, "small", "medium", "large")
constexpr tb::json::EnumAlias kGradeAliases[] = {{"mid", 1}};
// The names follow the order of the enumerators, and the number in kGradeAliases is a place in
// that order: 1, counted from 0, is medium.
TB_JSON_ENUM_IMPL_ALIASED(Grade, kGradeAliases, "small", "medium", "large")
TB_JSON_RECORD_IMPL(Sample, ::tb::json::RecordOptions(), TB_F(name).alias("title"), TB_F(note), TB_F(count),
                    TB_F(amount), TB_F(color), TB_F(tags), TB_F(level), TB_F(flag).with_default())
TB_JSON_RECORD_IMPL(Sync, ::tb::json::RecordOptions(), TB_F(state), TB_F(remote_id))
TB_JSON_RECORD_IMPL(Flat, ::tb::json::RecordOptions(), TB_F(id), TB_F(big), TB_F(sync).flatten())
TB_JSON_RECORD_IMPL(Camel, ::tb::json::RecordOptions().object_only().camel_case(), TB_F(first_name),
                    TB_F(last_seen).skip_if_none(), TB_F(extra).skip_if_none().with_default())
TB_JSON_RECORD_IMPL(Strict, ::tb::json::RecordOptions().deny_unknown(), TB_F(id))
TB_JSON_RECORD_IMPL(Outer, ::tb::json::RecordOptions(), TB_F(inner), TB_F(counts), TB_F(any))
TB_JSON_RECORD_IMPL(ByName, ::tb::json::RecordOptions().enum_names_only(), TB_F(sync), TB_F(color), TB_F(sizes))

}  // namespace conf

namespace {

using namespace tb;

// "=<written text>" for a record read, else the exact error text.
template <class T>
std::string via_value(const std::string& input) {
    nlohmann::json v;
    try {
        // Parsing here already keeps only the last of two equal keys and turns integers beyond 64
        // bits into reals, which is why some rows give this reader its own expected text.
        v = nlohmann::json::parse(input);
    } catch (const std::exception&) {
        return "(not JSON)";
    }
    auto r = json::from_value<T>(v);
    if (!r.ok()) return r.error().detail();
    return "=" + json::to_text(r.value());
}
// Works on the characters themselves, so it still sees repeated keys, the order of the keys and
// the place of a fault.
template <class T>
std::string via_text(const std::string& input) {
    auto r = json::from_text<T>(input);
    if (!r.ok()) return r.error().detail();
    return "=" + json::to_text(r.value());
}

struct Case {
    const char* input;
    const char* value;  // expected from the parsed value; nullptr: same as text without position
    const char* text;
};

const char* kFull =
    R"({"name":"n","note":null,"count":5,"amount":1.5,"color":"red","tags":[],"level":7,"flag":true})";
const char* kFullOut =
    R"(={"name":"n","note":null,"count":5,"amount":1.5,"color":"red","tags":[],"level":7,"flag":true})";

std::string strip_pos(const std::string& s) {
    auto p = s.rfind(" at line ");
    return p == std::string::npos ? s : s.substr(0, p);
}

// A null `value` says that both readers agree: the expected text, less its place, then serves for
// the parsed value. A row needs its own `value` where parsing fails first or changes what the
// record sees.
void run_table(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(via_text<conf::Sample>(c.input), c.text);
        std::string want_value = c.value ? c.value : strip_pos(c.text);
        EXPECT_EQ(via_value<conf::Sample>(c.input), want_value);
    }
}

// The column tells how far reading had come. A scalar is read before its type is judged, so null
// in {"name":null} gives its last letter, column 12. A list or an object is refused before its
// bracket is taken, so {"name":{}} gives 8, the colon.
TEST(JsonConformance, FoundFormsAndTypes) {
    run_table({
        {kFull, nullptr, kFullOut},
        {R"({"name":null})", nullptr, "invalid type: null, expected a string at line 1 column 12"},
        {R"({"name":true})", nullptr, "invalid type: boolean `true`, expected a string at line 1 column 12"},
        {R"({"name":false})", nullptr, "invalid type: boolean `false`, expected a string at line 1 column 13"},
        {R"({"name":5})", nullptr, "invalid type: integer `5`, expected a string at line 1 column 9"},
        {R"({"name":-5})", nullptr, "invalid type: integer `-5`, expected a string at line 1 column 10"},
        {R"({"name":1.0})", nullptr, "invalid type: floating point `1.0`, expected a string at line 1 column 11"},
        {R"({"name":1e300})", nullptr,
         "invalid type: floating point `1e300`, expected a string at line 1 column 13"},
        {R"({"name":[1]})", nullptr, "invalid type: sequence, expected a string at line 1 column 8"},
        {R"({"name":{}})", nullptr, "invalid type: map, expected a string at line 1 column 8"},
        {R"({"count":"x\ny"})", nullptr, "invalid type: string \"x\\ny\", expected i32 at line 1 column 15"},
        {R"({"amount":"1500"})", nullptr, "invalid type: string \"1500\", expected f64 at line 1 column 16"},
        {R"({"flag":null})", nullptr, "invalid type: null, expected a boolean at line 1 column 12"},
        {R"({"tags":null})", nullptr, "invalid type: null, expected a sequence at line 1 column 12"},
        {R"({"tags":["a",5]})", nullptr, "invalid type: integer `5`, expected a string at line 1 column 14"},
        {"\"x\"", nullptr, "invalid type: string \"x\", expected struct Sample at line 1 column 3"},
        {"null", nullptr, "invalid type: null, expected struct Sample at line 1 column 4"},
    });
}

// Range and kind are separate faults: 3000000000 is an integer too large for i32, an invalid
// value, while 1.0 and 1e3 are reals and so an invalid type, even though they are whole. A
// malformed number is placed at the character that breaks it, so {"count":1.} gives column 12, the
// brace.
TEST(JsonConformance, NumberForms) {
    run_table({
        {R"({"count":1.0})", nullptr, "invalid type: floating point `1.0`, expected i32 at line 1 column 12"},
        {R"({"count":1e3})", nullptr, "invalid type: floating point `1000.0`, expected i32 at line 1 column 12"},
        // -0 is written as an integer: both readers take it as 0.
        {R"({"count":-0})", "missing field `name`", "missing field `name` at line 1 column 12"},
        {R"({"count":3000000000})", nullptr,
         "invalid value: integer `3000000000`, expected i32 at line 1 column 19"},
        {R"({"count":-3000000000})", nullptr,
         "invalid value: integer `-3000000000`, expected i32 at line 1 column 20"},
        {R"({"level":256})", nullptr, "invalid value: integer `256`, expected u8 at line 1 column 12"},
        {R"({"level":-1})", nullptr, "invalid value: integer `-1`, expected u8 at line 1 column 11"},
        // Integers past 64 bits are out of range as written; the parsed-value
        // library has made them reals before the record sees them.
        {R"({"count":18446744073709551616})", "invalid type: floating point `1.8446744073709552e19`, expected i32",
         "invalid value: integer `18446744073709551616`, expected i32 at line 1 column 29"},
        {R"({"count":-9223372036854775809})", "invalid type: floating point `-9.223372036854776e18`, expected i32",
         "invalid value: integer `-9223372036854775809`, expected i32 at line 1 column 29"},
        {R"({"count":01})", "(not JSON)", "invalid number at line 1 column 11"},
        {R"({"count":1.})", "(not JSON)", "invalid number at line 1 column 12"},
        {R"({"count":-})", "(not JSON)", "invalid number at line 1 column 11"},
        {R"({"amount":1e400})", "(not JSON)", "number out of range at line 1 column 15"},
        // A skipped value is checked for syntax only: a huge number under an
        // unknown key reads, a malformed one fails where a read one would.
        {R"({"x":-1e400,"name":"n","count":1,"amount":1,"color":"red","tags":[],"level":1})", "(not JSON)",
         R"(={"name":"n","note":null,"count":1,"amount":1.0,"color":"red","tags":[],"level":1,"flag":false})"},
        {R"({"x":01})", "(not JSON)", "invalid number at line 1 column 7"},
        {R"({"x":1.})", "(not JSON)", "invalid number at line 1 column 8"},
        {R"({"x":1e})", "(not JSON)", "invalid number at line 1 column 8"},
        {R"({"x":-)", "(not JSON)", "EOF while parsing a value at line 1 column 6"},
    });
}

TEST(JsonConformance, SyntaxErrors) {
    // The string built by append is a temporary that lives until run_table returns, as the table
    // is part of the same expression. Moving the cases into a named vector would leave that input
    // pointer dangling.
    run_table({
        {"", "(not JSON)", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "(not JSON)", "EOF while parsing a value at line 2 column 1"},
        {"{", "(not JSON)", "EOF while parsing an object at line 1 column 1"},
        {R"({"name")", "(not JSON)", "EOF while parsing an object at line 1 column 7"},
        {R"({"name":)", "(not JSON)", "EOF while parsing a value at line 1 column 8"},
        {R"({"name" "n"})", "(not JSON)", "expected `:` at line 1 column 9"},
        {R"({"name":"n" "x":1})", "(not JSON)", "expected `,` or `}` at line 1 column 13"},
        {R"({"name":"n",})", "(not JSON)", "trailing comma at line 1 column 13"},
        {R"({5:1})", "(not JSON)", "key must be a string at line 1 column 2"},
        {R"({"x":[1 2]})", "(not JSON)", "expected `,` or `]` at line 1 column 9"},
        {R"({"x":[1,]})", "(not JSON)", "trailing comma at line 1 column 9"},
        {R"({"x":[1)", "(not JSON)", "EOF while parsing a list at line 1 column 7"},
        {R"({"x":nul})", "(not JSON)", "expected ident at line 1 column 9"},
        {R"({"x":?})", "(not JSON)", "expected value at line 1 column 6"},
        {R"({"name":"a\qb"})", "(not JSON)", "invalid escape at line 1 column 12"},
        {R"({"name":"ab)", "(not JSON)", "EOF while parsing a string at line 1 column 11"},
        {"{\"name\":\"a\x01\"}", "(not JSON)",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11"},
        {std::string(kFull).append(" x").c_str(), "(not JSON)", "trailing characters at line 1 column 95"},
        {"{\n  \"name\": 5\n}", nullptr, "invalid type: integer `5`, expected a string at line 2 column 11"},
    });
}

// The brackets stand under an unknown key, so skipped values count towards the depth too. The
// first bracket is at column 6, which makes the failing one, at column 132, number 127; with the
// outer object that is level 128.
TEST(JsonConformance, RecursionLimit) {
    std::string deep = R"({"x":)" + std::string(200, '[') + std::string(200, ']') + "}";
    EXPECT_EQ(via_text<conf::Sample>(deep), "recursion limit exceeded at line 1 column 132");
    std::string ok = R"({"name":"n","count":1,"amount":1,"color":"red","tags":[],"level":1,"x":)" +
                     std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_EQ(via_text<conf::Sample>(ok).substr(0, 1), "=");
}

// Missing members are looked for once the object has closed, hence column 2 for {}, and in
// declared order, so name is reported first. For {"name":"a","name":"b"} the parsed value holds
// one name, and its first fault is the missing count; name and title are two keys to the parser
// and stay a duplicate for both readers. In the last row the parsed value is visited in key order,
// amount before tags, while text goes as written.
TEST(JsonConformance, MissingDuplicateAndUnknown) {
    run_table({
        {"{}", nullptr, "missing field `name` at line 1 column 2"},
        {R"({"name":"n","count":1,"amount":1,"color":"red","tags":[]})", nullptr,
         "missing field `level` at line 1 column 57"},
        // Optional and defaulted members may be left out.
        {R"({"name":"n","count":1,"amount":2,"color":"green","tags":["t"],"level":0})", nullptr,
         R"(={"name":"n","note":null,"count":1,"amount":2.0,"color":"green","tags":["t"],"level":0,"flag":false})"},
        // Alias, and unknown keys of any kind skipped; keys are case-sensitive.
        {R"({"title":"t","Count":"x","z":{"a":[1,{"b":null}]},"count":1,"amount":1,"color":"red","tags":[],"level":1})",
         nullptr,
         R"(={"name":"t","note":null,"count":1,"amount":1.0,"color":"red","tags":[],"level":1,"flag":false})"},
        {R"({"name":"a","name":"b"})", "missing field `count`", "duplicate field `name` at line 1 column 18"},
        {R"({"name":"a","title":"b"})", "duplicate field `name`", "duplicate field `name` at line 1 column 19"},
        // The visiting order decides which fault is reported.
        {R"({"tags":5,"amount":"x"})", "invalid type: string \"x\", expected f64",
         "invalid type: integer `5`, expected a sequence at line 1 column 9"},
    });
}

TEST(JsonConformance, UnknownKeyRefused) {
    // Placed where reading stopped: after the key and the whitespace behind it,
    // or after a closing brace that stands right there.
    EXPECT_EQ(json::from_text<conf::Strict>(R"({"id":"a","other" :1})").error().detail(),
              "unknown field `other`, expected `id` at line 1 column 18");
    // The refusal comes before the missing colon is noticed; column 9 is the closing brace right
    // after the key.
    EXPECT_EQ(json::from_text<conf::Strict>("{\"other\"}").error().detail(),
              "unknown field `other`, expected `id` at line 1 column 9");
    EXPECT_EQ(json::from_value<conf::Strict>(nlohmann::json::parse(R"({"id":"a","other":1})")).error().detail(),
              "unknown field `other`, expected `id`");
    EXPECT_TRUE(json::from_text<conf::Strict>(R"({"id":"a"})").ok());
}

TEST(JsonConformance, DuplicateFromValueTakesLast) {
    // Parsed into a value first, the last occurrence wins.
    auto r = json::from_value<conf::Sample>(nlohmann::json::parse(
        R"({"name":"a","name":"b","count":1,"amount":1,"color":"red","tags":[],"level":1})"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->name, "b");
}

// Places follow the order in TB_JSON_RECORD_IMPL. With nine elements the readers part: the parsed
// value knows its full length and names 9, whereas the text reader takes eight and meets the extra
// one at column 36.
TEST(JsonConformance, ArrayForms) {
    run_table({
        {R"(["n",null,1,2.5,"red",["a"],3,true])", nullptr,
         R"(={"name":"n","note":null,"count":1,"amount":2.5,"color":"red","tags":["a"],"level":3,"flag":true})"},
        // The defaulted last member may be left off.
        {R"(["n",null,1,2.5,"red",["a"],3])", nullptr,
         R"(={"name":"n","note":null,"count":1,"amount":2.5,"color":"red","tags":["a"],"level":3,"flag":false})"},
        {R"(["n",null,1,2.5,"red",["a"]])", nullptr,
         "invalid length 6, expected struct Sample with 8 elements at line 1 column 28"},
        {"[]", nullptr, "invalid length 0, expected struct Sample with 8 elements at line 1 column 2"},
        // An optional member is not defaulted in the array form.
        {R"(["n"])", nullptr, "invalid length 1, expected struct Sample with 8 elements at line 1 column 5"},
        {R"(["n",null,1,2.5,"red",["a"],3,true,9])", "invalid length 9, expected fewer elements in array",
         "trailing characters at line 1 column 36"},
        {R"(["n",null,1,2.5,"red",["a"],3,true,])", "(not JSON)", "trailing comma at line 1 column 36"},
    });
}

TEST(JsonConformance, EnumForms) {
    // The colour goes last, so the other required members are already read; its first character is
    // at column 62, the base for the columns below.
    const std::string head = R"({"name":"n","count":1,"amount":1,"tags":[],"level":1,"color":)";
    struct E {
        std::string color;
        std::string value;
        std::string text;
    };
    // An object must hold one known name with null. The text reader answers {} with "expected
    // value" at column 63, and two keys with the same words at 72, the end of the first null,
    // because no closing brace follows it.
    std::vector<E> cases = {
        {R"({"green":null})", "green", "green"},
        {R"("blue")", "unknown variant `blue`, expected `red` or `green`",
         "unknown variant `blue`, expected `red` or `green` at line 1 column 67"},
        {R"("Red")", "unknown variant `Red`, expected `red` or `green`",
         "unknown variant `Red`, expected `red` or `green` at line 1 column 66"},
        {R"({"green":1})", "invalid type: integer `1`, expected unit",
         "invalid type: integer `1`, expected unit at line 1 column 71"},
        {R"({})", "invalid value: map, expected map with a single key", "expected value at line 1 column 63"},
        {R"({"red":null,"green":null})", "invalid value: map, expected map with a single key",
         "expected value at line 1 column 72"},
        {"null", "invalid type: null, expected string or map", "expected value at line 1 column 62"},
        {"3", "invalid type: integer `3`, expected string or map", "expected value at line 1 column 62"},
        {R"({5:null})", "(not JSON)", "key must be a string at line 1 column 63"},
    };
    for (const auto& c : cases) {
        std::string input = head + c.color + "}";
        SCOPED_TRACE(input);
        auto t = via_text<conf::Sample>(input);
        auto v = via_value<conf::Sample>(input);
        // A bare variant name as the expected text marks a row that reads. Finding "color":"green"
        // in both outputs also shows that the one-key form is written back as a plain string.
        if (c.text == "green" || c.text == "red") {
            EXPECT_NE(t.find("\"color\":\"" + c.text + "\""), std::string::npos) << t;
            EXPECT_NE(v.find("\"color\":\"" + c.text + "\""), std::string::npos) << v;
        } else {
            EXPECT_EQ(t, c.text);
            EXPECT_EQ(v, c.value);
        }
    }
    // Three or more names: "one of".
    EXPECT_EQ(json::parse_enum_name<conf::Size>("huge").error().detail(),
              "unknown variant `huge`, expected one of `small`, `medium`, `large`");
    // A read-only alias reads as its variant in both readers, is written
    // by the variant's own name, and is listed after it in the error.
    EXPECT_EQ(json::to_text(json::from_text<conf::Grade>(R"("mid")").value()), R"("medium")");
    EXPECT_EQ(json::from_value<conf::Grade>(nlohmann::json::parse(R"({"mid":null})")).value(), conf::Grade::medium);
    EXPECT_EQ(json::from_value<conf::Grade>(nlohmann::json("Mid")).error().detail(),
              "unknown variant `Mid`, expected one of `small`, `medium`, `mid`, `large`");
    EXPECT_EQ(json::from_text<conf::Grade>(R"("huge")").error().detail(),
              "unknown variant `huge`, expected one of `small`, `medium`, `mid`, `large` at line 1 column 6");
    // A stored column is read leniently, by the own names alone: an alias,
    // another letter case or an unknown text is the fallback (the first
    // variant unless one is given), never a failed read.
    for (const auto& [text, read] : std::vector<std::pair<std::string, conf::Grade>>{
             {"large", conf::Grade::large}, {"mid", conf::Grade::small}, {"Medium", conf::Grade::small}, {"", conf::Grade::small}})
        EXPECT_EQ(json::stored_enum<conf::Grade>(text), read) << text;
    // With large as the fallback the result tells the two cases apart: were the alias honoured,
    // `mid` would give medium.
    EXPECT_EQ(json::stored_enum("mid", conf::Grade::large), conf::Grade::large);
    EXPECT_EQ(json::stored_enum("medium", conf::Grade::large), conf::Grade::medium);
}

// A record that takes its enumerations by their names alone refuses the
// one-key form as it refuses any other JSON type, in both readers, for a
// member alone or in a list; a record nested in it keeps its own rules, and
// the members after that record are read by names alone again.
TEST(JsonConformance, EnumNamesOnly) {
    const struct {
        const char* input;
        const char* read;  // the written record, or the error without its place
    } cases[] = {
        {R"({"sync":{"state":{"large":null}},"color":"green","sizes":["small"]})",
         R"(={"sync":{"state":"large","remote_id":null},"color":"green","sizes":["small"]})"},
        {R"({"sync":{"state":"small"},"color":{"green":null},"sizes":[]})", "invalid type: map, expected a string"},
        {R"({"sync":{"state":"small"},"color":3,"sizes":[]})", "invalid type: integer `3`, expected a string"},
        {R"({"sync":{"state":"small"},"color":null,"sizes":[]})", "invalid type: null, expected a string"},
        {R"({"sync":{"state":"small"},"color":"red","sizes":["large",{"small":null}]})",
         "invalid type: map, expected a string"},
        {R"({"sync":{"state":"small"},"color":"Red","sizes":[]})",
         "unknown variant `Red`, expected `red` or `green`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string text = via_text<conf::ByName>(c.input);
        EXPECT_EQ(strip_pos(text), c.read);
        // strip_pos has removed the place above, so its presence in the text reader's errors is
        // checked separately; a "=" result has none.
        if (c.read[0] != '=') {
            EXPECT_NE(text.find(" at line 1 column "), std::string::npos) << text;
        }
        EXPECT_EQ(via_value<conf::ByName>(c.input), c.read);
    }
    // A record without the option still reads the one-key form.
    EXPECT_EQ(json::to_text(json::from_text<conf::Sync>(R"({"state":{"medium":null}})").value()),
              R"({"state":"medium","remote_id":null})");
}

TEST(JsonConformance, FlattenCamelCaseAndSkip) {
    // Flattened members may stand before or after the record's own keys in the input; the output
    // puts state and remote_id where sync is declared.
    auto f = json::from_text<conf::Flat>(R"({"remote_id":"r","id":"x","state":{"large":null}})");
    ASSERT_TRUE(f.ok()) << f.error().detail();
    EXPECT_EQ(f->sync.state, conf::Size::large);
    EXPECT_EQ(json::to_text(*f), R"({"id":"x","big":null,"state":"large","remote_id":"r"})");
    EXPECT_EQ(json::to_text_sorted(*f), R"({"big":null,"id":"x","remote_id":"r","state":"large"})");
    // An own member's fault comes first, then a missing own member, then the flattened record.
    EXPECT_EQ(json::from_text<conf::Flat>(R"({"state":"bogus","big":1.5})").error().detail(),
              "invalid type: floating point `1.5`, expected i64 at line 1 column 26");
    // `bogus` is the only value in the text, but its fault is held until Flat's own members are
    // complete, so the missing id wins. Further down, with id present, the same word is reported.
    EXPECT_EQ(json::from_text<conf::Flat>(R"({"state":"bogus"})").error().detail(),
              "missing field `id` at line 1 column 17");
    EXPECT_EQ(json::from_text<conf::Flat>(R"({"id":"x"})").error().detail(),
              "missing field `state` at line 1 column 10");
    EXPECT_EQ(json::from_value<conf::Flat>(nlohmann::json::parse(R"({"id":"x","state":"bogus"})")).error().detail(),
              "unknown variant `bogus`, expected one of `small`, `medium`, `large`");
    // Inside a flattened record the one-member object may carry {}.
    EXPECT_TRUE(json::from_value<conf::Flat>(nlohmann::json::parse(R"({"id":"x","state":{"medium":{}}})")).ok());
    // Object form only.
    EXPECT_EQ(json::from_text<conf::Flat>(R"(["x",null])").error().detail(),
              "invalid type: sequence, expected struct Flat at line 1 column 0");
    EXPECT_EQ(json::from_value<conf::Camel>(nlohmann::json::parse(R"(["a"])")).error().detail(),
              "invalid type: sequence, expected struct Camel");

    // With camel_case on, `first_name` is just an unknown key, and Camel skips those, so "ignored"
    // does not clash with "A".
    auto c = json::from_value<conf::Camel>(nlohmann::json::parse(R"({"firstName":"A","first_name":"ignored"})"));
    ASSERT_TRUE(c.ok()) << c.error().detail();
    EXPECT_EQ(c->first_name, "A");
    EXPECT_EQ(json::to_text(*c), R"({"firstName":"A"})");
    c->last_seen = "2025";
    c->extra = {"e"};
    EXPECT_EQ(json::to_text(*c), R"({"firstName":"A","lastSeen":"2025","extra":["e"]})");
    // The error uses the JSON key, not the C++ member name.
    EXPECT_EQ(json::from_text<conf::Camel>("{}").error().detail(), "missing field `firstName` at line 1 column 2");
}

TEST(JsonConformance, NestedMapAndAnyValue) {
    const char* in =
        R"({"inner":["n",null,1,2,"red",[],1],"counts":{"b":2,"a":1,"a":3},"any":{"z":[1.5,null,"s"],"a":true}})";
    auto r = json::from_text<conf::Outer>(in);
    ASSERT_TRUE(r.ok()) << r.error().detail();
    // The text gives `a` twice, 1 and then 3; in a map the later one wins, where a record read
    // from text would report a duplicate.
    EXPECT_EQ(r->counts.at("a"), 3u);
    EXPECT_EQ(json::to_text(*r),
              R"({"inner":{"name":"n","note":null,"count":1,"amount":2.0,"color":"red","tags":[],"level":1,"flag":false},"counts":{"a":3,"b":2},"any":{"a":true,"z":[1.5,null,"s"]}})");
    // The missing `inner` is not what is reported, because the bad number is met before the object
    // ends.
    EXPECT_EQ(json::from_text<conf::Outer>(R"({"counts":{"a":-1}})").error().detail(),
              "invalid value: integer `-1`, expected u32 at line 1 column 17");
    EXPECT_EQ(json::from_value<conf::Outer>(nlohmann::json::parse(R"({"counts":[]})")).error().detail(),
              "invalid type: sequence, expected a map");
    // A nested record's error keeps its own position.
    EXPECT_EQ(json::from_text<conf::Outer>(R"({"inner":{"name":1}})").error().detail(),
              "invalid type: integer `1`, expected a string at line 1 column 18");
}

TEST(JsonWriter, RealsAndEscapes) {
    struct R {
        double d;
        const char* s;
    };
    // A whole real keeps `.0`, so it reads back as a real. Among these rows plain digits run from
    // 0.00001 up to 1e15; beyond either end an exponent is used, with a plus sign when positive.
    // Error messages spell reals without that sign, as `1e300` above, so the two forms are
    // separate.
    for (auto [d, s] : std::vector<R>{{350000, "350000.0"},
                                      {23, "23.0"},
                                      {1500.5, "1500.5"},
                                      {0.1, "0.1"},
                                      {-0.0, "-0.0"},
                                      {1e16, "1e+16"},
                                      {1.2345e16, "1.2345e+16"},
                                      {1e15, "1000000000000000.0"},
                                      {0.0001, "0.0001"},
                                      {0.00001, "0.00001"},
                                      {0.000001, "1e-6"},
                                      {1.5e-7, "1.5e-7"},
                                      {1e300, "1e+300"},
                                      {5e-324, "5e-324"},
                                      {123456.789, "123456.789"}}) {
        std::string out;
        json::write_f64(out, d);
        EXPECT_EQ(out, s);
    }
    // JSON has no NaN or infinity, so null takes their place.
    EXPECT_EQ(json::to_text(std::optional<double>(std::nan(""))), "null");
    EXPECT_EQ(json::to_text(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(json::to_text(std::string("a\"b\\c\n\r\t\b\f\x01\x1f/é€")),
              "\"a\\\"b\\\\c\\n\\r\\t\\b\\f\\u0001\\u001f/é€\"");
    // Escapes read back, surrogate pairs included.
    EXPECT_EQ(*json::from_text<std::string>(R"("\u00e9\ud83d\ude00\/")"), "é😀/");
    EXPECT_EQ(json::from_text<std::string>(R"("\udc00")").error().detail(),
              "lone leading surrogate in hex escape at line 1 column 7");
}

// A lead byte and the continuation bytes it calls for count as one sequence, whether cut short,
// overlong (C0 AF), a surrogate (ED A0 80) or above U+10FFFF (F4 90 80 80). Stray continuation
// bytes count singly, so 80 80 gives two marks.
TEST(JsonWriter, EachInvalidSequenceIsWrittenAsOneReplacementCharacter) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string text;
        std::string written;
    };
    // The literal "a\xFF" "b" is split because b would otherwise be read as a further hex digit of
    // the escape.
    for (const auto& c : std::vector<Case>{
             {"Ó Briain é€😀", "\"Ó Briain é€😀\""},
             {"a\xFF" "b", "\"a" + fffd + "b\""},
             {"end\xC3", "\"end" + fffd + "\""},
             {"\xE2\x82x", "\"" + fffd + "x\""},
             {"\xC0\xAF", "\"" + fffd + "\""},
             {"\xED\xA0\x80", "\"" + fffd + "\""},
             {"\x80\x80", "\"" + fffd + fffd + "\""},
             {"\xF4\x90\x80\x80!", "\"" + fffd + "!\""},
             {"\xFE\"\n", "\"" + fffd + "\\\"\\n\""},
         }) {
        std::string out;
        json::write_string(out, c.text);
        EXPECT_EQ(out, c.written) << c.text;
        // nlohmann's parser refuses invalid UTF-8, so this checks the output with a reader other
        // than the program's own; the false makes a failure a discarded value, not an exception.
        EXPECT_FALSE(nlohmann::json::parse(out, nullptr, false).is_discarded()) << out;
    }
}

TEST(JsonWriter, RoundTripBothOrders) {
    conf::Sample s;
    s.name = "Ó Briain \"x\"";
    // Set but empty, which must come back as "" and not as null.
    s.note = "";
    s.count = -7;
    // Needs all seventeen significant digits; a shorter form would read back as another double.
    s.amount = 0.30000000000000004;
    s.color = conf::Color::green;
    s.tags = {"", "b"};
    s.level = 255;
    s.flag = true;
    std::string declared = json::to_text(s);
    std::string sorted = json::to_text_sorted(s);
    EXPECT_EQ(sorted.substr(0, 10), R"({"amount":)");
    // Both key orders go through both readers, and rewriting in declared order turns one text
    // comparison into a check of all members at once.
    for (const auto& t : {declared, sorted}) {
        auto back = json::from_text<conf::Sample>(t);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(json::to_text(*back), declared);
        auto back2 = json::from_value<conf::Sample>(nlohmann::json::parse(t));
        ASSERT_TRUE(back2.ok());
        EXPECT_EQ(json::to_text(*back2), declared);
    }
}

TEST(SipHash, PublishedVectorsAndFileHashes) {
    // Reference SipHash-1-3 outputs for zero keys.
    EXPECT_EQ(json::hash_hex(json::template_file_hash("abc")), "4aa3e4b34416e6c9");
    EXPECT_EQ(json::hash_hex(json::template_file_hash("")), "bd60acb658c79e45");
    EXPECT_EQ(json::template_file_hash(""), json::siphash13(std::string(8, '\0')));
    // Leading zeros are dropped, and zero itself is written as one digit.
    EXPECT_EQ(json::hash_hex(0x00ff), "ff");
    EXPECT_EQ(json::hash_hex(0), "0");
    // Field snapshots are fed in key order; insertion order does not matter.
    std::map<std::string, std::string> a{{"b", "2"}, {"a", "1"}};
    // Each key and each value is closed by a 0xff byte, which UTF-8 text cannot contain, so
    // {"ab":"c"} and {"a":"bc"} feed different bytes. The literals are split because a following
    // 1, b or 2 would extend the hex escape.
    EXPECT_EQ(json::field_snapshot_hash(a), json::siphash13("a\xff" "1\xff" "b\xff" "2\xff"));
}

}  // namespace
