// The dispatcher's argument rules and answer forms, through a small set of
// commands registered on a private registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "json/dispatch_bridge.hpp"
#include "lib/catalogue.hpp"
#include "lib/dispatch.hpp"
#include "records/templates/template_records.hpp"

namespace {

using nlohmann::json;

// The handlers down to `two_args` hand back what they were given, so a case's answer shows both
// how the JSON argument was read and how the result was written. The parameter's type decides
// which values are accepted: the same `5` is refused for a string and would do for an i32.
std::string echo_text(std::string v) { return v; }
// A missing key and an explicit null both arrive as an empty optional and are answered as `null`,
// while `""` stays a string. A value of the wrong type is still refused: optional excuses absence,
// not `true`.
std::optional<std::string> echo_opt(std::optional<std::string> v) { return v; }
bool echo_bool(bool v) { return v; }
// The range and the form both count: -2147483648 is the lowest value taken, 2147483648 is one past
// the highest, and 5.0 is refused as a floating point although it is whole.
std::optional<std::int32_t> echo_year(std::optional<std::int32_t> v) { return v; }
// An integer is accepted for a double, but the answer is written as a double: 350000 comes back as
// `350000.0`.
double echo_price(double v) { return v; }
std::vector<std::string> echo_list(std::vector<std::string> v) { return v; }
// The sum is kept in 64 bits so that it can pass a byte's range: 1 + 2 + 255 gives 258, which
// shows that 255 arrived whole. 256 and -1 are refused before this runs.
std::int64_t sum_bytes(std::vector<std::uint8_t> v) {
    std::int64_t s = 0;
    for (auto b : v) s += b;
    return s;
}
// The flag becomes a digit at the end of the text. The table sends two wrong values at once, and
// the answer names `first`: arguments are read in the order of their keys, and the first fault
// ends the call.
std::string two_args(std::string a, bool b) { return a + (b ? "1" : "0"); }
// A success that carries no value is answered as `null`, and a key the command never registered is
// ignored.
tb::Result<void> nothing() { return {}; }
tb::Result<std::string> fails() { return tb::AppError::not_found("Client not found"); }
// The file list is left empty on purpose: it must be written as `[]`, neither left out nor given
// as null.
tb::Result<tb::args::ExportResult> exported() { return tb::args::ExportResult{"/tmp/x.zip", {}}; }
// The tools' own export record, written by the record writer: the same form.
tb::Result<tb::templates::ExportResult> exported_record() { return tb::templates::ExportResult{"/tmp/y.zip", {}}; }
// The state is never touched. Taking it in the signature is what makes the dispatcher ask for one.
std::string needs_state(tb::AppState&, std::string v) { return v; }

// The names after each function are the JSON keys of its parameters, in parameter order. Each call
// builds a new registry, apart from the global one that the catalogue tests read.
tb::Registry make_registry() {
    tb::Registry r;
    r.command_without_state("echo_text", echo_text, "value");
    r.command_without_state("echo_opt", echo_opt, "value");
    r.command_without_state("echo_bool", echo_bool, "value");
    r.command_without_state("echo_year", echo_year, "year");
    r.command_without_state("echo_price", echo_price, "price");
    r.command_without_state("echo_list", echo_list, "paths");
    r.command_without_state("sum_bytes", sum_bytes, "bytes");
    r.command_without_state("two_args", two_args, "first", "second");
    r.command_without_state("nothing", nothing);
    r.command_without_state("fails", fails);
    r.command_without_state("exported", exported);
    r.command_without_state("exported_record", exported_record);
    // Registered with `command` because the handler takes the state. The state has no key: `value`
    // names the parameter after it.
    r.command("needs_state", needs_state, "value");
    return r;
}

struct Case {
    const char* command;
    const char* args;
    bool ok;
    const char* answer;  // JSON text of the success, or the failure's text
};

class DispatchCases : public ::testing::TestWithParam<Case> {};

TEST_P(DispatchCases, AnswersExactly) {
    // Built once, at the first case, and shared by the rest. That is sound because it is const, so
    // no case can change what a later one meets.
    static const tb::Registry reg = make_registry();
    const Case& c = GetParam();
    auto a = reg.invoke(nullptr, c.command, json::parse(c.args));
    // An empty optional means that no command has that name, so this must stop the case before `a`
    // is read.
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->ok, c.ok);
    // The text is compared whole, so the order of keys, the spacing and the escapes are part of
    // what is checked.
    EXPECT_EQ(a->ok ? a->json : a->error_text(), c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DispatchCases,
    ::testing::Values(
        Case{"echo_text", R"({"value":"a \"q\"\nb"})", true, R"("a \"q\"\nb")"},
        Case{"echo_text", R"({"value":"x","extra":1})", true, R"("x")"},
        Case{"echo_text", R"({})", false, "invalid args `value` for command `echo_text`: command echo_text missing required key value"},
        Case{"echo_text", R"({"value":null})", false, "invalid args `value` for command `echo_text`: invalid type: null, expected a string"},
        Case{"echo_text", R"({"value":5})", false, "invalid args `value` for command `echo_text`: invalid type: integer `5`, expected a string"},
        Case{"echo_opt", R"({})", true, "null"},
        Case{"echo_opt", R"({"value":null})", true, "null"},
        Case{"echo_opt", R"({"value":""})", true, R"("")"},
        Case{"echo_opt", R"({"value":true})", false, "invalid args `value` for command `echo_opt`: invalid type: boolean `true`, expected a string"},
        Case{"echo_bool", R"({"value":"true"})", false, "invalid args `value` for command `echo_bool`: invalid type: string \"true\", expected a boolean"},
        Case{"echo_bool", R"({"value":false})", true, "false"},
        Case{"echo_year", R"({"year":2147483648})", false, "invalid args `year` for command `echo_year`: invalid value: integer `2147483648`, expected i32"},
        Case{"echo_year", R"({"year":-2147483648})", true, "-2147483648"},
        Case{"echo_year", R"({"year":5.0})", false, "invalid args `year` for command `echo_year`: invalid type: floating point `5.0`, expected i32"},
        Case{"echo_price", R"({"price":350000})", true, "350000.0"},
        Case{"echo_price", R"({"price":"1"})", false, "invalid args `price` for command `echo_price`: invalid type: string \"1\", expected f64"},
        Case{"echo_list", R"({"paths":["a","b"]})", true, R"(["a","b"])"},
        Case{"echo_list", R"({"paths":["a",1]})", false, "invalid args `paths` for command `echo_list`: invalid type: integer `1`, expected a string"},
        Case{"echo_list", R"({"paths":{}})", false, "invalid args `paths` for command `echo_list`: invalid type: map, expected a sequence"},
        Case{"sum_bytes", R"({"bytes":[1,2,255]})", true, "258"},
        Case{"sum_bytes", R"({"bytes":[256]})", false, "invalid args `bytes` for command `sum_bytes`: invalid value: integer `256`, expected u8"},
        Case{"sum_bytes", R"({"bytes":[-1]})", false, "invalid args `bytes` for command `sum_bytes`: invalid value: integer `-1`, expected u8"},
        Case{"two_args", R"({"first":1,"second":"x"})", false, "invalid args `first` for command `two_args`: invalid type: integer `1`, expected a string"},
        Case{"nothing", R"({"anything":[1]})", true, "null"},
        Case{"fails", R"({})", false, "Not found: Client not found"},
        Case{"exported", R"({})", true, R"({"path":"/tmp/x.zip","files":[]})"},
        Case{"exported_record", R"({})", true, R"({"path":"/tmp/y.zip","files":[]})"},
        // The table calls without a state: a command that takes one is
        // refused in words before any argument is read, never run on none.
        Case{"needs_state", R"({"value":"x"})", false, "state not managed for field `state` on command `needs_state`"}));

