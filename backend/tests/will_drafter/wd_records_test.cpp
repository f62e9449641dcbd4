// How a will draft document is read, as one table: from JSON text (a stored
// snapshot) and from a command argument, the forms, counts, missing fields,
// integers, enumerations and times each reader takes or refuses.
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "modules/family_law_separation/records/templates.hpp"
#include "modules/will_drafter/records/records.hpp"
#include "modules/will_drafter/records/templates.hpp"
#include "records/drafting/draft_records.hpp"
#include "services/drafting/checks.hpp"
#include "services/drafting/draft_rows.hpp"
#include "will_drafter/wd_fixture.hpp"
#include "support/record_values.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using ordered = nlohmann::ordered_json;

// A whole record with one key given `v`, or without the keys named.
ordered with_key(const ordered& whole, const char* key, const ordered& v) {
    ordered d = whole;
    d[key] = v;
    return d;
}
ordered without_keys(const ordered& whole, std::initializer_list<const char*> keys) {
    ordered d = whole;
    for (auto k : keys) d.erase(k);
    return d;
}

class WdRecords : public WdFixture {
protected:
    // A whole document in its written key order.
    ordered document() { return ordered::parse(call("wd_get_detail", {{"matterId", matter_id_}}).json); }
    static ordered as_array(const ordered& d, std::size_t n) { return values_in_order(d, n); }
    static std::string from_text(const std::string& text) {
        auto r = tb::json::from_text<tb::wills::WillDraftDetail>(text);
        return r.ok() ? std::string("ok") : r.error().message();
    }
    std::string from_value(const ordered& d) {
        auto a = call("wd_recompute_warnings", {{"detail", json::parse(d.dump())}});
        return a.ok ? std::string("ok") : a.error_text();
    }
};

TEST_F(WdRecords, ReadingErrorsFromTextAndFromValues) {
    const ordered whole = document();
    auto with = [&](const char* key, const ordered& v) { return with_key(whole, key, v); };
    auto without = [&](std::initializer_list<const char*> keys) { return without_keys(whole, keys); };
    const std::string marital =
        "unknown variant `Married`, expected one of `single`, `married`, `civil_partnership`, `widowed`, `divorced`, "
        "`separated`";
    struct Case {
        const char* name;
        std::string text;                  // read from JSON text
        std::string text_error;            // "ok", or the message before " at line"
        std::optional<ordered> value;      // read from a command argument
        std::string value_error;           // "ok", or the reason after the argument's name
    };
    const std::vector<Case> cases = {
        {"the whole document", whole.dump(), "ok", whole, "ok"},
        {"the array form", as_array(whole, 26).dump(), "ok", as_array(whole, 26), "ok"},
        {"25 elements", as_array(whole, 25).dump(), "invalid length 25, expected struct WillDraftDetail with 26 elements",
         as_array(whole, 25), "invalid length 25, expected struct WillDraftDetail with 26 elements"},
        {"27 elements", as_array(whole, 27).dump(), "trailing characters", as_array(whole, 27),
         "invalid length 27, expected fewer elements in array"},
        {"another type", "\"x\"", "invalid type: string \"x\", expected struct WillDraftDetail", ordered(5),
         "invalid type: integer `5`, expected struct WillDraftDetail"},
        {"a number for the document", "5", "invalid type: integer `5`, expected struct WillDraftDetail", std::nullopt, ""},
        {"an empty object", "{}", "missing field `schema_version`", ordered::object(), "missing field `schema_version`"},
        {"no meta and no warnings", without({"meta", "warnings"}).dump(), "missing field `meta`",
         without({"meta", "warnings"}), "missing field `meta`"},
        {"no suggestions and no updated_at", without({"suggestions", "updated_at"}).dump(),
         "missing field `suggestions`", without({"suggestions", "updated_at"}), "missing field `suggestions`"},
        {"the three optional fields left out", without({"mirror_testator", "planning_notes", "cat_estimate"}).dump(),
         "ok", without({"mirror_testator", "planning_notes", "cat_estimate"}), "ok"},
        {"a key outside the record", with("extra", ordered::parse(R"({"a":[1,{"b":null}]})")).dump(), "ok",
         with("extra", ordered::parse(R"({"a":[1]})")), "ok"},
        {"schema_version 1.0", with("schema_version", 1.0).dump(), "invalid type: floating point `1.0`, expected i32",
         with("schema_version", 1.5), "invalid type: floating point `1.5`, expected i32"},
        {"schema_version out of range", with("schema_version", 2147483648LL).dump(),
         "invalid value: integer `2147483648`, expected i32", with("schema_version", "1"),
         "invalid type: string \"1\", expected i32"},
        {"schema_version 7", with("schema_version", 7).dump(), "ok", with("schema_version", -1), "ok"},
        {"schema_version -1", with("schema_version", -1).dump(), "ok", with("schema_version", -2147483648LL), "ok"},
        {"executors null", with("executors", nullptr).dump(), "invalid type: null, expected a sequence",
         with("executors", nullptr), "invalid type: null, expected a sequence"},
        {"an enumeration as a one-key object", with("marital_status", ordered::parse(R"({"widowed":null})")).dump(),
         "ok", with("marital_status", ordered::parse(R"({"widowed":null})")), "ok"},
        {"an enumeration in capitals", with("marital_status", "Married").dump(), marital,
         with("marital_status", "Married"), marital},
        {"an enumeration of two keys", with("marital_status", ordered::parse(R"({"married":null,"single":null})")).dump(),
         "expected value", with("marital_status", ordered::parse(R"({"married":null,"single":null})")),
         "invalid value: map, expected map with a single key"},
        {"an enumeration as a number", with("marital_status", 5).dump(), "expected value", with("marital_status", 5),
         "invalid type: integer `5`, expected string or map"},
        {"no marital status", with("marital_status", nullptr).dump(), "expected value", with("marital_status", nullptr),
         "invalid type: null, expected string or map"},
        // The people of the will: an array form too short or too long, an
        // empty entry, a mirror testator that is no record, minors as text.
        {"a testator of six values", with("testator", ordered::parse(R"(["A","B",null,null,null,false])")).dump(),
         "invalid length 6, expected struct TestatorInfo with 7 elements",
         with("testator", ordered::parse(R"(["A","B",null,null,null,false])")),
         "invalid length 6, expected struct TestatorInfo with 7 elements"},
        {"a testator of eight values", with("testator", ordered::parse(R"(["A","B",null,null,null,false,null,null])")).dump(),
         "trailing characters", with("testator", ordered::parse(R"(["A","B",null,null,null,false,null,null])")),
         "invalid length 8, expected fewer elements in array"},
        {"a mirror testator as a number", with("mirror_testator", 5).dump(),
         "invalid type: integer `5`, expected struct TestatorInfo", with("mirror_testator", 5),
         "invalid type: integer `5`, expected struct TestatorInfo"},
        {"an empty executor", with("executors", ordered::parse("[{}]")).dump(), "missing field `id`",
         with("executors", ordered::parse("[{}]")), "missing field `id`"},
        {"a guardian of six values", with("guardians", ordered::parse(R"([["g1","A","B",null,[],null]])")).dump(),
         "trailing characters", with("guardians", ordered::parse(R"([["g1","A","B",null,[],null]])")),
         "invalid length 6, expected fewer elements in array"},
        {"a guardian's minors as text",
         with("guardians", ordered::parse(R"([{"id":"g1","full_name":"A","address":"B","for_minor_names":"Cian"}])")).dump(),
         "invalid type: string \"Cian\", expected a sequence",
         with("guardians", ordered::parse(R"([{"id":"g1","full_name":"A","address":"B","for_minor_names":"Cian"}])")),
         "invalid type: string \"Cian\", expected a sequence"},
        {"a step outside the wizard",
         with("wizard_state", ordered::parse(R"({"current_step":"specificgifts","completed_steps":[],"step_valid":{}})")).dump(),
         "unknown variant `specificgifts`, expected one of `testator`, `executors`, `guardians`, `specific_gifts`, "
         "`residuary`, `funeral`, `additional`, `review`",
         std::nullopt, ""},
        {"a time as a number", with("created_at", 5).dump(),
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string", with("created_at", 5),
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
        {"a time without an offset", with("created_at", "2024-05-01T10:00:00").dump(), "premature end of input",
         with("created_at", "2024-05-01 10:00"), "premature end of input"},
        {"meta twice", R"({"meta":{"mode":"simple","catalog_version":"2026.1"},"meta":2})", "duplicate field `meta`",
         std::nullopt, ""},
        // A key given as null counts as given.
        {"planning_notes null and then a text",
         without({"planning_notes"}).dump().substr(0, without({"planning_notes"}).dump().size() - 1) +
             R"(,"planning_notes":null,"planning_notes":"x"})",
         "duplicate field `planning_notes`", std::nullopt, ""},
        {"a whole document followed by more", whole.dump() + " x", "trailing characters", std::nullopt, ""},
        // The wizard's state, the meta and the version summaries name
        // themselves as the will drafter's records.
        {"a wizard state without its marks",
         with("wizard_state", ordered::parse(R"({"current_step":"testator","completed_steps":[]})")).dump(),
         "missing field `step_valid`",
         with("wizard_state", ordered::parse(R"({"current_step":"testator","completed_steps":[]})")),
         "missing field `step_valid`"},
        {"a step mark that is no boolean",
         with("wizard_state", ordered::parse(R"({"current_step":"testator","completed_steps":[],"step_valid":{"testator":1}})")).dump(),
         "invalid type: integer `1`, expected a boolean",
         with("wizard_state", ordered::parse(R"({"current_step":"testator","completed_steps":[],"step_valid":{"testator":1}})")),
         "invalid type: integer `1`, expected a boolean"},
        // The warnings are worked out afresh on every read, yet one that
        // does not read is no warning to pass over: the whole draft fails.
        {"a warning of a severity outside the set",
         with("warnings", ordered::parse(R"([{"key":"k","label":"l","severity":"warning","description":"d","mitigated":false},)"
                                         R"({"key":"k","label":"l","severity":"grave","description":"d","mitigated":false}])")).dump(),
         "unknown variant `grave`, expected one of `info`, `warning`, `error`, `critical`",
         with("warnings", ordered::parse(R"([{"key":"k","label":"l","severity":"grave","description":"d","mitigated":false}])")),
         "unknown variant `grave`, expected one of `info`, `warning`, `error`, `critical`"},
        {"a wizard state of three values", with("wizard_state", ordered::parse(R"(["testator",[],{}])")).dump(),
         "invalid length 3, expected struct WizardState with 4 elements",
         with("wizard_state", ordered::parse(R"(["testator",[],{}])")),
         "invalid length 3, expected struct WizardState with 4 elements"},
        {"a meta of three values", with("meta", ordered::parse(R"(["simple",null,null])")).dump(),
         "invalid length 3, expected struct WdMeta with 4 elements", with("meta", ordered::parse(R"(["simple",null,null])")),
         "invalid length 3, expected struct WdMeta with 4 elements"},
        {"a version of five values", with("draft_versions", ordered::parse(R"([["v1",1,"l",null,"2024-05-01T10:00:00Z"]])")).dump(),
         "invalid length 5, expected struct DraftVersionSummary with 6 elements",
         with("draft_versions", ordered::parse(R"([["v1",1,"l",null,"2024-05-01T10:00:00Z"]])")),
         "invalid length 5, expected struct DraftVersionSummary with 6 elements"},
        {"a version number past 32 bits",
         with("draft_versions", ordered::parse(R"([["v1",2147483648,"l",null,"2024-05-01T10:00:00Z",null]])")).dump(),
         "invalid value: integer `2147483648`, expected i32",
         with("draft_versions", ordered::parse(R"([["v1",-2147483649,"l",null,"2024-05-01T10:00:00Z",null]])")),
         "invalid value: integer `-2147483649`, expected i32"},
        // The residue's tax groups and the estimate's lines came later: the
        // records' own fields read without them, and a shorter array names
        // the own length.
        {"a residue of its five values", with("residuary", ordered::parse(R"([["A"],["100%"],null,false,null])")).dump(),
         "ok", with("residuary", ordered::parse(R"([["A"],["100%"],null,false,null])")), "ok"},
        {"a residue of four values", with("residuary", ordered::parse(R"([["A"],["100%"],null,false])")).dump(),
         "invalid length 4, expected struct ResiduaryClause with 5 elements",
         with("residuary", ordered::parse(R"([["A"],["100%"],null,false])")),
         "invalid length 4, expected struct ResiduaryClause with 5 elements"},
        {"an estimate of its six values", with("cat_estimate", ordered::parse(R"([1.0,0.0,0.0,0.0,"x",null])")).dump(),
         "ok", with("cat_estimate", ordered::parse(R"([1.0,0.0,0.0,0.0,"x",null])")), "ok"},
        {"an estimate of five values", with("cat_estimate", ordered::parse(R"([1.0,0.0,0.0,0.0,"x"])")).dump(),
         "invalid length 5, expected struct CatEstimate with 6 elements",
         with("cat_estimate", ordered::parse(R"([1.0,0.0,0.0,0.0,"x"])")),
         "invalid length 5, expected struct CatEstimate with 6 elements"},
    };
    for (const auto& c : cases) {
        const std::string got = from_text(c.text);
        if (c.text_error == "ok")
            EXPECT_EQ(got, "ok") << c.name;
        else
            EXPECT_EQ(got.rfind("A saved record could not be read: " + c.text_error + " at line ", 0), 0u) << c.name << ": " << got;
        if (!c.value) continue;
        const std::string value = from_value(*c.value);
        if (c.value_error == "ok")
            EXPECT_EQ(value, "ok") << c.name;
        else
            EXPECT_EQ(value, "invalid args `detail` for command `wd_recompute_warnings`: " + c.value_error) << c.name;
    }
}

// The stored part as the store reads its column: the reader's own words for
// each text it refuses (the store then shows the default), and the written
// form of what it takes.
TEST_F(WdRecords, TheStoredPartReadsByItsOwnRules) {
    const ordered whole = document();
    ordered stored = ordered::object();
    for (const char* k : {"testator", "mirror_testator", "marital_status", "executors", "guardians", "specific_gifts",
                          "residuary", "funeral_wishes", "additional_clauses", "assets", "lifetime_gifts", "trusts",
                          "planning_notes", "execution_checklist"})
        stored[k] = whole[k];
    stored["testator"]["full_name"] = "Seán Byrne";
    stored["planning_notes"] = "Farm to Ciarán";
    const std::string object = stored.dump();
    auto then = [&](const char* key, const ordered& v) {
        return object.substr(0, object.size() - 1) + ",\"" + key + "\":" + v.dump() + "}";
    };
    const std::string no_notes = with_key(stored, "planning_notes", nullptr).dump();
    ordered null_at_12 = as_array(stored, 14);
    null_at_12[12] = nullptr;
    ordered null_at_3 = as_array(stored, 14);
    null_at_3[3] = nullptr;
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // "ok", or the message before " at line"
        bool notes = true;  // read: the planning notes are there
    };
    const std::vector<Case> cases = {
        {"the object form", object, "ok"},
        {"the array form", as_array(stored, 14).dump(), "ok"},
        {"a whole draft detail", with_key(with_key(whole, "testator", stored["testator"]), "planning_notes",
                                          stored["planning_notes"]).dump(), "ok"},
        {"no mirror testator and no planning notes", without_keys(stored, {"mirror_testator", "planning_notes"}).dump(),
         "ok", false},
        {"a null planning note in the array", null_at_12.dump(), "ok", false},
        {"an empty checklist", with_key(stored, "execution_checklist", ordered::array()).dump(), "ok"},
        {"thirteen values", as_array(stored, 13).dump(),
         "invalid length 13, expected struct WdStoredPayload with 14 elements"},
        {"no values", "[]", "invalid length 0, expected struct WdStoredPayload with 14 elements"},
        {"fifteen values", as_array(stored, 15).dump(), "trailing characters"},
        {"a null where a list belongs in the array", null_at_3.dump(), "invalid type: null, expected a sequence"},
        {"an empty object with a space", "{ }", "missing field `testator`"},
        {"no testator and no checklist", without_keys(stored, {"testator", "execution_checklist"}).dump(),
         "missing field `testator`"},
        {"no checklist", without_keys(stored, {"execution_checklist"}).dump(), "missing field `execution_checklist`"},
        {"null", "null", "invalid type: null, expected struct WdStoredPayload"},
        {"a text", "\"will\"", "invalid type: string \"will\", expected struct WdStoredPayload"},
        {"executors null", with_key(stored, "executors", nullptr).dump(), "invalid type: null, expected a sequence"},
        {"a clause that is no text", with_key(stored, "additional_clauses", ordered::array({1})).dump(),
         "invalid type: integer `1`, expected a string"},
        {"trusts twice", then("trusts", stored["trusts"]), "duplicate field `trusts`"},
        {"a mirror testator null then given", then("mirror_testator", stored["testator"]),
         "duplicate field `mirror_testator`"},
        {"planning notes null then given", no_notes.substr(0, no_notes.size() - 1) + ",\"planning_notes\":\"Later\"}",
         "duplicate field `planning_notes`"},
        {"whitespace around the object", " \n" + object + "\r\n\t ", "ok"},
        {"text after the object", object + " x", "trailing characters"},
    };
    for (const auto& c : cases) {
        auto r = tb::drafting::parse_stored_payload(c.text);
        if (c.error != "ok") {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_EQ(r.error().message().rfind("A saved record could not be read: " + c.error + " at line ", 0), 0u)
                << c.name << ": " << r.error().message();
            continue;
        }
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message();
        EXPECT_EQ(r.value().testator.full_name, "Seán Byrne") << c.name;
        EXPECT_FALSE(r.value().mirror_testator) << c.name;
        EXPECT_EQ(r.value().planning_notes.has_value(), c.notes) << c.name;
    }
    // Written back: all fourteen keys in their order, compact, an absent
    // mirror testator as null.
    auto r = tb::drafting::parse_stored_payload(as_array(stored, 14).dump());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(tb::json::to_text(r.value()), object);
}

