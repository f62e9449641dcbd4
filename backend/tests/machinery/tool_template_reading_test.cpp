// A template as each document tool reads it from a caller and from its row:
// the keys a caller may leave out, the short and long array form, a time
// that is no time, and a stored category, kind or source the tool does not
// know. One table over the tools, through their own commands on a real database.
#include <map>
#include <string>
#include <vector>

#include "db/app_meta.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

struct ToolCase {
    std::string prefix;          // command and table prefix
    std::string record;          // the template record's name in messages
    std::string kind_key;        // "" for a tool whose templates have no kind
    std::string first_kind;      // the kind a template without one reads as
    std::string general;         // the category an unknown stored one reads as
    std::size_t fields;          // keys of the record
    bool counts_values = false;  // a short array is reported by the values it holds
};

const std::vector<ToolCase> kTools = {
    {"lmud", "LmudTemplate", "doc_kind", "letter", "general_leasehold", 24},
    {"sda", "SdaTemplate", "declaration_kind", "statutory", "general_stat_dec", 24},
    {"lng", "LngTemplate", "", "", "general_practice", 23},
    {"wd", "WdTemplate", "doc_kind", "will", "simple_will", 24},
    {"fls", "FlsTemplate", "doc_kind", "will", "simple_will", 24, true},
};

class ToolTemplateReading : public CommandFixture {
protected:
    std::string builtin_id(const ToolCase& t) {
        return text("SELECT id FROM " + t.prefix +
                    "_templates WHERE is_system = 1 AND deleted_at IS NULL AND template_key <> "
                    "'custom_blank' AND template_key <> 'once_off' ORDER BY sort_order LIMIT 1");
    }
    // A live built-in template of the tool, as its get command answers it.
    json builtin(const ToolCase& t) { return ok(t.prefix + "_get_template", {{"templateId", builtin_id(t)}}); }
    // The same template in its array form (the values in the order the
    // answer writes them), cut to `n` values or padded past its end.
    json as_array(const ToolCase& t, std::size_t n) {
        auto answer = call(t.prefix + "_get_template", {{"templateId", builtin_id(t)}});
        const auto ordered = nlohmann::ordered_json::parse(answer.json);
        json a = json::array();
        for (const auto& [k, v] : ordered.items()) a.push_back(json::parse(v.dump()));
        while (a.size() > n) a.erase(a.size() - 1);
        while (a.size() < n) a.push_back(nullptr);
        return a;
    }
    std::string upsert_error(const ToolCase& t, const json& tpl) {
        return fail(t.prefix + "_upsert_template", {{"template", tpl}});
    }
};

TEST_F(ToolTemplateReading, KeysACallerMayLeaveOut) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        json tpl = builtin(t);
        ASSERT_EQ(tpl.size(), t.fields);
        tpl["id"] = "";
        tpl["template_key"] = "firm_own_" + t.prefix;
        tpl["is_system"] = false;
        if (!t.kind_key.empty()) tpl.erase(t.kind_key);
        tpl.erase("is_customised");
        tpl.erase("customisation_status");
        json stored = ok(t.prefix + "_upsert_template", {{"template", tpl}});
        EXPECT_EQ(stored.size(), t.fields);
        if (!t.kind_key.empty()) {
            EXPECT_EQ(stored[t.kind_key], t.first_kind);
        }
        // Worked out again by the library on the read that answers it.
        EXPECT_TRUE(stored["customisation_status"].is_string());

        json no_favourite = builtin(t);
        no_favourite.erase("is_favourite");
        EXPECT_NE(upsert_error(t, no_favourite).find("missing field `is_favourite`"), std::string::npos);
    }
}

