// The summary row each tool keeps in the shared per-matter store, as a save
// writes it: the exact stored text (other services and peers read it, so its
// keys, their order and every value's spelling must not drift), a second save
// writing the same row again rather than a new one, and the save answering
// what a fresh read of the matter shows.
#include <nlohmann/json.hpp>

#include <functional>
#include <regex>

#include "services/session.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

// A note with a quote, a backslash, a line break, a tab and Irish letters:
// every escape the writers make.
const char* kNote = "Fáilte \"Seán\" \\ line\nnext\tend";

// One tool's part in the test: its document is read with get, changed by edit and sent with save,
// and the row stored under the tool's id is then compared with stored. A new tool needs an entry
// in cases() and no other code here.
struct SummaryCase {
    const char* tool;
    const char* get;
    const char* save;
    // Applied to the document as read, before the first save. It may leave the document alone, as
    // the time-billing entry does.
    std::function<void(json&)> edit;
    // The stored text with the matter's id written as <matter>, other ids as
    // <id> and times as <time>; none for a long document, which is checked to
    // be written with every object's keys in byte order.
    const char* stored;
};

// Adds the member if the document's meta has none. Where a summary carries the notes, the expected
// text shows them escaped, with the Irish letters left as they are. The court bundle's summary has
// no notes member, so there the edit must leave the stored text unaffected.
void note_on_meta(json& d) { d["meta"]["notes"] = kNote; }

