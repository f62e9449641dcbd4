// A tool's stored document whose list holds one id twice (written before the
// saves refused repeats, carried in by a sync, or edited by hand). The pages
// send these lists back as read, some finding an entry by its id, so each
// later save must go through with every entry kept, on a real file through
// each tool's own commands.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/session.hpp"
#include "db/record_ids.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class RepeatedStoredIds : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        matter_id_ = ok("create_matter", {{"input", {{"title", "Byrne / Kelly"}, {"reference", "KB-7"},
                                                    {"client_name", "Aoife Byrne"}, {"profile_id", "profile-master"},
                                                    {"matter_type", "residential_purchase"}}}})
                         .value("id", "");
        ASSERT_FALSE(matter_id_.empty());
    }
    std::string matter_id_;
};

struct List {
    const char* get;    // the workspace's read, taking `matterId` (an intake draft's `draftId`)
    const char* save;   // its save: `detail`, or the contract's `matterId` and `data`
    const char* table;  // the row holding the stored document
    const char* list;   // the list as a JSON pointer into the answer
    const char* entry;  // an entry to start from when the list starts empty; "" takes its first
};

TEST_F(RepeatedStoredIds, ASavedListHoldingOneIdTwiceIsSavedAgainWithEveryEntry) {
    const List lists[] = {
        {"cs_get_detail", "cs_save_detail", "cs_matter_data", "/apportionments", ""},
        {"cs_get_detail", "cs_save_detail", "cs_matter_data", "/mortgages",
         R"({"id":"","lender":"Bank","account_number":null,"redemption_figure":1000.0,"redemption_date":null,)"
         R"("daily_interest_rate":null,"interest_rate_type":"euro_per_day","confirmed":false,"calculation":null})"},
        {"sd_get_detail", "sd_save_detail", "sd_matter_data", "/properties", ""},
        {"cfs_get_matter", "cfs_save_matter", "matter_tool_data", "/data/sellers", ""},
        {"cfs_get_matter", "cfs_save_matter", "matter_tool_data", "/data/property/folios", ""},
        {"wd_get_detail", "wd_save_detail", "wd_matter_meta", "/executors",
         R"({"id":"","full_name":"Aoife Byrne","address":"","relationship":null,"is_primary":true,)"
         R"("is_substitute":false,"is_professional":false})"},
        {"intake_get_draft", "intake_save_draft", "intake_drafts", "/signatures",
         R"({"id":"","label":"Client","party_name":"Aoife Byrne"})"},
    };
    tb::session::sign_in_master(*state_, "profile-master");  // an intake draft is a signed-in profile's
    const std::string draft_id = ok("intake_create_draft", {{"profileId", "profile-master"}, {"templateId", "other"},
                                                           {"mode", "quick"}})["draft_id"];
    // A failed step ends its own row only.
    auto check = [&](const List& l) {
        const json::json_pointer at(l.list);
        const bool contract = std::string(l.save) == "cfs_save_matter";
        const bool draft = std::string(l.get) == "intake_get_draft";
        auto save = [&](const json& d) {
            return call(l.save, contract ? json{{"matterId", matter_id_}, {"data", d["data"]}} : json{{"detail", d}});
        };
        auto read = [&] { return ok(l.get, draft ? json{{"draftId", draft_id}} : json{{"matterId", matter_id_}}); };

        // The list stored with one more entry, then the last entry's id written over with the first's.
        json d = read();
        if (!std::string(l.entry).empty()) d[at] = json::array({json::parse(l.entry)});
        json copy = d[at].at(0);
        copy["id"] = "";
        d[at].push_back(copy);
        const auto stored = save(d);
        ASSERT_TRUE(stored.ok) << stored.error_text();
        const json listed = read()[at];
        ASSERT_GE(listed.size(), 2u);
        const std::string kept = listed.front()["id"], repeated = listed.back()["id"];
        ASSERT_NE(kept, repeated);
        exec(std::string("UPDATE ") + l.table + " SET data_json = replace(data_json, ?1, ?2) WHERE " +
                 (draft ? "id" : "matter_id") + " = ?3",
             repeated, kept, draft ? draft_id : matter_id_);

        // The page changes nothing and saves what it read: stored, every entry kept, each under its own id.
        json opened = read();
        ASSERT_EQ(opened[at].size(), listed.size());
        EXPECT_EQ(opened[at].front()["id"], kept);
        const auto again = save(opened);
        ASSERT_TRUE(again.ok) << again.error_text();
        const json back = read()[at];
        EXPECT_EQ(back, opened[at]);
        std::set<std::string> ids;
        for (const auto& e : back) ids.insert(e["id"].get<std::string>());
        EXPECT_EQ(ids.size(), listed.size());
    };
    for (const List& l : lists) {
        SCOPED_TRACE(std::string(l.get) + " " + l.list);
        check(l);
    }
}


