// The farm tool's documents: suggestions, merge fields, previews and
// generations (text and firm Word templates), the archive and audit log
// seen by the signed-in profile, the forestry licence checklist, the risk
// workbook, the typed exports and the bundle.
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <utility>

#include "agricultural_farm/aft_fixture.hpp"
#include "db/clock.hpp"
#include "modules/agricultural_farm/db/documents_store.hpp"
#include "modules/agricultural_farm/docgen/documents.hpp"
#include "records/matter/matter.hpp"
#include "services/branding_files.hpp"
#include "services/defect_register/placeholders.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/zip_io.hpp"
#include "support/docx_files.hpp"
#include "support/pdf_text.hpp"
#include "support/scoped_env.hpp"
#include "support/xlsx_cells.hpp"
#include "support/zip_files.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Runs each test with a fixed document day, an export folder of its own, a named firm and the
// master profile signed in. Exports are filed among the matter's documents and the time-billing
// tool is on, so a single generation leaves files, filing rows and a time entry that the tests can
// count.
class AftDocuments : public AftFixture {
protected:
    void SetUp() override {
        // The base fixture comes first: the settings update and the session below need the
        // database and the state it sets up.
        AftFixture::SetUp();
        out_ = outside_.path() / "out";
        // json('true') stores a JSON boolean, where a bare 'true' would be stored as a string. The
        // tool's key holds a hyphen, so the path puts it in double quotes.
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" + out_.string() +
             "', '$.firm.firm_name', 'Ó Briain & Co', '$.case_hub.auto_archive_exports', json('true'), "
             "'$.tools.enabled.\"time-billing\"', json('true')) WHERE id = 'default'");
        state_->set_session(tb::Session{"profile-master", true});
    }
    // The matter's folder as the exports name it: the matter's id, an underscore, then its title
    // with each space turned into an underscore. It has to agree with the title the fixture gives
    // the matter.
    fs::path folder() const { return out_ / (matter_id_ + "_Sale_of_lands_at_Kilbride"); }
    // Looks the id up by key at each call, so a test can name a built-in template without knowing
    // the id its row was given.
    std::string template_id(const std::string& key) {
        return text("SELECT id FROM aft_templates WHERE template_key = '" + key + "'");
    }
    // Generates for the fixture's matter as the master profile. Without a draft the input carries
    // a JSON null, and the template's own body is merged; a string replaces that body for this one
    // document.
    json generate(const std::string& key, const json& draft = nullptr) {
        return ok("aft_generate_document", {{"input",
                                             {{"matter_id", matter_id_},
                                              {"template_id", template_id(key)},
                                              {"draft_html", draft},
                                              {"defect_id", nullptr},
                                              {"actor_profile_id", "profile-master"}}}});
    }

    // Holds the day for the whole life of the test, which is why the expected texts say "05 March
    // 2026" and the file names end in 20260305. A test may set another day over it in an inner
    // scope.
    tb::docgen::ScopedDocumentDay today_{year{2026} / March / 5};
    fs::path out_;
};

// Checks the suggested templates and their priorities against the state of a matter's defects. The
// pairs are compared as a list, so the order, highest priority first, counts as much as the
// contents.
TEST_F(AftDocuments, SuggestionsFollowTheOpenDefects) {
    using S = std::vector<std::pair<std::string, int>>;
    struct Case {
        std::vector<std::pair<const char*, const char*>> defects;  // status, risk
        S expected;
    };
    // The first two cases both have an open high defect and share the report (95) and the
    // requisitions (90). The open critical one goes with three more: the partner's note (100), the
    // client's advice (92) and the indemnity memo (80). Closed defects alone give the summary
    // (70), whatever their risk, and a matter with no defects gives nothing.
    const Case cases[] = {
        {{{"open", "critical"}, {"investigating", "low"}, {"open", "high"}},
         {{"partner_review_note", 100},
          {"investigation_report", 95},
          {"risk_advice_client", 92},
          {"targeted_requisitions", 90},
          {"title_indemnity_memo", 80}}},
        {{{"open", "high"}, {"escalated", "medium"}}, {{"investigation_report", 95}, {"targeted_requisitions", 90}}},
        {{{"resolved", "critical"}, {"waived", "high"}}, {{"investigation_summary", 70}}},
        {{}, {}},
    };
    int n = 0;
    std::string all_rules;  // the matter on which every rule fires
    for (const auto& c : cases) {
        ++n;
        // A fresh matter for each case, so the defects of one cannot reach the suggestions of the
        // next, and the keys d1, d2 and so on can be used again.
        const std::string m = new_matter("Case " + std::to_string(n), "S-" + std::to_string(n));
        if (n == 1) all_rules = m;
        int k = 0;
        for (const auto& [status, risk] : c.defects) save_defect(defect(m, "d" + std::to_string(++k), status, risk));
        const json d = detail(m);
        S got;
        for (const auto& s : d["suggestions"]) got.emplace_back(s["template_key"], s["priority"]);
        EXPECT_EQ(got, c.expected) << "case " << n;
        if (n == 3) {
            // The reason is checked on the third case, where each defect is resolved or waived and
            // a single suggestion stands.
            EXPECT_EQ(detail(m)["suggestions"][0]["reason"], "All defects resolved — internal summary");
        }
    }
    // A template made inactive is no longer offered; the other rules stand.
    exec("UPDATE aft_templates SET is_active = 0 WHERE template_key = 'partner_review_note'");
    // The first case's matter is read again: of its five suggestions the one at 100 is gone, and
    // the remaining four keep their priorities and order.
    const json d = detail(all_rules);
    S got;
    for (const auto& s : d["suggestions"]) got.emplace_back(s["template_key"], s["priority"]);
    EXPECT_EQ(got, (S{{"investigation_report", 95},
                      {"risk_advice_client", 92},
                      {"targeted_requisitions", 90},
                      {"title_indemnity_memo", 80}}));
    // Templates that cannot be listed (one title stored as bytes) suggest
    // nothing at all, and the rest of the detail still reads.
    exec("UPDATE aft_templates SET title = CAST(x'ff00' AS BLOB) WHERE template_key = 'targeted_requisitions'");
    const json unlisted = detail(all_rules);
    EXPECT_EQ(unlisted["suggestions"], json::array());
    // The three defects saved for the first case are still listed, so the unreadable title empties
    // the suggestions without failing the command.
    EXPECT_EQ(unlisted["defects"].size(), 3u);
}