const std::vector<SummaryCase>& cases() {
    // Neighbouring raw strings are joined with nothing between them, so a piece may end inside a
    // word: "insura" and "nce_certificate_received" make one key. The joined text is compared byte
    // for byte, so a space or line break added inside a piece would fail the comparison.
    static const std::vector<SummaryCase> all = {
        {"leasehold-mud", "lmud_get_detail", "lmud_save_detail",
         [](json& d) {
             note_on_meta(d);
             // A value outside meta, to show that the summary takes in the property's fields as
             // well: it comes back as "unit_number":"12B".
             d["property"]["unit_number"] = "12B";
         },
         R"j({"checklist_count":0,"compliance":{"annual_return_filed":false,"build_mgmt_plan_filed":false,"insura)j"
         R"j(nce_certificate_received":false,"last_reviewed_at":null,"mud_act_registered":false,"service_charge_b)j"
         R"j(udget_received":false,"sinking_fund_established":false,"steps":[{"evidence_refs":[],"key":"mud_regis)j"
         R"j(tration","label":"MUD registration on Building Management Register","notes":null,"status":"not_start)j"
         R"j(ed"},{"evidence_refs":[],"key":"building_mgmt_plan","label":"Building management plan filed and curr)j"
         R"j(ent","notes":null,"status":"not_started"},{"evidence_refs":[],"key":"annual_return","label":"Annual )j"
         R"j(return filed with MUD register","notes":null,"status":"not_started"},{"evidence_refs":[],"key":"sink)j"
         R"j(ing_fund","label":"Sinking fund established and adequately funded","notes":null,"status":"not_starte)j"
         R"j(d"},{"evidence_refs":[],"key":"service_charge_budget","label":"Service charge budget issued for curr)j"
         R"j(ent year","notes":null,"status":"not_started"},{"evidence_refs":[],"key":"insurance_policy","label":)j"
         R"j("Valid building insurance policy in place","notes":null,"status":"not_started"},{"evidence_refs":[],)j"
         R"j("key":"omc_separation","label":"OMC independent from developer / builder","notes":null,"status":"not)j"
         R"j(_started"}]},"meta":{"catalog_version":"2026.1","last_generated_at":null,"mode":"leasehold","notes":)j"
         R"j("Fáilte \"Seán\" \\ line\nnext\tend"},"property":{"development_name":"","folio_number":"","ground_re)j"
         R"j(nt":null,"lease_term":null,"management_company":"","owners_management_company":"","parking_space":nu)j"
         R"j(ll,"property_address":"","storage_unit":null,"tenure":"","unit_number":"12B"},"recent_count":0,"sche)j"
         R"j(ma_version":1})j"},
        {"statutory-declarations", "sda_get_detail", "sda_save_detail", note_on_meta, R"j({"meta":{"catalog_version":"2026.1","last_generated_at":null,"mode":"quick","notes":"Fáilte \"Seán\")j"
         R"j( \\ line\nnext\tend"},"recent_count":0,"schema_version":1})j"},
        {"letters-notices", "lng_get_detail", "lng_save_detail", note_on_meta, R"j({"meta":{"catalog_version":"2026.1","last_generated_at":null,"mode":"quick","notes":"Fáilte \"Seán\")j"
         R"j( \\ line\nnext\tend"},"recent_count":0,"schema_version":1})j"},
        {"deadline-diary", "dd_get_detail", "dd_save_detail", note_on_meta, R"j({"deadlines_count":0,"meta":{"catalog_version":"2026.1","last_synced_at":null,"notes":"Fáilte \"Seán)j"
         R"j(\" \\ line\nnext\tend","simple_view":false,"status":"draft"},"property":{"address":"","county":null,)j"
         R"j("eircode":null},"schema_version":1})j"},
        {"will-drafter", "wd_get_detail", "wd_save_detail",
         [](json& d) {
             note_on_meta(d);
             // The summary holds the name alone, as "testator":"Seán Ó Briain", not the object
             // edited here. The separation entry makes no such edit and expects "Aoife Byrne", the
             // client name that new_matter gives.
             d["testator"]["full_name"] = "Seán Ó Briain";
         },
         R"j({"executor_count":0,"gift_count":0,"meta":{"catalog_version":"2026.2","last_generated_at":null,"mode)j"
         R"j(":"simple","notes":"Fáilte \"Seán\" \\ line\nnext\tend"},"recent_count":0,"schema_version":1,"testat)j"
         R"j(or":"Seán Ó Briain"})j"},
        {"family-law-separation", "fls_get_detail", "fls_save_detail", note_on_meta, R"j({"executor_count":0,"gift_count":0,"meta":{"catalog_version":"2026.1","last_generated_at":null,"mode)j"
         R"j(":"simple","notes":"Fáilte \"Seán\" \\ line\nnext\tend"},"recent_count":0,"schema_version":1,"testat)j"
         R"j(or":"Aoife Byrne"})j"},
        {"time-billing", "trb_get_detail", "trb_save_detail", [](json&) {}, R"({"entry_count":0,"wip_cents":0})"},
        {"undertakings-register", "ur_get_detail", "ur_save_detail", note_on_meta, R"j({"meta":{"catalog_version":"2026.1","deadlines":{"completion_date":null,"contract_date":null,"undert)j"
         R"j(aking_review_date":null},"mode":"quick","notes":"Fáilte \"Seán\" \\ line\nnext\tend","simple_view":f)j"
         R"j(alse,"status":"draft"},"parties":{"acting_for":null,"purchaser_names":["Aoife Byrne"],"purchaser_sol)j"
         R"j(icitor":null,"vendor_names":[],"vendor_solicitor":null},"property":{"address":"","county":null,"eirc)j"
         R"j(ode":null,"folios":[],"property_type":null,"tenure":null},"schema_version":1,"undertakings_count":0})j"},
        {"client-account", "ca_get_detail", "ca_save_detail", note_on_meta, R"j({"balance_cents":0,"meta":{"catalog_version":"2026.1","default_bank_account_id":"<id>","last_synced_)j"
         R"j(at":null,"mode":"quick","notes":"Fáilte \"Seán\" \\ line\nnext\tend"},"schema_version":1,"transactio)j"
         R"j(n_count":0})j"},
        {"searches-due-diligence", "sdd_get_detail", "sdd_save_detail", note_on_meta, nullptr},
        {"court-bundle", "bundle_get_detail", "bundle_save_detail", note_on_meta, R"j({"active_bundle_id":"<id>","bundles":[{"estimated_sheets":1,"id":"<id>","label":"Main bundle","secti)j"
         R"j(ons":[{"items":[],"key":"index","label":"Index","required":true,"sort_order":0},{"items":[],"key":"p)j"
         R"j(leadings","label":"Pleadings","required":true,"sort_order":1}],"status":"draft","template_id":"book_)j"
         R"j(of_pleadings","total_pages":1,"version_label":"v1"}],"compliance":null,"index_rows":[{"date":null,"e)j"
         R"j(xhibit":null,"notes":null,"page_end":1,"page_start":1,"section":"Index","tab":"A","title":"Table of )j"
         R"j(Contents"}],"meta":{"catalog_version":"2026.1","court_name":null,"court_view":false,"filing_deadline)j"
         R"j(":null,"finalize_acknowledged":false,"hearing_date":null,"list_type":null,"mode":"quick","simple_vie)j"
         R"j(w":false},"schema_version":1})j"},
        {"closing-statement", "cs_get_detail", "cs_save_detail", note_on_meta, nullptr},
        {"agricultural-farm", "aft_get_detail", "aft_save_detail", note_on_meta, R"j({"defect_count":0,"investigation_count":41,"meta":{"catalog_version":"2026.2","investigation_statu)j"
         R"j(s":"not_started","last_generated_at":null,"mode":"quick","notes":"Fáilte \"Seán\" \\ line\nnext\tend"},"sche)j"
         R"j(ma_version":1,"wip":{"critical_defects":0,"items_clear":0,"items_with_issues":0,"open_defects":0,"reso)j"
         R"j(lutions_draft":0,"resolutions_pushed":0,"total_defects":0,"total_investigation_items":41}})j"},
        {"title-defects-resolver", "tdr_get_detail", "tdr_save_detail", note_on_meta, R"j({"defect_count":0,"investigation_count":33,"meta":{"catalog_version":"2026.1","investigation_statu)j"
         R"j(s":"not_started","last_generated_at":null,"mode":"quick","notes":"Fáilte \"Seán\" \\ line\nnext\tend"},"sche)j"
         R"j(ma_version":1,"wip":{"critical_defects":0,"items_clear":0,"items_with_issues":0,"open_defects":0,"reso)j"
         R"j(lutions_draft":0,"resolutions_pushed":0,"total_defects":0,"total_investigation_items":33}})j"},
    };
    return all;
}

