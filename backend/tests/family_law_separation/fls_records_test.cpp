// The separation document and its version summaries as the separation tool
// reads and writes them: from stored text and from a command argument, under
// the separation tool's own record names, and a stored snapshot that does not
// read refusing its restore with nothing written.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "family_law_separation/fls_fixture.hpp"
#include "modules/family_law_separation/records/templates.hpp"
#include "records/drafting/draft_records.hpp"
#include "support/record_values.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using ordered = nlohmann::ordered_json;

// The tests reach the records by two roads. The helper roundtrip calls the text reader and writer
// directly, as for stored data, and from_value sends the document as a command argument. The rules
// are the same but the messages are not: the text reader adds a position, while an argument's
// refusal starts with the argument and command. That is why argument refusals can often be
// compared whole and text refusals are searched for a part.
class FlsRecords : public FlsFixture {
protected:
    // The raw answer is parsed into ordered_json, which keeps the keys as they were written. Plain
    // JSON would sort them, and the positional forms built from this document would then have
    // their values in the wrong places.
    ordered whole() { return ordered::parse(call("fls_get_detail", {{"matterId", "m1"}}).json); }
    // The count is given separately from the document so that a test can ask for one value too few
    // or too many and see the length refused.
    static ordered as_array(const ordered& d, std::size_t n) { return values_in_order(d, n); }
    // What the text reads back as written, or the reader's message.
    template <class T>
    static std::string roundtrip(const std::string& text) {
        // A refusal comes back behind "error: " in the same string as a success would, so a caller
        // that means to parse the result has to know, or check first, that it read.
        auto r = tb::json::from_text<T>(text);
        return r.ok() ? tb::json::to_text(r.value()) : "error: " + r.error().message();
    }
    // The warnings command serves as the probe: it has to read the whole document before it can
    // answer. Its answer is dropped, only whether the argument was read counts, and a refusal is
    // returned word for word.
    std::string from_value(const ordered& d) {
        auto a = call("fls_recompute_warnings", {{"detail", json::parse(d.dump())}});
        return a.ok ? std::string("ok") : a.error_text();
    }
};

TEST_F(FlsRecords, TheDocumentNamesItselfAndKeepsItsOptionalTexts) {
    const ordered d = whole();
    // Two fields are missing but the refusal names only matter_id, the one declared earlier, so
    // reading stops at the first lack in declared order.
    ordered partial = d;
    for (auto k : {"matter_id", "wizard_state"}) partial.erase(k);
    // The last field is required as well, so a document cut short just before its end is not
    // accepted.
    ordered late = d;
    late.erase("updated_at");
    // Its listed documents may each come by key or by position; one that is
    // neither spoils the whole list.
    const ordered listed = ordered::parse(R"({"id":"g1","matter_id":"m1","template_id":"t1","template_version":1,
        "category":"codicil","title":"Codicil","status":"generated","draft_html":null,"merged_text":"Signature",
        "output_docx_path":null,"output_pdf_path":null,"field_snapshot_hash":null,"signature_placeholder":true,
        "actor_profile_id":null,"review_status":"draft","reviewed_by_profile_id":null,
        "created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"})");
    ordered mixed = d;
    // The same document stands once by key and once as its eighteen values, which shows that the
    // form is chosen for each element and not for the list.
    mixed["recent_documents"] = ordered::array({listed, as_array(listed, 18)});
    ordered spoiled = d;
    spoiled["recent_documents"] = ordered::array({listed, "x"});
    const std::string refused = "invalid args `detail` for command `fls_recompute_warnings`: ";
    // Too few and too many values are told apart: 25 names the record and its 26 elements, 27 says
    // only that fewer were expected. The spoiled list is refused under the name of the inner
    // record, not of the document around it.
    const std::vector<std::pair<ordered, std::string>> values = {
        {as_array(d, 26), "ok"},
        {as_array(d, 25), refused + "invalid length 25, expected struct FlsMatterDetail with 26 elements"},
        {as_array(d, 27), refused + "invalid length 27, expected fewer elements in array"},
        {ordered("x"), refused + "invalid type: string \"x\", expected struct FlsMatterDetail"},
        {partial, refused + "missing field `matter_id`"},
        {late, refused + "missing field `updated_at`"},
        {mixed, "ok"},
        {spoiled, refused + "invalid type: string \"x\", expected struct GeneratedDocument"},
    };
    for (const auto& [value, expected] : values) EXPECT_EQ(from_value(value), expected) << value.dump().substr(0, 80);

    // Four changes that must each come back differently: an empty note stays an empty text and is
    // not turned into none, 10:00 at +01:00 becomes 09:00Z, an estimate left out is written as
    // null, and deleted_at, which is no field of the record, disappears. The size of 26 then shows
    // that nothing was lost or added.
    ordered typed = d;
    typed["planning_notes"] = "";
    typed["created_at"] = "2025-03-01T10:00:00+01:00";
    typed.erase("cat_estimate");
    typed["deleted_at"] = "2025-01-01T00:00:00Z";
    const ordered back = ordered::parse(roundtrip<tb::family_law::FlsMatterDetail>(typed.dump()));
    EXPECT_EQ(back["planning_notes"], "");
    EXPECT_EQ(back["created_at"], "2025-03-01T09:00:00Z");
    EXPECT_NULL_MEMBER(back, "cat_estimate");
    EXPECT_FALSE(back.contains("deleted_at"));
    EXPECT_EQ(back.size(), 26u);
    // Read as text, the same length error also tells where it occurred, so only its beginning up
    // to the line is looked for.
    EXPECT_NE(roundtrip<tb::family_law::FlsMatterDetail>(as_array(d, 25).dump())
                  .find(": invalid length 25, expected struct FlsMatterDetail with 26 elements at line 1"),
              std::string::npos);
    // In stored text a key that is no field may come twice, and is passed
    // over both times; a field twice is refused by name.
    std::string text = d.dump();
    // Position 1 is just behind the opening brace, so the two keys come before the document's own
    // and bring their comma with them. The second value is nested, so passing over a key has to
    // skip a whole structure.
    text.insert(1, R"("zz":1,"zz":{"a":[1]},)");
    EXPECT_EQ(roundtrip<tb::family_law::FlsMatterDetail>(text), roundtrip<tb::family_law::FlsMatterDetail>(d.dump()));
    // This goes in just before the closing brace. The second meta equals the first, and it is
    // still refused: the repetition counts, not a difference in value.
    text.insert(text.size() - 1, R"(,"meta":)" + d["meta"].dump());
    EXPECT_NE(roundtrip<tb::family_law::FlsMatterDetail>(text).find("duplicate field `meta`"), std::string::npos);
}