// Follows the merge fields from the catalogue the pickers show, through the mapper that turns a
// token into a field key, to a preview that prints the values. The catalogue is asked for without
// a matter, so each of its values is empty.
TEST_F(AftDocuments, TheMergeFieldsOfAMatter) {
    json fields = ok("aft_list_available_fields");
    ASSERT_EQ(fields.size(), 15u);
    EXPECT_EQ(fields[0], json({{"key", "firm_name"}, {"label", "Firm name"}, {"value", ""}, {"source", "Settings"},
                               {"group", "Firm"}}));
    EXPECT_EQ(fields[14]["key"], "entitlements_summary");
    EXPECT_EQ(fields[14]["group"], "Entitlements");
    for (const auto& f : fields) EXPECT_EQ(f["value"], "");
    // Every entry, in the pickers' order, each with its five keys in order.
    const std::array<std::array<const char*, 4>, 15> catalogue = {{
        {"firm_name", "Firm name", "Settings", "Firm"},
        {"matter_reference", "Matter reference", "Case Hub", "Matter"},
        {"client_name", "Client name", "Case Hub", "Matter"},
        {"property_address", "Property address", "Case Hub", "Matter"},
        {"date", "Date", "System", "General"},
        {"investigation_status", "Investigation status", "Aft", "Investigation"},
        {"defects_list", "Defects list", "Aft", "Investigation"},
        {"defect_title", "Primary defect title", "Aft", "Investigation"},
        {"resolution_text", "Resolution text", "Aft", "Resolution"},
        {"requisitions_text", "Requisitions text", "Aft", "Resolution"},
        {"recommended_actions", "Recommended actions", "Aft", "Investigation"},
        {"open_defect_count", "Open defect count", "Aft", "Investigation"},
        {"critical_defect_count", "Critical defect count", "Aft", "Investigation"},
        {"risk_level", "Risk level", "Aft", "Investigation"},
        {"entitlements_summary", "Entitlements summary", "Aft", "Entitlements"},
    }};
    // An ordered JSON value keeps its keys as they were inserted, and the comparison below is
    // between texts. It therefore fails when an entry moves or when the five keys of an entry
    // change places, which a comparison of parsed objects need not notice.
    nlohmann::ordered_json want = nlohmann::ordered_json::array();
    for (const auto& [key, label, source, group] : catalogue)
        want.push_back({{"key", key}, {"label", label}, {"value", ""}, {"source", source}, {"group", group}});
    EXPECT_EQ(call("aft_list_available_fields").json, want.dump());

    // The mapper: spaces and case are folded, nothing is trimmed.
    using tb::defect_register::placeholder_field;
    EXPECT_EQ(placeholder_field("Client Name"), "client_name");
    EXPECT_EQ(placeholder_field("TODAY"), "date");
    EXPECT_EQ(placeholder_field(" date"), std::nullopt);
    EXPECT_EQ(placeholder_field("entitlements_summary"), std::nullopt);
    EXPECT_EQ(placeholder_field("RIS\u212A LEVEL"), "risk_level");  // the Kelvin sign lowers to "k"
    EXPECT_EQ(placeholder_field("\u0130NVESTIGATION_STATUS"), std::nullopt);  // "İ" lowers to "i" and a dot
    // Every synonym, and fields that have none: a template naming those
    // resolves through its own normalised name alone.
    const std::pair<const char*, std::optional<std::string>> synonyms[] = {
        {"date", "date"}, {"Today", "date"}, {"firm", "firm_name"}, {"Firm Name", "firm_name"},
        {"client", "client_name"}, {"client_name", "client_name"}, {"Address", "property_address"},
        {"property", "property_address"}, {"Property Address", "property_address"},
        {"reference", "matter_reference"}, {"Matter Ref", "matter_reference"},
        {"matter_reference", "matter_reference"}, {"defects", "defects_list"}, {"Defects List", "defects_list"},
        {"defect_title", "defect_title"}, {"resolution", "resolution_text"}, {"resolution_text", "resolution_text"},
        {"Requisitions", "requisitions_text"}, {"requisitions_text", "requisitions_text"},
        {"Risk Level", "risk_level"}, {"open_defect_count", "open_defect_count"},
        {"critical defect count", "critical_defect_count"}, {"recommended_actions", "recommended_actions"},
        {"investigation_status", "investigation_status"}, {"Investigation Summary", "investigation_summary"},
        {"matter_title", std::nullopt}, {"address_line1", std::nullopt}, {"letterhead_footer", std::nullopt},
        {"defect", std::nullopt}, {"date ", std::nullopt}, {"client-name", std::nullopt},
    };
    // The token is printed on failure, since the table mixes names that resolve with names that do
    // not. A trailing space or a hyphen is enough to miss: "date " and "client-name" find no
    // field, while "critical defect count" does.
    for (const auto& [token, key] : synonyms) EXPECT_EQ(placeholder_field(token), key) << token;

    // The entitlements summary, by default and with forestry but no licence.
    tb::farm::EntitlementsInfo e;
    // With nothing recorded the three counting lines are still printed, with zeros; the lines for
    // the nitrates zone and the forestry are left out.
    EXPECT_EQ(tb::farm::entitlements_summary(e),
              "Declared area: 0.00 ha\nLPIS parcels: 0 (0.00 ha total)\nBISS entitlements: 0 (0.00 ha claimed)");
    e.forestry_present = true;
    e.total_hectares_declared = 41.255;
    // The parcels add up to 20.5 + 20.75 = 41.25 ha, a different figure from the declared area, so
    // the expected text shows which number each line takes.
    e.lpis_parcels = {{"P-1", 20.5, std::nullopt}, {"P-2", 20.75, std::nullopt}};
    e.nitrates_zone = "B";
    EXPECT_EQ(tb::farm::entitlements_summary(e),
              "Declared area: 41.26 ha\nLPIS parcels: 2 (41.25 ha total)\nBISS entitlements: 0 (0.00 ha claimed)\n"
              "Nitrates zone: B\nForestry present — licence ref: not recorded");
    e.forestry_present = false;
    e.forestry_licence_ref = "FL-9";
    // A licence reference is printed only under a holding with forestry: with the flag cleared,
    // the stored reference "FL-9" must not appear.
    EXPECT_EQ(tb::farm::entitlements_summary(e).find("FL-9"), std::string::npos);

    // A preview merges the matter's values into the draft.
    save_defect(defect(matter_id_, "boundary", "open", "critical"));
    exec("UPDATE matters SET client_name = 'Nóra Ní Bhriain' WHERE id = '" + matter_id_ + "'");
    // The draft names one field of each sort: the client's, the day's, a count, a list, a text of
    // several lines, and one unknown name. The unknown one prints as nothing after the last bar
    // and is reported as unresolved.
    json p = ok("aft_preview_document",
                {{"matterId", matter_id_},
                 {"templateId", template_id("risk_advice_client")},
                 {"draftHtml", "{{client_name}} | {{date}} | {{open_defect_count}} | {{recommended_actions}} | "
                               "{{entitlements_summary}} | {{nothing_here}}"}});
    EXPECT_EQ(p["merged_text"],
              "Nóra Ní Bhriain | 05 March 2026 | 1 | \tResolve: Defect boundary (open) | Declared area: 0.00 ha\nLPIS "
              "parcels: 0 (0.00 ha total)\nBISS entitlements: 0 (0.00 ha claimed) | ");
    EXPECT_EQ(p["unresolved_placeholders"].front(), "{{nothing_here}}");
    // The merged text holds the firm's "&" as typed; the page has to escape it as "&amp;".
    EXPECT_NE(p["html"].get<std::string>().find("Ó Briain &amp; Co"), std::string::npos);
    // The page prints the merged text as typed: a line in bold marks keeps them.
    const json heading = ok("aft_preview_document", {{"matterId", matter_id_},
                                                     {"templateId", template_id("risk_advice_client")},
                                                     {"draftHtml", "**Risk advice**<br>{{client_name}}"}});
    // The draft's <br> becomes a line break in the page's text, while the asterisks come through
    // unchanged.
    EXPECT_NE(heading["html"].get<std::string>().find("<div>**Risk advice**\nNóra Ní Bhriain</div>"),
              std::string::npos)
        << heading["html"];
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_generated_documents"), 0) << "a preview stores nothing";
}