// The lists a page changes by id (and renders keyed by it), whose ids other
// records name: a stored repeat reads under an id of its own, the same on
// every read until a save stores it, and what names the id stays with the
// first entry.
struct ListById {
    const char* get;     // the workspace's read, taking `matterId`
    const char* save;    // its save: `detail`, or the contract's `matterId` and `data`
    const char* table;   // the row holding the stored document
    const char* list;    // the list as a JSON pointer into the answer
    const char* entry;   // an entry to start from when the list starts empty; "" takes its first
    const char* field;   // a text field the page changes on one entry
    const char* link = "";  // a reference in the document set to name the first entry; "" none
};

TEST_F(RepeatedStoredIds, AListEditedByIdHoldingOneIdTwiceReadsDistinctIdsAndSavesWithTheLinksOnTheFirst) {
    const ListById lists[] = {
        {"sdd_get_detail", "sdd_save_detail", "sdd_matter_data", "/findings",
         R"({"id":"","search_key":"land_registry_folio","title":"Burden on folio","description":"A right of way",)"
         R"("risk":"red","status":"open","notes":null,"common_issue_id":null,"created_at":"2026-11-02T09:00:00Z"})",
         "/title"},
        {"cfs_get_matter", "cfs_save_matter", "matter_tool_data", "/data/searches", "", "/notes"},
        {"it_get_detail", "it_save_detail", "it_matter_data", "/beneficiaries",
         R"({"id":"","full_name":"Niamh Byrne","relationship":"daughter","group":"group_a","residue_pct":50.0,)"
         R"("specific_legacy":null,"is_minor":false,"pps_number":null,"reliefs":[],"relief_answers":{}})",
         "/full_name", "/assets/0/beneficiary_id"},
        {"it_get_detail", "it_save_detail", "it_matter_data", "/assets",
         R"({"id":"","asset_type":"cash","description":"Credit union account","value":12000.0,"beneficiary_id":null,)"
         R"("folio_number":null,"jurisdiction":"Ireland","valuer":null,"valuation_date":null,"disponer_farming":null})",
         "/description"},
        {"it_get_detail", "it_save_detail", "it_matter_data", "/lifetime_gifts",
         R"({"id":"","donor_name":"Mary Byrne","beneficiary_id":null,"beneficiary_name":"Niamh Byrne",)"
         R"("gift_date":"2020-05-01","value":1000.0,"small_gift_exemption_applied":false,"notes":null,"group":null})",
         "/donor_name"},
        {"it_get_detail", "it_save_detail", "it_matter_data", "/scenarios",
         R"({"id":"","name":"Spouse takes all","is_primary":false,"notes":null,"result":null})", "/name"},
        {"bundle_get_detail", "bundle_save_detail", "cb_matter_data", "/bundles/0/sections/1/items",
         R"({"id":"","title":"Statement of claim","source_type":"upload","file_path":null,"matter_file_id":null,)"
         R"("exhibit_label":null,"section_label":null,"page_start":null,"page_count":2,"redactions":[],)"
         R"("include_in_index":true,"searchable":true,"notes":null})",
         "/title"},
        {"bundle_get_detail", "bundle_save_detail", "cb_matter_data", "/bundles",
         R"({"id":"","label":"Trial bundle","template_id":"book_of_pleadings","status":"draft","version_label":"v2",)"
         R"("sections":[],"total_pages":null,"estimated_sheets":null})",
         "/label", "/active_bundle_id"},
    };
    tb::session::sign_in_master(*state_, "profile-master");  // a bundle comment is a signed-in profile's
    auto check = [&](const ListById& l) {
        const json::json_pointer at(l.list), field(l.field);
        const bool contract = std::string(l.save) == "cfs_save_matter";
        const bool findings = std::string(l.save) == "sdd_save_detail";
        const bool bundle = std::string(l.list).ends_with("/items");
        const bool linked = !std::string(l.link).empty();
        auto save = [&](const json& d) {
            return call(l.save, contract ? json{{"matterId", matter_id_}, {"data", d["data"]}} : json{{"detail", d}});
        };
        auto read = [&] { return ok(l.get, {{"matterId", matter_id_}}); };

        // Two entries stored, then the second's id written over with the first's.
        json d = read();
        if (!std::string(l.entry).empty()) d[at] = json::array({json::parse(l.entry), json::parse(l.entry)});
        ASSERT_GE(d[at].size(), 2u);
        const auto stored = save(d);
        ASSERT_TRUE(stored.ok) << stored.error_text();
        const json listed = read()[at];
        const std::string kept = listed.at(0)["id"], second = listed.at(1)["id"];
        ASSERT_NE(kept, second);
        // What names the first entry: an attachment filed against the finding;
        // the contract's search item row; a comment on the bundle item; an
        // asset left to the beneficiary; the bundle open on the page.
        if (findings)
            ok("sdd_attach_file", {{"matterId", matter_id_}, {"sourcePath", "Folio DN2.pdf"},
                                   {"findingId", kept},
                                   {"content", {{"file_name", "Folio DN2.pdf"}, {"content_base64", "JVBERi0xLjQ="}}}});
        if (bundle)
            ok("bundle_add_comment", {{"matterId", matter_id_}, {"bundleId", read()["bundles"][0]["id"]},
                                      {"itemId", kept}, {"body", "Page 2 is missing"}, {"profileId", nullptr}});
        if (linked) {
            json with_link = read();
            with_link[json::json_pointer(l.link)] = kept;
            const auto saved = save(with_link);
            ASSERT_TRUE(saved.ok) << saved.error_text();
        }
        exec(std::string("UPDATE ") + l.table + " SET data_json = replace(data_json, ?1, ?2) WHERE matter_id = ?3",
             second, kept, matter_id_);

        // Read twice: every entry, each under its own id, the same both times.
        const json opened = read();
        ASSERT_EQ(opened[at].size(), listed.size());
        EXPECT_EQ(opened[at].at(0)["id"], kept);
        const std::string repeat = opened[at].at(1)["id"];
        EXPECT_NE(repeat, kept);
        EXPECT_EQ(read()[at], opened[at]);

        // The page's edit, found by id, changes the first entry alone, and its save goes through.
        json edited = opened;
        for (auto& e : edited[at])
            if (e["id"] == kept) e[field] = "Changed on the first";
        const auto again = save(edited);
        ASSERT_TRUE(again.ok) << again.error_text();
        const json back = read()[at];
        EXPECT_EQ(back, edited[at]);
        EXPECT_EQ(back.at(0)[field], "Changed on the first");
        EXPECT_NE(back.at(1)[field], "Changed on the first");
        EXPECT_EQ(back.at(1)["id"], repeat);
        if (contract) {
            EXPECT_EQ(text("SELECT notes FROM cfs_matter_search_items WHERE id = ?1", kept),
                      std::optional<std::string>("Changed on the first"));
            EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items WHERE id = '" + repeat + "'"), 0);
        }
        if (findings) {
            const json files = ok("sdd_list_attachments", {{"matterId", matter_id_}});
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files.at(0)["finding_id"], kept);
        }
        if (bundle) {
            const json comments = ok("bundle_list_comments", {{"matterId", matter_id_},
                                                              {"bundleId", read()["bundles"][0]["id"]}});
            ASSERT_EQ(comments.size(), 1u);
            EXPECT_EQ(comments.at(0)["item_id"], kept);
        }
        if (linked) {
            EXPECT_EQ(read()[json::json_pointer(l.link)], kept);
        }
    };
    for (const ListById& l : lists) {
        SCOPED_TRACE(std::string(l.get) + " " + l.list);
        check(l);
    }
}