TEST_F(WdRecords, TimesAreHeldInUtcAndWrittenWithAZ) {
    ordered d = document();
    d["created_at"] = "2024-05-01T10:00:00+01:00";
    d["updated_at"] = "2024-05-01 10:00:00.123-02:30";
    auto r = tb::json::from_text<tb::wills::WillDraftDetail>(d.dump());
    ASSERT_TRUE(r.ok()) << r.error().message();
    const json written = json::parse(tb::json::to_text(r.value()));
    EXPECT_EQ(written["created_at"], "2024-05-01T09:00:00Z");
    EXPECT_EQ(written["updated_at"], "2024-05-01T12:30:00.123Z");
    // Every key is written, empty optionals as null, in the declared order.
    const std::string text = tb::json::to_text(r.value());
    EXPECT_EQ(text.rfind(R"({"schema_version":1,"matter_id":)", 0), 0u);
    EXPECT_NE(text.find(R"("mirror_testator":null,"marital_status":"single")"), std::string::npos);
    EXPECT_NE(text.find(R"("planning_notes":null,"intestacy_comparison":)"), std::string::npos);
}

// A template's times as a caller gives them: held in UTC, written with a Z
// and only the fraction digits the moment needs.
TEST_F(WdRecords, ATemplatesTimesAreWrittenInUtcWithTheFractionTheyNeed) {
    const std::string id = text("SELECT id FROM wd_templates WHERE template_key = 'codicil'");
    ordered t = ordered::parse(call("wd_get_template", {{"templateId", id}}).json);
    const struct {
        const char* given;
        const char* written;
    } cases[] = {
        {"2024-05-01T10:00:00+01:00", "2024-05-01T09:00:00Z"},
        {"2024-05-01T09:00:00.120Z", "2024-05-01T09:00:00.120Z"},
        {"2024-05-01T09:00:00.000120005+00:00", "2024-05-01T09:00:00.000120005Z"},
        {"2024-05-01T09:00:00.5-00:30", "2024-05-01T09:30:00.500Z"},
    };
    for (const auto& c : cases) {
        t["created_at"] = c.given;
        auto r = tb::json::from_text<tb::wills::WdTemplate>(t.dump());
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(json::parse(tb::json::to_text(r.value()))["created_at"], std::string(c.written)) << c.given;
    }
}

// The second testator, the planning notes and the tax estimate are the three
// fields a document may leave out: left out or given as null, each reads as
// none; given, each reads as given.
TEST_F(WdRecords, TheThreeOptionalFieldsReadAsNoneLeftOutOrNull) {
    ordered given = document();
    given["mirror_testator"] = given["testator"];
    given["mirror_testator"]["full_name"] = "Áine Byrne";
    given["planning_notes"] = "Farm to Ciarán";
    ASSERT_TRUE(given["cat_estimate"].is_object());
    ordered nulls = given;
    for (auto k : {"mirror_testator", "planning_notes", "cat_estimate"}) nulls[k] = nullptr;
    struct Case {
        const char* name;
        ordered d;
        bool present;
    };
    for (const Case& c : {Case{"given", given, true},
                          Case{"left out", without_keys(given, {"mirror_testator", "planning_notes", "cat_estimate"}),
                               false},
                          Case{"null", nulls, false}}) {
        auto r = tb::json::from_text<tb::wills::WillDraftDetail>(c.d.dump());
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message();
        EXPECT_EQ(r.value().mirror_testator.has_value(), c.present) << c.name;
        EXPECT_EQ(r.value().planning_notes.has_value(), c.present) << c.name;
        EXPECT_EQ(r.value().cat_estimate.has_value(), c.present) << c.name;
    }
}