TEST_F(ToolTemplateReading, ShortAndLongArrays) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const std::string with_n = "expected struct " + t.record + " with " + std::to_string(t.fields) + " elements";
        // Cut just before `is_customised`: the two customisation keys take
        // their defaults and the first time after them is what is missing,
        // or, for a tool that counts them, the values given are reported.
        const std::size_t before_customised = t.fields - 4;
        const std::size_t first_time = t.counts_values ? before_customised : t.fields - 2;
        struct Row {
            std::size_t values;
            std::string expected;
        };
        const std::vector<Row> rows = {
            {t.fields - 1, "invalid length " + std::to_string(t.fields - 1) + ", " + with_n},
            {before_customised, "invalid length " + std::to_string(first_time) + ", " + with_n},
            {t.fields + 1, "invalid length " + std::to_string(t.fields + 1) + ", expected fewer elements in array"},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.values);
            EXPECT_NE(upsert_error(t, as_array(t, r.values)).find(r.expected), std::string::npos)
                << upsert_error(t, as_array(t, r.values));
        }
        if (!t.kind_key.empty()) {
            // Three values: the kind takes its default, the title is missing.
            const std::string three = t.counts_values ? "invalid length 3, " : "invalid length 4, ";
            EXPECT_NE(upsert_error(t, as_array(t, 3)).find(three + with_n), std::string::npos)
                << upsert_error(t, as_array(t, 3));
        }
    }
}

TEST_F(ToolTemplateReading, TimesAreReadAsTimes) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        for (const std::string key : {"created_at", "updated_at"}) {
            json tpl = builtin(t);
            tpl[key] = "garbage";
            EXPECT_NE(upsert_error(t, tpl).find("input contains invalid characters"), std::string::npos)
                << upsert_error(t, tpl);
            tpl[key] = 5;
            EXPECT_NE(upsert_error(t, tpl).find("expected an RFC 3339 formatted date and time string"),
                      std::string::npos);
        }
        // Any offset reads, and is answered in UTC.
        json tpl = builtin(t);
        tpl["created_at"] = "2024-03-01T10:00:00+01:00";
        EXPECT_EQ(ok(t.prefix + "_upsert_template", {{"template", tpl}})["id"], tpl["id"]);
    }
}

TEST_F(ToolTemplateReading, AStoredCategoryTheToolDoesNotKnowIsItsGeneralOne) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const json tpl = builtin(t);
        for (const std::string stored : {"nope", "", "Custom-Blank"}) {
            exec("UPDATE " + t.prefix + "_templates SET category = ?1 WHERE id = ?2", stored,
                 tpl["id"].get<std::string>());
            EXPECT_EQ(ok(t.prefix + "_get_template", {{"templateId", tpl["id"]}})["category"], t.general) << stored;
        }
        if (!t.kind_key.empty()) {
            exec("UPDATE " + t.prefix + "_templates SET " + t.kind_key + " = 'Nope' WHERE id = ?1",
                 tpl["id"].get<std::string>());
            EXPECT_EQ(ok(t.prefix + "_get_template", {{"templateId", tpl["id"]}})[t.kind_key], t.first_kind);
        }
        // And so with the source: only the exact names of a Word file's two
        // sources read as those, any other text is the template's own text.
        for (const std::string stored : {"nope", "", "Uploaded_docx", "builtin_docx ", "uploaded"}) {
            exec("UPDATE " + t.prefix + "_templates SET source_type = ?1 WHERE id = ?2", stored,
                 tpl["id"].get<std::string>());
            EXPECT_EQ(ok(t.prefix + "_get_template", {{"templateId", tpl["id"]}})["source_type"], "builtin_text")
                << stored;
        }
    }
}