// A bundle's items are found by id whichever section holds them, so a
// repeat across two sections is a repeat too: the later one reads under an
// id of its own and the page's save goes through with both.
TEST_F(RepeatedStoredIds, ABundleItemRepeatedInAnotherSectionReadsUnderAnIdOfItsOwn) {
    json d = ok("bundle_get_detail", {{"matterId", matter_id_}});
    json item = json::parse(R"({"id":"","title":"Statement of claim","source_type":"upload","file_path":null,)"
                            R"("matter_file_id":null,"exhibit_label":null,"section_label":null,"page_start":null,)"
                            R"("page_count":2,"redactions":[],"include_in_index":true,"searchable":true,"notes":null})");
    json& sections = d["bundles"][0]["sections"];
    ASSERT_GE(sections.size(), 2u);
    sections[0]["items"] = json::array({item});
    item["title"] = "Defence";
    sections[1]["items"] = json::array({item});
    const json saved = ok("bundle_save_detail", {{"detail", d}})["bundles"][0]["sections"];
    const std::string kept = saved[0]["items"][0]["id"], second = saved[1]["items"][0]["id"];
    exec("UPDATE cb_matter_data SET data_json = replace(data_json, ?1, ?2) WHERE matter_id = ?3", second, kept,
         matter_id_);

    const json opened = ok("bundle_get_detail", {{"matterId", matter_id_}});
    const json& listed = opened["bundles"][0]["sections"];
    EXPECT_EQ(listed[0]["items"][0]["id"], kept);
    EXPECT_NE(listed[1]["items"][0]["id"], kept);
    EXPECT_EQ(ok("bundle_get_detail", {{"matterId", matter_id_}})["bundles"], opened["bundles"]);
    const json back = ok("bundle_save_detail", {{"detail", opened}})["bundles"][0]["sections"];
    EXPECT_EQ(back[0]["items"], listed[0]["items"]);
    EXPECT_EQ(back[1]["items"], listed[1]["items"]);
}