// Key by key, the whole document and its stored part: every key is needed but
// the optional ones, and none may be given twice, whatever its value.
TEST_F(WdRecords, EveryKeyIsNeededButTheOptionalOnesAndNoneIsTakenTwice) {
    const ordered whole = document();
    ordered stored = ordered::object();
    for (const char* k : {"testator", "mirror_testator", "marital_status", "executors", "guardians", "specific_gifts",
                          "residuary", "funeral_wishes", "additional_clauses", "assets", "lifetime_gifts", "trusts",
                          "planning_notes", "execution_checklist"})
        stored[k] = whole[k];
    struct Record {
        const char* name;
        ordered d;
        std::set<std::string> optional;
        std::function<std::string(const std::string&)> read;  // "ok", or the message
    };
    const std::vector<Record> records = {
        {"the document", whole, {"mirror_testator", "planning_notes", "cat_estimate"},
         [](const std::string& t) { return from_text(t); }},
        {"the stored part", stored, {"mirror_testator", "planning_notes"}, [](const std::string& t) {
             auto r = tb::drafting::parse_stored_payload(t);
             return r.ok() ? std::string("ok") : r.error().message();
         }},
    };
    for (const auto& rec : records) {
        const std::string text = rec.d.dump();
        for (const auto& [key, value] : rec.d.items()) {
            const std::string missing = rec.read(without_keys(rec.d, {key.c_str()}).dump());
            if (rec.optional.count(key))
                EXPECT_EQ(missing, "ok") << rec.name << " without " << key;
            else
                EXPECT_EQ(missing.rfind("A saved record could not be read: missing field `" + key + "` at line ", 0), 0u)
                    << rec.name << " without " << key << ": " << missing;
            // The second value is one no field takes: the key is refused first.
            const std::string twice = rec.read(text.substr(0, text.size() - 1) + ",\"" + key + "\":{\"x\":[1]}}");
            EXPECT_EQ(twice.rfind("A saved record could not be read: duplicate field `" + key + "` at line ", 0), 0u)
                << rec.name << " " << key << " twice: " << twice;
        }
    }
}

// A generated document as a saved draft version lists it under
// `recent_documents`: the twelve required keys, the six optional texts, the
// integer and time forms, and the array of 18.
TEST_F(WdRecords, AGeneratedDocumentReadsByItsOwnRules) {
    const ordered whole = ordered::parse(R"({"id":"g1","matter_id":"m1","template_id":"t1","template_version":2,
        "category":"simple_will","title":"Will","status":"generated","draft_html":"<p>x</p>","merged_text":"Signature",
        "output_docx_path":"a.docx","output_pdf_path":null,"field_snapshot_hash":"h","signature_placeholder":true,
        "actor_profile_id":"p","review_status":"draft","reviewed_by_profile_id":null,
        "created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"})");
    auto with = [&](const char* key, const ordered& v) { return with_key(whole, key, v).dump(); };
    auto without = [&](std::initializer_list<const char*> keys) { return without_keys(whole, keys).dump(); };
    auto array_of = [&](std::size_t n) {
        ordered a = ordered::array();
        for (const auto& [k, v] : whole.items()) a.push_back(v);
        while (a.size() > n) a.erase(a.size() - 1);
        while (a.size() < n) a.push_back(nullptr);
        return a.dump();
    };
    const std::string required_only = without({"draft_html", "output_docx_path", "output_pdf_path",
                                               "field_snapshot_hash", "actor_profile_id", "reviewed_by_profile_id"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {required_only, "ok"},
        {"{}", "missing field `id`"},
        {without({"updated_at"}), "missing field `updated_at`"},
        {without({"title", "review_status"}), "missing field `title`"},
        {with("title", nullptr), "invalid type: null, expected a string"},
        {ordered::parse(without({"title"})).dump().insert(1, R"("Title":"Will",)"), "missing field `title`"},
        {with("template_version", -3), "ok"},
        {with("template_version", 2147483647LL), "ok"},
        {with("template_version", 2147483648LL), "invalid value: integer `2147483648`, expected i32"},
        {with("template_version", 2.0), "invalid type: floating point `2.0`, expected i32"},
        {ordered::parse(without({"template_version"})).dump().insert(1, R"("template_version":1e2,)"),
         "invalid type: floating point `100.0`, expected i32"},
        {with("signature_placeholder", 1), "invalid type: integer `1`, expected a boolean"},
        // The flag has no column, yet a record without it, or with it null, is refused.
        {without({"signature_placeholder"}), "missing field `signature_placeholder`"},
        {with("signature_placeholder", nullptr), "invalid type: null, expected a boolean"},
        {with("template_version", "1"), "invalid type: string \"1\", expected i32"},
        {with("template_version", 1.5), "invalid type: floating point `1.5`, expected i32"},
        {with("title", ""), "ok"},
        {with("status", "Sent to the other side"), "ok"},
        {with("category", nullptr), "expected value"},
        // Only a stored row's column falls back to the first category; the record takes the names alone.
        {with("category", "Codicil"),
         "unknown variant `Codicil`, expected one of `simple_will`, `mirror_will_a`, `mirror_will_b`, `codicil`, "
         "`letter_of_advice`, `executor_pack`, `discretionary_trust_schedule`, `life_interest_trust_schedule`, "
         "`asset_summary`, `custom_blank`"},
        // The category's other form, a lone key naming it with null, reads too.
        {with("category", ordered::parse(R"({"codicil":null})")), "ok"},
        {with("created_at", "2026-03-01 10:00:00"), "premature end of input"},
        {with("created_at", "2026-03-01"), "premature end of input"},
        {with("sync_version", ordered::parse(R"({"a":[1,2]})")), "ok"},
        {with("sync_version", 7), "ok"},
        {with("sync_version", ordered::parse(R"([null,{"b":true}])")), "ok"},
        {whole.dump().insert(1, R"("status":"generated",)"), "duplicate field `status`"},
        {whole.dump().insert(1, R"("id":"g0",)"), "duplicate field `id`"},
        {whole.dump().insert(1, R"("note":1,"note":[2],)"), "ok"},
        {array_of(18), "ok"},
        {array_of(17), "invalid length 17, expected struct GeneratedDocument with 18 elements"},
        {array_of(19), "trailing characters"},
        {"5", "invalid type: integer `5`, expected struct GeneratedDocument"},
    };
    // The separation tool's copy takes and refuses the same texts in the same words.
    auto as = [](auto r) { return r.ok() ? std::string("ok") : r.error().message(); };
    for (const auto& [text, want] : cases) {
        const std::string got = as(tb::json::from_text<tb::wills::GeneratedDocument>(text));
        if (want == "ok")
            EXPECT_EQ(got, "ok") << text;
        else
            EXPECT_EQ(got.rfind("A saved record could not be read: " + want + " at line ", 0), 0u) << text << ": " << got;
        EXPECT_EQ(as(tb::json::from_text<tb::family_law::GeneratedDocument>(text)), got) << text;
    }
    auto read = [](const std::string& text) { return tb::json::from_text<tb::wills::GeneratedDocument>(text).value(); };
    const auto bare = read(required_only);
    EXPECT_FALSE(bare.draft_html || bare.output_docx_path || bare.output_pdf_path || bare.field_snapshot_hash ||
                 bare.actor_profile_id || bare.reviewed_by_profile_id);
    EXPECT_EQ(read(with("draft_html", "")).draft_html, std::optional<std::string>(""));
    EXPECT_EQ(read(with("category", ordered::parse(R"({"codicil":null})"))).category,
              read(with("category", "codicil")).category);
    const json written = json::parse(tb::json::to_text(read(with("created_at", "2026-03-01 10:00:00+01:00"))));
    EXPECT_EQ(written["created_at"], "2026-03-01T09:00:00Z");
    EXPECT_TRUE(written.contains("output_pdf_path") && written["output_pdf_path"].is_null());
    // A fraction is written in as few of three, six or nine digits as keep it;
    // the status, free text, as it came.
    for (const auto& [given, back] : std::vector<std::pair<std::string, std::string>>{
             {"2025-03-01T09:00:00.250Z", "2025-03-01T09:00:00.250Z"},
             {"2025-03-01T09:00:00.000001Z", "2025-03-01T09:00:00.000001Z"},
             {"2025-03-01T09:00:00.100000Z", "2025-03-01T09:00:00.100Z"}}) {
        EXPECT_EQ(json::parse(tb::json::to_text(read(with("created_at", given))))["created_at"], back) << given;
    }
    EXPECT_EQ(read(with("status", "Sent to the other side")).status, "Sent to the other side");
    EXPECT_EQ(json::parse(tb::json::to_text(read(whole.dump().insert(1, R"("note":1,)")))).size(), 18u);
}

