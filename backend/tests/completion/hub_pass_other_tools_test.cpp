// The hub autofill pass over the estate, the court bundle, the billing
// arrangement and the diary: what each tool's row fills from the hub, what it
// leaves alone, and that a second pass on an unchanged matter does nothing.
#include <functional>

#include "completion/completion_fixture.hpp"

namespace tbtest {
namespace {

// Each helper works on the stored rows directly, so the test can compare what a pass reports with
// what it actually wrote.
class HubPassOtherTools : public CompletionFixture {
protected:
    void enable(const std::string& tool_id) {
        // The id is quoted inside the JSON path because ids such as court-bundle contain a hyphen.
        // json('true') stores a real boolean, where a plain 'true' would store a string.
        exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"" + tool_id +
             "\"', json('true')) WHERE id = 'default'");
    }
    json stored(const std::string& table, const std::string& id) {
        return json::parse(text("SELECT data_json FROM " + table + " WHERE matter_id = '" + id + "'"));
    }
    // The report is const, so the lookup cannot add a missing key; tools_updated has to be present
    // in it.
    static bool lists(const json& r, const std::string& tool_id) {
        const json& t = r["tools_updated"];
        return std::find(t.begin(), t.end(), tool_id) != t.end();
    }
};

TEST_F(HubPassOtherTools, EachToolsRowFillsWhatTheHubKnowsOnce) {
    struct Case {
        std::string name;
        std::string matter_type;
        std::string tool_id;
        json case_profile;
        bool first_pass_updates;  // whether the tool is listed by the first pass
        // May stay empty, and the loop tests for that before calling it. check has no such guard,
        // so every case must supply one.
        std::function<void(const std::string&)> before = nullptr;
        std::function<void(const std::string&)> check;
    };
    auto property_assets = [&](const std::string& id) {
        json out = json::array();
        // The parsed row is kept in a named local because the loop below iterates over a reference
        // into it; looping over a temporary's member would leave that reference dangling.
        const json estate = stored("it_matter_data", id);
        for (const auto& a : estate["assets"])
            if (a["asset_type"] == "property") out.push_back(a);
        return out;
    };
    auto fixed_fee = [&](const std::string& id) {
        // The amount is compared as text, so the expected strings are whole cents with no decimal
        // part.
        return text("SELECT fixed_fee_cents FROM trb_matter_billing WHERE matter_id = '" + id + "'");
    };
    const std::vector<Case> cases = {
        {"estate gains the property", "probate_administration", "inheritance-tax",
         {{"purchase_price", 450000}, {"folios", json::array()}}, true, nullptr,
         [&](const std::string& id) {
             // A failed ASSERT inside this lambda leaves only the lambda, and the loop still goes
             // on to the second pass.
             json assets = property_assets(id);
             ASSERT_EQ(assets.size(), 1u) << assets.dump();
             EXPECT_EQ(assets[0]["value"], 450000.0);
             EXPECT_EQ(assets[0]["jurisdiction"], "Ireland");
             // Opening the estate again adds no second asset.
             ok("it_get_detail", {{"matterId", id}});
             EXPECT_EQ(property_assets(id).size(), 1u);
         }},
        {"family-law bundle takes its court", "family_law", "court-bundle", {{"folios", json::array()}}, true,
         nullptr, [&](const std::string& id) { EXPECT_EQ(stored("cb_matter_data", id)["meta"]["court_name"], "Circuit Court"); }},
        {"estimate in cents, rounded at the third decimal", "litigation_general", "time-billing",
         {{"fee_estimate_eur", 1234.567}, {"folios", json::array()}}, true, nullptr,
         [&](const std::string& id) { EXPECT_EQ(fixed_fee(id), "123457"); }},
        {"half a cent rounds up", "litigation_general", "time-billing",
         {{"fee_estimate_eur", 0.125}, {"folios", json::array()}}, true, nullptr,
         [&](const std::string& id) { EXPECT_EQ(fixed_fee(id), "13"); }},
        {"diary address differing only in case", "residential_purchase", "deadline-diary",
         {{"property_address", "12 Main St"}, {"folios", json::array()}}, false,
         [&](const std::string& id) {
             // Saves the lower-case spelling before the first pass. The pass must then treat it as
             // equal to the profile's "12 Main St": the diary is not listed as updated and the
             // saved spelling stays.
             json d = ok("dd_get_detail", {{"matterId", id}});
             d["property"]["address"] = "12 main st";
             ok("dd_save_detail", {{"detail", d}});
         },
         [&](const std::string& id) {
             EXPECT_EQ(ok("dd_get_detail", {{"matterId", id}})["property"]["address"], "12 main st");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tool_id != "deadline-diary") enable(c.tool_id);
        const std::string id = matter({{"matter_type", c.matter_type}, {"primary_tool_id", c.tool_id},
                                       {"tool_ids", {c.tool_id}}});
        update(id, {{"case_profile", c.case_profile}});
        // Runs after the profile is stored but ahead of the first pass, so the pass meets the
        // hand-edited row.
        if (c.before) c.before(id);
        json first = ok("matter_apply_hub_autofill", {{"matterId", id}});
        EXPECT_EQ(lists(first, c.tool_id), c.first_pass_updates) << first.dump();
        c.check(id);
        // Comes after check, so in the estate case it also shows that reopening the estate left
        // nothing new to fill.
        json again = ok("matter_apply_hub_autofill", {{"matterId", id}});
        EXPECT_EQ(again["tools_updated"], json::array()) << again.dump();
        EXPECT_EQ(again["fields_touched"], 0);
    }
}

}  // namespace
}  // namespace tbtest
