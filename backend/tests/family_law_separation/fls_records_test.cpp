// The separation document and its version summaries as the separation tool
// reads and writes them: from stored text and from a command argument, under
// the separation tool's own record names, and a stored snapshot that does not
// read refusing its restore with nothing written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "family_law_separation/fls_fixture.hpp"
#include "modules/family_law_separation/records/templates.hpp"
#include "records/drafting/draft_records.hpp"
#include "support/record_values.hpp"

namespace tbtest {
namespace {

using ordered = nlohmann::ordered_json;

class FlsRecords : public FlsFixture {
protected:
    ordered whole() { return ordered::parse(call("fls_get_detail", {{"matterId", "m1"}}).json); }
    static ordered as_array(const ordered& d, std::size_t n) { return values_in_order(d, n); }
    // What the text reads back as written, or the reader's message.
    template <class T>
    static std::string roundtrip(const std::string& text) {
        auto r = tb::json::from_text<T>(text);
        return r.ok() ? tb::json::to_text(r.value()) : "error: " + r.error().message();
    }
    std::string from_value(const ordered& d) {
        auto a = call("fls_recompute_warnings", {{"detail", json::parse(d.dump())}});
        return a.ok ? std::string("ok") : a.error_text();
    }
};

TEST_F(FlsRecords, TheDocumentNamesItselfAndKeepsItsOptionalTexts) {
    const ordered d = whole();
    ordered partial = d;
    for (auto k : {"matter_id", "wizard_state"}) partial.erase(k);
    ordered late = d;
    late.erase("updated_at");
    const std::string refused = "invalid args `detail` for command `fls_recompute_warnings`: ";
    const std::vector<std::pair<ordered, std::string>> values = {
        {as_array(d, 26), "ok"},
        {as_array(d, 25), refused + "invalid length 25, expected struct FlsMatterDetail with 26 elements"},
        {as_array(d, 27), refused + "invalid length 27, expected fewer elements in array"},
        {ordered("x"), refused + "invalid type: string \"x\", expected struct FlsMatterDetail"},
        {partial, refused + "missing field `matter_id`"},
        {late, refused + "missing field `updated_at`"},
    };
    for (const auto& [value, expected] : values) EXPECT_EQ(from_value(value), expected) << value.dump().substr(0, 80);

    ordered typed = d;
    typed["planning_notes"] = "";
    typed["created_at"] = "2025-03-01T10:00:00+01:00";
    typed.erase("cat_estimate");
    typed["deleted_at"] = "2025-01-01T00:00:00Z";
    const ordered back = ordered::parse(roundtrip<tb::family_law::FlsMatterDetail>(typed.dump()));
    EXPECT_EQ(back["planning_notes"], "");
    EXPECT_EQ(back["created_at"], "2025-03-01T09:00:00Z");
    EXPECT_TRUE(back["cat_estimate"].is_null());
    EXPECT_FALSE(back.contains("deleted_at"));
    EXPECT_EQ(back.size(), 26u);
    EXPECT_NE(roundtrip<tb::family_law::FlsMatterDetail>(as_array(d, 25).dump())
                  .find(": invalid length 25, expected struct FlsMatterDetail with 26 elements at line 1"),
              std::string::npos);
}

TEST_F(FlsRecords, AVersionSummaryReadsItsTimesAndStepsByTheirOwnRules) {
    using tb::drafting::DraftVersionSummary;
    const std::string head = R"({"id":"v","version_number":1,"label":"L",)";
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
    };
    for (const auto& [input, expected] : cases)
        EXPECT_NE(roundtrip<DraftVersionSummary>(input).find(expected), std::string::npos)
            << input << " -> " << roundtrip<DraftVersionSummary>(input);
}

TEST_F(FlsRecords, ASnapshotThatDoesNotReadRefusesItsRestoreAndWritesNothing) {
    json d = detail();
    d["testator"]["full_name"] = "Kept Name";
    save(d);
    const json v = ok("fls_save_draft_version",
                      {{"matterId", "m1"}, {"label", "one"}, {"detail", d}, {"actorProfileId", nullptr}});
    exec("UPDATE fls_draft_versions SET snapshot_json = '{}', wizard_step = 'Review' WHERE id = ?1",
         v["id"].get<std::string>());
    const std::string before = text("SELECT data_json FROM fls_matter_meta WHERE matter_id = 'm1'");
    EXPECT_NE(fail("fls_restore_draft_version", {{"versionId", v["id"]}}).find("missing field `schema_version`"),
              std::string::npos);
    EXPECT_EQ(text("SELECT data_json FROM fls_matter_meta WHERE matter_id = 'm1'"), before);
    // A stored step that names no step lists as none.
    EXPECT_TRUE(ok("fls_list_draft_versions", {{"matterId", "m1"}})[0]["wizard_step"].is_null());
    EXPECT_TRUE(detail()["draft_versions"][0]["wizard_step"].is_null());
}

}  // namespace
}  // namespace tbtest