// The requisitions' search results are rows keyed by their ids, so only a
// saved version can hold one id twice: restored, every entry is a row, the
// first under its own id, and restoring it again adds nothing.
TEST_F(RepeatedStoredIds, ARequisitionsVersionHoldingOneSearchResultIdTwiceRestoresEveryEntry) {
    json d = ok("rot_get_detail", {{"matterId", matter_id_}});
    const json result = json::parse(R"({"id":"","search_type":"search","title":"","status":"pending",)"
                                    R"("ordered_date":null,"received_date":null,"result_summary":null,)"
                                    R"("linked_item_keys":[],"notes":null,"sort_order":0})");
    json planning = result, judgments = result;
    planning["title"] = "Planning search";
    judgments["title"] = "Judgments search";
    judgments["sort_order"] = 1;
    d["search_results"] = json::array({planning, judgments});
    const json saved = ok("rot_save_detail", {{"detail", d}})["search_results"];
    ASSERT_EQ(saved.size(), 2u);
    const std::string kept = saved[0]["id"], second = saved[1]["id"];
    const std::string version = ok("rot_save_version", {{"matterId", matter_id_}, {"label", "Both searches"}})["id"];
    exec("UPDATE rot_versions SET snapshot_json = replace(snapshot_json, ?1, ?2) WHERE id = ?3", second, kept, version);
    exec("DELETE FROM rot_search_results WHERE id = ?1", second);

    auto titles_by_id = [&](const json& results) {
        std::map<std::string, std::string> out;
        for (const auto& r : results) out[r["id"]] = r["title"];
        return out;
    };
    const json restored = ok("rot_restore_version", {{"versionId", version}})["search_results"];
    const auto titles = titles_by_id(restored);
    ASSERT_EQ(titles.size(), 2u) << restored.dump();
    EXPECT_EQ(titles.at(kept), "Planning search");
    EXPECT_EQ(ok("rot_restore_version", {{"versionId", version}})["search_results"], restored);
}