// Gives the tests matters that are alike but for their ids, and reads the summary rows straight
// from the table, so that what a save stored is checked apart from what it answered.
class ToolSummaryRows : public CommandFixture {
protected:
    // Some tools answer only for a matter in the signed-in profile's reach.
    void SetUp() override {
        // The base fixture goes first, as signing in needs the state it sets up. The profile is
        // the one new_matter gives its matters to.
        CommandFixture::SetUp();
        tb::session::sign_in_master(*state_, "profile-master");
    }
    // These particulars reach the expected texts: the client's name is the testator of the
    // separation summary and the one purchaser name in the undertakings summary. A change here has
    // to be made in those entries too.
    std::string new_matter() {
        json m = ok("create_matter", {{"input",
                                       {{"title", "Purchase of 4 Quay Street"},
                                        {"reference", "TS-0001"},
                                        {"client_name", "Aoife Byrne"},
                                        {"profile_id", "profile-master"},
                                        {"matter_type", "residential_purchase"}}}});
        return m.value("id", "");
    }
    // The answer is optional, so the test can tell a row that is missing from one that holds other
    // text.
    std::optional<std::string> stored(const std::string& matter, const std::string& tool) {
        return text("SELECT data_json FROM matter_tool_data WHERE matter_id = ?1 AND tool_id = ?2", matter, tool);
    }
    std::string row_id(const std::string& matter, const std::string& tool) {
        return text("SELECT id FROM matter_tool_data WHERE matter_id = ?1 AND tool_id = ?2", matter, tool).value_or("");
    }
};

// The matter's id is replaced before the general pattern runs, since an id of that same form would
// otherwise be turned into <id> and could no longer be told from the rest. The text is taken by
// value and changed in place.
std::string placeholders(std::string text, const std::string& matter_id) {
    for (std::size_t at = text.find(matter_id); at != std::string::npos; at = text.find(matter_id, at))
        text.replace(at, matter_id.size(), "<matter>");
    static const std::regex id("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    // Takes a time with or without a fraction, ending in Z or in an offset: both
    // 2026-01-01T00:00:00Z and 2024-01-01T00:00:00+00:00 become <time>. A plain date such as
    // 2026-07-01 does not match and is compared as it stands.
    static const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|[+-]\d\d:\d\d))");
    return std::regex_replace(std::regex_replace(text, id, "<id>"), time, "<time>");
}

// A fresh read may stamp the document again (the hub's details filled in),
// the billing document carries the time of its read, and opening the diary
// runs its sync, which stamps the sync's time: the save answers what a read
// shows but for those times.
json but_stamps(json d) {
    // Works on its own copy, so the caller's document keeps its times and can still be sent in a
    // second save. Erasing a key that is not there does nothing.
    d.erase("created_at");
    d.erase("updated_at");
    // Both checks come before the erase: indexing a missing meta would add a null one, and erasing
    // a key from a value that is not an object throws. The other members of meta,
    // last_generated_at among them, are still compared.
    if (d.contains("meta") && d["meta"].is_object()) d["meta"].erase("last_synced_at");
    return d;
}