// A stored count, version or position past 32 bits reads as the nearest
// value the record holds: that row is still listed, and so is every other.
TEST_F(ToolTemplateReading, AStoredNumberPast32BitsReadsAsTheNearestAndTheListStands) {
    const struct {
        const char* column;
        const char* stored;
        std::int64_t answered;
    } cases[] = {
        {"usage_count", "4294967296", 2147483647},
        {"version_number", "-4294967296", -2147483648LL},
        {"sort_order", "9223372036854775807", 2147483647},
    };
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const std::string id = builtin_id(t);
        const std::size_t listed = ok(t.prefix + "_list_templates", {{"profileId", nullptr}}).size();
        for (const auto& c : cases) {
            exec("UPDATE " + t.prefix + "_templates SET " + c.column + " = " + c.stored + " WHERE id = ?1", id);
            const json now = ok(t.prefix + "_list_templates", {{"profileId", nullptr}});
            ASSERT_EQ(now.size(), listed) << c.column;
            const auto it = std::find_if(now.begin(), now.end(), [&](const json& r) { return r["id"] == id; });
            ASSERT_NE(it, now.end()) << c.column;
            EXPECT_EQ((*it)[c.column], c.answered) << c.column;
            EXPECT_EQ(ok(t.prefix + "_get_template", {{"templateId", id}})[c.column], c.answered) << c.column;
        }
        // A saved version past 32 bits reads as the nearest too, and the
        // template's other versions are still listed beside it.
        const std::size_t versions = ok(t.prefix + "_list_template_versions", {{"templateId", id}}).size();
        const json saved = ok(t.prefix + "_save_template_version", {{"templateId", id}, {"label", "Before review"}});
        ok(t.prefix + "_save_template_version", {{"templateId", id}, {"label", "After review"}});
        exec("UPDATE " + t.prefix + "_template_versions SET version_number = 4294967296 WHERE id = ?1",
             saved["id"].get<std::string>());
        const json listed_versions = ok(t.prefix + "_list_template_versions", {{"templateId", id}});
        ASSERT_EQ(listed_versions.size(), versions + 2);
        const auto v = std::find_if(listed_versions.begin(), listed_versions.end(),
                                    [&](const json& r) { return r["id"] == saved["id"]; });
        ASSERT_NE(v, listed_versions.end());
        EXPECT_EQ((*v)["version_number"], 2147483647);
        // A caller's save past 32 bits is still refused.
        json tpl = builtin(t);
        tpl["usage_count"] = 4294967296LL;
        EXPECT_FALSE(upsert_error(t, tpl).empty());
    }
}

// A saved version's stored time is read as a time: one with an offset is
// answered in UTC, and one that is no time at all as the time of the read,
// so a hand-edited row neither fails the list nor drops out of it.
TEST_F(ToolTemplateReading, AVersionsStoredTimeIsAnsweredInUtcOrAsNow) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const std::string id = builtin_id(t);
        auto save = [&](const char* label) {
            const json v = ok(t.prefix + "_save_template_version", {{"templateId", id}, {"label", label}});
            return v["id"].get<std::string>();
        };
        const std::string offset = save("Offset"), unread = save("Unread");
        const std::string table = t.prefix + "_template_versions";
        exec("UPDATE " + table + " SET created_at = '2024-03-01T10:00:00+01:00' WHERE id = ?1", offset);
        exec("UPDATE " + table + " SET created_at = 'not a time' WHERE id = ?1", unread);
        const std::string before = tb::db::now_rfc3339().substr(0, 19);
        const json listed = ok(t.prefix + "_list_template_versions", {{"templateId", id}});
        const std::string after = tb::db::now_rfc3339().substr(0, 19);
        std::map<std::string, std::string> at;
        for (const auto& v : listed) at[v["id"].get<std::string>()] = v["created_at"].get<std::string>();
        ASSERT_TRUE(at.contains(offset) && at.contains(unread)) << listed.dump();
        EXPECT_EQ(at[offset], "2024-03-01T09:00:00Z");
        const std::string now = at[unread].substr(0, 19);
        EXPECT_TRUE(now >= before && now <= after) << at[unread];
    }
}