// A version saved before the reads renewed repeats can hold one id twice.
// Restored, the document is stored as the page then sees it: every entry
// under its own id, the first keeping the id and what names it. The page's
// edit of the second changes that entry alone, and the matter handed to
// another installation before any page save arrives whole (that
// installation refuses a row holding one id twice).
TEST_F(RepeatedStoredIds, AVersionHoldingOneIdTwiceRestoresUnderTheIdsThePageSeesAndTravels) {
    struct Restored {
        const char* tool;     // the tool's command prefix
        const char* table;    // the row holding the stored document
        const char* versions; // the table of its versions
        const char* list;     // the list as a JSON pointer into the answer
        const char* entry;    // an entry of that list
        const char* field;    // a text field the page changes on one entry
    };
    const Restored cases[] = {
        {"it", "it_matter_data", "it_versions", "/beneficiaries",
         R"({"id":"","full_name":"Niamh Byrne","relationship":"daughter","group":"group_a","residue_pct":50.0,)"
         R"("specific_legacy":null,"is_minor":false,"pps_number":null,"reliefs":[],"relief_answers":{}})",
         "/full_name"},
        {"bundle", "cb_matter_data", "cb_versions", "/bundles/0/sections/1/items",
         R"({"id":"","title":"Statement of claim","source_type":"upload","file_path":null,"matter_file_id":null,)"
         R"("exhibit_label":null,"section_label":null,"page_start":null,"page_count":2,"redactions":[],)"
         R"("include_in_index":true,"searchable":true,"notes":null})",
         "/title"},
    };
    tb::session::sign_in_master(*state_, "profile-master");  // a hand-off is a signed-in profile's
    std::vector<std::pair<std::string, json>> carried;       // each package, with the list it must carry
    for (const Restored& r : cases) {
        SCOPED_TRACE(r.tool);
        const std::string tool = r.tool;
        const json::json_pointer at(r.list), field(r.field);
        const std::string matter = ok("create_matter", {{"input", {{"title", "Estate of Nóra Byrne"}, {"client_name", "Aoife Byrne"},
                                                                  {"profile_id", "profile-master"},
                                                                  {"matter_type", "probate_estate_sale"}}}})
                                       .value("id", "");
        ASSERT_FALSE(matter.empty());
        auto read = [&] { return ok(tool + "_get_detail", {{"matterId", matter}}); };
        json d = read();
        json first = json::parse(r.entry), second = first;
        second[field] = "The second entry";
        d[at] = json::array({first, second});
        const json saved = ok(tool + "_save_detail", {{"detail", d}})[at];
        ASSERT_EQ(saved.size(), 2u);
        const std::string kept = saved[0]["id"], other = saved[1]["id"];
        const std::string version = ok(tool + "_save_version", {{"matterId", matter}, {"label", "Both"}})["id"];
        exec(std::string("UPDATE ") + r.versions + " SET snapshot_json = replace(snapshot_json, ?1, ?2) WHERE id = ?3",
             other, kept, version);

        const json restored = ok(tool + "_restore_version", {{"versionId", version}});
        ASSERT_EQ(restored[at].size(), 2u);
        EXPECT_EQ(restored[at][0]["id"], kept);
        const std::string repeat = restored[at][1]["id"];
        EXPECT_NE(repeat, kept);
        EXPECT_EQ(read()[at], restored[at]);
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + r.table + " WHERE matter_id = '" + matter +
                        "' AND instr(data_json, '" + repeat + "') > 0"),
                  1)
            << "stored as the page sees it";

        // Handed off before any page save.
        const std::filesystem::path package = dir_.path() / (tool + "-restored.zip");
        std::filesystem::copy_file(ok("export_matter_handoff", {{"id", matter}}).get<std::string>(), package);
        carried.emplace_back(package.string(), json{{"tool", tool}, {"matter", matter}, {"at", r.list}, {"list", restored[at]}});

        // The page's edit of the second entry changes it alone.
        json edited = read();
        for (auto& e : edited[at])
            if (e["id"] == repeat) e[field] = "Changed on the second";
        ok(tool + "_save_detail", {{"detail", edited}});
        const json back = read()[at];
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0], restored[at][0]);
        EXPECT_EQ(back[1]["id"], repeat);
        EXPECT_EQ(back[1][field], "Changed on the second");
    }

    TempDir elsewhere;
    ASSERT_NO_FATAL_FAILURE(open_installation(elsewhere.path()));
    tb::session::sign_in_master(*state_, "profile-master");
    for (const auto& [package, what] : carried) {
        SCOPED_TRACE(what["tool"].get<std::string>());
        const auto imported = call("import_matter_handoff", {{"zipPath", package}, {"content", nullptr}});
        ASSERT_TRUE(imported.ok) << imported.error_text();
        const json there = ok(what["tool"].get<std::string>() + "_get_detail", {{"matterId", what["matter"]}});
        EXPECT_EQ(there[json::json_pointer(what["at"].get<std::string>())], what["list"]);
    }
}