// A preview names each placeholder that found neither a value nor a
// fallback once, as first met; the same body generated leaves them empty.
TEST_F(AftDocuments, APreviewNamesEachUnresolvedPlaceholderOnceAndTheDocumentLeavesItEmpty) {
    const std::string id = template_id("risk_advice_client");
    // Maps {{given}} to a field that has no value and gives it the fallback "Sir". A placeholder
    // filled by its fallback counts as resolved, so it must be absent from the unresolved list
    // below.
    ok("aft_save_placeholder_map",
       {{"templateId", id},
        {"map", {{"{{given}}", {{"field_key", "nothing_known"}, {"fallback", "Sir"}, {"format", "plain"}}}}}});
    const std::string body = "{{later}} for {{given}}, {{first}} {{later}}; {{open_defect_count}}";
    const json p = ok("aft_preview_document", {{"matterId", matter_id_}, {"templateId", id}, {"draftHtml", body}});
    // {{later}} and {{first}} each leave an empty string and the spaces around them stay: " for
    // Sir," is followed by the two spaces that stood on either side of {{first}}, and then "; 0".
    EXPECT_EQ(p["merged_text"], " for Sir,  ; 0");
    // {{later}} stands in the body twice and is named once, ahead of {{first}} because it is met
    // first.
    EXPECT_EQ(p["unresolved_placeholders"], json({"{{later}}", "{{first}}"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_generated_documents"), 0) << "a preview stores nothing";
    // Generated only after the count above, which would otherwise see this document's row.
    EXPECT_EQ(generate("risk_advice_client", body)["merged_text"], p["merged_text"]);
    // Without a draft the template's own body is merged; the page is headed
    // by the firm and closed by the farm tool's own disclaimer.
    exec("UPDATE aft_settings SET disclaimer_text = 'Farm words checked by a solicitor.'");
    const json own = ok("aft_preview_document", {{"matterId", matter_id_}, {"templateId", id}, {"draftHtml", nullptr}});
    // rfind with position 0 matches at the start of the text or not at all. The matter has a
    // reference but no client, hence "Dear ," followed by "Re: KB-0001".
    EXPECT_EQ(own["merged_text"].get<std::string>().rfind("Dear ,\n\nRe: KB-0001 — \n\nWe write to advise you", 0), 0u);
    EXPECT_EQ(own["unresolved_placeholders"],
              json({"{{client_name}}", "{{property_address}}", "{{defects_list}}", "{{recommended_actions}}"}));
    const std::string page = own["html"];
    const auto header = page.find("<div class=\"header\">Ó Briain &amp; Co</div>");
    const auto merged = page.find("<div>Dear ,");
    const auto footer = page.find("<div class=\"footer\">Farm words checked by a solicitor.</div>");
    // The three positions must rise: header, merged body, footer. A missing header or body gives
    // npos, the largest value, and fails one of the comparisons; a missing footer would pass them,
    // so it is tested by itself.
    EXPECT_TRUE(header < merged && merged < footer && footer != std::string::npos) << page;
    EXPECT_EQ(fail("aft_preview_document", {{"matterId", matter_id_}, {"templateId", "gone"}, {"draftHtml", nullptr}}),
              "Not found: Template not found");
    // A disclaimer that cannot be read refuses the preview in the settings'
    // own words, rather than showing a page that closes without it.
    exec("UPDATE aft_settings SET disclaimer_text = X'41'");
    // The settings command's own refusal is taken as the expected text, so the preview below must
    // pass on the same message word for word.
    const std::string unreadable = fail("aft_get_settings");
    EXPECT_NE(unreadable.find("disclaimer_text"), std::string::npos) << unreadable;
    // The draft is given here, so the refusal comes from the disclaimer and not from the
    // template's body.
    EXPECT_EQ(fail("aft_preview_document", {{"matterId", matter_id_}, {"templateId", id}, {"draftHtml", body}}),
              unreadable);
}

// The property address: the matter's own unless it is empty, else the first
// non-empty one the searches, the requisitions or the contract (its "data"
// member when it has one) hold; a record of the wrong shape is passed over.
// A matter with a client, an address and an open defect fills every
// placeholder of every built-in body; only the resolutions' text is blank,
// as a preview is given none.
TEST_F(AftDocuments, EveryBuiltInBodyIsFilledWhole) {
    // The boundary defect is open, which gives the defect fields something to print; together with
    // the client's name and the address set below, the built-in bodies find their sources.
    save_defect(defect(matter_id_, "boundary", "open", "high"));
    tb::matter::CaseProfile profile;
    profile.property_address = "Ardvane Farm, Tullamore";
    exec("UPDATE matters SET client_name = 'Nóra Ní Bhriain', case_profile_json = ?1 WHERE id = ?2",
         tb::json::to_text(profile), matter_id_);
    const json list = ok("aft_list_templates", {{"profileId", nullptr}});
    // The count is asserted before the loop: with an empty list the loop would check nothing and
    // the test would still pass.
    ASSERT_EQ(list.size(), 7u);
    for (const auto& t : list) {
        // The stored body goes in as the draft, so each template is merged exactly as it was
        // shipped.
        const std::string body = t["body_template"].get<std::string>();
        const json p = ok("aft_preview_document",
                          {{"matterId", matter_id_}, {"templateId", t["id"]}, {"draftHtml", body}});
        for (const auto& u : p["unresolved_placeholders"])
            EXPECT_TRUE(u == "{{requisitions_text}}" || u == "{{resolution_text}}") << t["template_key"] << ": " << u;
    }
}

// The fields the farm's templates are filled from: the firm's, the day, the
// status and the defect and entitlement fields always; the matter's own only
// when the matter reads (its address only when its case profile has one,
// even empty), and the first open defect's only when one is open.
TEST_F(AftDocuments, TheRenderContextHoldsAFieldOnlyWhenItHasASource) {
    using tb::farm::FarmTrans;
    // Sets the three members these cases depend on, title, status and risk level; the others keep
    // their defaults.
    auto farm_defect = [](const char* title, tb::defect_register::DefectStatus status,
                          tb::defect_register::DefectRiskLevel risk) {
        FarmTrans d;
        d.title = title;
        d.status = status;
        d.risk_level = risk;
        return d;
    };
    using S = tb::defect_register::DefectStatus;
    using R = tb::defect_register::DefectRiskLevel;
    // One of the closed defects is critical, yet the critical count expected in each case is 0: a
    // resolved or waived defect does not count, whatever its risk.
    const std::vector<FarmTrans> closed = {farm_defect("Wayleave", S::resolved, R::critical),
                                           farm_defect("Septic tank", S::waived, R::high)};
    std::vector<FarmTrans> one_open = closed;
    one_open.push_back(farm_defect("Boundary", S::open, R::low));
    const std::string blank_address = new_matter("Blank address", "BA-1");
    tb::matter::CaseProfile profile;
    // An address that is present but empty, unlike one that is absent: the context must then hold
    // property_address with an empty value, rather than lack the key.
    profile.property_address = "";
    exec("UPDATE matters SET case_profile_json = ?1 WHERE id = ?2", tb::json::to_text(profile), blank_address);

    // The key sets are compared for equality, so a key too many fails just as a missing one does.
    // The settings below carry an address_line2 as well, which is not among the keys expected
    // here.
    const std::set<std::string> always = {
        "firm_name", "address_line1", "city", "county", "eircode", "phone", "email", "letterhead_footer", "date",
        "investigation_status", "open_defect_count", "critical_defect_count", "defects_list", "investigation_summary",
        "entitlements_summary", "requisitions_text", "resolution_text", "recommended_actions",
        // the firm's signature for the letters the pack's templates close with
        "solicitor_name", "signature_block"};
    const std::set<std::string> matter_keys = {"matter_title", "matter_reference", "client_name"};
    struct Case {
        const char* what;
        std::string matter_id;
        std::vector<FarmTrans> defects;
        std::set<std::string> more;
        const char* open_count;
    };
    // Each case adds to the constant set what its sources allow. A matter that does not exist
    // gives no matter fields, but its defects, handed in directly, still give a title and a risk
    // level. With closed defects it is the other way round.
    const Case cases[] = {
        {"a matter that does not exist", "no-such-matter", one_open, {"defect_title", "risk_level"}, "1"},
        {"defects all resolved or waived", matter_id_, closed, matter_keys, "0"},
        {"an empty case-profile address", blank_address, {}, {"matter_title", "matter_reference", "client_name",
                                                              "property_address"}, "0"},
    };
    tb::settings::AppSettings app;
    app.firm.firm_name = "Ó Briain & Co";
    app.firm.address_line2 = "Second line";
    tb::settings::BrandingSettings branding;
    branding.letterhead_footer = "Regulated by the Law Society of Ireland";
    for (const auto& c : cases) {
        tb::farm::AftMatterDetail detail;
        detail.defects = c.defects;
        // Negative zero formatted with two decimals would read "-0.00"; the summary checked below
        // must say "0.00 ha".
        detail.entitlements.total_hectares_declared = -0.0;
        tb::defect_register::RenderContext ctx;
        {
            // The lock is taken in a block of its own and released as soon as the context is made,
            // so the database is not held during the comparisons.
            auto db = state_->lock_db();
            ASSERT_TRUE(db.ok());
            ctx = tb::farm::aft_render_context(db.value().conn(), c.matter_id, app, branding, detail, "Title: body");
        }
        // The expected set starts from the constant keys and takes the case's additions before the
        // two are compared.
        std::set<std::string> keys, want = always;
        for (const auto& [key, value] : ctx) keys.insert(key);
        want.insert(c.more.begin(), c.more.end());
        EXPECT_EQ(keys, want) << c.what;
        EXPECT_EQ(ctx["firm_name"], "Ó Briain & Co") << c.what;
        EXPECT_EQ(ctx["letterhead_footer"], "Regulated by the Law Society of Ireland") << c.what;
        EXPECT_EQ(ctx["date"], "05 March 2026") << c.what;
        EXPECT_EQ(ctx["investigation_status"], "not_started") << c.what;
        EXPECT_EQ(ctx["open_defect_count"], c.open_count) << c.what;
        EXPECT_EQ(ctx["critical_defect_count"], "0") << c.what;
        EXPECT_EQ(ctx["requisitions_text"], "Title: body") << c.what;
        EXPECT_EQ(ctx["resolution_text"], "Title: body") << c.what;
        EXPECT_EQ(ctx["entitlements_summary"].rfind("Declared area: 0.00 ha\n", 0), 0u) << c.what;
        if (c.more.contains("property_address")) {
            EXPECT_EQ(ctx["property_address"], "") << c.what;
        }
        if (c.more.contains("defect_title")) {
            // In this list the open defect stands after the two closed ones, so "Boundary / low"
            // shows that closed defects are skipped, rather than the first of the list being
            // taken.
            EXPECT_EQ(ctx["defect_title"] + " / " + ctx["risk_level"], "Boundary / low") << c.what;
        }
    }
}

// Puts stored records of different shapes behind a matter and reads the chosen address through a
// preview. The order of preference is the matter's own address, the searches, the requisitions,
// then the contract.
TEST_F(AftDocuments, ThePropertyAddressComesFromTheFirstSourceThatHasOne) {
    struct Case {
        const char* what;
        std::optional<std::string> hub;
        const char *searches, *requisitions, *contract;  // stored texts; nullptr: none
        const char* address;
    };
    // Where several sources have an address, each holds a different one, so the result tells which
    // was used. In the data member case the empty "data" object is the one read, and the "Top Row"
    // beside it is not reached, leaving the address empty. "not json" and the number 5 are skipped
    // without an error.
    const Case cases[] = {
        {"the searches", std::nullopt, R"({"property":{"address":"Main St"}})", R"({"property":{"address":"Quay Rd"}})",
         nullptr, "Main St"},
        {"the requisitions without searches", std::nullopt, nullptr, R"({"property":{"address":"Quay Rd"}})",
         R"({"data":{"property":{"address":"Mill Lane"}}})", "Quay Rd"},
        {"the contract's data when the others are empty", std::nullopt, R"({"property":{"address":""}})",
         R"({"property":{"address":""}})", R"({"data":{"property":{"address":"Mill Lane"}}})", "Mill Lane"},
        {"a contract without a data member", std::nullopt, nullptr, nullptr, R"({"property":{"address":"Top Row"}})",
         "Top Row"},
        {"a contract's data member hides its top level", std::nullopt, nullptr, nullptr,
         R"({"data":{},"property":{"address":"Top Row"}})", ""},
        {"records of the wrong shape passed over", std::nullopt, "not json", R"({"property":{"address":5}})",
         R"({"property":{"address":"Mill Lane"}})", "Mill Lane"},
        {"an empty hub address gives way", "", R"({"property":{"address":"Main St"}})", nullptr, nullptr, "Main St"},
        {"a hub address is never replaced", "Hub House", R"({"property":{"address":"Main St"}})",
         R"({"property":{"address":"Quay Rd"}})", R"({"property":{"address":"Mill Lane"}})", "Hub House"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string nth = std::to_string(++n);
        const std::string m = new_matter("Address " + nth, "AD-" + nth);
        tb::matter::CaseProfile profile;
        // The three states of the matter's own address are told apart here: nullopt leaves it out
        // of the profile, "" stores an empty one, and "Hub House" a real one. The first two let
        // the other sources speak.
        profile.property_address = c.hub;
        exec("UPDATE matters SET case_profile_json = ?1 WHERE id = ?2", tb::json::to_text(profile), m);
        // A source that is nullptr gets no row, which is a different case from a row holding an
        // empty address.
        if (c.searches)
            exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 't', 't')",
                 m, std::string(c.searches));
        if (c.requisitions)
            exec("INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 't', 't')",
                 m, std::string(c.requisitions));
        // The contract is kept in the table shared by the tools, so its row needs the tool's id
        // and an id of its own, built from the matter's to stay distinct across the cases.
        if (c.contract)
            exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) "
                 "VALUES (?1, ?2, 'contract-for-sale', ?3, 't', 't')",
                 "cfs-" + m, m, std::string(c.contract));
        const json p = ok("aft_preview_document", {{"matterId", m},
                                                   {"templateId", template_id("risk_advice_client")},
                                                   {"draftHtml", "[{{property_address}}]"}});
        // The brackets in the draft make an empty address visible as "[]" and would show stray
        // spaces around a filled one.
        EXPECT_EQ(p["merged_text"], std::string("[") + c.address + "]") << c.what;
    }
}

// A firm template scoped to the farm tool is filled with the farm's fields
// (the holding's entitlements among them) over the letters fields.
TEST_F(AftDocuments, AFirmTemplateOfTheToolTakesItsMergeFields) {
    // The defect gives {{defects_list}} something to print; its line is looked for in the preview
    // further down.
    save_defect(defect(matter_id_, "boundary", "open", "critical"));
    // The tool scope is what ties this uploaded template to the farm tool. Of its three
    // placeholders, the entitlements summary is one the farm supplies.
    json t = ok("ft_upload_template", {{"fileName", "farm.docx"},
                                       {"contentBase64", tb::branding::base64_encode(docx_of(
                                                             {"{{client_name}}", "{{entitlements_summary}}", "{{defects_list}}"}))},
                                       {"displayName", "Farm cover letter"},
                                       {"toolScope", "agricultural-farm"},
                                       {"ownerProfileId", nullptr},
                                       {"approvedByProfileId", nullptr},
                                       {"effectiveDate", nullptr}});
    exec("UPDATE matters SET client_name = 'Nóra Ní Bhriain' WHERE id = '" + matter_id_ + "'");
    json p = ok("ft_generate_preview", {{"input", {{"template_id", t["template"]["id"]}, {"matter_id", matter_id_}}}});
    // An empty list means that the three placeholders were all resolved, the client's name set
    // just above among them.
    EXPECT_EQ(p["unresolved_placeholders"], json::array());
    const std::string text = p["preview_text"];
    EXPECT_NE(text.find("Declared area: 0.00 ha"), std::string::npos) << text;
    // A line of the list is the defect's number, title, risk in brackets and description.
    EXPECT_NE(text.find("1. Defect boundary [critical] — About boundary"), std::string::npos) << text;
}