// `echo_opt` is the telling choice: with an ordinary object its missing key would be answered as
// `null`, so the refusal shows that a bytes payload is not treated as an absent value.
TEST(Dispatch, BytesPayloadIsRefusedForEveryKey) {
    tb::Registry reg = make_registry();
    auto a = reg.invoke(nullptr, "echo_opt", tb::CallArgs{nullptr});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->error_text(),
              "invalid args `value` for command `echo_opt`: command echo_opt expected a value for key value but the IPC "
              "call used a bytes payload");
}

// An unknown name gives an empty optional, not a failed answer. The names tried differ by case, by
// a trailing space, by being only a prefix, and by being empty.
TEST(Dispatch, NamesMatchExactly) {
    tb::Registry reg = make_registry();
    json args = json::object();
    for (const char* n : {"ECHO_TEXT", "echo_text ", "echo", ""}) EXPECT_FALSE(reg.invoke(nullptr, n, args)) << n;
}

TEST(Dispatch, ErrorDisplayTexts) {
    using tb::AppError;
    EXPECT_EQ(AppError::cloud_sync_disabled().message(), "Cloud sync is not enabled");
    EXPECT_EQ(AppError::other("Database lock poisoned").message(), "Database lock poisoned");
    EXPECT_EQ(AppError::database("Query returned no rows").message(), "Database error: Query returned no rows");
    EXPECT_EQ(AppError::not_found("Client not found").message(), "Not found: Client not found");
    EXPECT_EQ(AppError::validation("x").message(), "Validation error: x");
    // The record layer's message follows what it means, in words.
    EXPECT_EQ(AppError::serialization("missing field `k` at line 1 column 2").message(),
              "A saved record could not be read: missing field `k` at line 1 column 2");
    EXPECT_EQ(AppError::io("x").message(), "IO error: x");
    EXPECT_EQ(AppError::archive("x").message(), "Archive error: x");
}

// The interface's command names, kept as test data (interface_commands.txt):
// a tool outside the interface adds its commands without touching it.
struct InterfaceCommand {
    std::string name;
    int subsystem = 0;
    unsigned flags = 0;
};