// A letter template's values as a caller sends them: each by its own kind,
// an enumeration by its name alone or as a one-member object, whole numbers
// within 32 bits, times with their offset, and a key the record does not
// have passed over; the answer writes texts as typed and times in UTC with
// only the digits their fraction needs.
TEST_F(ToolTemplateReading, ALetterTemplatesValuesReadByTheirKinds) {
    const ToolCase& letters = kTools[2];
    struct Sent {
        const char* key;
        json value;
        const char* refusal;  // "" when the template reads
    };
    const Sent sent[] = {
        {"category", "section_150_statutory", ""},
        {"category", {{"client_updates", nullptr}}, ""},
        {"category", {{"client_updates", 1}}, "invalid type: integer `1`"},
        {"category", {{"client_updates", nullptr}, {"chase_reminder", nullptr}}, "expected map with a single key"},
        {"category", "nope", "unknown variant `nope`, expected one of `client_updates`, `section_150_statutory`"},
        {"source_type", "cloud_docx", "unknown variant `cloud_docx`"},
        {"version_number", -1, ""},
        {"version_number", 2.0, "invalid type: floating point `2.0`"},
        {"version_number", 2147483648LL, "invalid value: integer `2147483648`"},
        {"usage_count", nullptr, "invalid type: null"},
        {"created_at", "2024-03-01", "premature end of input"},
        {"created_at", "2024-03-01T10:00:00", "premature end of input"},
        {"title", nullptr, "invalid type: null, expected a string"},
        {"matter_types", json::object(), "invalid type: map, expected a sequence"},
        {"letterhead_override_json", json::object(), "invalid type: map, expected a string"},
        {"file_path", nullptr, ""},
        {"doc_kind", "letter", ""},
    };
    for (const auto& c : sent) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.dump());
        json tpl = builtin(letters);
        tpl[c.key] = c.value;
        auto answer = call("lng_upsert_template", {{"template", tpl}});
        if (std::string(c.refusal).empty()) {
            EXPECT_TRUE(answer.ok) << answer.error_text();
            continue;
        }
        ASSERT_FALSE(answer.ok);
        EXPECT_NE(answer.error_text().find(c.refusal), std::string::npos) << answer.error_text();
    }
    json tpl = builtin(letters);
    EXPECT_EQ(ok("lng_upsert_template", {{"template", tpl}})["category"], tpl["category"]);
    // The same values in their order read as the named form does.
    const json positional = ok("lng_upsert_template", {{"template", as_array(letters, letters.fields)}});
    EXPECT_EQ(positional["id"], tpl["id"]);
    EXPECT_EQ(positional["body_template"], tpl["body_template"]);
    tpl["category"] = "section_150_statutory";
    tpl["body_template"] = "Dear Siobh\xC3\xA1n,\n\tRe: \"the lands\"\x01";
    tpl.erase("file_path");
    tpl.erase("parent_template_id");
    const std::string written = call("lng_upsert_template", {{"template", tpl}}).json;
    EXPECT_NE(written.find(R"("body_template":"Dear Siobhán,\n\tRe: \"the lands\"\u0001")"), std::string::npos)
        << written;
    EXPECT_NE(written.find(R"("file_path":null)"), std::string::npos);
    EXPECT_NE(written.find(R"("parent_template_id":null)"), std::string::npos);
    const std::string id = tpl["id"];
    EXPECT_EQ(text("SELECT category FROM lng_templates WHERE id = ?1", id), "section_150_statutory");

    const struct {
        const char* stored;
        const char* answered;
    } times[] = {{"2024-03-01T10:00:00+01:00", "2024-03-01T09:00:00Z"},
                 {"2024-03-01T09:00:00.120Z", "2024-03-01T09:00:00.120Z"},
                 {"2024-03-01T09:00:00.000001Z", "2024-03-01T09:00:00.000001Z"},
                 {"2024-03-01T09:00:00.123456789Z", "2024-03-01T09:00:00.123456789Z"}};
    for (const auto& t : times) {
        exec("UPDATE lng_templates SET created_at = ?1 WHERE id = ?2", std::string(t.stored), id);
        EXPECT_EQ(ok("lng_get_template", {{"templateId", id}})["created_at"], t.answered) << t.stored;
    }
    exec("UPDATE lng_templates SET matter_types_json = '[1]' WHERE id = ?1", id);
    EXPECT_EQ(ok("lng_get_template", {{"templateId", id}})["matter_types"], json::array());
    // A stored switch is on whenever it is not 0.
    for (const int stored : {2, -1, 0}) {
        exec("UPDATE lng_templates SET is_system = ?1, is_active = ?1 WHERE id = ?2", stored, id);
        const json read = ok("lng_get_template", {{"templateId", id}});
        EXPECT_EQ(read["is_system"], stored != 0) << stored;
        EXPECT_EQ(read["is_active"], stored != 0) << stored;
    }
}