// Checks the names of files and folders. A character that is neither a letter nor a digit becomes
// one underscore each, runs are not shortened, and letters beyond ASCII such as "á" are kept.
TEST_F(AftDocuments, FileNamesTakeTheTitleAndTheDay) {
    EXPECT_EQ(tb::farm::aft_file_name("Partner review note", "pdf"), "aft_Partner_review_note_20260305.pdf");
    // A second fixed day over the fixture's own, in force to the end of the test; the names that
    // follow carry 20260101.
    tb::docgen::ScopedDocumentDay new_year{year{2026} / January / 1};
    // " / " gives three underscores and " (" two. The closing bracket gives one more, which stands
    // beside the underscore before the date, so "A" is followed by two.
    EXPECT_EQ(tb::farm::aft_file_name("Title / Risk (A)", "docx"), "aft_Title___Risk__A__20260101.docx");
    EXPECT_EQ(tb::farm::aft_file_name("Páirc 7", "pdf"), "aft_Páirc_7_20260101.pdf");
    // A title of punctuation alone still names the file by its characters.
    EXPECT_EQ(tb::farm::aft_file_name("?!", "docx"), "aft____20260101.docx");
    // The bundle's manifest: one line, keys in alphabetical order.
    EXPECT_EQ(tb::farm::aft_bundle_manifest("m-1", {"a.pdf", "b.docx"}),
              R"({"catalog_version":"2026.2","files":["a.pdf","b.docx"],"matter_id":"m-1","tool":"agricultural-farm"})");
    // The matter's folder: under the export folder given, else under the
    // data folder's own.
    const fs::path given = out_ / "given";
    // An export folder that is not set and one set to an empty string both lead to the data
    // folder, under "exports" and the tool's name. A configured folder takes the matter's folder
    // directly, without those two levels.
    const std::pair<std::optional<std::string>, fs::path> folders[] = {
        {std::nullopt, dir_.path() / "exports" / "agricultural-farm" / "m1_Páirc_7__Kilbride___Co__Wicklow"},
        {std::string(), dir_.path() / "exports" / "agricultural-farm" / "m1_Páirc_7__Kilbride___Co__Wicklow"},
        {given.string(), given / "m1_Páirc_7__Kilbride___Co__Wicklow"},
    };
    for (const auto& [configured, want] : folders) {
        auto folder = tb::farm::aft_exports_dir(dir_.path(), configured, "m1", "Páirc 7, Kilbride / Co. Wicklow");
        ASSERT_TRUE(folder.ok());
        EXPECT_EQ(folder.value(), want);
        // Asking for the folder also creates it, so a caller can write into the path it gets back.
        EXPECT_TRUE(fs::is_directory(want)) << want;
    }
}

// Follows one generation through its traces: two files, the document row, the audit entry, the
// filing, the time entry, the usage count and the matter's record. The same matter then serves for
// a second generation, for batches and for their refusals, so the counts further down add up over
// the whole test.
TEST_F(AftDocuments, GenerationWritesFilesRowsAuditFilingAndTime) {
    save_defect(defect(matter_id_, "boundary", "open", "critical"));
    ok("aft_save_entitlements", {{"matterId", matter_id_},
                                 {"entitlements",
                                  {{"total_hectares_declared", 12.5},
                                   {"total_hectares_folio", nullptr},
                                   {"lpis_parcels", json::array()},
                                   {"bps_entitlements", json::array()},
                                   {"single_farm_payment_ref", nullptr},
                                   {"nitrates_zone", nullptr},
                                   {"forestry_present", false},
                                   {"forestry_licence_ref", nullptr},
                                   {"notes", nullptr}}}});
    // Kept as text because it is asked twice, once before the generation and once after it.
    const std::string sync_version = "SELECT sync_version FROM aft_matter_meta WHERE matter_id = '" + matter_id_ + "'";
    const std::int64_t synced = count(sync_version);
    json g = generate("partner_review_note");
    EXPECT_EQ(count(sync_version), synced) << "the generation time is kept without raising the sync version";
    const fs::path docx = folder() / "aft_Partner_review_note_20260305.docx";
    const fs::path pdf = folder() / "aft_Partner_review_note_20260305.pdf";
    EXPECT_EQ(g["output_docx_path"], docx.string());
    EXPECT_EQ(g["output_pdf_path"], pdf.string());
    EXPECT_EQ(g["category"], "internal");
    EXPECT_EQ(g["title"], "Partner review note");
    EXPECT_NULL_MEMBER(g, "draft_html");
    // typeof tells a real SQL NULL from the four-letter text "null", which a careless conversion
    // of the JSON null would store.
    EXPECT_EQ(text("SELECT typeof(draft_html) FROM aft_generated_documents"), "null") << "no draft is stored as none";
    EXPECT_FALSE(g["field_snapshot_hash"].get<std::string>().empty());
    EXPECT_FALSE(g.contains("signature_placeholder"));
    EXPECT_NE(docx_text(read_bytes(docx)).find("Defect boundary [critical]"), std::string::npos);
    EXPECT_NE(docx_text(read_bytes(docx)).find("Ó Briain & Co"), std::string::npos);
    EXPECT_NE(pdf_text(read_bytes(pdf)).find("PARTNER REVIEW NOTE"), std::string::npos);
    // The query names no row, as there has been one generation and so one audit entry; its parts
    // are joined so that a single comparison covers the action, the document and the actor.
    EXPECT_EQ(text("SELECT action || '|' || generated_document_id || '|' || actor_profile_id FROM aft_audit_log"),
              "generate|" + g["id"].get<std::string>() + "|profile-master");
    // The rows are sorted in the inner query, so that the joined list comes out in the order of
    // the names: the docx before the pdf.
    EXPECT_EQ(text("SELECT group_concat(file_name || ' from ' || source_tool, ', ') FROM (SELECT file_name, "
                   "source_tool FROM matter_files WHERE matter_id = '" + matter_id_ + "' ORDER BY file_name)"),
              "aft_Partner_review_note_20260305.docx from agricultural-farm, "
              "aft_Partner_review_note_20260305.pdf from agricultural-farm");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'agricultural-farm'"), 1);
    EXPECT_EQ(std::stoi(text("SELECT usage_count FROM aft_templates WHERE template_key = 'partner_review_note'")), 1);
    json d = detail();
    EXPECT_EQ(d["meta"]["last_generated_at"], g["created_at"]);
    EXPECT_EQ(d["entitlements"]["total_hectares_declared"], 12.5) << "the data document keeps its other keys";
    // Searched as stored text, since parsing the document would lose what is checked here: the
    // order of the keys and the nulls written out.
    EXPECT_NE(text("SELECT data_json FROM aft_matter_meta WHERE matter_id = '" + matter_id_ + "'")
                  .find(R"("entitlements":{"total_hectares_declared":12.5,"total_hectares_folio":null,)"),
              std::string::npos)
        << "and writes the entitlements in their own order";
    ASSERT_EQ(d["recent_documents"].size(), 1u);
    // The detail lists the generated document whole, and takes it back whole
    // when the workspace saves what it was given.
    EXPECT_EQ(d["recent_documents"][0], g);
    // Saves the detail exactly as it was read, generated documents included. The answer must list
    // them unchanged, so that a workspace which sends the record back does not alter them.
    EXPECT_EQ(ok("aft_save_detail", {{"detail", d}})["recent_documents"], d["recent_documents"]);
    json short_doc = d;
    // One required member is removed from the nested document; the save must be refused with the
    // member's name in the message.
    short_doc["recent_documents"][0].erase("review_status");
    EXPECT_NE(fail("aft_save_detail", {{"detail", short_doc}}).find("missing field `review_status`"), std::string::npos);
    EXPECT_EQ(ok("aft_get_generated_document", {{"id", g["id"]}}), g);

    // The same template again that day never replaces the first files; and
    // entitlements holding a member of a later release keep it.
    exec("UPDATE aft_matter_meta SET data_json = json_set(data_json, '$.entitlements.later', 1) WHERE matter_id = ?1",
         matter_id_);
    // The first file's bytes are read before the second generation, so that a file overwritten in
    // place would show.
    const std::string first = read_bytes(docx);
    json again = generate("partner_review_note", "Second draft");
    // Generating writes the time into the same data document. The unknown key put there above must
    // come through that rewrite.
    EXPECT_EQ(json::parse(text("SELECT data_json FROM aft_matter_meta WHERE matter_id = '" + matter_id_ + "'"))
                  ["entitlements"]["later"],
              1);
    // The name is already taken in the folder, so a counter goes before the extension: "
    // (2).docx".
    EXPECT_EQ(again["output_docx_path"], (folder() / "aft_Partner_review_note_20260305 (2).docx").string());
    EXPECT_EQ(read_bytes(docx), first);
    EXPECT_EQ(again["draft_html"], "Second draft");
    // Another draft over the same field values: the same fingerprint, in
    // lowercase hexadecimal.
    EXPECT_EQ(again["field_snapshot_hash"], g["field_snapshot_hash"]);
    EXPECT_TRUE(std::regex_match(g["field_snapshot_hash"].get<std::string>(), std::regex("[0-9a-f]+")))
        << g["field_snapshot_hash"];
    EXPECT_EQ(ok("aft_list_generated", {{"matterId", matter_id_}}).size(), 2u);

    // A batch: no filing, one time entry; a missing template stops it.
    json two = ok("aft_batch_generate", {{"input",
                                          {{"matter_id", matter_id_},
                                           {"template_ids", {template_id("risk_advice_client"),
                                                             template_id("investigation_report")}},
                                           {"actor_profile_id", "profile-master"}}}});
    // One item for each template asked for. The batch packs nothing, hence the null path below.
    ASSERT_EQ(two["items"].size(), 2u);
    EXPECT_NULL_MEMBER(two, "zip_path");
    // The pattern of a random (version 4) UUID: the third group starts with 4 and the fourth with
    // 8, 9, a or b.
    const std::regex uuid4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(two["job_id"].get<std::string>(), uuid4)) << two["job_id"];
    // Two single generations made one time entry each and the batch of two documents made one
    // more: three in all.
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'agricultural-farm'"), 3);
    // The four files are those of the two single generations, docx and pdf each; the batch added
    // none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "'"), 4);
    // Taken before the refusals below, so that the count afterwards can show that nothing was
    // kept.
    const auto rows = count("SELECT COUNT(*) FROM aft_generated_documents");
    // A template that is not there, or was deleted, stops the batch.
    const std::string deleted = template_id("title_indemnity_memo");
    exec("UPDATE aft_templates SET deleted_at = '2026-03-01T00:00:00Z' WHERE id = ?1", deleted);
    for (const std::string& missing : {std::string("gone"), deleted}) {
        // The sound template comes first in the list, so its document is under way when the second
        // id is refused. The unchanged row count below then shows that the whole batch was undone,
        // and not merely that it stopped early.
        EXPECT_EQ(fail("aft_batch_generate",
                       {{"input", {{"matter_id", matter_id_}, {"template_ids", {template_id("risk_advice_client"), missing}}}}}),
                  "Not found: Template not found")
            << missing;
        EXPECT_EQ(fail("aft_generate_document", {{"input", {{"matter_id", matter_id_}, {"template_id", missing}}}}),
                  "Not found: Template not found")
            << missing;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_generated_documents"), rows) << "one transaction: nothing kept";
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'agricultural-farm'"), 3)
        << "a stopped batch bills no time";
    // The arguments are sent without the "input" object that the command expects, and the refusal
    // has to name it.
    EXPECT_NE(fail("aft_batch_generate", {{"matterId", matter_id_}, {"templateIds", json::array()}}).find("input"),
              std::string::npos);
    // The template exists here, so the refusal can only be about the matter, whose id the message
    // repeats.
    EXPECT_EQ(fail("aft_generate_document",
                   {{"input", {{"matter_id", "no-such-matter"}, {"template_id", template_id("risk_advice_client")}}}}),
              "Not found: Matter not found: no-such-matter");
    // Each batch is named afresh.
    const json three = ok("aft_batch_generate",
                          {{"input", {{"matter_id", matter_id_}, {"template_ids", {template_id("risk_advice_client")}}}}});
    EXPECT_TRUE(std::regex_match(three["job_id"].get<std::string>(), uuid4)) << three["job_id"];
    EXPECT_NE(three["job_id"], two["job_id"]);
    // Settings that cannot be read refuse a batch before anything is made,
    // an empty batch included.
    exec("UPDATE aft_settings SET restrict_archive_by_profile = 'x'");
    // The expected refusal is read from the settings command, so the batch must report the same
    // cause in the same words.
    const std::string unreadable = fail("aft_get_settings");
    // Both counts are joined into one text, so a single comparison before and after covers the
    // documents and the time entries.
    const std::string before = text("SELECT (SELECT COUNT(*) FROM aft_generated_documents) || '/' || "
                                    "(SELECT COUNT(*) FROM trb_time_entries)");
    // The empty list matters as much as the other: it has no template to stumble over, so its
    // refusal shows that the settings are read before the templates are gone through.
    for (const json& ids : {json::array(), json::array({template_id("risk_advice_client")})}) {
        EXPECT_EQ(fail("aft_batch_generate", {{"input", {{"matter_id", matter_id_}, {"template_ids", ids}}}}), unreadable)
            << ids;
    }
    EXPECT_EQ(text("SELECT (SELECT COUNT(*) FROM aft_generated_documents) || '/' || "
                   "(SELECT COUNT(*) FROM trb_time_entries)"),
              before);
}