// A stored document holding one id twice, not saved since, handed to
// another installation (whose checks refuse a repeat as a save does): the
// package carries the document as the sending page reads it, so the matter
// arrives with every entry under its own id, the ids the sender showed, and
// what named the first entry still naming it.
TEST_F(RepeatedStoredIds, AStoredRepeatNeverSavedSinceTravelsAsTheSendingPageReadsIt) {
    struct Sent {
        const char* tool;   // the tool's command prefix
        const char* table;  // the row holding the stored document
        const char* list;   // the list as a JSON pointer into the answer
        const char* entry;  // an entry of that list
        const char* link;   // what names the first entry: a pointer into the document, "comment", or ""
    };
    const Sent cases[] = {
        {"it", "it_matter_data", "/beneficiaries",
         R"({"id":"","full_name":"Niamh Byrne","relationship":"daughter","group":"group_a","residue_pct":50.0,)"
         R"("specific_legacy":null,"is_minor":false,"pps_number":null,"reliefs":[],"relief_answers":{}})",
         "/assets/0/beneficiary_id"},
        {"bundle", "cb_matter_data", "/bundles",
         R"({"id":"","label":"Trial bundle","template_id":"book_of_pleadings","status":"draft","version_label":"v2",)"
         R"("sections":[],"total_pages":null,"estimated_sheets":null})",
         "/active_bundle_id"},
        {"bundle", "cb_matter_data", "/bundles/0/sections/1/items",
         R"({"id":"","title":"Statement of claim","source_type":"upload","file_path":null,"matter_file_id":null,)"
         R"("exhibit_label":null,"section_label":null,"page_start":null,"page_count":2,"redactions":[],)"
         R"("include_in_index":true,"searchable":true,"notes":null})",
         "comment"},
        {"wd", "wd_matter_meta", "/executors",
         R"({"id":"","full_name":"Aoife Byrne","address":"","relationship":null,"is_primary":true,)"
         R"("is_substitute":false,"is_professional":false})",
         ""},
        {"fls", "fls_matter_meta", "/executors",
         R"({"id":"","full_name":"Aoife Byrne","address":"","relationship":null,"is_primary":true,)"
         R"("is_substitute":false,"is_professional":false})",
         ""},
    };
    const json asset = json::parse(
        R"({"id":"","asset_type":"cash","description":"Credit union account","value":12000.0,"beneficiary_id":null,)"
        R"("folio_number":null,"jurisdiction":"Ireland","valuer":null,"valuation_date":null,"disponer_farming":null})");
    tb::session::sign_in_master(*state_, "profile-master");  // a hand-off and a bundle comment are a signed-in profile's
    struct Package {
        std::string path, tool, matter, list, kept, link;
        json shown;
    };
    std::vector<Package> packages;
    for (const Sent& s : cases) {
        SCOPED_TRACE(std::string(s.tool) + " " + s.list);
        const std::string tool = s.tool, link = s.link;
        const json::json_pointer at(s.list);
        const std::string matter = ok("create_matter", {{"input", {{"title", "Estate of Nóra Byrne"}, {"client_name", "Aoife Byrne"},
                                                                  {"profile_id", "profile-master"},
                                                                  {"matter_type", "probate_estate_sale"}}}})
                                       .value("id", "");
        ASSERT_FALSE(matter.empty());
        auto read = [&] { return ok(tool + "_get_detail", {{"matterId", matter}}); };
        auto save = [&](const json& d) { return ok(tool + "_save_detail", {{"detail", d}}); };

        // Two entries saved, the first named, then the second's id written over with the first's.
        json d = read();
        d[at] = json::array({json::parse(s.entry), json::parse(s.entry)});
        const json saved = save(d)[at];
        ASSERT_EQ(saved.size(), 2u);
        const std::string kept = saved[0]["id"], second = saved[1]["id"];
        if (link == "comment") {
            ok("bundle_add_comment", {{"matterId", matter}, {"bundleId", read()["bundles"][0]["id"]},
                                      {"itemId", kept}, {"body", "Page 2 is missing"}, {"profileId", nullptr}});
        } else if (!link.empty()) {
            json named = read();
            if (tool == "it") named["assets"] = json::array({asset});
            named[json::json_pointer(link)] = kept;
            save(named);
        }
        exec(std::string("UPDATE ") + s.table + " SET data_json = replace(data_json, ?1, ?2) WHERE matter_id = ?3",
             second, kept, matter);
        const json shown = read()[at];
        ASSERT_EQ(shown.size(), 2u);
        ASSERT_EQ(shown[0]["id"], kept);
        ASSERT_NE(shown[1]["id"], kept);

        const std::filesystem::path package = dir_.path() / (tool + "-" + std::to_string(packages.size()) + ".zip");
        std::filesystem::copy_file(ok("export_matter_handoff", {{"id", matter}}).get<std::string>(), package);
        packages.push_back({package.string(), tool, matter, s.list, kept, link, shown});
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + s.table + " WHERE matter_id = '" + matter +
                        "' AND instr(data_json, '" + shown[1]["id"].get<std::string>() + "') > 0"),
                  0)
            << "the sender's stored document is left as it was";
    }

    TempDir elsewhere;
    ASSERT_NO_FATAL_FAILURE(open_installation(elsewhere.path()));
    tb::session::sign_in_master(*state_, "profile-master");
    for (const Package& p : packages) {
        SCOPED_TRACE(p.tool + " " + p.list);
        const auto imported = call("import_matter_handoff", {{"zipPath", p.path}, {"content", nullptr}});
        ASSERT_TRUE(imported.ok) << imported.error_text();
        const json there = ok(p.tool + "_get_detail", {{"matterId", p.matter}});
        EXPECT_EQ(there[json::json_pointer(p.list)], p.shown);
        if (p.link == "comment") {
            const json comments = ok("bundle_list_comments", {{"matterId", p.matter},
                                                              {"bundleId", there["bundles"][0]["id"]}});
            ASSERT_EQ(comments.size(), 1u);
            EXPECT_EQ(comments[0]["item_id"], p.kept);
        } else if (!p.link.empty()) {
            EXPECT_EQ(there[json::json_pointer(p.link)], p.kept);
        }
    }
}