// The testator, an executor and a guardian as they sit inside a stored will
// (and, through the same records, a separation document): which keys they
// need, what an absent or null optional reads as, and the array forms.
// The gifts, the residue, the funeral wishes, the trusts and the lifetime gifts, each read from
// text by its own rules and written back with every key, empty ones as null.
TEST_F(WdRecords, GiftsResidueFuneralWishesAndTrustsReadByTheirOwnRules) {
    using tb::drafting::FuneralWishes;
    using tb::drafting::ResiduaryClause;
    using tb::drafting::SpecificGift;
    using tb::drafting::TrustConfig;
    struct Case {
        char record;  // 'g'ift, 'r'esidue, 'f'uneral, 't'rusts, 'l'ifetime gift
        std::string text;
        std::string want;  // the text written back, or the message before " at line"
    };
    const std::string trusts = R"("discretionary_trust_enabled":false,"discretionary_trust_beneficiaries":[],)"
                               R"("discretionary_trust_trustees":["T1","T2"],"life_interest_enabled":false,)"
                               R"("life_tenant_name":null,"remainder_beneficiaries":[],"trust_duration_years":)";
    const std::vector<Case> cases = {
        {'g', R"(["g1","Watch","A",null,true,null])",
         R"({"id":"g1","description":"Watch","beneficiary_name":"A","beneficiary_address":null,)"
         R"("fails_if_predeceases":true,"notes":null})"},
        {'g', R"(["g1","Watch","A",null,true])", "invalid length 5, expected struct SpecificGift with 6 elements"},
        {'g', R"(["g1","Watch","A",null,true,null,null])", "trailing characters"},
        {'g', R"(["g1","Watch","A",null,true,null,])", "trailing comma"},
        {'g', "{}", "missing field `id`"},
        {'g', R"({"id":"g2","description":"","beneficiary_name":"","fails_if_predeceases":false})",
         R"({"id":"g2","description":"","beneficiary_name":"","beneficiary_address":null,)"
         R"("fails_if_predeceases":false,"notes":null})"},
        {'g', R"({"id":"g1","description":"","beneficiary_name":""})", "missing field `fails_if_predeceases`"},
        {'g', R"({"id":"g1","description":null,"beneficiary_name":"A","fails_if_predeceases":true})",
         "invalid type: null, expected a string"},
        {'g', "null", "invalid type: null, expected struct SpecificGift"},
        {'r', "{}", "missing field `primary_beneficiaries`"},
        {'r', R"({"primary_beneficiaries":["A","B"],"shares":["100%"],"per_stirpes":true})",
         R"({"primary_beneficiaries":["A","B"],"shares":["100%"],"substitute_clause":null,"per_stirpes":true,)"
         R"("notes":null})"},
        // Three names and one share are kept as given; tax groups, once
        // asked, are written after the clause's own keys.
        {'r', R"({"primary_beneficiaries":["A","B","C"],"shares":["50"],"substitute_clause":null,"per_stirpes":false,)"
              R"("notes":null})",
         R"({"primary_beneficiaries":["A","B","C"],"shares":["50"],"substitute_clause":null,"per_stirpes":false,)"
         R"("notes":null})"},
        {'r', R"({"primary_beneficiaries":["A"],"shares":["100%"],"per_stirpes":false,"tax_groups":["group_a"]})",
         R"({"primary_beneficiaries":["A"],"shares":["100%"],"substitute_clause":null,"per_stirpes":false,)"
         R"("notes":null,"tax_groups":["group_a"]})"},
        {'r', R"({"primary_beneficiaries":["A","B"],"shares":["50%","50%"],"per_stirpes":false})",
         R"({"primary_beneficiaries":["A","B"],"shares":["50%","50%"],"substitute_clause":null,"per_stirpes":false,)"
         R"("notes":null})"},
        {'r', R"({"primary_beneficiaries":["A"],"shares":[50],"per_stirpes":false})",
         "invalid type: integer `50`, expected a string"},
        {'r', R"({"primary_beneficiaries":["A"],"shares":null,"per_stirpes":false})",
         "invalid type: null, expected a sequence"},
        {'f', "{}",
         R"({"burial_or_cremation":null,"location_preference":null,"service_wishes":null,"organ_donation":null,)"
         R"("prepaid_plan_reference":null})"},
        {'f', R"({"organ_donation":false,"burial_or_cremation":"sea"})",
         R"({"burial_or_cremation":"sea","location_preference":null,"service_wishes":null,"organ_donation":false,)"
         R"("prepaid_plan_reference":null})"},
        {'f', R"({"organ_donation":"yes"})", "invalid type: string \"yes\", expected a boolean"},
        {'f', "[null,null,null,null]", "invalid length 4, expected struct FuneralWishes with 5 elements"},
        {'t', "{}", "missing field `discretionary_trust_enabled`"},
        {'t', "{" + trusts + R"(-5,"notes":null})", "{" + trusts + R"(-5,"notes":null})"},
        {'t', "{" + trusts + R"(null})", "{" + trusts + R"(null,"notes":null})"},
        {'t', "{" + trusts + R"(0,"notes":null})", "{" + trusts + R"(0,"notes":null})"},
        {'t', "{" + trusts + R"(25,"notes":null})", "{" + trusts + R"(25,"notes":null})"},
        // The switches and the names are kept as given, each apart from the
        // other; a key the record does not know is passed over, whatever it holds.
        {'t', R"({"perpetuity":{"years":[80,{"x":null}]},"discretionary_trust_enabled":true,)"
              R"("discretionary_trust_beneficiaries":[],"discretionary_trust_trustees":[],"life_interest_enabled":false,)"
              R"("life_tenant_name":"Máire","remainder_beneficiaries":["Seán"],"notes":""})",
         R"({"discretionary_trust_enabled":true,"discretionary_trust_beneficiaries":[],)"
         R"("discretionary_trust_trustees":[],"life_interest_enabled":false,"life_tenant_name":"Máire",)"
         R"("remainder_beneficiaries":["Seán"],"trust_duration_years":null,"notes":""})"},
        {'f', R"({"hymns":["Be Thou My Vision",3],"burial_or_cremation":"green burial","organ_donation":null})",
         R"({"burial_or_cremation":"green burial","location_preference":null,"service_wishes":null,)"
         R"("organ_donation":null,"prepaid_plan_reference":null})"},
        {'t', "{" + trusts + "2147483648}", "invalid value: integer `2147483648`, expected i32"},
        {'t', "{" + trusts + "10.5}", "invalid type: floating point `10.5`, expected i32"},
        {'t', "{" + trusts + "1e1}", "invalid type: floating point `10.0`, expected i32"},
        {'t', "{" + trusts + R"("25"})", "invalid type: string \"25\", expected i32"},
        // Whole years in the 32-bit range, both ends; a whole number written
        // with a fraction is still no integer.
        {'t', "{" + trusts + "-2147483648}", "{" + trusts + R"(-2147483648,"notes":null})"},
        {'t', "{" + trusts + "-2147483649}", "invalid value: integer `-2147483649`, expected i32"},
        {'t', "{" + trusts + "25.0}", "invalid type: floating point `25.0`, expected i32"},
        {'t', "{" + trusts + "true}", "invalid type: boolean `true`, expected i32"},
        {'t', "{" + trusts + "[25]}", "invalid type: sequence, expected i32"},
        {'t', "{" + trusts + R"({"years":25}})", "invalid type: map, expected i32"},
        {'t', "null", "invalid type: null, expected struct TrustConfig"},
        {'f', R"("cremation")", "invalid type: string \"cremation\", expected struct FuneralWishes"},
        {'t', R"({"discretionary_trust_enabled":true,"discretionary_trust_beneficiaries":[],)"
              R"("discretionary_trust_trustees":[],"life_interest_enabled":true})",
         "missing field `remainder_beneficiaries`"},
        {'t', "[false,[],[],false,null,[],null]", "invalid length 7, expected struct TrustConfig with 8 elements"},
        // The five keys a new record holds: the three optional members none;
        // a list keeps its empty and repeated names; the array form alike.
        {'t', R"({"discretionary_trust_enabled":false,"discretionary_trust_beneficiaries":[],)"
              R"("discretionary_trust_trustees":["A","","A"],"life_interest_enabled":false,"remainder_beneficiaries":[]})",
         R"({"discretionary_trust_enabled":false,"discretionary_trust_beneficiaries":[],)"
         R"("discretionary_trust_trustees":["A","","A"],"life_interest_enabled":false,"life_tenant_name":null,)"
         R"("remainder_beneficiaries":[],"trust_duration_years":null,"notes":null})"},
        {'t', "[false,[],[],false,null,[],null,null]",
         R"({"discretionary_trust_enabled":false,"discretionary_trust_beneficiaries":[],)"
         R"("discretionary_trust_trustees":[],"life_interest_enabled":false,"life_tenant_name":null,)"
         R"("remainder_beneficiaries":[],"trust_duration_years":null,"notes":null})"},
        {'t', "[false,[],[],false,[],[],null,null]", "invalid type: sequence, expected a string"},
        {'t', R"({"discretionary_trust_enabled":false,"discretionary_trust_beneficiaries":[],)"
              R"("discretionary_trust_trustees":null,"life_interest_enabled":false,"remainder_beneficiaries":[]})",
         "invalid type: null, expected a sequence"},
        {'f', R"({"service_wishes":null,"location_preference":"Cork","service_wishes":"Mass"})",
         "duplicate field `service_wishes`"},
        {'f', "[null,null,null,null,null]",
         R"({"burial_or_cremation":null,"location_preference":null,"service_wishes":null,"organ_donation":null,)"
         R"("prepaid_plan_reference":null})"},
        {'t', R"({"discretionary_trust_enabled":true,"discretionary_trust_beneficiaries":[],"remainder_beneficiaries":[]})",
         "missing field `discretionary_trust_trustees`"},
        {'g', R"({"ID":"g1","description":"Watch","beneficiary_name":"A","fails_if_predeceases":true})",
         "missing field `id`"},
        {'g', R"({"id":"g1","description":"W","beneficiary_name":"A","fails_if_predeceases":true,"notes":null,"notes":"x"})",
         "duplicate field `notes`"},
        {'r', R"({"primary_beneficiaries":[],"shares":[],"substitute_clause":"Trócaire"})", "missing field `per_stirpes`"},
        {'l', R"({"id":"l1","recipient_name":"Niamh","amount":2500,"uses_small_gift_exemption":true})",
         R"({"id":"l1","recipient_name":"Niamh","gift_date":null,"amount":2500.0,"description":null,)"
         R"("uses_small_gift_exemption":true,"notes":null})"},
        {'l', R"(["l1","Niamh","",-40.5,null,false,null])",
         R"({"id":"l1","recipient_name":"Niamh","gift_date":"","amount":-40.5,"description":null,)"
         R"("uses_small_gift_exemption":false,"notes":null})"},
        {'l', R"({"id":"l1","recipient_name":"Niamh","amount":"2500","uses_small_gift_exemption":true})",
         "invalid type: string \"2500\", expected f64"},
        {'l', R"({"id":"l1","recipient_name":"Niamh","amount":null})", "missing field `uses_small_gift_exemption`"},
        {'l', R"(["l1","Niamh",null,null,null,false])", "invalid length 6, expected struct LifetimeGift with 7 elements"},
        // Two empty lists are a clause like any other; an empty or unnamed
        // entry in a list is not.
        {'r', R"({"per_stirpes":true,"shares":[],"primary_beneficiaries":[]})",
         R"({"primary_beneficiaries":[],"shares":[],"substitute_clause":null,"per_stirpes":true,"notes":null})"},
        {'r', R"({"primary_beneficiaries":["A",null],"shares":[],"per_stirpes":false})",
         "invalid type: null, expected a string"},
        {'r', R"("A")", "invalid type: string \"A\", expected struct ResiduaryClause"},
        {'g', R"({"id":"g1","description":"W","beneficiary_name":"A","beneficiary_address":null,"fails_if_predeceases":"yes"})",
         "invalid type: string \"yes\", expected a boolean"},
        {'l', R"({"uses_small_gift_exemption":false,"amount":null,"recipient_name":"Niamh","id":"l1"})",
         R"({"id":"l1","recipient_name":"Niamh","gift_date":null,"amount":null,"description":null,)"
         R"("uses_small_gift_exemption":false,"notes":null})"},
        // Left out, the four optional members are none alike: no amount is
        // put in for a gift that never had one.
        {'l', R"({"uses_small_gift_exemption":true,"recipient_name":"Niamh","id":"l1"})",
         R"({"id":"l1","recipient_name":"Niamh","gift_date":null,"amount":null,"description":null,)"
         R"("uses_small_gift_exemption":true,"notes":null})"},
        {'l', R"({"id":"l1","recipient_name":"Niamh","amount":0.25,"uses_small_gift_exemption":1})",
         "invalid type: integer `1`, expected a boolean"},
        {'l', "null", "invalid type: null, expected struct LifetimeGift"},
    };
    auto read = [](char record, const std::string& text) {
        auto as = [&](auto r) { return r.ok() ? tb::json::to_text(r.value()) : r.error().message(); };
        switch (record) {
            case 'g': return as(tb::json::from_text<SpecificGift>(text));
            case 'r': return as(tb::json::from_text<ResiduaryClause>(text));
            case 'f': return as(tb::json::from_text<FuneralWishes>(text));
            case 'l': return as(tb::json::from_text<tb::drafting::LifetimeGift>(text));
            default: return as(tb::json::from_text<TrustConfig>(text));
        }
    };
    for (const auto& c : cases) {
        const std::string got = read(c.record, c.text);
        if (c.want.starts_with("{"))
            EXPECT_EQ(got, c.want) << c.text;
        else
            EXPECT_EQ(got.rfind("A saved record could not be read: " + c.want + " at line ", 0), 0u) << c.text << ": " << got;
    }
}