// The PDF prints the title at 12 pt and the disclaimer that closes it at 8.
TEST_F(AftDocuments, ThePdfPrintsItsDisclaimerAtEightPoints) {
    json g = generate("partner_review_note");
    const auto words = placed_words(read_bytes(g["output_pdf_path"].get<std::string>()));
    // The word positions come from an outside program; on a machine without it the test is skipped
    // rather than failed.
    if (!words) GTEST_SKIP() << "no pdftotext";
    ASSERT_FALSE(words->empty());
    auto title = std::find_if(words->begin(), words->end(), [](const PlacedWord& w) { return w.text == "Partner"; });
    ASSERT_NE(title, words->end());
    // Compares heights as a ratio, 8 / 12 or about 0.67, because the height of a word's box
    // depends on the font as well as on the point size. The last word on the page belongs to the
    // disclaimer.
    EXPECT_NEAR(words->back().height() / title->height(), 8.0 / 12.0, 0.05) << words->back().text;
}

// Every document the tool writes names the schemes in force (BISS, the
// eco-scheme and conditionality, ACRES, S.I. 113/2022) and prints the
// investigation's and the defects' statuses by their stored names, as the
// merge fields and the risk workbook give them.
TEST_F(AftDocuments, EveryDocumentNamesTodaysSchemesAndItsStatusesByTheirStoredNames) {
    // A status of two words, so that its stored name "proposed_resolution" differs plainly from a
    // label such as "Resolution proposed", which is refused below.
    save_defect(defect(matter_id_, "boundary", "proposed_resolution", "critical"));
    // One parcel, one entitlement and a payment reference, so that the entitlement lines have
    // figures to print; the expected texts below take 12.50 ha and DAFM-77 from here.
    ok("aft_save_entitlements", {{"matterId", matter_id_},
                                 {"entitlements",
                                  {{"total_hectares_declared", 12.5},
                                   {"total_hectares_folio", nullptr},
                                   {"lpis_parcels", {{{"parcel_id", "P-0001"}, {"hectares", 12.5}, {"land_use", nullptr}}}},
                                   {"bps_entitlements", {{{"payment_id", "BISS-2026-1"}, {"scheme_year", "2026"},
                                                          {"hectares_claimed", 12.5}}}},
                                   {"single_farm_payment_ref", "DAFM-77"},
                                   {"nitrates_zone", "Band 2"},
                                   {"forestry_present", false},
                                   {"forestry_licence_ref", nullptr},
                                   {"notes", nullptr}}}});
    // Gathers what each document says, under a name for the failure message, so that the old names
    // can be sought in each one separately and the current ones in the whole.
    std::vector<std::pair<std::string, std::string>> texts;  // where, what it says
    for (const char* key : {"investigation_report", "investigation_summary", "targeted_requisitions",
                            "defect_resolution_letter", "risk_advice_client", "title_indemnity_memo",
                            "partner_review_note"}) {
        // Both files of a generation are read back, because the Word and the PDF texts are laid
        // out separately and either could keep an old wording.
        json g = generate(key);
        texts.emplace_back(std::string(key) + " docx", docx_text(read_bytes(g["output_docx_path"].get<std::string>())));
        texts.emplace_back(std::string(key) + " pdf", pdf_text(read_bytes(g["output_pdf_path"].get<std::string>())));
    }
    for (const char* type : {"forestry_checklist_pdf", "forestry_checklist_docx", "client_update_pdf"}) {
        json r = ok("aft_export_document", {{"matterId", matter_id_}, {"exportType", type}});
        const std::string bytes = read_bytes(r["path"].get<std::string>());
        // The export type ends with its format, which decides how the file's text is read.
        texts.emplace_back(type, std::string(type).ends_with("docx") ? docx_text(bytes) : pdf_text(bytes));
    }
    json xlsx = ok("aft_export_document", {{"matterId", matter_id_}, {"exportType", "risk_summary_xlsx"}});
    std::string cells;
    // Sheet 2 is the list of defects; a line break after each cell keeps the words of neighbouring
    // cells from running together.
    for (const auto& row : sheet_cells(read_bytes(xlsx["path"].get<std::string>()), 2))
        for (const auto& c : row) cells += c.text + "\n";
    texts.emplace_back("risk workbook", cells);
    texts.emplace_back("checklist", detail()["investigation_items"].dump());

    std::string all;
    // An old name must be missing from each text, so it is sought inside the loop. A current name
    // need only stand somewhere, so the texts are joined and searched once afterwards.
    for (const auto& [where, said] : texts) {
        SCOPED_TRACE(where);
        for (const char* old : {"BPS", "Single Farm Payment", "Greening", "cross-compliance", "REPS", "605/2017",
                                "Not started", "In progress", "Resolution proposed", "Revenue format"})
            EXPECT_EQ(said.find(old), std::string::npos) << old;
        all += said;
    }
    // The investigation's and a defect's status by their stored names, as
    // the templates' fields and the risk workbook give them.
    const auto status = all.find("Investigation status: ");
    ASSERT_NE(status, std::string::npos);
    // Cuts the line from its label to the line break. Two values are accepted after it: the
    // documents are made in turn, and the test does not settle which status the matter has reached
    // in the first one that prints it.
    const std::string said_status = all.substr(status, all.find('\n', status) - status);
    EXPECT_TRUE(said_status == "Investigation status: not_started" || said_status == "Investigation status: in_progress")
        << said_status;
    for (const char* now : {"BISS entitlements: 1 (12.50 ha claimed)", "Department of Agriculture ref: DAFM-77",
                            "Eco-scheme and conditionality obligations",
                            "S.I. 113/2022", "ACRES", "proposed_resolution"})
        EXPECT_NE(all.find(now), std::string::npos) << now;
}