// The document's three optional fields by position, and its keys in any
// order: a null at the place of the second person, the planning notes or the
// tax estimate reads as none, a null anywhere else refuses the document; keys
// sent last to first read alike and are written back in the declared order.
TEST_F(FlsRecords, ANullByPositionIsNoneOnlyWhereTheFieldIsOptionalAndKeysReadInAnyOrder) {
    const ordered d = whole();
    const std::string refused = "invalid args `detail` for command `fls_recompute_warnings`: ";
    // The document's normal written form, against which the reversed one is compared at the end.
    const std::string written = roundtrip<tb::family_law::FlsMatterDetail>(d.dump());
    // The key tells which field the place belongs to. It labels a failure and, for an optional
    // field, finds the null in the result.
    struct Case {
        std::size_t place;
        const char* key;
        std::string error;  // empty: reads, the field as none
    };
    // Places count from 0, so 4 is the fifth value and 25 the last. A field added to the record in
    // front of one of these shifts the places. Each refusal names the type that was expected
    // there, which shows that the null reached the intended field.
    const std::vector<Case> cases = {
        {4, "mirror_testator", ""},
        {15, "planning_notes", ""},
        {17, "cat_estimate", ""},
        {1, "matter_id", "invalid type: null, expected a string"},
        {3, "testator", "invalid type: null, expected struct TestatorInfo"},
        {6, "executors", "invalid type: null, expected a sequence"},
        {20, "wizard_state", "invalid type: null, expected struct WizardState"},
        {25, "updated_at", "invalid type: null, expected an RFC 3339 formatted date and time string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ordered values = as_array(d, 26);
        values[c.place] = nullptr;
        // An accepted null must give exactly "ok", a refused one the full message including the
        // argument's opening words.
        EXPECT_EQ(from_value(values), c.error.empty() ? "ok" : refused + c.error);
        if (!c.error.empty()) continue;
        const std::string text = roundtrip<tb::family_law::FlsMatterDetail>(values.dump());
        // Parsing an error message as JSON would throw, so the prefix is checked first and the
        // message shown instead.
        ASSERT_EQ(text.rfind("error", 0), std::string::npos) << text;
        const ordered back = ordered::parse(text);
        EXPECT_NULL_MEMBER(back, c.key);
        // A field read as none is still written, as null, so the positional form comes back as an
        // object of full size.
        EXPECT_EQ(back.size(), 26u);
    }

    ordered reversed = ordered::object();
    std::vector<std::string> keys;
    for (const auto& [k, v] : d.items()) keys.push_back(k);
    // The ordered object keeps keys in the order of insertion, so inserting them from the back
    // gives a text that runs from updated_at to the first field.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) reversed[*k] = d[*k];
    EXPECT_EQ(from_value(reversed), "ok");
    // The texts are compared character by character, so the writer must follow the declared order
    // and not the order in which the keys arrived.
    EXPECT_EQ(roundtrip<tb::family_law::FlsMatterDetail>(reversed.dump()), written);
    // Only the ending is checked, since the part before it names the type that was sent and
    // differs for a boolean, a null and a number.
    for (const ordered& other : {ordered(true), ordered(nullptr), ordered(2.5)})
        EXPECT_NE(from_value(other).find(", expected struct FlsMatterDetail"), std::string::npos) << other.dump();
}

// The gifts, the residue, the trusts and the funeral wishes inside a
// separation document sent as an argument: each by its own rules, the keys
// none of them knows passed over and not kept, each refusal naming its record.
TEST_F(FlsRecords, TheGiftsResidueTrustsAndWishesReadByTheirOwnRulesInsideTheDocument) {
    const ordered d = whole();
    const std::string refused = "invalid args `detail` for command `fls_recompute_warnings`: ";
    auto parse = [](const char* text) { return ordered::parse(text); };
    // The five required keys and nothing else. The tenant's name, the duration and the notes are
    // absent, so this text serves both as the case with the key left out and as the ground for
    // with_duration.
    const char* trusts = R"({"discretionary_trust_enabled":false,"discretionary_trust_beneficiaries":[],)"
                         R"("discretionary_trust_trustees":["T1"],"life_interest_enabled":false,)"
                         R"("remainder_beneficiaries":[]})";
    // The value is taken as JSON and not as an int, so that a fraction, a text or a number too
    // large can be put in the same place.
    auto with_duration = [&](const ordered& years) {
        ordered t = ordered::parse(trusts);
        t["trust_duration_years"] = years;
        return t;
    };
    // How trusts without a duration are written, with the eight keys present and null for the
    // three optional ones. The array form with nulls and the object lacking the keys must both end
    // up as this.
    const ordered no_duration = parse(
        R"({"discretionary_trust_enabled":false,"discretionary_trust_beneficiaries":[],)"
        R"("discretionary_trust_trustees":["T1"],"life_interest_enabled":false,"life_tenant_name":null,)"
        R"("remainder_beneficiaries":[],"trust_duration_years":null,"notes":null})");
    // A case with neither an error nor a reads_as value is expected to come back as sent, checked
    // by one of two comparisons below.
    struct Case {
        const char* name;
        const char* key;
        ordered value;
        std::string error;                 // empty: it reads
        std::optional<ordered> reads_as;   // what it is written back as, when not as given
    };
    // What goes together is not checked here: three names with one share read, and so do two gifts
    // of one id. Numbers are strict where the record wants an integer, so 25.0 years is refused
    // although it is whole, while an amount of 2500 is accepted and written as 2500.0. A duration
    // may be -1; 2147483648 is one above the largest 32-bit value and is refused. A field is
    // required even where it seems pointless, such as the remainder without a life interest.
    const std::vector<Case> cases = {
        {"no gifts", "specific_gifts", ordered::array(), "", std::nullopt},
        {"gifts null", "specific_gifts", nullptr, "invalid type: null, expected a sequence", std::nullopt},
        {"a gift of six values, no address", "specific_gifts", parse(R"([["g1","Watch","A",null,true,null]])"), "",
         parse(R"([{"id":"g1","description":"Watch","beneficiary_name":"A","beneficiary_address":null,)"
               R"("fails_if_predeceases":true,"notes":null}])")},
        {"a gift of five values", "specific_gifts", parse(R"([["g1","Watch","A",null,true]])"),
         "invalid length 5, expected struct SpecificGift with 6 elements", std::nullopt},
        {"a gift of seven values", "specific_gifts", parse(R"([["g1","Watch","A",null,true,null,null]])"),
         "invalid length 7, expected fewer elements in array", std::nullopt},
        {"a gift that is a text", "specific_gifts", parse(R"(["g1"])"),
         "invalid type: string \"g1\", expected struct SpecificGift", std::nullopt},
        {"two gifts of one id and a key no gift knows", "specific_gifts",
         parse(R"([{"id":"g1","description":"","beneficiary_name":"","fails_if_predeceases":false,"x":{"a":[1,null]}},)"
               R"(["g1","Car","B",null,true,null]])"),
         "",
         parse(R"([{"id":"g1","description":"","beneficiary_name":"","beneficiary_address":null,)"
               R"("fails_if_predeceases":false,"notes":null},{"id":"g1","description":"Car","beneficiary_name":"B",)"
               R"("beneficiary_address":null,"fails_if_predeceases":true,"notes":null}])")},
        {"a gift without its flag", "specific_gifts", parse(R"([{"id":"g1","description":"W","beneficiary_name":"A"}])"),
         "missing field `fails_if_predeceases`", std::nullopt},
        {"three names and one share", "residuary",
         parse(R"({"primary_beneficiaries":["A","B","C"],"shares":["50"],"substitute_clause":null,"per_stirpes":false,)"
               R"("notes":null})"),
         "", std::nullopt},
        {"a share as a number", "residuary", parse(R"({"primary_beneficiaries":["A"],"shares":[50],"per_stirpes":false})"),
         "invalid type: integer `50`, expected a string", std::nullopt},
        {"no shares and no names", "residuary", parse(R"({"primary_beneficiaries":[],"per_stirpes":false})"),
         "missing field `shares`", std::nullopt},
        {"a residue without its per stirpes flag", "residuary",
         parse(R"({"primary_beneficiaries":["A"],"shares":["100%"],"substitute_clause":null,"notes":null})"),
         "missing field `per_stirpes`", std::nullopt},
        {"a residue of four values", "residuary", parse(R"([["A"],["100%"],null,false])"),
         "invalid length 4, expected struct ResiduaryClause with 5 elements", std::nullopt},
        {"two empty lists", "residuary", parse(R"({"primary_beneficiaries":[],"shares":[],"per_stirpes":true})"), "",
         parse(R"({"primary_beneficiaries":[],"shares":[],"substitute_clause":null,"per_stirpes":true,"notes":null})")},
        {"a lifetime gift of a whole amount", "lifetime_gifts",
         parse(R"([{"id":"l1","recipient_name":"Niamh","amount":2500,"uses_small_gift_exemption":true}])"), "",
         parse(R"([{"id":"l1","recipient_name":"Niamh","gift_date":null,"amount":2500.0,"description":null,)"
               R"("uses_small_gift_exemption":true,"notes":null}])")},
        {"a lifetime gift's amount as text", "lifetime_gifts",
         parse(R"([{"id":"l1","recipient_name":"Niamh","amount":"2500","uses_small_gift_exemption":true}])"),
         "invalid type: string \"2500\", expected f64", std::nullopt},
        {"a lifetime gift without its exemption flag", "lifetime_gifts",
         parse(R"([{"id":"l1","recipient_name":"Niamh","amount":-40.5}])"), "missing field `uses_small_gift_exemption`",
         std::nullopt},
        {"a lifetime gift of six values", "lifetime_gifts", parse(R"([["l1","Niamh",null,null,null,false]])"),
         "invalid length 6, expected struct LifetimeGift with 7 elements", std::nullopt},
        {"a residue that is a number", "residuary", ordered(5), "invalid type: integer `5`, expected struct ResiduaryClause",
         std::nullopt},
        {"a duration of 25 years", "trusts", with_duration(25), "", std::nullopt},
        {"a duration of -1", "trusts", with_duration(-1), "", std::nullopt},
        {"no duration, null in the array form", "trusts", parse(R"([false,[],["T1"],false,null,[],null,null])"), "",
         no_duration},
        {"no duration, the key left out", "trusts", parse(trusts), "", no_duration},
        {"a duration of 25.0", "trusts", with_duration(25.0), "invalid type: floating point `25.0`, expected i32",
         std::nullopt},
        {"a duration past 32 bits", "trusts", with_duration(2147483648LL),
         "invalid value: integer `2147483648`, expected i32", std::nullopt},
        {"a duration as text", "trusts", with_duration("25"), "invalid type: string \"25\", expected i32", std::nullopt},
        {"trusts of seven values", "trusts", parse(R"([false,[],[],false,null,[],null])"),
         "invalid length 7, expected struct TrustConfig with 8 elements", std::nullopt},
        {"trusts as text", "trusts", ordered("none"), "invalid type: string \"none\", expected struct TrustConfig",
         std::nullopt},
        {"trusts without their remainder, no life interest", "trusts",
         parse(R"({"discretionary_trust_enabled":true,"discretionary_trust_beneficiaries":["A"],)"
               R"("discretionary_trust_trustees":["T1"],"life_interest_enabled":false})"),
         "missing field `remainder_beneficiaries`", std::nullopt},
        {"organ donation declined", "funeral_wishes", parse(R"({"organ_donation":false})"), "",
         parse(R"({"burial_or_cremation":null,"location_preference":null,"service_wishes":null,"organ_donation":false,)"
               R"("prepaid_plan_reference":null})")},
        {"wishes with a key they do not know", "funeral_wishes", parse(R"({"hymn":["Be Thou My Vision",{"v":2}]})"),
         "",
         parse(R"({"burial_or_cremation":null,"location_preference":null,"service_wishes":null,"organ_donation":null,)"
               R"("prepaid_plan_reference":null})")},
        {"organ donation as a text", "funeral_wishes", parse(R"({"organ_donation":"yes"})"),
         "invalid type: string \"yes\", expected a boolean", std::nullopt},
        {"wishes of four values", "funeral_wishes", parse("[null,null,null,null]"),
         "invalid length 4, expected struct FuneralWishes with 5 elements", std::nullopt},
        {"wishes as true", "funeral_wishes", ordered(true), "invalid type: boolean `true`, expected struct FuneralWishes",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ordered sent = d;
        // Only one part of a valid document is replaced, so an error must stem from that part.
        sent[c.key] = c.value;
        EXPECT_EQ(from_value(sent), c.error.empty() ? "ok" : refused + c.error);
        if (!c.error.empty()) continue;
        const ordered back = ordered::parse(roundtrip<tb::family_law::FlsMatterDetail>(sent.dump()));
        // The expected value is compared as a whole, so unknown keys must be gone and missing
        // optional ones present as null.
        if (c.reads_as) {
            EXPECT_EQ(back[c.key], *c.reads_as);
        } else if (c.value.is_object()) {
            // Only the keys that were sent are compared. The trusts with a duration of 25 come
            // back with a null tenant and null notes besides, and those additions must not count
            // as a difference.
            for (const auto& [k, v] : c.value.items()) EXPECT_EQ(back[c.key][k], v) << k;
        } else {
            // What is left is a list, such as the empty list of gifts, and has to come back equal
            // as a whole.
            EXPECT_EQ(back[c.key], c.value);
        }
    }
}

// An asset's value that is no finite number (a sum gone wrong) is written as
// null, so the document it sits in still reads back, with no value there.
TEST_F(FlsRecords, AnAssetValueThatIsNoFiniteNumberIsWrittenAsNullAndReadsAsNone) {
    // The document is read into its C++ record because the value is set there: JSON has no way to
    // write NaN or infinity, so such a number can arise only in the program and not from a text.
    auto read = tb::json::from_text<tb::family_law::FlsMatterDetail>(whole().dump());
    ASSERT_TRUE(read.ok()) << read.error().message();
    tb::family_law::FlsMatterDetail d = read.value();
    // NaN and both infinities are tried, since a check for only one of them would let the others
    // through.
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(value);
        // The assets are replaced by this one entry in each pass, so the index 0 used below is the
        // entry just written and read.
        d.assets = {tb::drafting::AssetEntry{"a1", "Family home", "property", value, "joint", std::nullopt}};
        const std::string written = tb::json::to_text(d);
        // The neighbouring key is part of the text searched for, which shows that the null ends
        // cleanly and the next field follows it.
        EXPECT_NE(written.find(R"("estimated_value":null,"ownership":"joint")"), std::string::npos);
        auto back = tb::json::from_text<tb::family_law::FlsMatterDetail>(written);
        ASSERT_TRUE(back.ok()) << back.error().message();
        ASSERT_EQ(back.value().assets.size(), 1u);
        // The null comes back as no value, not as 0, so an unknown value is not mistaken for a
        // worthless asset.
        EXPECT_FALSE(back.value().assets[0].estimated_value.has_value());
        EXPECT_EQ(back.value().assets[0].ownership, "joint");
    }
}

TEST_F(FlsRecords, AVersionSummaryReadsItsTimesAndStepsByTheirOwnRules) {
    using tb::drafting::DraftVersionSummary;
    // The object is left open after its three required fields. Each case adds its created_at,
    // anything else it is about, and the closing brace.
    const std::string head = R"({"id":"v","version_number":1,"label":"L",)";
    // The second text is looked for anywhere in the result, so a case may name just the part it is
    // about. Where it is only "error: ", any refusal will do. A space in place of the T is
    // accepted in a time, but a missing offset is not. A number such as 1e0 or 1.0 is refused as
    // floating point although it equals 1, and 2147483647 is the last version number that fits.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {head + R"("created_at":"2025-03-01T10:00:00+01:00","matter_id":"m","snapshot_json":"{}"})",
         R"({"id":"v","version_number":1,"label":"L","wizard_step":null,"created_at":"2025-03-01T09:00:00Z","actor_profile_id":null})"},
        {head + R"("created_at":"2025-03-01T09:00:00.100000Z"})", R"("created_at":"2025-03-01T09:00:00.100Z")"},
        {head + R"("created_at":"2025-03-01 09:00:00Z","wizard_step":"specific_gifts"})",
         R"("wizard_step":"specific_gifts","created_at":"2025-03-01T09:00:00Z")"},
        {head + R"("created_at":"2025-03-01"})", "error: "},
        {head + R"("created_at":"2025-03-01T09:00:00"})", "error: "},
        {R"({"id":"v","version_number":1e0,"label":"L","created_at":"2025-03-01T09:00:00Z"})", "invalid type: floating point `1.0`, expected i32"},
        {R"({"id":"v","version_number":1})", "missing field `label`"},
        {R"(["v",-1,"",null,"2025-03-01T09:00:00Z",null])", R"({"id":"v","version_number":-1,"label":"",)"},
        {R"(["v",-1,"",null,"2025-03-01T09:00:00Z"])",
         "invalid length 5, expected struct DraftVersionSummary with 6 elements"},
        // Refused in text too, in the text reader's own words (the argument's
        // are checked below).
        {R"(["v",-1,"",null,"2025-03-01T09:00:00Z",null,null])", "error: "},
        {R"({"id":"v","version_number":2147483647,"label":"L","created_at":"2025-03-01T09:00:00.250Z","wizard_step":null})",
         R"({"id":"v","version_number":2147483647,"label":"L","wizard_step":null,"created_at":"2025-03-01T09:00:00.250Z","actor_profile_id":null})"},
        {R"({"id":"v","version_number":2147483648,"label":"L","created_at":"2025-03-01T09:00:00Z"})",
         "invalid value: integer `2147483648`, expected i32"},
        {R"({"id":"v","version_number":1.0,"label":"L","created_at":"2025-03-01T09:00:00Z"})", "invalid type: floating point `1.0`, expected i32"},
        {R"({"id":"v","version_number":"1","label":"L","created_at":"2025-03-01T09:00:00Z"})", R"(invalid type: string "1", expected i32)"},
        {head + R"("created_at":"2025-03-01T09:00:00Z","wizard_step":{"specific_gifts":null},"actor_profile_id":"p"})",
         R"("wizard_step":"specific_gifts","created_at":"2025-03-01T09:00:00Z","actor_profile_id":"p"})"},
        {head + R"("created_at":"2025-03-01T09:00:00Z","wizard_step":"Review"})", "unknown variant `Review`"},
        {head + R"("created_at":"2025-03-01T09:00:00Z","wizard_step":{"specific_gifts":true}})", "invalid type: boolean `true`, expected unit"},
        {head + R"("created_at":"2025-03-01T09:00:00Z","wizard_step":{}})", "error: "},
        {head + R"("created_at":"2025-03-01T09:00:00Z","wizard_step":1})", "error: "},
        {head + R"("created_at":"2025-03-01T09:00:00Z","actor_profile_id":5})", "invalid type: integer `5`"},
        {R"({"id":null,"version_number":1,"label":"L","created_at":"2025-03-01T09:00:00Z"})", "invalid type: null, expected a string"},
        {R"({"id":"v","version_number":1,"label":"L"})", "missing field `created_at`"},
        {head + R"("created_at":"2025-03-01T09:00:00Z","label":"M"})", "duplicate field `label`"},
        {R"("v")", R"(invalid type: string "v", expected struct DraftVersionSummary)"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_NE(roundtrip<DraftVersionSummary>(input).find(expected), std::string::npos)
            << input << " -> " << roundtrip<DraftVersionSummary>(input);

    // In the document the list reads element by element, either form, and one
    // element that does not read refuses the whole document.
    const std::string refused = "invalid args `detail` for command `fls_recompute_warnings`: ";
    ordered d = whole();
    // An empty list reads; the null at the end of this test does not.
    d["draft_versions"] = ordered::array();
    EXPECT_EQ(from_value(d), "ok");
    // The first element is sound and given by position, the second lacks its id. The one refusal
    // is for the whole document and gives only the field, not which element of the list it was in.
    d["draft_versions"] = ordered::parse(R"([["v",2,"",null,"2025-03-01T09:00:00Z",null],{"version_number":1,"label":"L","created_at":"2025-03-01T09:00:00Z"}])");
    EXPECT_EQ(from_value(d), refused + "missing field `id`");
    // These three were checked above as text with only "error: " expected. As an argument they
    // have settled wording, so the whole message is compared.
    const std::pair<const char*, const char*> elements[] = {
        {R"(["v",2,"",null,"2025-03-01T09:00:00Z",null,null])", "invalid length 7, expected fewer elements in array"},
        {R"({"id":"v","version_number":2,"label":"","created_at":"2025-03-01T09:00:00Z","wizard_step":1})",
         "invalid type: integer `1`, expected string or map"},
        {R"({"id":"v","version_number":2,"label":"","created_at":"2025-03-01T09:00:00Z","wizard_step":{}})",
         "invalid value: map, expected map with a single key"},
    };
    for (const auto& [element, message] : elements) {
        d["draft_versions"] = ordered::array({ordered::parse(element)});
        EXPECT_EQ(from_value(d), refused + message) << element;
    }
    d["draft_versions"] = nullptr;
    EXPECT_NE(from_value(d).find(refused + "invalid type: null"), std::string::npos) << from_value(d);
}

// The warnings and suggestions a separation document carries, sent inside the
// command argument: each element by its own rules in either form, a severity
// by its name or as the one key of an object holding null, and one element
// that does not read refusing the whole document.
TEST_F(FlsRecords, TheDocumentsWarningsAndSuggestionsReadElementByElementFromTheArgument) {
    const std::string refused = "invalid args `detail` for command `fls_recompute_warnings`: ";
    // The opening of a warning and, below, of a suggestion, left unclosed like the head of a
    // version summary, so that each case shows only the fields it is about.
    const std::string warning_head = R"({"key":"capacity_name","label":"Testator identity incomplete",)";
    const std::string suggestion_head = R"({"template_id":"t1","template_key":"codicil","title":"Codicil",)";
    // The elements are kept as text and parsed only when put into the document, which keeps an
    // array form and an object form equally easy to write.
    struct Case {
        const char* list;
        std::string elements;  // the list's JSON text
        std::string error;     // empty: reads
    };
    // The severity is matched exactly, so "Critical" and an empty text are both unknown names, and
    // the object form needs null behind its one key, not true. The flag as the text "true" is no
    // boolean. A priority of 9.5e1 is refused as 95.0, although its value is whole, while -1 and
    // the largest 32-bit value are both accepted.
    const std::vector<Case> cases = {
        {"warnings", "[" + warning_head + R"("severity":"critical","description":"d","mitigated":false}])", ""},
        {"warnings", "[" + warning_head + R"("severity":{"error":null},"description":"d","mitigated":true,"notes":"n","source_tool":"x"}])", ""},
        {"warnings", R"([["k","l","info","d",false,null],["k","l","warning","d",true,"n"]])", ""},
        {"warnings", R"([["k","l","info","d",false]])", "invalid length 5, expected struct FlsWarning with 6 elements"},
        {"warnings", R"([["k","l","info","d",false,null,null]])", "invalid length 7, expected fewer elements in array"},
        {"warnings", "[" + warning_head + R"("severity":"Critical","description":"d","mitigated":false}])",
         "unknown variant `Critical`, expected one of `info`, `warning`, `error`, `critical`"},
        {"warnings", "[" + warning_head + R"("severity":"","description":"d","mitigated":false}])",
         "unknown variant ``, expected one of `info`, `warning`, `error`, `critical`"},
        {"warnings", "[" + warning_head + R"("severity":{"error":true},"description":"d","mitigated":false}])",
         "invalid type: boolean `true`, expected unit"},
        {"warnings", "[" + warning_head + R"("severity":"error","description":"d","mitigated":"true"}])",
         "invalid type: string \"true\", expected a boolean"},
        {"warnings", R"([{"key":"k","severity":"error","description":"d"}])", "missing field `label`"},
        {"warnings", R"(["x"])", "invalid type: string \"x\", expected struct FlsWarning"},
        {"suggestions", "[" + suggestion_head + R"("category":"codicil","reason":"r","priority":2147483647,"sort_order":1}])", ""},
        {"suggestions", R"([["t1","codicil","Codicil","codicil","r",-1]])", ""},
        {"suggestions", "[" + suggestion_head + R"("category":"codicil","reason":"r","priority":9.5e1}])",
         "invalid type: floating point `95.0`, expected i32"},
        {"suggestions", "[" + suggestion_head + R"("category":"sonnet","reason":"r","priority":95}])",
         "unknown variant `sonnet`"},
        {"suggestions", "[" + suggestion_head + R"("category":"codicil","priority":95}])", "missing field `reason`"},
    };
    for (const auto& c : cases) {
        ordered d = whole();
        d[c.list] = ordered::parse(c.elements);
        const std::string got = from_value(d);
        if (c.error.empty())
            EXPECT_EQ(got, "ok") << c.elements;
        else
            EXPECT_EQ(got.rfind(refused + c.error, 0), 0u) << c.elements << " -> " << got;
    }

    // What reads is written back whole: every key in its order, the note as
    // null where none was sent, two warnings of one key both kept, keys the
    // record does not know dropped.
    ordered d = whole();
    // The two share a key but differ in severity and in their note, so merging them by key would
    // lose one.
    d["warnings"] = ordered::parse("[" + warning_head + R"("severity":{"error":null},"description":"d","mitigated":true,"source_tool":"x"},)" +
                                   warning_head + R"("severity":"info","description":"e","mitigated":false,"notes":"n"}])");
    // Sent by position here and expected by key below, which shows that the form of arrival is not
    // remembered.
    d["suggestions"] = ordered::parse(R"([["t1","codicil","Codicil","codicil","r",-1]])");
    const ordered back = ordered::parse(roundtrip<tb::family_law::FlsMatterDetail>(d.dump()));
    // The dumped text is compared rather than the values, so the order of the keys counts. The
    // severity sent as an object comes back as its plain name.
    EXPECT_EQ(back["warnings"].dump(),
              R"([{"key":"capacity_name","label":"Testator identity incomplete","severity":"error","description":"d","mitigated":true,"notes":null},)"
              R"({"key":"capacity_name","label":"Testator identity incomplete","severity":"info","description":"e","mitigated":false,"notes":"n"}])");
    EXPECT_EQ(back["suggestions"].dump(),
              R"([{"template_id":"t1","template_key":"codicil","title":"Codicil","category":"codicil","reason":"r","priority":-1}])");
}

TEST_F(FlsRecords, ASnapshotThatDoesNotReadRefusesItsRestoreAndWritesNothing) {
    json d = detail();
    // A recognisable name is saved so that the matter has a stored document that a failed restore
    // could damage.
    d["testator"]["full_name"] = "Kept Name";
    save(d);
    const json v = ok("fls_save_draft_version",
                      {{"matterId", "m1"}, {"label", "one"}, {"detail", d}, {"actorProfileId", nullptr}});
    // An empty object is valid JSON but no document, so it gets past the parser and fails on its
    // fields. The step is spoiled in the same row for the listing further down.
    exec("UPDATE fls_draft_versions SET snapshot_json = '{}', wizard_step = 'Review' WHERE id = ?1",
         v["id"].get<std::string>());
    // The stored text itself is kept, not its parsed form, so that even a rewrite with equal
    // content in another spelling would be noticed.
    const std::string before = text("SELECT data_json FROM fls_matter_meta WHERE matter_id = 'm1'");
    EXPECT_NE(fail("fls_restore_draft_version", {{"versionId", v["id"]}}).find("missing field `schema_version`"),
              std::string::npos);
    // The snapshot has to be read in full before anything is written; a restore that wrote first
    // would show up here.
    EXPECT_EQ(text("SELECT data_json FROM fls_matter_meta WHERE matter_id = 'm1'"), before);
    // A stored step that names no step lists as none.
    EXPECT_NULL_MEMBER(ok("fls_list_draft_versions", {{"matterId", "m1"}})[0], "wizard_step");
    // The version is listed in two places, by its own command and inside the document, and both
    // must be as lenient. The unreadable snapshot does not keep the row out of either.
    EXPECT_NULL_MEMBER(detail()["draft_versions"][0], "wizard_step");
    // A stored time that does not read lists as the time of the reading.
    exec("UPDATE fls_draft_versions SET created_at = 'yesterday' WHERE id = ?1", v["id"].get<std::string>());
    // Ten characters of a date such as 2025-03-01 and the closing zero.
    char today[11];
    // The day is taken before the listing and in UTC, like the listed times. If midnight passes
    // between the two, the listed day is the later one, which is why the check asks for no earlier
    // day instead of the same. Dates in this form sort as text.
    const std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%Y-%m-%d", std::gmtime(&now));
    const std::string listed = detail()["draft_versions"][0]["created_at"];
    EXPECT_GE(listed.substr(0, 10), std::string(today)) << listed;
}

// A version's step or time stored as something other than text (none at
// all, or a blob left by a hand edit) is a step naming none and a time that
// does not read: the document still opens and the versions still list, that
// row with no step or the time of the reading.
TEST_F(FlsRecords, AVersionsStepOrTimeStoredAsNoTextReadsAsNoStepOrTheTimeOfReading) {
    const json v = ok("fls_save_draft_version",
                      {{"matterId", "m1"}, {"label", "one"}, {"detail", detail()}, {"actorProfileId", nullptr}});
    const std::string id = v["id"];
    // The cases below tell a kept step from a lost one, which works only if the saved version had
    // a step to begin with.
    ASSERT_FALSE(v["wizard_step"].is_null());
    char today[11];
    const std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%Y-%m-%d", std::gmtime(&now));
    // The text goes straight into the SET clause, and the two flags say which of the two columns
    // should still read as it was.
    struct Case {
        const char* set;
        bool step_kept;  // else no step
        bool time_kept;  // else the time of the reading
    };
    // Two of the blobs hold the very bytes of a valid step and a valid time. They are still not
    // read, so it is the stored type that decides and not the content.
    const Case cases[] = {
        {"wizard_step = NULL", false, true},
        {"wizard_step = X'FF'", false, true},
        {"wizard_step = CAST('testator' AS BLOB)", false, true},
        {"created_at = X'FF00'", true, false},
        {"created_at = CAST('2025-03-01T09:00:00Z' AS BLOB)", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        // Both columns are set to sound values first, since the case before has spoiled one of
        // them. Without this a later case would be tested on two faults at once.
        exec("UPDATE fls_draft_versions SET wizard_step = ?1, created_at = '2025-03-01T09:00:00+00:00' WHERE id = ?2",
             v["wizard_step"].get<std::string>(), id);
        // The clause is joined into the statement because NULL, blob literals and CAST are SQL and
        // could not be passed as a bound text.
        exec(std::string("UPDATE fls_draft_versions SET ") + c.set + " WHERE id = ?1", id);
        const json listed = ok("fls_list_draft_versions", {{"matterId", "m1"}});
        const json summary = ok("fls_get_detail", {{"matterId", "m1"}})["draft_versions"];
        ASSERT_EQ(listed.size(), 1u);
        ASSERT_EQ(summary.size(), 1u);
        // The row from the version list and the row from the document go through the same checks,
        // so the two readers cannot drift apart unnoticed.
        for (const json& row : {listed[0], summary[0]}) {
            EXPECT_EQ(row["id"], id);
            if (c.step_kept)
                EXPECT_EQ(row["wizard_step"], v["wizard_step"]);
            else
                EXPECT_NULL_MEMBER(row, "wizard_step");
            const std::string at = row["created_at"];
            if (c.time_kept)
                EXPECT_EQ(at, "2025-03-01T09:00:00Z");
            else
                EXPECT_GE(at.substr(0, 10), std::string(today)) << at;
        }
    }
}

// A stored template upserted again keeps the time it was made: the answer is
// the stored row, its made time the one first stored whatever the caller sent.
TEST_F(FlsRecords, AStoredTemplateUpsertedAgainAnswersItsStoredCreationTime) {
    const std::string id = template_id("letter_of_advice");
    // The stored time is set to a known past moment, so it can be told from both the time of the
    // run and the one the caller sends.
    exec("UPDATE fls_templates SET created_at = '2025-01-02T03:04:05Z' WHERE id = ?1", id);
    json t = ok("fls_get_template", {{"templateId", id}});
    t["title"] = "Letter of advice (revised)";
    // Title and creation time are both changed in the argument, and only the title may take
    // effect.
    t["created_at"] = "2026-06-01T12:00:00Z";
    const json back = ok("fls_upsert_template", {{"template", t}});
    EXPECT_EQ(back["title"], "Letter of advice (revised)");
    EXPECT_EQ(back["created_at"], "2025-01-02T03:04:05Z");
    // The table is checked besides the answer, since an answer with the old time over a row
    // holding the new one would pass the line above.
    EXPECT_EQ(text("SELECT created_at FROM fls_templates WHERE id = '" + id + "'"), "2025-01-02T03:04:05Z");

    // One the firm made itself, the same.
    json own = t;
    // With an empty id the upsert makes a new template and answers the id it gave it, which the
    // statements below use. It also needs a key of its own and must not be marked as a system
    // template.
    own["id"] = "";
    own["template_key"] = "firm_letter";
    own["is_system"] = false;
    const json made = ok("fls_upsert_template", {{"template", own}});
    // The stored time is moved after the first save, so again still carries the older answer's
    // time. The second upsert must answer the time in the row, not the one in its argument.
    exec("UPDATE fls_templates SET created_at = '2025-02-03T04:05:06Z' WHERE id = ?1", made["id"].get<std::string>());
    json again = made;
    again["title"] = "Firm letter";
    EXPECT_EQ(ok("fls_upsert_template", {{"template", again}})["created_at"], "2025-02-03T04:05:06Z");
}

// A template row's category, kind and source as stored texts: an exact
// spelling gives its variant, any other text (a capital, a short form, none)
// the column's default, and the row still reads.
TEST_F(FlsRecords, AStoredTemplatesNamesReadExactlyElseAsTheirDefaults) {
    const std::string id = template_id("letter_of_advice");
    // The stored text goes into the column, and key and read say which field of the answer is
    // looked at and what it must hold.
    struct Case {
        const char* column;
        const char* stored;
        const char* key;
        const char* read;
    };
    // The defaults are simple_will for the category, will for the kind and builtin_text for the
    // source. "Letter" shows that case matters: it does not become letter but falls back to will.
    const Case cases[] = {
        {"category", "mirror_will_b", "category", "mirror_will_b"},
        {"category", "Mirror_will_b", "category", "simple_will"},
        {"category", "", "category", "simple_will"},
        {"doc_kind", "checklist", "doc_kind", "checklist"},
        {"doc_kind", "Will", "doc_kind", "will"},
        {"doc_kind", "Letter", "doc_kind", "will"},
        {"source_type", "builtin_docx", "source_type", "builtin_docx"},
        {"source_type", "uploaded", "source_type", "builtin_text"},
        {"source_type", "", "source_type", "builtin_text"},
    };
    for (const auto& c : cases) {
        // The columns are reset before each case. Category and kind start from letter_of_advice
        // and letter, which are not their defaults, so a fallback to the default can be told from
        // a value left standing.
        exec("UPDATE fls_templates SET category = 'letter_of_advice', doc_kind = 'letter', "
             "source_type = 'builtin_text' WHERE id = ?1",
             id);
        // The column's name is joined in from the table above and only the stored text is bound.
        exec(std::string("UPDATE fls_templates SET ") + c.column + " = ?1 WHERE id = ?2", std::string(c.stored), id);
        EXPECT_EQ(ok("fls_get_template", {{"templateId", id}})[c.key], c.read) << c.column << " '" << c.stored << "'";
    }
}

// A template as a caller sends it to the separation tool: where its
// enumerations, integers, lists and texts refuse what they do not take, and
// the keys a caller may not send as null although they may be left out.
TEST_F(FlsRecords, TheTemplateArgumentRefusesWhatItsFieldsDoNotTake) {
    // A template the command itself has answered, so it is complete and valid, and each case
    // departs from it in one respect.
    const json base = ok("fls_get_template", {{"templateId", template_id("letter_of_advice")}});
    // Each change is a function rather than a value, because some cases remove a key or set
    // several.
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* message;  // empty: accepted
    };
    // Enumerations take their name or an object with that name as its one key holding null; a
    // second key, an empty object or another content is refused. Integers must be written as
    // integers, so 1.0 is refused like 1.5. A letterhead override is a text that may itself hold
    // JSON, so an object in its place is not accepted. Keys that are no fields of the record, such
    // as sync_version, are passed over.
    const Case cases[] = {
        {"a category as a one-key object", [](json& t) { t["category"] = {{"codicil", nullptr}}; }, ""},
        {"a category with a capital", [](json& t) { t["category"] = "Codicil"; }, "unknown variant `Codicil`"},
        {"a category object holding 1", [](json& t) { t["category"] = {{"codicil", 1}}; }, "invalid type"},
        {"a category as an empty object", [](json& t) { t["category"] = json::object(); }, "expected map with a single key"},
        {"a category object of two names", [](json& t) { t["category"] = {{"codicil", nullptr}, {"will", nullptr}}; },
         "expected map with a single key"},
        {"no category", [](json& t) { t.erase("category"); }, "missing field `category`"},
        {"a kind as null", [](json& t) { t["doc_kind"] = nullptr; }, "invalid type: null"},
        {"a source as a one-key object", [](json& t) { t["source_type"] = {{"builtin_docx", nullptr}}; }, ""},
        {"a source named loosely", [](json& t) { t["source_type"] = "uploaded"; }, "unknown variant `uploaded`"},
        {"customised as null", [](json& t) { t["is_customised"] = nullptr; }, "invalid type: null, expected a boolean"},
        {"a status as null", [](json& t) { t["customisation_status"] = nullptr; }, "invalid type: null, expected a string"},
        {"the highest version", [](json& t) { t["version_number"] = 2147483647; }, ""},
        {"a sort order of -1", [](json& t) { t["sort_order"] = -1; }, ""},
        {"a version past 32 bits", [](json& t) { t["version_number"] = 2147483648LL; }, "expected i32"},
        {"a usage count of 1.5", [](json& t) { t["usage_count"] = 1.5; }, "invalid type: floating point `1.5`, expected i32"},
        {"a usage count of 1.0", [](json& t) { t["usage_count"] = 1.0; }, "invalid type: floating point `1.0`, expected i32"},
        {"a sort order as text", [](json& t) { t["sort_order"] = "1"; }, "invalid type: string \"1\", expected i32"},
        {"an empty placeholder map", [](json& t) { t["placeholder_map"] = json::object(); }, ""},
        {"a placeholder map as a list", [](json& t) { t["placeholder_map"] = json::array(); }, "invalid type: sequence"},
        {"a placeholder map as null", [](json& t) { t["placeholder_map"] = nullptr; }, "invalid type: null"},
        {"detected placeholders as null", [](json& t) { t["detected_placeholders"] = nullptr; }, "invalid type: null"},
        {"a matter type list", [](json& t) { t["matter_types"] = json::array({"family_law"}); }, ""},
        {"a matter type as a number", [](json& t) { t["matter_types"] = json::array({1}); }, "invalid type: integer `1`, expected a string"},
        {"a letterhead override as an object", [](json& t) { t["letterhead_override_json"] = json::object(); },
         "invalid type: map, expected a string"},
        {"a time without its offset", [](json& t) { t["created_at"] = "2025-03-01T09:00:00"; }, "invalid"},
        {"row keys besides the fields", [](json& t) { t["sync_version"] = 3; t["deleted_at"] = "x"; t["remote_id"] = {{"a", 1}}; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on a fresh copy, so a change that was refused, or one that was accepted,
        // does not carry over into the next.
        json t = base;
        c.change(t);
        auto answer = call("fls_upsert_template", {{"template", t}});
        if (std::string(c.message).empty()) {
            ASSERT_TRUE(answer.ok) << answer.error_text();
            const json back = json::parse(answer.json);
            // An accepted template is answered with its twenty-four fields and without the extra
            // row keys, whatever was sent beside them.
            EXPECT_EQ(back.size(), 24u);
            EXPECT_FALSE(back.contains("sync_version"));
            continue;
        }
        ASSERT_FALSE(answer.ok);
        // The opening words are checked apart from the reason, so the argument and command must be
        // named right even where only a fragment of the reason is given.
        EXPECT_EQ(answer.error_text().rfind("invalid args `template` for command `fls_upsert_template`: ", 0), 0u)
            << answer.error_text();
        EXPECT_NE(answer.error_text().find(c.message), std::string::npos) << answer.error_text();
    }
    // Both forms of a name are answered as its spelling; the letterhead stays text.
    json t = base;
    t["category"] = {{"codicil", nullptr}};
    t["letterhead_override_json"] = "{}";
    const json back = ok("fls_upsert_template", {{"template", t}});
    EXPECT_EQ(back["category"], "codicil");
    EXPECT_EQ(back["letterhead_override_json"], "{}");

    // Only the eighteen required keys: the record itself (the upsert answers the
    // stored row, which the command stamps) fills the three defaults and the three
    // optional texts, and keeps a time given with an offset in UTC.
    json bare = base;
    // Six of the twenty-four fields may be left out, which leaves the eighteen that are required.
    // The first three get a default and the three after them read as none.
    for (auto k : {"doc_kind", "is_customised", "customisation_status", "file_path", "file_hash", "parent_template_id"})
        bare.erase(k);
    bare["created_at"] = "2025-03-01T10:00:00+01:00";
    const std::string filled_text = roundtrip<tb::family_law::FlsTemplate>(bare.dump());
    const json filled = json::parse(filled_text);
    EXPECT_EQ(filled.size(), 24u);
    // The text is parsed a second time with the order kept, since filled is for looking up values
    // and says nothing about the order in which they were written.
    const ordered filled_in_order = ordered::parse(filled_text);
    std::vector<std::string> keys;
    for (const auto& [k, v] : filled_in_order.items()) keys.push_back(k);
    // The declared order is also the order of the positional form, so a change to this list
    // changes what an array sent by a caller means.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "template_key", "category", "doc_kind", "title", "source_type",
                                              "body_template", "file_path", "file_hash", "placeholder_map",
                                              "detected_placeholders", "matter_types", "letterhead_override_json",
                                              "is_system", "is_active", "version_number", "parent_template_id",
                                              "sort_order", "usage_count", "is_favourite", "is_customised",
                                              "customisation_status", "created_at", "updated_at"}));
    // The status is free text, kept as given.
    bare["customisation_status"] = "firm_review";
    EXPECT_EQ(json::parse(roundtrip<tb::family_law::FlsTemplate>(bare.dump()))["customisation_status"], "firm_review");
    EXPECT_EQ(filled["doc_kind"], "will");
    EXPECT_EQ(filled["is_customised"], false);
    EXPECT_EQ(filled["customisation_status"], "default");
    for (auto k : {"file_path", "file_hash", "parent_template_id"}) EXPECT_NULL_MEMBER(filled, k) << k;
    EXPECT_EQ(filled["created_at"], "2025-03-01T09:00:00Z");
    // The flag filled with false when absent is refused when sent as null, so leaving it out and
    // sending nothing in it are two different things. The function in the argument is called on
    // the spot to alter a copy of base.
    EXPECT_NE(fail("fls_upsert_template", {{"template", [&] { json n = base; n["is_customised"] = nullptr; return n; }()}})
                  .find("invalid type: null, expected a boolean"),
              std::string::npos);

    // By position: all twenty-four values, never fewer (not even three, though the
    // fourth has a default) and never more.
    const ordered written = ordered::parse(call("fls_get_template", {{"templateId", template_id("letter_of_advice")}}).json);
    // The stored template is sent back as an array and must be accepted; the unchanged title shows
    // that the values landed in their own fields.
    EXPECT_EQ(ok("fls_upsert_template", {{"template", json::parse(as_array(written, 24).dump())}})["title"], base["title"]);
    for (std::size_t n : {23u, 3u})
        EXPECT_NE(fail("fls_upsert_template", {{"template", json::parse(as_array(written, n).dump())}})
                      .find("invalid length " + std::to_string(n) + ", expected struct FlsTemplate with 24 elements"),
                  std::string::npos);
    // One value too many has only to be refused; its wording is left open here.
    EXPECT_NE(fail("fls_upsert_template", {{"template", json::parse(as_array(written, 25).dump())}}), "");
}

}  // namespace
}  // namespace tbtest