TEST_F(ToolSummaryRows, EachSaveWritesItsSummaryRowOnceInItsOwnSpelling) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.tool);
        // A new matter for each tool keeps one tool's rows and edits out of the next tool's
        // document.
        const std::string matter = new_matter();
        json d = ok(c.get, {{"matterId", matter}});
        c.edit(d);
        json saved = ok(c.save, {{"detail", d}});
        auto first = stored(matter, c.tool);
        // The text is dereferenced below, so a missing row ends the test here, and the tools after
        // it in the table are not tried.
        ASSERT_TRUE(first.has_value());
        // An entry without a text is held to its form instead. json keeps an object's keys sorted
        // and dumps without spaces, so parsing and dumping gives the same text back only if it was
        // stored compact and in byte order.
        if (c.stored)
            EXPECT_EQ(placeholders(*first, matter), c.stored);
        else
            EXPECT_EQ(*first, json::parse(*first).dump());
        EXPECT_EQ(but_stamps(saved), but_stamps(ok(c.get, {{"matterId", matter}})));

        // The second save rewrites the same row: same id, next version, same text.
        const std::string id = row_id(matter, c.tool);
        // The version is looked up by the row's id, not by matter and tool, so the later count
        // follows this very row and not one that replaced it.
        const auto version = count("SELECT sync_version FROM matter_tool_data WHERE id = '" + id + "'");
        // Sends back the first save's answer unchanged, which also shows that the answer is a
        // whole document that a save accepts.
        json again = ok(c.save, {{"detail", saved}});
        // Both texts go through placeholders, so ids and times inside them are compared by their
        // place and form, not by their value.
        EXPECT_EQ(placeholders(stored(matter, c.tool).value_or(""), matter), placeholders(*first, matter));
        EXPECT_EQ(count("SELECT sync_version FROM matter_tool_data WHERE id = '" + id + "'"), version + 1);
        EXPECT_EQ(row_id(matter, c.tool), id);
        EXPECT_EQ(but_stamps(again), but_stamps(ok(c.get, {{"matterId", matter}})));
    }
}

// A save before the matter's first read, and a save to a row marked deleted,
// keep what was sent: the next read shows it.
TEST_F(ToolSummaryRows, ASaveKeepsWhatWasSentWhereverTheRowStands) {
    // The document is read from one matter and then pointed at another that has not been read, so
    // the save meets a matter for which no read has prepared anything.
    json letters = ok("lng_get_detail", {{"matterId", new_matter()}});
    letters["matter_id"] = new_matter();
    letters["meta"]["notes"] = "Sent before any read";
    // The letters entry above shows "quick" as the mode of an unedited document, so a save that
    // fell back on the defaults would fail here.
    letters["meta"]["mode"] = "full";
    EXPECT_EQ(ok("lng_save_detail", {{"detail", letters}})["meta"], letters["meta"]);
    EXPECT_EQ(ok("lng_get_detail", {{"matterId", letters["matter_id"]}})["meta"], letters["meta"]);

    // The prefix makes the command names, the table is where the tool keeps its meta, and the
    // field is the member of meta changed to see whether the save took. The court bundle's table
    // has a prefix of its own, and its test field is court_name.
    struct Row {
        const char *prefix, *table, *field;
    };
    for (const auto& [prefix, table, field] : {Row{"dd", "dd_matter_meta", "notes"}, Row{"ur", "ur_matter_meta", "notes"},
                                               Row{"rot", "rot_matter_data", "notes"},
                                               Row{"bundle", "cb_matter_data", "court_name"}}) {
        SCOPED_TRACE(prefix);
        const std::string matter = new_matter();
        const std::string get = std::string(prefix) + "_get_detail", save = std::string(prefix) + "_save_detail";
        json d = ok(get, {{"matterId", matter}});
        // Saved once first, so that the tool has stored the matter's data before the update marks
        // it deleted.
        ok(save, {{"detail", d}});
        // A table name cannot be bound as an SQL parameter, so it is joined into the text from the
        // fixed list above, while the matter's id is bound.
        exec(std::string("UPDATE ") + table + " SET deleted_at = '2026-01-01T00:00:00Z' WHERE matter_id = ?1", matter);
        // The document is the one read before the deletion, with one field changed. If the save
        // wrote the row but left it marked deleted, the read below could miss the new value.
        d["meta"][field] = "Saved over a deleted row";
        ok(save, {{"detail", d}});
        EXPECT_EQ(ok(get, {{"matterId", matter}})["meta"][field], "Saved over a deleted row");
    }
}

}  // namespace
}  // namespace tbtest