TEST_F(AftDocuments, AFirmWordTemplateIsFilledWithTheClientsName) {
    // Uploads a Word file with three tokens that are resolved in different ways: {{client_name}}
    // by its own name, {{firm}} as a synonym of the firm's name, and %REF%, which means nothing
    // until the map saved below ties it to the matter's reference.
    json up = ok("aft_upload_docx_template",
                 {{"fileName", "firm.docx"},
                  {"contentBase64", tb::branding::base64_encode(docx_of({"Dear {{client_name}}", "Re %REF% for {{firm}}"}))},
                  {"title", "Firm letter"},
                  {"category", "client_advice"}});
    const std::string id = up["template"]["id"];
    // The map is keyed by the token exactly as it stands in the file, percent signs included.
    ok("aft_save_placeholder_map",
       {{"templateId", id},
        {"map", {{"%REF%", {{"field_key", "matter_reference"}, {"fallback", ""}, {"format", "plain"}}}}}});
    exec("UPDATE matters SET client_name = 'Séamus Ó Dónaill' WHERE id = '" + matter_id_ + "'");
    json detected = ok("aft_detect_placeholders", {{"templateId", id}});
    // Asserted before the first element is read, as indexing into an empty list would not be a
    // clean failure.
    ASSERT_FALSE(detected.empty());
    EXPECT_EQ(detected[0]["raw_token"], "{{client_name}}");
    json g = ok("aft_generate_document", {{"input", {{"matter_id", matter_id_}, {"template_id", id}}}});
    const std::string body = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
    // Compares the whole text, so a token left behind or a paragraph lost would fail; the two
    // paragraphs are joined by a line break. The merged text kept with the document must be the
    // same.
    EXPECT_EQ(body, "Dear Séamus Ó Dónaill\nRe KB-0001 for Ó Briain & Co");
    EXPECT_EQ(g["merged_text"], body);
    EXPECT_NE(pdf_text(read_bytes(g["output_pdf_path"].get<std::string>())).find("Séamus Ó Dónaill"),
              std::string::npos);
}