TEST_F(WdRecords, TheTestatorExecutorsAndGuardiansReadByTheirOwnRules) {
    using tb::drafting::ExecutorEntry;
    using tb::drafting::GuardianEntry;
    using tb::drafting::TestatorInfo;
    struct Case {
        char record;  // 't'estator, 'e'xecutor, 'g'uardian, 'l'ist of executors
        std::string text;
        std::string want;  // "ok", or the message before " at line"
    };
    const std::string executor = R"("id":"e1","full_name":"Áine Ryan","address":"1 Main St","is_primary":true,)";
    const std::vector<Case> cases = {
        {'t', R"({"full_name":"","address":"","is_married":false})", "ok"},
        {'t', R"({"full_name":"A","address":"B"})", "missing field `is_married`"},
        {'t', R"({"full_name":"A"})", "missing field `address`"},
        {'t', R"({"full_name":null,"address":"B","is_married":false})", "invalid type: null, expected a string"},
        {'t', R"({"full_name":"A","address":"B","is_married":"yes"})",
         "invalid type: string \"yes\", expected a boolean"},
        {'t', R"({"full_name":"A","address":"B","is_married":null,"spouse_name":null})",
         "invalid type: null, expected a boolean"},
        {'e', "{" + executor + R"("is_substitute":null,"is_professional":false})",
         "invalid type: null, expected a boolean"},
        {'t', R"(["A","B",null,null,null,false])", "invalid length 6, expected struct TestatorInfo with 7 elements"},
        {'t', R"(["A","B",null,null,null,false,null])", "ok"},
        {'t', "null", "invalid type: null, expected struct TestatorInfo"},
        {'t', R"(["A","B",null,null,null,false,null,null])", "trailing characters"},
        {'t', R"(["A",null,null,null,null,false,null])", "invalid type: null, expected a string"},
        {'t', R"({"full_name":5,"address":"B","is_married":false})", "invalid type: integer `5`, expected a string"},
        {'t', R"({"full_name":"A","full_name":"B","address":"C","is_married":true})", "duplicate field `full_name`"},
        {'e', "{" + executor + R"("is_substitute":true,"is_professional":false})", "ok"},
        {'e', "{" + executor + R"("is_substitute":false})", "missing field `is_professional`"},
        {'e', R"(["e1","A","B",null,false,false,false])", "ok"},
        {'e', R"(["e1","A","B",null,false,false])", "invalid length 6, expected struct ExecutorEntry with 7 elements"},
        {'e', "5", "invalid type: integer `5`, expected struct ExecutorEntry"},
        {'g', R"({"id":"g1","full_name":"A","address":"B","for_minor_names":[],"notes":{"x":[1]}})", "ok"},
        {'g', R"({"id":"g1","full_name":"A","address":"B"})", "missing field `for_minor_names`"},
        {'g', R"({"id":"g1","full_name":"A","address":"B","for_minor_names":null})",
         "invalid type: null, expected a sequence"},
        {'g', R"({"id":"g1","full_name":"A","address":"B","for_minor_names":["Cian",4]})",
         "invalid type: integer `4`, expected a string"},
        {'g', R"({"id":"g1","id":"g2","full_name":"A","address":"B","for_minor_names":[]})", "duplicate field `id`"},
        {'g', R"(["g1","A","B",null])", "invalid length 4, expected struct GuardianEntry with 5 elements"},
        // An empty object names each record's first required key; of several
        // missing, the first in the record's order is named.
        {'t', "{}", "missing field `full_name`"},
        {'t', R"({"Full_Name":"A","address":"B","is_married":false})", "missing field `full_name`"},
        {'e', "{}", "missing field `id`"},
        {'g', "{}", "missing field `id`"},
        {'e', R"({"id":"e1","address":"B","is_substitute":true})", "missing field `full_name`"},
        {'g', R"({"id":"g1","full_name":"A","address":"B","for_minor_names":"Cian"})",
         "invalid type: string \"Cian\", expected a sequence"},
        {'t', R"(["A","B",null,null,null,false,null,])", "trailing comma"},
        {'e', R"(["e1","A","B",null,false,false,false,true])", "trailing characters"},
        {'g', R"(["g1","A","B",null,[],null])", "trailing characters"},
        // One null among the executors refuses the whole list.
        {'l', "[{" + executor + R"("is_substitute":false,"is_professional":false},null])",
         "invalid type: null, expected struct ExecutorEntry"},
    };
    for (const auto& c : cases) {
        auto message = [](const auto& r) { return r.ok() ? std::string("ok") : r.error().message(); };
        const std::string got = c.record == 't'   ? message(tb::json::from_text<TestatorInfo>(c.text))
                                : c.record == 'e' ? message(tb::json::from_text<ExecutorEntry>(c.text))
                                : c.record == 'l' ? message(tb::json::from_text<std::vector<ExecutorEntry>>(c.text))
                                                  : message(tb::json::from_text<GuardianEntry>(c.text));
        if (c.want == "ok")
            EXPECT_EQ(got, "ok") << c.text;
        else
            EXPECT_EQ(got.rfind("A saved record could not be read: " + c.want + " at line ", 0), 0u) << c.text << ": " << got;
    }
    // An absent optional and a null one are the same record; an array's null
    // seventh element is no spouse.
    const auto bare = tb::json::from_text<TestatorInfo>(R"({"full_name":"A","address":"B","is_married":true})").value();
    EXPECT_EQ(bare, tb::json::from_text<TestatorInfo>(
                        R"({"full_name":"A","address":"B","is_married":true,"spouse_name":null,"occupation":null})")
                        .value());
    EXPECT_FALSE(bare.date_of_birth || bare.occupation || bare.pps_number_hint || bare.spouse_name);
    // The array form of seven values, its optional places null, is the same
    // record as the object that names only the three required keys.
    EXPECT_EQ(tb::json::from_text<TestatorInfo>(R"(["A","B",null,null,null,true,null])").value(), bare);
    EXPECT_EQ(tb::json::to_text(bare),
              R"({"full_name":"A","address":"B","date_of_birth":null,"occupation":null,"pps_number_hint":null,)"
              R"("is_married":true,"spouse_name":null})");
    EXPECT_FALSE(tb::json::from_text<TestatorInfo>(R"(["A","B","1970-01-01",null,null,true,null])").value().spouse_name);
    // The screens' new executor has no relationship key; both flags may hold.
    const auto both =
        tb::json::from_text<ExecutorEntry>("{" + executor + R"("is_substitute":true,"is_professional":true})").value();
    EXPECT_FALSE(both.relationship);
    EXPECT_TRUE(both.is_primary && both.is_substitute && both.is_professional);
    // Whatever the flags, an executor is written back as it was read.
    for (const std::string flags : {R"("is_primary":false,"is_substitute":false,"is_professional":false)",
                                    R"("is_primary":true,"is_substitute":true,"is_professional":false)"}) {
        const std::string given = R"({"id":"","full_name":"","address":"","relationship":null,)" + flags + "}";
        EXPECT_EQ(tb::json::to_text(tb::json::from_text<ExecutorEntry>(given).value()), given);
    }
    EXPECT_EQ(tb::json::from_text<GuardianEntry>(R"(["g1","A","B",null,["Cian","Nora"]])").value().for_minor_names,
              (std::vector<std::string>{"Cian", "Nora"}));
    // The record keeps a hint to the PPS number, never the number: a full
    // number sent under its own key is read past and never written back.
    const auto hinted = tb::json::from_text<TestatorInfo>(
        R"({"pps_number":"1234567T","address":"","full_name":"","is_married":false})");
    EXPECT_EQ(tb::json::to_text(hinted.value()),
              R"({"full_name":"","address":"","date_of_birth":null,"occupation":null,"pps_number_hint":null,)"
              R"("is_married":false,"spouse_name":null})");
    // A list's entries each take either form.
    const auto listed = tb::json::from_text<std::vector<ExecutorEntry>>(
        "[{" + executor + R"("is_substitute":true,"is_professional":false},["e2","B","C",null,false,true,true]])");
    ASSERT_TRUE(listed.ok()) << listed.error().message();
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[1].id, "e2");
    EXPECT_TRUE((*listed)[1].is_substitute && (*listed)[1].is_professional);
    // A marital status is its name, or one key of that name holding null.
    using tb::drafting::MaritalStatus;
    for (const auto& [text, want] : std::vector<std::pair<std::string, std::optional<MaritalStatus>>>{
             {R"("married")", MaritalStatus::married},
             {R"("civil_partnership")", MaritalStatus::civil_partnership},
             {R"({"widowed":null})", MaritalStatus::widowed},
             {R"("civil partnership")", std::nullopt},
             {R"({"civil_partnership":null})", MaritalStatus::civil_partnership},
             {R"("Married")", std::nullopt},
             {R"({"married":true})", std::nullopt},
             {"{}", std::nullopt},
             {R"({"married":null,"single":null})", std::nullopt},
         }) {
        const auto read = tb::json::from_text<MaritalStatus>(text);
        EXPECT_EQ(read.ok() ? std::optional(*read) : std::nullopt, want) << text;
    }
}