// The routine itself: the first keeps its id, every later repeat takes the
// same id on every read, and a name the list already holds is passed over.
TEST(RenewRepeatedIds, LaterRepeatsTakeTheSameFreshIdsOnEveryReadAndNeverOneTheListHolds) {
    struct Row {
        std::string id;
    };
    auto ids_of = [](const std::vector<Row>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.id);
        return out;
    };
    const std::string taken = tb::db::repeated_id("a", 2, 0);
    const std::vector<Row> stored = {{"a"}, {"a"}, {"b"}, {"a"}, {taken}, {""}, {""}};
    std::vector<Row> first = stored, second = stored;
    tb::db::renew_repeated_ids(first);
    tb::db::renew_repeated_ids(second);
    EXPECT_EQ(ids_of(first), ids_of(second));
    EXPECT_EQ(first[0].id, "a");
    EXPECT_EQ(first[2].id, "b");
    EXPECT_EQ(first[4].id, taken);
    EXPECT_EQ(first[5].id, "");
    std::set<std::string> ids;
    for (std::size_t i = 0; i < 5; ++i) ids.insert(first[i].id);
    EXPECT_EQ(ids.size(), 5u) << "every stored entry under an id of its own";
    std::vector<Row> saved = first;
    tb::db::renew_repeated_ids(saved);
    EXPECT_EQ(ids_of(saved), ids_of(first)) << "a list without a repeat is left alone";
}

}  // namespace
}  // namespace tbtest