TEST_F(AftDocuments, TheArchiveAndTheLogSeeTheSignedInProfile) {
    // A second profile that is not the master. It is given a matter of its own, so there are two
    // owners to tell apart.
    exec("INSERT INTO profiles (id, name, display_name, is_master, signature_block, created_at, updated_at) VALUES "
         "('profile-b', 'b', 'B', 0, '', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
    const std::string theirs = new_matter("Their farm", "KB-0002");
    exec("UPDATE matters SET profile_id = 'profile-b' WHERE id = ?1", theirs);
    // The partner's note is generated first and the report second; the archive lists the newest
    // first, so the report leads in the expected lists.
    generate("partner_review_note");
    ok("aft_generate_document",
       {{"input", {{"matter_id", theirs}, {"template_id", template_id("investigation_report")}}}});

    // Sends the viewer and the master flag as the page would claim them. The session decides what
    // is seen, and the cases below make the two disagree on purpose.
    auto titles = [&](const json& filter, const json& viewer, const json& master) {
        std::vector<std::string> out;
        for (const auto& h : ok("aft_search_archive",
                                {{"filter", filter}, {"viewerProfileId", viewer}, {"viewerIsMaster", master}}))
            out.push_back(h["document"]["title"]);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(titles(json::object(), nullptr, false),
              (V{"Farm transaction investigation report", "Partner review note"}));
    EXPECT_EQ(titles({{"matter_id", matter_id_}}, nullptr, false), V{"Partner review note"});
    // The search ignores case: "REVIEW" finds "Partner review note".
    EXPECT_EQ(titles({{"search", "REVIEW"}}, nullptr, false), V{"Partner review note"});
    EXPECT_EQ(titles({{"category", "internal"}}, nullptr, false), V{"Partner review note"});
    // The filter carries day bounds, and they narrow nothing.
    EXPECT_EQ(titles({{"date_from", "2999-01-01"}, {"date_to", "2000-01-01"}}, nullptr, false),
              (V{"Farm transaction investigation report", "Partner review note"}));

    // Another profile, signed in: only its own matters, whatever the page claims.
    state_->set_session(tb::Session{"profile-b", false});
    // The page claims to be the master profile, yet the answer holds the one document of the
    // signed-in profile's own matter.
    EXPECT_EQ(titles(json::object(), "profile-master", true), V{"Farm transaction investigation report"});
    EXPECT_EQ(ok("aft_list_audit_log", {{"matterId", nullptr}}).size(), 1u);
    // Naming another profile's matter is not an error: the log simply comes back empty.
    EXPECT_EQ(ok("aft_list_audit_log", {{"matterId", matter_id_}}).size(), 0u);
    // Nobody signed in: nothing.
    state_->set_session(tb::Session{});
    // An empty session sees nothing, even when the page names the master and sets the flag.
    EXPECT_EQ(titles(json::object(), "profile-master", true), V{});
    EXPECT_EQ(ok("aft_list_audit_log", json::object()).size(), 0u);
    // The master sees every matter's entries, newest first.
    state_->set_session(tb::Session{"profile-master", true});
    json log = ok("aft_list_audit_log", json::object());
    ASSERT_EQ(log.size(), 2u);
    // The report for the second matter was generated last, so its entry comes first.
    EXPECT_EQ(log[0]["matter_id"], theirs);
    EXPECT_NULL_MEMBER(log[0], "defect_id");
}

TEST_F(AftDocuments, TheForestryChecklist) {
    // Three items under two keys. The first two share a key but carry different statuses, so the
    // printed status shows which of them was used.
    std::vector<tb::farm::InvestigationItem> items(3);
    items[0].item_key = "ent_forestry_licence";
    items[0].status = tb::farm::InvestigationItemStatus::issue_found;
    items[0].notes = "Licence lapsed 2024";
    items[1].item_key = "ent_forestry_licence";  // the first of a key decides
    items[1].status = tb::farm::InvestigationItemStatus::clear;
    items[2].item_key = "ent_roadside_trees";
    items[2].status = tb::farm::InvestigationItemStatus::not_applicable;
    const auto lines = tb::farm::forestry_checklist_body("FORESTRY LICENCE CHECKLIST", items, std::nullopt, std::nullopt);
    // Six lines of heading and eight entries of four lines each: 6 + 8 x 4 = 38.
    ASSERT_EQ(lines.size(), 38u);
    EXPECT_EQ(lines[2], "Matter: —");
    EXPECT_EQ(lines[3], "Property: —");
    EXPECT_EQ(lines[4], "Date: 05 March 2026");
    // Entries are counted from 1 and take four lines each, with the status on the third. Entry 3,
    // for example, has its status at 6 + 2 x 4 + 2 = 16.
    auto status_of = [&](int entry) { return lines[6 + (entry - 1) * 4 + 2]; };
    EXPECT_EQ(lines[6], "1. Forestry present on holding confirmed");
    // Entries 1 and 3 both read the licence item, so its note is printed twice. Entry 2 looks for
    // an item that is not in the list, and entry 5 reads the roadside trees. Entries 4, 7 and 8
    // are left to a manual check.
    EXPECT_EQ(status_of(1), "   Status: Issue found — Licence lapsed 2024");
    EXPECT_EQ(status_of(2), "   Status: Not in checklist");
    EXPECT_EQ(status_of(3), "   Status: Issue found — Licence lapsed 2024");
    EXPECT_EQ(status_of(5), "   Status: N/A");
    for (int entry : {4, 7, 8}) EXPECT_EQ(status_of(entry), "   Status: Manual check");
    // Empty notes add nothing to the status; a reference and address are printed as given.
    items[0].notes = "";
    const auto given = tb::farm::forestry_checklist_body("FORESTRY LICENCE CHECKLIST", items, "KB-0001", "Kilbride, Co. Wicklow");
    EXPECT_EQ(given[2], "Matter: KB-0001");
    EXPECT_EQ(given[3], "Property: Kilbride, Co. Wicklow");
    EXPECT_EQ(given[6 + 2], "   Status: Issue found");
    EXPECT_EQ(given[6 + 2 * 4 + 2], "   Status: Issue found");

    // From here on the checklist is read from the exported files, where the reference comes from
    // the matter itself.
    json r = ok("aft_export_document", {{"matterId", matter_id_}, {"exportType", "forestry_checklist_pdf"}});
    EXPECT_EQ(r["files"], json({"Forestry_Licence_Checklist.pdf"}));
    const std::string pdf = pdf_text(read_bytes(r["path"].get<std::string>()));
    EXPECT_NE(pdf.find("FORESTRY LICENCE CHECKLIST"), std::string::npos);
    EXPECT_NE(pdf.find("Matter: KB-0001"), std::string::npos);
    // The firm's name heads the page at 14 pt and the disclaimer closes it at
    // 8, against the 12 pt title, all inside margins of 10 mm.
    if (const auto words = placed_words(read_bytes(r["path"].get<std::string>()))) {
        ASSERT_FALSE(words->empty());
        auto title = std::find_if(words->begin(), words->end(), [](const PlacedWord& x) { return x.text == "FORESTRY"; });
        ASSERT_NE(title, words->end());
        // The page opens with the firm's name, whose first word is "Ó".
        EXPECT_EQ(words->front().text, "Ó");
        // Sizes are taken against the 12 pt title: 14 / 12 is about 1.17 for the firm's name, and
        // 8 / 12 about 0.67 for the disclaimer.
        EXPECT_NEAR(words->front().height() / title->height(), 14.0 / 12.0, 0.05);
        EXPECT_NEAR(words->back().height() / title->height(), 8.0 / 12.0, 0.05) << words->back().text;
        // Positions are in points, 72 to the inch, so 10 mm is 10 / 25.4 x 72, or about 28.3.
        const double margin = 10 / 25.4 * 72;
        EXPECT_NEAR(words->front().x, margin, 1.5);
        EXPECT_NEAR(title->x, margin, 1.5);
        EXPECT_GT(words->front().y, margin - 1.5);
        // A numbered point stands in bold, its guidance in plain type: the
        // same word at the same size is wider in the point's label.
        auto width_after = [&](const char* before, const char* word) {
            // Finds the first place where the two words stand next to each other and gives the
            // width of the second; 0.0 means that the pair was not found.
            for (std::size_t i = 1; i < words->size(); ++i)
                if ((*words)[i - 1].text == before && (*words)[i].text == word)
                    return (*words)[i].x_max - (*words)[i].x;
            return 0.0;
        };
        // The capital tells the two places apart: "Felling licence" stands in the numbered label,
        // "felling licence" in the guidance.
        const double in_label = width_after("Felling", "licence"), in_guidance = width_after("felling", "licence");
        // Checked before the division below. A label that was not found gives a ratio of 0 and
        // fails there.
        ASSERT_GT(in_guidance, 0);
        EXPECT_GT(in_label / in_guidance, 1.03);
    }
    json w = ok("aft_export_document", {{"matterId", matter_id_}, {"exportType", "forestry_checklist_docx"}});
    const std::string docx = docx_text(read_bytes(w["path"].get<std::string>()));
    EXPECT_NE(docx.find("8. Client advised on forestry findings"), std::string::npos);
    // The title stands as the document's heading and again as the body's first line.
    const auto first = docx.find("FORESTRY LICENCE CHECKLIST");
    ASSERT_NE(first, std::string::npos);
    // The search starts one character after the first hit, so the same occurrence cannot be
    // counted twice.
    EXPECT_NE(docx.find("FORESTRY LICENCE CHECKLIST", first + 1), std::string::npos);
}

// The checklist is dated by the UTC day, whatever the machine's zone: half an
// hour into 1 June in Dublin's summer time is still 31 May.
TEST(AftForestryChecklist, TheDateLineIsTheUtcDay) {
    // Dublin is an hour ahead of UTC in summer. 23:30 UTC on 31 May is 00:30 on 1 June there, so a
    // date taken from local time would be a day late; 00:30 UTC on 1 June is the same day in both,
    // and guards against being a day early.
    const struct {
        tb::db::Timestamp at;
        const char* line;
    } cases[] = {
        {sys_days{year{2026} / May / 31} + 23h + 30min, "Date: 31 May 2026"},
        {sys_days{year{2026} / June / 1} + 30min, "Date: 01 June 2026"},
    };
    {
        const tbtest::ScopedEnv zone("TZ", std::string("Europe/Dublin"));
        // The C library keeps the zone it has already worked out; tzset makes it read TZ again.
        tzset();
        for (const auto& c : cases) {
            // The clock is fixed afresh for each case and let go at the end of its turn.
            tb::db::FixedClock clock(c.at);
            const auto lines = tb::farm::forestry_checklist_body("FORESTRY LICENCE CHECKLIST", {}, std::nullopt, std::nullopt);
            ASSERT_EQ(lines.size(), 38u);
            EXPECT_EQ(lines[4], c.line);
        }
    }
    // Stands after the block on purpose: the variable has its former value back by then, and the
    // zone is worked out again for the tests that follow.
    tzset();
}

TEST_F(AftDocuments, TheRiskWorkbook) {
    // Four defects, of which two are open for the counts: the boundary one, critical, and the
    // escalated access one. The resolved and the waived one appear in the list but not in the
    // figures.
    save_defect(defect(matter_id_, "boundary", "open", "critical"));
    save_defect(defect(matter_id_, "wayleave", "resolved", "low"));
    // A waived defect is listed but closed; an escalated one is still open.
    save_defect(defect(matter_id_, "septic", "waived", "medium"));
    save_defect(defect(matter_id_, "access", "escalated", "high"));
    json r = ok("aft_export_document", {{"matterId", matter_id_}, {"exportType", "risk_summary_xlsx"}});
    EXPECT_EQ(r["files"], json({"Farm_Transaction_Risk_Summary.xlsx"}));
    const std::string book = read_bytes(r["path"].get<std::string>());
    const std::string wb = zip_entries(book)["xl/workbook.xml"];
    // The position in the workbook's own list decides the order of the tabs, so the summary has to
    // be named before the defects.
    EXPECT_LT(wb.find("name=\"Summary\""), wb.find("name=\"Defects\""));
    auto summary = sheet_cells(book, 1);
    // The title is in row 0, the matter's name in row 1, and the five figures read below are in
    // rows 3 to 7; with fewer than eight rows the indexing would run past the end.
    ASSERT_GE(summary.size(), 8u);
    EXPECT_EQ(summary[0][0].text, "Farm Transaction Risk Summary");
    EXPECT_TRUE(summary[0][0].styled);
    EXPECT_EQ(summary[1][0].text, "Sale of lands at Kilbride");
    const std::pair<const char*, const char*> figures[] = {{"Open defects", "2"},
                                                           {"Critical open", "1"},
                                                           {"Investigation items", "41"},
                                                           {"LPIS hectares", "0"},
                                                           {"Open (recalculated)", "2"}};
    // The figures must be numeric cells, not digits stored as text, so that a spreadsheet can
    // calculate with them.
    for (std::size_t i = 0; i < std::size(figures); ++i) {
        ASSERT_EQ(summary[3 + i].size(), 2u);
        EXPECT_EQ(summary[3 + i][0].text, figures[i].first);
        EXPECT_EQ(summary[3 + i][1].text, figures[i].second);
        EXPECT_TRUE(summary[3 + i][1].number);
    }
    auto defects = sheet_cells(book, 2);
    // A row of headers and one for each of the four defects, in the order in which they were
    // saved.
    ASSERT_EQ(defects.size(), 5u);
    EXPECT_EQ(defects[0][0].text + "|" + defects[0][1].text + "|" + defects[0][2].text + "|" + defects[0][3].text,
              "Title|Risk|Status|Defect key");
    EXPECT_TRUE(defects[0][0].styled);
    EXPECT_EQ(defects[1][1].text, "critical");
    EXPECT_EQ(defects[2][2].text, "resolved");
    EXPECT_EQ(defects[3][1].text + "|" + defects[3][2].text + "|" + defects[3][3].text, "medium|waived|septic");
    EXPECT_EQ(defects[4][2].text, "escalated");
}

// No defects: the counts are 0 and the second sheet holds its headers alone;
// the parcels' hectares are added to the hundredth.
TEST_F(AftDocuments, TheRiskWorkbookOfAMatterWithoutDefectsAddsItsParcels) {
    // Two parcels of 10.25 and 2.5 ha, whose sum of 12.75 has to reach the summary with its
    // hundredths.
    ok("aft_save_entitlements", {{"matterId", matter_id_},
                                 {"entitlements",
                                  {{"total_hectares_declared", 12.75},
                                   {"total_hectares_folio", nullptr},
                                   {"lpis_parcels",
                                    {{{"parcel_id", "OFF-1"}, {"hectares", 10.25}, {"land_use", nullptr}},
                                     {{"parcel_id", "OFF-2"}, {"hectares", 2.5}, {"land_use", "Pasture"}}}},
                                   {"bps_entitlements", json::array()},
                                   {"single_farm_payment_ref", nullptr},
                                   {"nitrates_zone", nullptr},
                                   {"forestry_present", false},
                                   {"forestry_licence_ref", nullptr},
                                   {"notes", nullptr}}}});
    json r = ok("aft_export_document", {{"matterId", matter_id_}, {"exportType", "risk_summary_xlsx"}});
    const std::string book = read_bytes(r["path"].get<std::string>());
    const std::string wb = zip_entries(book)["xl/workbook.xml"];
    std::size_t sheets = 0;
    // Counts the sheets by their opening tag. The space in "<sheet " keeps the enclosing
    // "<sheets>" element from being counted with them.
    for (auto at = wb.find("<sheet "); at != std::string::npos; at = wb.find("<sheet ", at + 1)) ++sheets;
    EXPECT_EQ(sheets, 2u) << wb;
    const auto summary = sheet_cells(book, 1);
    ASSERT_GE(summary.size(), 8u);
    std::vector<std::string> figures;
    // at() is used for the two cells, so a row that is too short raises an error instead of being
    // read past its end.
    for (std::size_t row = 3; row < 8; ++row) figures.push_back(summary[row].at(0).text + " " + summary[row].at(1).text);
    EXPECT_EQ(figures, (std::vector<std::string>{"Open defects 0", "Critical open 0", "Investigation items 41",
                                                 "LPIS hectares 12.75", "Open (recalculated) 0"}));
    const auto defects = sheet_cells(book, 2);
    // The header row stands alone, still with its four columns.
    ASSERT_EQ(defects.size(), 1u);
    EXPECT_EQ(defects[0].size(), 4u);
}

TEST_F(AftDocuments, TheSummaryPage) {
    // Asks for the page anew at each call, so that each check sees the defects saved just before
    // it.
    auto html = [&] { return ok("aft_get_preview_html", {{"matterId", matter_id_}})["html"].get<std::string>(); };
    // The tag that follows the blank line shows that nothing is printed after the counts when
    // there are no defects.
    EXPECT_NE(html().find("Agricultural Farm Investigation — " + matter_id_ + "\n\nOpen defects: 0\nCritical: 0\n\n<"),
              std::string::npos)
        << html();
    json d = defect(matter_id_, "boundary", "open", "critical");
    // Angle brackets in a title test the escaping: printed raw, "<unmapped>" would be taken for a
    // tag and vanish from the page.
    d["title"] = "Lane <unmapped>";
    save_defect(d);
    EXPECT_NE(html().find("- Lane &lt;unmapped&gt; [Critical]"), std::string::npos) << html();
    EXPECT_NE(fail("aft_get_preview_html", {{"matterId", "gone"}}).find("Matter not found: gone"), std::string::npos);

    // Every risk level by its label, one line a defect in the record's own
    // order, the counts the record keeps, under the firm's name and over the
    // tool's disclaimer.
    const std::pair<const char*, const char*> levels[] = {{"low", "Low"}, {"medium", "Medium"}, {"high", "High"}};
    for (const auto& [risk, label] : levels) save_defect(defect(matter_id_, std::string("key_") + risk, "open", risk));
    // A resolved defect gets its line like the others but is left out of the count: five lines
    // stand under "Open defects: 4".
    save_defect(defect(matter_id_, "key_closed", "resolved", "high"));
    const json detail = ok("aft_get_detail", {{"matterId", matter_id_}});
    std::string lines;
    // Builds the expected lines from the record itself, so the page has to follow the order that
    // the record gives. Labels come from the small table above, with "Critical" set apart because
    // its defect was saved earlier under another title.
    for (const auto& d : detail["defects"]) {
        const std::string risk = d["risk_level"];
        std::string label = risk == "critical" ? "Critical" : "";
        for (const auto& [r, l] : levels)
            if (risk == r) label = l;
        const std::string title = d["title"] == "Lane <unmapped>" ? "Lane &lt;unmapped&gt;" : d["title"].get<std::string>();
        lines += (lines.empty() ? "- " : "\n- ") + title + " [" + label + "]";
    }
    ASSERT_EQ(detail["wip"]["open_defects"], 4);
    const std::string page = html();
    EXPECT_NE(page.find("<div class=\"header\">Ó Briain &amp; Co</div>"), std::string::npos) << page;
    // Counts, lines and the closing tag are sought as one piece, so an extra line or a changed
    // order would break the match.
    EXPECT_NE(page.find("Agricultural Farm Investigation — " + matter_id_ + "\n\nOpen defects: 4\nCritical: 1\n\n" +
                        lines + "</div>"),
              std::string::npos)
        << page;
    // The disclaimer is read from the settings rather than written out here, and has to stand at
    // the very end of its element.
    EXPECT_NE(page.find(ok("aft_get_settings", json::object())["disclaimer_text"].get<std::string>() + "</div>"),
              std::string::npos)
        << page;
}

TEST_F(AftDocuments, ExportsAndTheBundle) {
    // This export is a generated letter, so it is named after the template's title and the day,
    // unlike the reports with fixed names further down.
    json r = ok("aft_export_document", {{"matterId", matter_id_}, {"exportType", "client_update_pdf"}});
    EXPECT_EQ(r["files"], json({"aft_Client_risk_advice_letter_20260305.pdf"}));
    EXPECT_EQ(r["path"], (folder() / "aft_Client_risk_advice_letter_20260305.pdf").string());
    // The stored manifest is compared as text, which settles the order of its keys too.
    EXPECT_EQ(text("SELECT manifest_json FROM aft_exports WHERE export_type = 'client_update_pdf'"),
              "{\"export_type\":\"client_update_pdf\",\"matter_id\":\"" + matter_id_ +
                  "\",\"template_key\":\"risk_advice_client\"}");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "'"), 1);
    // The type must match exactly: neither capitals nor a name without its format will do, and the
    // message repeats what was sent.
    for (const char* bad : {"CLIENT_UPDATE_PDF", "client_update"})
        EXPECT_EQ(fail("aft_export_document", {{"matterId", matter_id_}, {"exportType", bad}}),
                  std::string("Validation error: Unknown export type: ") + bad);

    // With no generated documents yet, the bundle holds the two reports and the manifest.
    json b = ok("aft_export_bundle", {{"matterId", matter_id_}});
    EXPECT_EQ(b["files"], json({"Forestry_Licence_Checklist.pdf", "Farm_Transaction_Risk_Summary.xlsx", "manifest.json"}));
    // The bundle stays in the export folder: nothing of it joins the matter's documents.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "'"), 1);
    EXPECT_EQ(b["path"], (folder() / "aft_Export_Bundle.zip").string());
    const std::string zip = read_bytes(b["path"].get<std::string>());
    EXPECT_EQ(zip_names(zip), (std::vector<std::string>{"Forestry_Licence_Checklist.pdf",
                                                        "Farm_Transaction_Risk_Summary.xlsx", "manifest.json"}));
    // The manifest names the catalogue the register's texts came from, as
    // the matter's record answers it.
    const std::string catalogue = ok("aft_get_detail", {{"matterId", matter_id_}})["meta"]["catalog_version"];
    EXPECT_EQ(catalogue, "2026.2");
    // The manifest lists the two reports but not itself, although the command's answer names all
    // three files.
    EXPECT_EQ(zip_entries(zip)["manifest.json"],
              "{\"catalog_version\":\"" + catalogue + "\",\"files\":[\"Forestry_Licence_Checklist.pdf\","
              "\"Farm_Transaction_Risk_Summary.xlsx\"],\"matter_id\":\"" +
                  matter_id_ + "\",\"tool\":\"agricultural-farm\"}");

    // Generated documents join it; two files of one name never meet in it,
    // and a file gone from disk is left out.
    json g1 = generate("partner_review_note");
    // The same template on the same day, so the folder already gives the second file the name
    // ending in " (2)". The copy made below undoes that, so that the two names meet only inside
    // the bundle.
    json g2 = generate("partner_review_note");
    json g3 = generate("investigation_summary");
    // The summary's file is removed while its row stays, so the bundle comes upon a document whose
    // file it cannot find.
    fs::remove(g3["output_docx_path"].get<std::string>());
    // The second document's file kept elsewhere under the first one's name
    // (as another folder of another day would give).
    const fs::path elsewhere = out_ / "elsewhere" / "aft_Partner_review_note_20260305.docx";
    fs::create_directories(elsewhere.parent_path());
    fs::copy_file(g2["output_docx_path"].get<std::string>(), elsewhere);
    // Points the second document at the copy. Both rows now end in the same file name, from two
    // different folders.
    exec("UPDATE aft_generated_documents SET output_docx_path = ?1 WHERE id = ?2", elsewhere.string(),
         g2["id"].get<std::string>());
    json with = ok("aft_export_bundle", {{"matterId", matter_id_}});
    // The bundle itself numbers the second of the two equal names. The investigation summary is
    // absent, and the rest of the bundle is made all the same.
    EXPECT_EQ(with["files"], json({"aft_Partner_review_note_20260305.docx", "aft_Partner_review_note_20260305 (2).docx",
                                   "Forestry_Licence_Checklist.pdf", "Farm_Transaction_Risk_Summary.xlsx",
                                   "manifest.json"}));
    EXPECT_EQ(zip_names(read_bytes(with["path"].get<std::string>())).size(), 5u);

    // The template as the firm has since renamed it names the next export.
    exec("UPDATE aft_templates SET title = 'Client letter: \xC3\x93 Briain' WHERE template_key = 'risk_advice_client'");
    // The colon and the space each become an underscore, while "Ó", written here as its two UTF-8
    // bytes, is kept whole.
    EXPECT_EQ(ok("aft_export_document", {{"matterId", matter_id_}, {"exportType", "client_update_pdf"}})["files"],
              json({"aft_Client_letter__\xC3\x93_Briain_20260305.pdf"}));
}