// Reads one command a line: its name, its subsystem's number, then any marks, parted by spaces.
// Blank lines and those starting with `#` are skipped. A file that cannot be opened gives an empty
// list, which is why callers assert that it is not empty.
std::vector<InterfaceCommand> interface_command_lines() {
    std::ifstream in(std::filesystem::path(TB_TESTS_DIR) / "lib" / "interface_commands.txt");
    std::vector<InterfaceCommand> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        InterfaceCommand c;
        words >> c.name >> c.subsystem;
        // Marks may come in any order and add up in `flags`. An unknown one fails the running
        // test, but the reading goes on, so every bad mark is reported in one run.
        for (std::string mark; words >> mark;) {
            if (mark == "no-arguments") c.flags |= tb::kNoArguments;
            else if (mark == "handler") c.flags |= tb::kAnsweredByHandler;
            else if (mark == "unused") c.flags |= tb::kNotCalledByFrontEnd;
            else ADD_FAILURE() << "an unknown mark in interface_commands.txt: " << line;
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<std::string> interface_commands() {
    std::vector<std::string> out;
    for (const auto& c : interface_command_lines()) out.push_back(c.name);
    return out;
}

TEST(Catalogue, HasEveryCommandOnceAndEveryRegisteredCommandIsInIt) {
    auto cat = tb::command_catalogue();
    std::set<std::string> names, added;
    // At least two words of lower-case letters joined by single underscores: `get_matter` passes,
    // while `matter`, `get__matter` and `get_matter2` do not.
    const std::regex snake_case("[a-z]+(_[a-z]+)+");
    for (const auto& e : cat) {
        std::string n = e.name;
        if (e.flags & tb::kAddedHere) added.insert(n);
        EXPECT_TRUE(names.insert(n).second) << "twice: " << n;
        EXPECT_TRUE(std::regex_match(n, snake_case)) << "not snake_case of letters: " << n;
        // A new command whose name is shorter than 9 characters, longer than 35, or exactly 34
        // fails here.
        EXPECT_GE(n.size(), 9u);
        EXPECT_LE(n.size(), 35u);
        EXPECT_NE(n.size(), 34u);
    }
    const auto registered = tb::Registry::global().names();
    const std::set<std::string> answered(registered.begin(), registered.end());
    const auto listed = interface_commands();
    // Without this stop an unread list would let the loop below pass with nothing checked.
    ASSERT_FALSE(listed.empty()) << "interface_commands.txt was not read";
    for (const auto& n : listed) {
        EXPECT_TRUE(names.count(n)) << "an interface command not in the catalogue: " << n;
        EXPECT_FALSE(added.count(n)) << "an interface command marked as added here: " << n;
        EXPECT_TRUE(answered.count(n)) << "an interface command not registered: " << n;
    }
    // This holds one way only: a registered command must be in the catalogue, but a catalogue
    // entry outside the interface is not required here to be registered.
    for (const auto& n : registered) EXPECT_TRUE(names.count(n)) << "not in the catalogue: " << n;
    // A name outside the interface is marked as added, so the catalogue tells
    // the interface's own commands from this build's.
    const std::set<std::string> interface(listed.begin(), listed.end());
    for (const auto& n : names)
        EXPECT_TRUE(added.count(n) || interface.count(n)) << "not in the interface, not marked added: " << n;
}

// Each interface command is listed under the subsystem that owns it, with
// its marks: called with no arguments, answered by the handler itself, or
// never called by our own front end. A command marked as taking no
// arguments registers no key, and every key a command registers is camelCase.
TEST(Catalogue, EachInterfaceCommandHasItsOwnersNumberAndItsMarks) {
    const auto listed = interface_command_lines();
    ASSERT_FALSE(listed.empty()) << "interface_commands.txt was not read";
    // A single lower-case word such as `id` passes too; `matter_id` does not.
    const std::regex camel_case("[a-z][a-zA-Z0-9]*");
    for (const auto& c : listed) {
        const tb::CatalogueEntry* e = tb::find_catalogue_entry(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->subsystem, c.subsystem) << c.name;
        // The added-here mark is masked out because the text file has no word for it. The rest
        // must match exactly, so an extra flag in the catalogue fails just as a missing one does.
        EXPECT_EQ(e->flags & ~unsigned{tb::kAddedHere}, c.flags) << c.name;
        const auto keys = tb::Registry::global().argument_keys(c.name);
        // No value here is not the same as an empty list: a command without arguments still has a
        // list, with nothing in it.
        ASSERT_TRUE(keys.has_value()) << c.name;
        if (c.flags & tb::kNoArguments) {
            EXPECT_EQ(*keys, std::vector<std::string>{}) << c.name;
        }
        for (const auto& k : *keys) EXPECT_TRUE(std::regex_match(k, camel_case)) << c.name << " " << k;
    }
}

}  // namespace