// The record of a document's execution reads by its own rules (kept with the
// document: see the drafting tools' planning tests); the push sends nothing.
TEST_F(WdRecords, TheExecutionRecordReadsByItsRulesAndThePushSendsNothing) {
    EXPECT_TRUE(ok("wd_get_execution", {{"documentId", "anything"}}).is_null());
    exec("INSERT INTO wd_generated_documents (id, matter_id, template_id, category, title, merged_text, created_at, "
         "updated_at) VALUES ('d', ?1, (SELECT id FROM wd_templates LIMIT 1), 'simple_will', 'Will', '', "
         "'2026-12-18T09:00:00Z', '2026-12-18T09:00:00Z')",
         matter_id_);
    json record = json::parse(R"({"id":"x","generated_document_id":"d","executing_party_name":"A",
        "executing_party_address":"B","counterpart_party_name":"C","signed_place":"Dublin","witness_name":"W",
        "witness_address":"WA","witness_occupation":"Clerk","authorised_signatory":"S","notes":"",
        "status":"complete","created_at":"2026-12-18T10:00:00.000+01:00","updated_at":"2026-12-18T09:00:00Z","extra":1})");
    json back = ok("wd_save_execution", {{"record", record}});
    EXPECT_EQ(back.size(), 16u);
    EXPECT_NULL_MEMBER(back, "signed_at");
    EXPECT_EQ(back["created_at"], "2026-12-18T09:00:00Z");
    // An instant is written in UTC with the digits its fraction needs, in
    // threes; a fraction of zeros is written without one.
    const std::vector<std::pair<std::string, std::string>> instants = {
        {"2026-12-18T09:00:00.000000Z", "2026-12-18T09:00:00Z"},
        {"2026-12-18T10:00:00.5+01:00", "2026-12-18T09:00:00.500Z"},
        {"2026-12-18T09:00:00.1234Z", "2026-12-18T09:00:00.123400Z"},
        {"2026-12-18T08:30:00.123456789-00:30", "2026-12-18T09:00:00.123456789Z"},
    };
    for (const auto& [sent, written] : instants) {
        record["updated_at"] = sent;
        EXPECT_EQ(ok("wd_save_execution", {{"record", record}})["updated_at"], written) << sent;
    }
    // The array form: the sixteen values in the record's order.
    const json values = json::parse(R"(["x","d","A","B","C",null,"Dublin","W","WA","Clerk","S",null,"",
        "signed","2026-12-18T09:00:00Z","2026-12-18T09:00:00Z"])");
    const json as_object = ok("wd_save_execution", {{"record", values}});
    EXPECT_EQ(as_object["signed_place"], "Dublin");
    EXPECT_EQ(as_object["status"], "signed");
    EXPECT_NULL_MEMBER(as_object, "document_executed_at");
    json fifteen = values;
    fifteen.erase(fifteen.size() - 1);
    json seventeen = values;
    seventeen.push_back(nullptr);
    const std::vector<std::pair<json, std::string>> refused = {
        {without_keys(ordered::parse(record.dump()), {"status"}), "missing field `status`"},
        {without_keys(ordered::parse(record.dump()), {"notes", "status"}), "missing field `notes`"},
        {with_key(ordered::parse(record.dump()), "status", "completed"),
         "unknown variant `completed`, expected one of `pending`, `signed`, `witnessed`, `registered`, `complete`"},
        {with_key(ordered::parse(record.dump()), "notes", nullptr), "invalid type: null, expected a string"},
        {with_key(ordered::parse(record.dump()), "created_at", "18/12/2026 10:00"), "input contains invalid characters"},
        {ordered::parse(fifteen.dump()), "invalid length 15, expected struct ExecutionRecord with 16 elements"},
        {ordered::parse(seventeen.dump()), "invalid length 17, expected fewer elements in array"},
    };
    for (const auto& [sent, why] : refused)
        EXPECT_EQ(fail("wd_save_execution", {{"record", json::parse(sent.dump())}}),
                  "invalid args `record` for command `wd_save_execution`: " + why)
            << sent.dump();
    EXPECT_EQ(fail("wd_get_execution", json::object()),
              "invalid args `documentId` for command `wd_get_execution`: command wd_get_execution missing required key "
              "documentId");
    EXPECT_EQ(fail("wd_get_execution", {{"documentId", 5}}),
              "invalid args `documentId` for command `wd_get_execution`: invalid type: integer `5`, expected a string");
    EXPECT_EQ(ok("wd_push_to_inheritance_tax", {{"matterId", "any"}, {"confirm", true}})["message"],
              "Nothing is sent from here: open Inheritance Tax on this matter to enter the estate figures.");
    EXPECT_EQ(ok("wd_push_to_inheritance_tax", {{"matterId", "any"}, {"confirm", false}}),
              json({{"success", false}, {"message", "Push to Inheritance Tax cancelled."}}));
}

}  // namespace
}  // namespace tbtest