// Each export of a fixed name writes its file, a row with no manifest and
// one name; a second one replaces the file. With filing off nothing goes
// among the matter's documents; an inactive built-in is still used, a
// deleted one refuses before anything is written; a type the table lacks is
// told only once the matter reads; the bundle's rows follow its reports.
TEST_F(AftDocuments, ExportsAtTheirEdges) {
    // Turns off the filing that the fixture turned on; the count of filed documents after the loop
    // must therefore be 0.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.case_hub.auto_archive_exports', json('false')) "
         "WHERE id = 'default'");
    for (const char* type : {"risk_summary_xlsx", "forestry_checklist_pdf", "forestry_checklist_docx"}) {
        SCOPED_TRACE(type);
        const std::string name = std::string(type) == "risk_summary_xlsx" ? "Farm_Transaction_Risk_Summary.xlsx"
                                 : std::string(type) == "forestry_checklist_pdf" ? "Forestry_Licence_Checklist.pdf"
                                                                                 : "Forestry_Licence_Checklist.docx";
        // The second round writes to the same path but adds a row of its own, so the number of
        // rows equals the round.
        for (int round = 1; round <= 2; ++round) {
            json r = ok("aft_export_document", {{"matterId", matter_id_}, {"exportType", type}});
            EXPECT_EQ(r["files"], json({name}));
            EXPECT_EQ(r["path"], (folder() / name).string());
            // Only rows without a manifest are counted, which tells these exports from the
            // generated letters, whose rows do carry one.
            EXPECT_EQ(count("SELECT COUNT(*) FROM aft_exports WHERE manifest_json IS NULL AND export_type = '" +
                            std::string(type) + "' AND file_path = '" + (folder() / name).string() + "'"),
                      round);
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "'"), 0);

    exec("UPDATE aft_templates SET is_active = 0 WHERE template_key = 'investigation_report'");
    // Being inactive takes a template out of the suggestions, but the typed export still finds it
    // by its key.
    EXPECT_EQ(ok("aft_export_document", {{"matterId", matter_id_}, {"exportType", "investigation_report_docx"}})["files"]
                  .size(),
              1u);
    exec("UPDATE aft_templates SET deleted_at = '2026-03-01T00:00:00Z' WHERE template_key = 'targeted_requisitions'");
    // Counted before the refused export, so the comparison below can show that it left no row; the
    // check of the path after it does the same for the file.
    const auto rows = count("SELECT COUNT(*) FROM aft_exports");
    EXPECT_EQ(fail("aft_export_document", {{"matterId", matter_id_}, {"exportType", "resolution_pack_pdf"}}),
              "Database error: Query returned no rows");
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_exports"), rows);
    EXPECT_FALSE(fs::exists(folder() / "aft_Targeted_requisitions_schedule_20260305.pdf"));
    // Both the matter and the type are wrong here, and the message has to name the matter: it is
    // looked up first.
    EXPECT_NE(fail("aft_export_document", {{"matterId", "gone"}, {"exportType", "no_such_type"}}).find("gone"),
              std::string::npos);

    // Clears the rows of the exports above, so that those listed next are the bundle's own.
    exec("DELETE FROM aft_exports");
    ok("aft_export_bundle", {{"matterId", matter_id_}});
    // rowid follows the order of insertion: first the two reports that the bundle makes, then the
    // bundle itself.
    EXPECT_EQ(text("SELECT group_concat(export_type, ' ') FROM (SELECT export_type FROM aft_exports ORDER BY rowid)"),
              "forestry_checklist_pdf risk_summary_xlsx bundle");
}

}  // namespace
}  // namespace tbtest