// A letter template's placeholder records: the map as a caller sends it and
// as its column holds it, and the detected list's column. A stored text that
// does not read leaves the template readable, with nothing in its place.
TEST_F(ToolTemplateReading, PlaceholderMapsAndDetectedListsOfALetterTemplate) {
    const ToolCase& letters = kTools[2];
    const std::string id = builtin_id(letters);
    const json mapping = {{"field_key", "client_name"}, {"fallback", ""}, {"format", ""}};
    struct Sent {
        const char* what;
        json map;
        const char* refusal;  // "" when the map reads
    };
    const Sent sent[] = {
        {"an empty object", json::object(), ""},
        {"a mapping as its three values", {{"[A]", json::array({"client_name", "", ""})}}, ""},
        {"a mapping of two values", {{"[A]", json::array({"client_name", ""})}},
         "invalid length 2, expected struct PlaceholderMapping with 3 elements"},
        {"a mapping of four values", {{"[A]", json::array({"client_name", "", "", ""})}},
         "invalid length 4, expected fewer elements in array"},
        {"a mapping without its fallback", {{"[A]", {{"field_key", "client_name"}, {"format", ""}}}},
         "missing field `fallback`"},
        {"a null fallback", {{"[A]", {{"field_key", "client_name"}, {"fallback", nullptr}, {"format", ""}}}},
         "invalid type: null, expected a string"},
        {"the map as an array of pairs", json::array({json::array({"[A]", mapping})}), "invalid type: sequence"},
    };
    for (const auto& c : sent) {
        SCOPED_TRACE(c.what);
        auto answer = call("lng_save_placeholder_map", {{"templateId", id}, {"map", c.map}});
        if (std::string(c.refusal).empty()) {
            ASSERT_TRUE(answer.ok) << answer.error_text();
            EXPECT_EQ(json::parse(answer.json)["placeholder_map"].size(), c.map.size());
            continue;
        }
        ASSERT_FALSE(answer.ok);
        EXPECT_NE(answer.error_text().find(c.refusal), std::string::npos) << answer.error_text();
    }
    const json as_values = {{"[A]", json::array({"client_name", "x", "upper"})}};
    EXPECT_EQ(ok("lng_save_placeholder_map", {{"templateId", id}, {"map", as_values}})["placeholder_map"]["[A]"],
              json({{"field_key", "client_name"}, {"fallback", "x"}, {"format", "upper"}}));
    EXPECT_EQ(text("SELECT placeholder_map_json FROM lng_templates WHERE id = ?1", id),
              R"({"[A]":{"field_key":"client_name","fallback":"x","format":"upper"}})");

    struct Stored {
        const char* column;
        std::string text;
        json read;
    };
    const std::string m = R"({"field_key":"client_name","fallback":"","format":""})";
    const std::string deep = std::string(129, '[') + std::string(129, ']');
    const Stored stored[] = {
        {"placeholder_map_json", " {\"[A]\":" + m + "} \n", {{"[A]", mapping}}},
        {"placeholder_map_json", "{\"[A]\":" + m + "} {}", json::object()},
        {"placeholder_map_json", R"({"[A]":["a","",""],"[A]":["b","",""]})",
         {{"[A]", {{"field_key", "b"}, {"fallback", ""}, {"format", ""}}}}},
        {"placeholder_map_json", R"({"[A]":{"field_key":"a","field_key":"b","fallback":"","format":""}})",
         json::object()},
        {"placeholder_map_json", R"({"[A]":{"field_key":"a","fallback":"","format":"","x":[1,{"y":2}]}})",
         {{"[A]", {{"field_key", "a"}, {"fallback", ""}, {"format", ""}}}}},
        {"placeholder_map_json", "{\"[A]\":" + deep + "}", json::object()},
        {"placeholder_map_json", "[]", json::object()},
        {"detected_placeholders_json", R"([{"raw_token":"[A]","normalised_key":"a","confidence":90}])",
         json::array({{{"raw_token", "[A]"}, {"normalised_key", "a"}, {"mapped_field_key", nullptr}, {"confidence", 90}}})},
        {"detected_placeholders_json", R"([["[A]","a","client_name",90]])",
         json::array({{{"raw_token", "[A]"}, {"normalised_key", "a"}, {"mapped_field_key", "client_name"},
                       {"confidence", 90}}})},
        {"detected_placeholders_json", R"([["[A]","a",null,40],{"raw_token":"[B]","normalised_key":"b","confidence":90}])",
         json::array({{{"raw_token", "[A]"}, {"normalised_key", "a"}, {"mapped_field_key", nullptr}, {"confidence", 40}},
                      {{"raw_token", "[B]"}, {"normalised_key", "b"}, {"mapped_field_key", nullptr}, {"confidence", 90}}})},
        // One element that is no placeholder leaves the whole list unread.
        {"detected_placeholders_json", R"([{"raw_token":"[B]","normalised_key":"b","confidence":90},"[A]"])", json::array()},
        {"detected_placeholders_json", R"([{"raw_token":"[A]","normalised_key":"a","confidence":90.0}])", json::array()},
        {"detected_placeholders_json", R"([["[A]","a",null]])", json::array()},
        {"detected_placeholders_json", "not json", json::array()},
    };
    for (const auto& c : stored) {
        SCOPED_TRACE(c.text);
        exec(std::string("UPDATE lng_templates SET ") + c.column + " = ?1 WHERE id = ?2", c.text, id);
        const std::string key = std::string(c.column) == "placeholder_map_json" ? "placeholder_map" : "detected_placeholders";
        EXPECT_EQ(ok("lng_get_template", {{"templateId", id}})[key], c.read);
    }
    // Texts that did not read were answered empty, and the next save of the
    // template stores those empty values over them.
    ok("lng_upsert_template", {{"template", ok("lng_get_template", {{"templateId", id}})}});
    EXPECT_EQ(text("SELECT placeholder_map_json || ' ' || detected_placeholders_json FROM lng_templates WHERE id = ?1", id),
              "{} []");
}