namespace tbtest {
namespace {

// "ok", or a stored text reader's message without its lead and position.
template <class Parsed>
std::string read(const Parsed& parsed) {
    if (parsed.ok()) return "ok";
    const std::string m = parsed.error().message();
    const std::string lead = "A saved record could not be read: ";
    const auto at = m.rfind(" at line ");
    return m.rfind(lead, 0) == 0 && at != std::string::npos ? m.substr(lead.size(), at - lead.size()) : m;
}

// A warning in either reader, a stored text or a command argument: each of
// its five required keys refuses null, and of
// two missing keys the one declared first is named.
TEST_F(WdRecords, AWarningRefusesNullsAndNamesTheFirstMissingKeyInBothReaders) {
    const ordered warning = ordered::parse(R"({"key":"k","label":"l","severity":"warning","description":"d","mitigated":false})");
    struct Case {
        ordered w;
        std::string error;
        std::string text_error = "";  // where stored text words it its own way
    };
    const std::vector<Case> cases = {
        {with_key(warning, "key", nullptr), "invalid type: null, expected a string"},
        {with_key(warning, "label", nullptr), "invalid type: null, expected a string"},
        // A closed set's text reader meets null where a name or an object must begin.
        {with_key(warning, "severity", nullptr), "invalid type: null, expected string or map", "expected value"},
        {with_key(warning, "description", nullptr), "invalid type: null, expected a string"},
        {with_key(warning, "mitigated", nullptr), "invalid type: null, expected a boolean"},
        {without_keys(warning, {"key", "label"}), "missing field `key`"},
        {without_keys(warning, {"severity", "description"}), "missing field `severity`"},
        {without_keys(warning, {"description", "mitigated"}), "missing field `description`"},
        {without_keys(warning, {"mitigated"}), "missing field `mitigated`"},
    };
    ordered whole = document();
    for (const auto& c : cases) {
        EXPECT_EQ(read(tb::json::from_text<tb::wills::WillWarning>(c.w.dump())), c.text_error.empty() ? c.error : c.text_error)
            << c.w.dump();
        whole["warnings"] = ordered::array({c.w});
        EXPECT_EQ(from_value(whole), "invalid args `detail` for command `wd_recompute_warnings`: " + c.error) << c.w.dump();
    }
}

// The wizard's place and a warning as read from stored text, on their own:
// their forms, their required keys, and the step marks' map (whose repeated
// key is no error, the last value winning). The separation tool's warning
// reads by the same rules under its own name.
TEST(WdRecordsAlone, TheWizardStateAndAWarningReadByTheirOwnRules) {
    auto state = [&](const std::string& t) { return read(tb::json::from_text<tb::drafting::WizardState>(t)); };
    auto will_warning = [&](const std::string& t) { return read(tb::json::from_text<tb::wills::WillWarning>(t)); };
    auto fls_warning = [&](const std::string& t) { return read(tb::json::from_text<tb::family_law::FlsWarning>(t)); };
    const std::string steps =
        "unknown variant `specificgifts`, expected one of `testator`, `executors`, `guardians`, `specific_gifts`, "
        "`residuary`, `funeral`, `additional`, `review`";
    struct Case {
        const char* text;
        std::string error;  // "ok", or the message before its position
    };
    const std::vector<Case> states = {
        {R"({"current_step":"testator","completed_steps":[],"step_valid":{}})", "ok"},
        {R"({"current_step":"testator","completed_steps":[],"step_valid":{},"last_saved_at":null})", "ok"},
        {R"({"current_step":"testator","completed_steps":[]})", "missing field `step_valid`"},
        {R"({"current_step":"testator"})", "missing field `completed_steps`"},
        {R"({"current_step":"testator","completed_steps":[],"step_valid":[]})", "invalid type: sequence, expected a map"},
        {R"({"current_step":"testator","completed_steps":[],"step_valid":null})", "invalid type: null, expected a map"},
        {R"({"current_step":"testator","completed_steps":null,"step_valid":{}})", "invalid type: null, expected a sequence"},
        {R"({"current_step":"testator","completed_steps":["specificgifts"],"step_valid":{}})", steps},
        {R"({"current_step":"testator","current_step":"review","completed_steps":[],"step_valid":{}})",
         "duplicate field `current_step`"},
        {R"({"current_step":"testator","completed_steps":[],"step_valid":{},"other":{"a":[1,null]}})", "ok"},
        {R"(["testator",[],{},null])", "ok"},
        {R"("x")", "invalid type: string \"x\", expected struct WizardState"},
    };
    for (const auto& c : states) EXPECT_EQ(state(c.text), c.error) << c.text;

    // What the readers that succeed hold.
    auto parsed = tb::json::from_text<tb::drafting::WizardState>(
        R"({"current_step":{"review":null},"completed_steps":["executors","testator","executors"],)"
        R"("step_valid":{"testator":true,"nostep":true,"testator":false}})");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message();
    const auto& s = parsed.value();
    EXPECT_EQ(s.current_step, tb::drafting::WizardStep::review);
    EXPECT_EQ(s.completed_steps, (std::vector<tb::drafting::WizardStep>{tb::drafting::WizardStep::executors,
                                                                         tb::drafting::WizardStep::testator,
                                                                         tb::drafting::WizardStep::executors}));
    EXPECT_EQ(s.step_valid, (std::map<std::string, bool>{{"nostep", true}, {"testator", false}}));
    EXPECT_FALSE(s.last_saved_at.has_value());

    const std::vector<Case> warnings = {
        {R"({"key":"k","label":"l","severity":"warning","description":"d","mitigated":false,"notes":"n"})", "ok"},
        {R"({"key":"k","label":"l","severity":"warning","description":"d","mitigated":false})", "ok"},
        {R"({"key":"k","label":"l","severity":"warning","description":"d","mitigated":false,"notes":null})", "ok"},
        {R"({"key":"k","description":"d","mitigated":false})", "missing field `label`"},
        {R"({"key":"k","severity":"warning","description":"d"})", "missing field `label`"},
        {R"({"key":"k","label":"l","key":"k2","severity":"warning","description":"d","mitigated":false})",
         "duplicate field `key`"},
        {R"({"key":"k","label":"l","severity":"warning","description":"d","mitigated":"false"})",
         "invalid type: string \"false\", expected a boolean"},
        {R"({"key":"k","label":"l","severity":"grave","description":"d","mitigated":false})",
         "unknown variant `grave`, expected one of `info`, `warning`, `error`, `critical`"},
        {R"(["k","l","critical","d",true,null])", "ok"},
    };
    for (const auto& c : warnings) {
        EXPECT_EQ(will_warning(c.text), c.error) << c.text;
        EXPECT_EQ(fls_warning(c.text), c.error) << c.text;
    }
    EXPECT_EQ(will_warning(R"(["k","l","critical","d",true])"), "invalid length 5, expected struct WillWarning with 6 elements");
    EXPECT_EQ(fls_warning(R"(["k","l","critical","d",true])"), "invalid length 5, expected struct FlsWarning with 6 elements");
    EXPECT_EQ(will_warning("1"), "invalid type: integer `1`, expected struct WillWarning");
    EXPECT_EQ(fls_warning("1"), "invalid type: integer `1`, expected struct FlsWarning");

    // A warning as a rule raises it and as it is written back: every key, an
    // empty note as null; "info", never raised by a rule, reads and writes unchanged.
    tb::wills::WillWarning raised;
    static_cast<tb::drafting::WarningBody&>(raised) =
        tb::drafting::new_will_warning("k", "l", tb::drafting::WarningSeverity::critical, "d");
    EXPECT_EQ(tb::json::to_text(raised),
              R"({"key":"k","label":"l","severity":"critical","description":"d","mitigated":false,"notes":null})");
    for (const char* notes : {"", R"(,"notes":null)"}) {
        const std::string text = std::string(R"({"key":"k","label":"l","severity":"info","description":"d","mitigated":true)") + notes + "}";
        auto read_back = tb::json::from_text<tb::wills::WillWarning>(text);
        ASSERT_TRUE(read_back.ok()) << text;
        EXPECT_EQ(tb::json::to_text(read_back.value()),
                  R"({"key":"k","label":"l","severity":"info","description":"d","mitigated":true,"notes":null})");
    }
    EXPECT_EQ(will_warning(R"({"key":"k","label":"l","severity":"Warning","description":"d","mitigated":false})"),
              "unknown variant `Warning`, expected one of `info`, `warning`, `error`, `critical`");
}


// The six closed sets of a drafted document, each read on its own from
// stored text: a name as a string or as the one key of an object holding
// null, matched whole and exactly after its escapes; anything else refused
// with the reader's own words. The separation tool and the leasehold
// checklist hold these very sets, so they read alike by construction.
TEST(WdRecordsAlone, EachEnumerationReadsItsTwoFormsAndRefusesAllElse) {
    using namespace tb::drafting;
    const std::map<std::string, std::function<std::string(const std::string&)>> readers = {
        {"mode", [](const std::string& t) { return read(tb::json::from_text<DraftMode>(t)); }},
        {"step", [](const std::string& t) { return read(tb::json::from_text<WizardStep>(t)); }},
        {"marital", [](const std::string& t) { return read(tb::json::from_text<MaritalStatus>(t)); }},
        {"severity", [](const std::string& t) { return read(tb::json::from_text<WarningSeverity>(t)); }},
        {"category", [](const std::string& t) { return read(tb::json::from_text<WdTemplateCategory>(t)); }},
        {"execution", [](const std::string& t) { return read(tb::json::from_text<ExecutionStepStatus>(t)); }},
    };
    const std::string modes = "expected one of `simple`, `mirror`, `full_planning`";
    const std::string steps =
        "expected one of `testator`, `executors`, `guardians`, `specific_gifts`, `residuary`, `funeral`, `additional`, "
        "`review`";
    struct Case {
        const char* reader;
        std::string text;
        std::string error;  // "ok", or the message before its position
    };
    const std::vector<Case> cases = {
        {"mode", R"("mirror")", "ok"},
        {"mode", R"( { "mirror" : null } )", "ok"},
        {"mode", R"("Mirror")", "unknown variant `Mirror`, " + modes},
        {"mode", R"(" mirror")", "unknown variant ` mirror`, " + modes},
        {"mode", R"("mirror ")", "unknown variant `mirror `, " + modes},
        {"mode", R"({"mirrors")", "unknown variant `mirrors`, " + modes},  // before any colon is looked at
        {"mode", R"({"mirror" null})", "expected `:`"},
        {"mode", R"({"mirror":nul})", "expected ident"},
        {"mode", R"({"mirror":"x"})", "invalid type: string \"x\", expected unit"},
        {"mode", R"({"mirror":[]})", "invalid type: sequence, expected unit"},
        {"mode", R"({"mirror":null)", "EOF while parsing an object"},
        {"mode", R"({"mirror")", "EOF while parsing an object"},
        {"mode", R"({"mirror":)", "EOF while parsing a value"},
        {"mode", R"({)", "EOF while parsing an object"},
        {"mode", "  ", "EOF while parsing a value"},
        {"mode", R"({1:null})", "key must be a string"},
        {"mode", R"({"mirror":null,})", "expected value"},
        {"step", R"(["review"])", "expected value"},
        {"step", "3", "expected value"},
        {"step", "false", "expected value"},
        {"step", "null", "expected value"},
        {"step", R"("specific_gifts")", "ok"},
        // Only the exact name: not its step key, another case or a hyphen.
        {"step", R"("specific-gifts")", "unknown variant `specific-gifts`, " + steps},
        {"step", R"("SPECIFIC_GIFTS")", "unknown variant `SPECIFIC_GIFTS`, " + steps},
        {"step", R"("Testator")", "unknown variant `Testator`, " + steps},
        {"marital", R"({"single":null,"married":null})", "expected value"},
        {"marital", "{}", "expected value"},
        {"marital", R"("separated")", "ok"},
        {"severity", R"("error")", "ok"},
        {"category", R"("custom_b\u006cank")", "ok"},
        {"category", R"("will")",
         "unknown variant `will`, expected one of `simple_will`, `mirror_will_a`, `mirror_will_b`, `codicil`, "
         "`letter_of_advice`, `executor_pack`, `discretionary_trust_schedule`, `life_interest_trust_schedule`, "
         "`asset_summary`, `custom_blank`"},
        {"execution", R"("\u006ea")", "ok"},
        {"execution", R"({"\u006ea":null})", "ok"},
        {"execution", R"({"complete":null})", "ok"},
        {"execution", R"({"complete":true})", "invalid type: boolean `true`, expected unit"},
        {"execution", R"("done")", "unknown variant `done`, expected one of `pending`, `complete`, `na`"},
    };
    for (const auto& c : cases) EXPECT_EQ(readers.at(c.reader)(c.text), c.error) << c.reader << " " << c.text;

    // Both forms give the one value, and a value is written as its name.
    EXPECT_EQ(*tb::json::from_text<DraftMode>(R"("mirror")"), DraftMode::mirror);
    EXPECT_EQ(*tb::json::from_text<DraftMode>(R"({"mirror":null})"), DraftMode::mirror);
    EXPECT_EQ(*tb::json::from_text<ExecutionStepStatus>(R"("\u006ea")"), ExecutionStepStatus::na);
    EXPECT_EQ(tb::json::to_text(ExecutionStepStatus::na), R"("na")");
    EXPECT_EQ(tb::json::to_text(WdTemplateCategory::life_interest_trust_schedule), R"("life_interest_trust_schedule")");

    // The object form takes one level of the reader's nesting and gives it
    // back; a name in quotes takes none. A long list of steps in the object
    // form therefore reads as well as a short one.
    auto within = [](const std::string& t, int levels) {
        tb::json::TextReader r(t, levels);
        DraftMode m{};
        return tb::json::Codec<DraftMode>::read_text(r, m) ? std::string("ok") : r.bare_message();
    };
    EXPECT_EQ(within(R"("mirror")", 1), "ok");
    EXPECT_EQ(within(R"({"mirror":null})", 1), "recursion limit exceeded");
    EXPECT_EQ(within(R"({"mirror":null})", 2), "ok");
    std::string steps_list = "[";
    for (int i = 0; i < 300; ++i) steps_list += std::string(i ? "," : "") + R"({"review":null})";
    auto long_list = tb::json::from_text<std::vector<WizardStep>>(steps_list + "]");
    ASSERT_EQ(read(long_list), "ok");
    EXPECT_EQ(long_list->size(), 300u);
}
// A stored state is written back compact, its four keys in order and always
// present, its save time as it came (it is never parsed), keys it does not
// know dropped, and a repeated step kept; {} is no state at all.
TEST(WdRecordsAlone, TheWizardStateIsWrittenBackAsItWasRead) {
    struct Case {
        const char* text;
        const char* written;  // or a part of the read's failure
    };
    const std::vector<Case> cases = {
        {R"({"step_valid":{},"completed_steps":[],"current_step":"testator"})",
         R"({"current_step":"testator","completed_steps":[],"step_valid":{},"last_saved_at":null})"},
        {R"({"current_step":"specific_gifts","completed_steps":["testator","testator"],"step_valid":{},"notes":"n",)"
         R"("last_saved_at":"2025-03-01T09:00:00.123456789+00:00"})",
         R"({"current_step":"specific_gifts","completed_steps":["testator","testator"],"step_valid":{},)"
         R"("last_saved_at":"2025-03-01T09:00:00.123456789+00:00"})"},
        {R"(["executors",["testator"],{"specificgifts":false},"2025-03-01T09:00:00.000Z"])",
         R"({"current_step":"executors","completed_steps":["testator"],"step_valid":{"specificgifts":false},)"
         R"("last_saved_at":"2025-03-01T09:00:00.000Z"})"},
        {R"({"current_step":"review","completed_steps":[],"step_valid":{},"last_saved_at":"no date at all"})",
         R"({"current_step":"review","completed_steps":[],"step_valid":{},"last_saved_at":"no date at all"})"},
        {"{}", "missing field `current_step`"},
        {R"({"completed_steps":[],"step_valid":{}})", "missing field `current_step`"},
        {R"({"current_step":"Specific_gifts","completed_steps":[],"step_valid":{}})", "unknown variant `Specific_gifts`"},
        {R"({"current_step":{"review":true},"completed_steps":[],"step_valid":{}})", "invalid type: boolean `true`"},
        {R"({"current_step":"","completed_steps":[],"step_valid":{}})", "unknown variant ``"},
        {R"({"current_step":{},"completed_steps":[],"step_valid":{}})", "expected value at line 1 column 18"},
        {R"({"current_step":{"review":null,"testator":null},"completed_steps":[],"step_valid":{}})",
         "expected value at line 1 column 30"},
        {R"({"current_step":"testator","completed_steps":[],"step_valid":{"testator":null}})",
         "invalid type: null, expected a boolean"},
        {R"({"current_step":"testator","completed_steps":[],"step_valid":{"testator":"true"}})",
         "invalid type: string \"true\", expected a boolean"},
        {R"(["executors",["testator"],{},null,null])", "trailing characters"},
    };
    for (const auto& c : cases) {
        auto r = tb::json::from_text<tb::drafting::WizardState>(c.text);
        if (r.ok()) {
            EXPECT_EQ(tb::json::to_text(r.value()), c.written) << c.text;
        } else {
            EXPECT_NE(r.error().message().find(c.written), std::string::npos) << c.text << " gave " << r.error().message();
        }
    }
}

// The draft's meta and a saved version's summary, on their own: the fields
// each requires, the optional ones, the modes and steps by name, the 32-bit
// version number, times held in UTC and keys given twice.
TEST(WdRecordsAlone, TheMetaAndAVersionSummaryReadByTheirOwnRules) {
    struct Case {
        std::string text;
        std::string error;  // "ok", or the message before " at line"
    };
    const std::vector<Case> metas = {
        {R"({"mode":"simple","catalog_version":"2026.1"})", "ok"},
        {R"({"mode":"mirror","notes":null,"catalog_version":"2026.1"})", "ok"},
        {R"({"mode":"full_planning","last_generated_at":"not a date","catalog_version":"x"})", "ok"},
        {R"({"mode":"simple","notes":"n"})", "missing field `catalog_version`"},
        {R"({"notes":"n"})", "missing field `mode`"},
        {R"({"mode":"planning","catalog_version":"2026.1"})",
         "unknown variant `planning`, expected one of `simple`, `mirror`, `full_planning`"},
        {R"({"mode":null,"catalog_version":"2026.1"})", "expected value"},
        {R"({"mode":"simple","catalog_version":"a","catalog_version":"b"})", "duplicate field `catalog_version`"},
        {R"(["simple",null,null])", "invalid length 3, expected struct WdMeta with 4 elements"},
        {R"(["simple",null,null,"2026.1"])", "ok"},
        {R"(["simple",null,null,"2026.1",null])", "trailing characters"},
        {R"("simple")", "invalid type: string \"simple\", expected struct WdMeta"},
        {R"({"mode":{"full_planning":null},"catalog_version":"2026.1"})", "ok"},
        {R"({"mode":{"full_planning":1},"catalog_version":"2026.1"})", "invalid type: integer `1`, expected unit"},
        {R"({"mode":{"simple":null,"mirror":null},"catalog_version":"2026.1"})", "expected value"},
        {R"({"mode":{},"catalog_version":"2026.1"})", "expected value"},
        {R"({"mode":"Mirror","catalog_version":"2026.1"})",
         "unknown variant `Mirror`, expected one of `simple`, `mirror`, `full_planning`"},
        {R"({"mode":"full planning","catalog_version":"2026.1"})",
         "unknown variant `full planning`, expected one of `simple`, `mirror`, `full_planning`"},
        {R"({"mode":"simple","catalog_version":null})", "invalid type: null, expected a string"},
        {R"({"mode":"simple","notes":"","catalog_version":"2026.1"})", "ok"},
    };
    for (const auto& c : metas) EXPECT_EQ(read(tb::json::from_text<tb::drafting::DraftMeta>(c.text)), c.error) << c.text;
    auto meta = tb::json::from_text<tb::drafting::DraftMeta>(
        R"({"mode":"simple","notes":null,"last_generated_at":"soon","catalog_version":"2026.1"})");
    ASSERT_TRUE(meta.ok());
    EXPECT_FALSE(meta.value().notes.has_value());
    EXPECT_EQ(meta.value().last_generated_at, std::optional<std::string>("soon"));
    auto empty_notes = tb::json::from_text<tb::drafting::DraftMeta>(R"({"catalog_version":"2026.1","mode":"mirror","notes":""})");
    ASSERT_TRUE(empty_notes.ok());
    EXPECT_EQ(tb::json::to_text(empty_notes.value()),
              R"({"mode":"mirror","notes":"","last_generated_at":null,"catalog_version":"2026.1"})");

    const std::vector<Case> versions = {
        {R"({"id":"v","version_number":0,"label":"","created_at":"2024-05-01T10:00:00Z"})", "ok"},
        {R"({"id":"v","version_number":-3,"label":"l","wizard_step":"review","created_at":"2024-05-01T10:00:00Z",
             "actor_profile_id":"p"})", "ok"},
        {R"({"version_number":1,"label":"l","created_at":"2024-05-01T10:00:00Z"})", "missing field `id`"},
        {R"({"id":"v","label":"l","created_at":"2024-05-01T10:00:00Z"})", "missing field `version_number`"},
        {R"({"id":"v","version_number":1,"created_at":"2024-05-01T10:00:00Z"})", "missing field `label`"},
        {R"({"id":"v","version_number":1,"label":"l"})", "missing field `created_at`"},
        {R"({"id":"v","version_number":2147483648,"label":"l","created_at":"2024-05-01T10:00:00Z"})",
         "invalid value: integer `2147483648`, expected i32"},
        {R"({"id":"v","version_number":2147483647,"label":"l","created_at":"2024-05-01T10:00:00Z"})", "ok"},
        {R"({"id":"v","version_number":-2147483648,"label":"l","created_at":"2024-05-01T10:00:00Z"})", "ok"},
        {R"({"id":"v","version_number":-2147483649,"label":"l","created_at":"2024-05-01T10:00:00Z"})",
         "invalid value: integer `-2147483649`, expected i32"},
        {R"({"id":"v","version_number":3.0,"label":"l","created_at":"2024-05-01T10:00:00Z"})",
         "invalid type: floating point `3.0`, expected i32"},
        {R"({"id":"v","version_number":1,"label":"l","wizard_step":"gifts","created_at":"2024-05-01T10:00:00Z"})",
         "unknown variant `gifts`, expected one of `testator`, `executors`, `guardians`, `specific_gifts`, "
         "`residuary`, `funeral`, `additional`, `review`"},
        {R"({"id":"v","id":"w","version_number":1,"label":"l","created_at":"2024-05-01T10:00:00Z"})",
         "duplicate field `id`"},
        {R"({"id":"v","version_number":1,"label":"l","created_at":"2024-05-01T10:00:00Z","actor_profile_id":null,
             "actor_profile_id":"p"})", "duplicate field `actor_profile_id`"},
        {R"(["v",1,"l",null,"2024-05-01T10:00:00Z",null])", "ok"},
        {R"(["v",1,"l",null,"2024-05-01T10:00:00Z"])",
         "invalid length 5, expected struct DraftVersionSummary with 6 elements"},
        {"true", "invalid type: boolean `true`, expected struct DraftVersionSummary"},
    };
    for (const auto& c : versions)
        EXPECT_EQ(read(tb::json::from_text<tb::drafting::DraftVersionSummary>(c.text)), c.error) << c.text;
    auto no_time = tb::json::from_text<tb::drafting::DraftVersionSummary>(
        R"({"id":"v","version_number":1,"label":"l","created_at":"yesterday"})");
    EXPECT_FALSE(no_time.ok());
    auto late = tb::json::from_text<tb::drafting::DraftVersionSummary>(
        R"({"id":"v","version_number":1,"label":"l","created_at":"2024-01-31T23:30:00-01:00"})");
    ASSERT_TRUE(late.ok());
    EXPECT_EQ(tb::json::format_date_time(late.value().created_at), "2024-02-01T00:30:00Z");
    EXPECT_FALSE(late.value().wizard_step.has_value());
    EXPECT_FALSE(late.value().actor_profile_id.has_value());

