// The matter detail the letters and declarations workspaces send back on
// each autosave, as their save commands read it: every key of the detail
// and of its meta required but the meta's two nullable texts, the array form
// of either with every place filled, the mode by its exact name, the schema
// version a whole 32-bit number and the times RFC 3339 texts; keys the
// record does not have are passed over, and of a key written twice the last
// counts. One table over both tools, through their own commands.
#include <string>
#include <vector>

#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

struct ToolCase {
    std::string prefix;   // command prefix
    std::string name;     // the records' name stem in messages ("Sda", "Lng")
    std::string recent;   // the detail's list of the matter's documents
};

const std::vector<ToolCase> kTools = {
    {"sda", "Sda", "recent_declarations"},
    {"lng", "Lng", "recent_letters"},
};

class MatterDetailReading : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        add_plain_matter("m1");
    }
    json detail(const ToolCase& t) { return ok(t.prefix + "_get_detail", {{"matterId", "m1"}}); }
    // The detail's values in the order it is written, for its array form.
    json as_array(const json& d, const ToolCase& t) {
        return json::array({d["schema_version"], d["matter_id"], d["meta"], d[t.recent], d["suggestions"],
                            d["created_at"], d["updated_at"]});
    }
};

TEST_F(MatterDetailReading, TheSavedDetailReadsByTheRecordsRules) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const json fresh = detail(t);
        struct Case {
            std::string what;
            json sent;
            std::string refusal;  // "" when the detail reads; then it is saved in full mode
        };
        auto with = [&](auto change) {
            json d = fresh;
            d["meta"]["mode"] = "full";
            change(d);
            return d;
        };
        const std::string meta = "struct " + t.name + "Meta";
        const std::string whole = "struct " + t.name + "MatterDetail";
        std::vector<Case> cases = {
            {"keys it does not have", with([](json& d) { d["page"] = 2; d["meta"]["tab"] = "generate"; }), ""},
            {"the meta without its nullable texts",
             with([](json& d) { d["meta"].erase("notes"); d["meta"].erase("last_generated_at"); }), ""},
            {"the mode as a one-member object", with([](json& d) { d["meta"]["mode"] = {{"full", nullptr}}; }), ""},
            {"the meta as its four values", with([](json& d) { d["meta"] = json::array({"full", nullptr, nullptr, "2026.1"}); }),
             ""},
            {"the meta as three values", with([](json& d) { d["meta"] = json::array({"full", nullptr, nullptr}); }),
             "invalid length 3, expected " + meta + " with 4 elements"},
            {"the meta as five values",
             with([](json& d) { d["meta"] = json::array({"full", nullptr, nullptr, "2026.1", nullptr}); }),
             "invalid length 5, expected fewer elements in array"},
            {"the detail as its seven values", as_array(with([](json&) {}), t), ""},
            {"the detail as six values",
             [&] { json a = as_array(fresh, t); a.erase(a.size() - 1); return a; }(),
             "invalid length 6, expected " + whole + " with 7 elements"},
            {"the detail as eight values", [&] { json a = as_array(fresh, t); a.push_back(1); return a; }(),
             "invalid length 8, expected fewer elements in array"},
            {"nothing at all", json::object(), "missing field `schema_version`"},
            {"the mode in capitals", with([](json& d) { d["meta"]["mode"] = "Full"; }),
             "unknown variant `Full`, expected `quick` or `full`"},
            {"a meta without its mode", with([](json& d) { d["meta"].erase("mode"); }), "missing field `mode`"},
            {"a meta without its catalogue version", with([](json& d) { d["meta"].erase("catalog_version"); }),
             "missing field `catalog_version`"},
            {"notes that are no text", with([](json& d) { d["meta"]["notes"] = 3; }), "invalid type: integer `3`, expected a string"},
            {"a schema version past 32 bits", with([](json& d) { d["schema_version"] = 2147483648LL; }),
             "invalid value: integer `2147483648`, expected i32"},
            {"a schema version with a fraction", with([](json& d) { d["schema_version"] = 1.0; }),
             "invalid type: floating point `1.0`, expected i32"},
            {"a time without its offset", with([](json& d) { d["updated_at"] = "2026-01-01T10:00:00"; }),
             "premature end of input"},
            {"a time that is a date", with([](json& d) { d["created_at"] = "2026-01-01"; }), "premature end of input"},
        };
        {
            // The argument as the page's text: of a key written twice the last counts.
            std::string twice = with([](json&) {}).dump();
            twice.insert(1, R"("matter_id":"nope",)");
            twice.insert(twice.find(R"("meta":{)") + 8, R"("mode":"quick",)");
            cases.push_back({"keys written twice", json::parse(twice), ""});
        }
        for (const char* key : {"schema_version", "matter_id", "meta", "suggestions", "created_at", "updated_at"})
            cases.push_back({std::string("no ") + key, with([&](json& d) { d.erase(key); }),
                             std::string("missing field `") + key + "`"});
        cases.push_back({"no " + t.recent, with([&](json& d) { d.erase(t.recent); }), "missing field `" + t.recent + "`"});

        const std::string command = t.prefix + "_save_detail";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            exec("UPDATE " + t.prefix + "_matter_meta SET mode = 'quick'");
            if (c.refusal.empty()) {
                EXPECT_EQ(ok(command, {{"detail", c.sent}})["meta"]["mode"], "full");
            } else {
                EXPECT_EQ(fail(command, {{"detail", c.sent}}),
                          "invalid args `detail` for command `" + command + "`: " + c.refusal);
                EXPECT_EQ(text("SELECT mode FROM " + t.prefix + "_matter_meta"), "quick");
            }
        }
    }
}

}  // namespace
}  // namespace tbtest