// Every tool's save of a placeholder map takes a mapping as its three values
// and stores it in the object form; a mapping of two values is refused with
// the map left as it was.
TEST_F(ToolTemplateReading, EachToolsPlaceholderMapTakesAMappingAsItsThreeValues) {
    for (const std::string prefix : {"wd", "fls", "lmud", "lng", "sda", "tdr", "aft"}) {
        SCOPED_TRACE(prefix);
        const std::string table = prefix + "_templates";
        const std::string id = text("SELECT id FROM " + table + " WHERE deleted_at IS NULL ORDER BY sort_order, id LIMIT 1");
        ASSERT_FALSE(id.empty());
        const std::string stored = "SELECT placeholder_map_json FROM " + table + " WHERE id = ?1";
        const auto before = text(stored, id);
        const std::string refused = fail(prefix + "_save_placeholder_map",
                                         {{"templateId", id}, {"map", {{"[A]", json::array({"client_name", ""})}}}});
        EXPECT_NE(refused.find("invalid length 2, expected struct PlaceholderMapping with 3 elements"), std::string::npos)
            << refused;
        EXPECT_EQ(text(stored, id), before);
        ok(prefix + "_save_placeholder_map",
           {{"templateId", id}, {"map", {{"[A]", json::array({"client_name", "x", "upper"})}}}});
        EXPECT_EQ(text(stored, id), R"({"[A]":{"field_key":"client_name","fallback":"x","format":"upper"}})");
    }
}

}  // namespace
}  // namespace tbtest