    // Written back in UTC with the fewest of 3, 6 or 9 fraction digits that
    // show the time, none for a whole second; the empty optionals as null.
    const std::vector<std::pair<std::string, std::string>> times = {
        {"2024-05-01T10:00:00+01:00", "2024-05-01T09:00:00Z"},
        {"2024-05-01T09:00:00.123Z", "2024-05-01T09:00:00.123Z"},
        {"2024-05-01T09:00:00.123456Z", "2024-05-01T09:00:00.123456Z"},
        {"2024-05-01T09:00:00.1234567Z", "2024-05-01T09:00:00.123456700Z"},
        {"2024-05-01T09:00:00.000Z", "2024-05-01T09:00:00Z"},
    };
    for (const auto& [given, written] : times) {
        auto v = tb::json::from_text<tb::drafting::DraftVersionSummary>(
            R"({"id":"v","version_number":2,"label":"l","created_at":")" + given + R"("})");
        ASSERT_TRUE(v.ok()) << given;
        EXPECT_EQ(tb::json::to_text(v.value()),
                  R"({"id":"v","version_number":2,"label":"l","wizard_step":null,"created_at":")" + written +
                      R"(","actor_profile_id":null})")
            << given;
    }
}

// The will settings as the settings page sends them: every key but the folder
// required, in the order the record names them; the folder absent, null and
// empty kept apart; the mode by its exact name; the time held in UTC.
TEST(WdRecordsAlone, TheSettingsReadByTheirRecordsRules) {
    const ordered whole = ordered::parse(
        R"({"default_mode":"mirror","restrict_archive_by_profile":true,"auto_attach_to_new_matters":false,)"
        R"("default_exports_path":"","disclaimer_text":"D","default_closing_checklist_json":"not json",)"
        R"("default_letterhead_mode":"firm","permissions_json":"{}","updated_at":"2026-03-01T10:30:00+01:00"})");
    auto with = [&](const char* key, const ordered& v) { return with_key(whole, key, v).dump(); };
    auto without = [&](std::initializer_list<const char*> keys) { return without_keys(whole, keys).dump(); };
    struct Case {
        std::string text;
        std::string error;    // "ok", or the message before its position
        std::string written;  // what a read that succeeds writes back, if checked
    };
    const std::string back =
        R"({"default_mode":"mirror","restrict_archive_by_profile":true,"auto_attach_to_new_matters":false,)"
        R"("default_exports_path":"","disclaimer_text":"D","default_closing_checklist_json":"not json",)"
        R"("default_letterhead_mode":"firm","permissions_json":"{}","updated_at":"2026-03-01T09:30:00Z"})";
    std::string no_folder = back;
    no_folder.replace(no_folder.find(R"("default_exports_path":"")"), 25, R"("default_exports_path":null)");
    const std::vector<Case> cases = {
        {whole.dump(), "ok", back},
        {without({"default_exports_path"}), "ok", no_folder},
        {with("default_exports_path", nullptr), "ok", no_folder},
        {with("colour", "blue"), "ok", back},
        {values_in_order(whole, 9).dump(), "ok", back},
        {values_in_order(whole, 8).dump(), "invalid length 8, expected struct WdSettings with 9 elements", ""},
        {values_in_order(whole, 10).dump(), "trailing characters", ""},
        {"{}", "missing field `default_mode`", ""},
        {without({"default_mode", "updated_at"}), "missing field `default_mode`", ""},
        {without({"restrict_archive_by_profile", "disclaimer_text"}), "missing field `restrict_archive_by_profile`", ""},
        {without({"auto_attach_to_new_matters"}), "missing field `auto_attach_to_new_matters`", ""},
        {without({"disclaimer_text", "permissions_json"}), "missing field `disclaimer_text`", ""},
        {without({"default_closing_checklist_json"}), "missing field `default_closing_checklist_json`", ""},
        {without({"default_letterhead_mode", "updated_at"}), "missing field `default_letterhead_mode`", ""},
        {without({"permissions_json"}), "missing field `permissions_json`", ""},
        {without({"updated_at"}), "missing field `updated_at`", ""},
        {with("default_mode", "Mirror"), "unknown variant `Mirror`, expected one of `simple`, `mirror`, `full_planning`", ""},
        {with("default_mode", nullptr), "expected value", ""},
        {with("restrict_archive_by_profile", nullptr), "invalid type: null, expected a boolean", ""},
        {with("disclaimer_text", nullptr), "invalid type: null, expected a string", ""},
        {with("updated_at", 20260301), "invalid type: integer `20260301`, expected an RFC 3339 formatted date and time string", ""},
        {"true", "invalid type: boolean `true`, expected struct WdSettings", ""},
    };
    for (const auto& c : cases) {
        auto parsed = tb::json::from_text<tb::wills::WdSettings>(c.text);
        EXPECT_EQ(read(parsed), c.error) << c.text;
        if (parsed.ok() && !c.written.empty()) {
            EXPECT_EQ(tb::json::to_text(parsed.value()), c.written) << c.text;
        }
    }
    EXPECT_FALSE(tb::json::from_text<tb::wills::WdSettings>(with("updated_at", "yesterday")).ok());
}

}  // namespace
}  // namespace tbtest
