// The bundle's documents are read, counted and copied, and its compliance
// checked, with the database writer free: each command is held where its
// long part is done and nothing stored yet, a save is answered meanwhile,
// and what it stores afterwards is made from the workspace as it then reads.
// A store the workspace no longer allows leaves no copy behind.
#include <algorithm>
#include <functional>
#include <future>

#include "court_bundle/cb_fixture.hpp"
#include "modules/court_bundle/commands/outside_writer.hpp"
#include "support/docx_files.hpp"
#include "support/held_point.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class CbWriterFree : public CbFixture {
protected:
    json import_args(const std::vector<std::string>& paths, bool archive) {
        return {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", paths},
                {"archiveToDocumentRoom", archive}, {"profileId", "profile-master"}};
    }
    // The workspace saved with the pleadings' first item retitled.
    void retitle_first_pleading(const std::string& title) {
        json d = detail();
        for (auto& s : d["bundles"][0]["sections"])
            if (s["key"] == "pleadings") s["items"][0]["title"] = title;
        ok("bundle_save_detail", {{"detail", d}});
    }
    json pleadings(const json& workspace) {
        for (const auto& s : workspace["bundles"][0]["sections"])
            if (s["key"] == "pleadings") return s["items"];
        return json::array();
    }
    // Every file under the matter's files folder, working copies included.
    std::vector<std::string> matter_folder() {
        std::vector<std::string> names;
        const fs::path folder = dir_.path() / "matters" / matter_id_ / "files";
        std::error_code ec;
        if (!fs::exists(folder, ec)) return names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs `name` held where its long part is done, does `meanwhile` there
    // (on the test's thread, so a save that waited for the command could not
    // return) and answers the command's answer once it is let go.
    tb::Answer call_changing_while_held(const std::string& name, const json& args,
                                        const std::function<void()>& meanwhile) {
        HeldPoint held(tb::court_bundle::kBundleMadeHold);
        auto pending = std::async(std::launch::async, [&] { return call(name, args); });
        EXPECT_TRUE(held.wait_reached()) << name;
        meanwhile();
        held.release();
        return pending.get();
    }
};

TEST_F(CbWriterFree, PickedFilesAreReadAndCopiedWithTheWriterFree) {
    const std::string three = write_pdf("Affidavit_of_Service.pdf", 3);
    const tb::Answer a = call_saving_while_held(tb::court_bundle::kBundleMadeHold, "bundle_import_files",
                                                import_args({three}, true), matter_id_);
    ASSERT_TRUE(a.ok) << a.error_text();
    const json items = pleadings(json::parse(a.json));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["title"], "Affidavit of Service");
    EXPECT_EQ(items[0]["page_count"], 3);
    EXPECT_EQ(items[0]["source_type"], "matter_file");
    EXPECT_EQ(pleadings(stored()), items);
    EXPECT_EQ(stored()["bundles"][0]["total_pages"], 4);
    // Filed once, from a copy made ahead: the folder holds the copy alone.
    EXPECT_EQ(text("SELECT file_path FROM matter_files WHERE id = '" + items[0]["matter_file_id"].get<std::string>() + "'"),
              items[0]["file_path"]);
    EXPECT_EQ(matter_folder(), std::vector<std::string>{"Affidavit_of_Service.pdf"});
    EXPECT_EQ(read_bytes(items[0]["file_path"].get<std::string>()), read_bytes(three));
    // The save made while the import was held is kept.
    EXPECT_EQ(text("SELECT internal_notes FROM matters WHERE id = '" + matter_id_ + "'"),
              "Saved while bundle_import_files was held");
}

// An archived file whose plain name is taken in the matter's folder is filed
// under the next free name, and its item is titled and indexed from that.
TEST_F(CbWriterFree, AnArchivedFileFiledUnderAnotherNameIsTitledFromIt) {
    const std::string three = write_pdf("Order.pdf", 3);
    ok("bundle_import_files", import_args({three}, true));
    const json d = ok("bundle_import_files", import_args({three}, true));
    const json items = pleadings(d);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]["title"], "Order (2)");
    EXPECT_EQ(fs::path(items[1]["file_path"].get<std::string>()).filename(), "Order (2).pdf");
    EXPECT_EQ(d["index_rows"][2]["title"], "Order (2)");
    EXPECT_EQ(matter_folder(), (std::vector<std::string>{"Order (2).pdf", "Order.pdf"}));
}

TEST_F(CbWriterFree, AnImportIsAddedToTheWorkspaceAsSavedMeanwhile) {
    ok("bundle_import_files", import_args({write_pdf("Statement_of_Claim.pdf", 2)}, false));
    const std::string defence = write_pdf("Defence.pdf", 1);
    const tb::Answer a = call_changing_while_held("bundle_import_files", import_args({defence}, true),
                                                  [&] { retitle_first_pleading("Amended Statement of Claim"); });
    ASSERT_TRUE(a.ok) << a.error_text();
    const json items = pleadings(stored());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["title"], "Amended Statement of Claim");
    EXPECT_EQ(items[1]["title"], "Defence");
    EXPECT_EQ(stored()["index_rows"][1]["title"], "Amended Statement of Claim");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "'"), 1);
    EXPECT_EQ(matter_folder(), std::vector<std::string>{"Defence.pdf"});
}

// The section the files were picked for went meanwhile: nothing is stored
// and the copies made ahead go; the picked file itself is left as it was.
TEST_F(CbWriterFree, AnImportTheWorkspaceNoLongerTakesLeavesNoCopy) {
    const std::string defence = write_pdf("Defence.pdf", 1);
    const std::string bytes = read_bytes(defence);
    const tb::Answer a = call_changing_while_held("bundle_import_files", import_args({defence}, true), [&] {
        ok("bundle_apply_template", {{"matterId", matter_id_}, {"templateId", "core_bundle"}});
    });
    ASSERT_FALSE(a.ok);
    EXPECT_EQ(a.error_text(), "Validation error: Section not found: pleadings");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
    EXPECT_EQ(matter_folder(), std::vector<std::string>{});
    EXPECT_EQ(stored()["bundles"][0]["template_id"], "core_bundle");
    EXPECT_EQ(read_bytes(defence), bytes);
}

// The documents were filed but the workspace could not be stored: the
// filings are taken back and their copies removed.
TEST_F(CbWriterFree, AnImportWhoseWorkspaceIsNotStoredTakesItsFilingsBack) {
    break_inserts("cb_matter_data");
    const std::string error = fail("bundle_import_files", import_args({write_pdf("Defence.pdf", 1), write_pdf("Reply.pdf", 1)}, true));
    EXPECT_NE(error.find("refused by test"), std::string::npos) << error;
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
    EXPECT_EQ(matter_folder(), std::vector<std::string>{});
}

TEST_F(CbWriterFree, TheMattersDocumentsAreCountedWithTheWriterFreeAndOneGoneMeanwhileIsRefused) {
    const std::string path = write_pdf("Grounding_Affidavit.pdf", 4);
    const std::string id = ok("upload_matter_file", {{"input", {{"matter_id", matter_id_}, {"source_path", path}}}})["id"];
    const json args = {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"matterFileIds", {id}}};
    const tb::Answer a = call_saving_while_held(tb::court_bundle::kBundleMadeHold, "bundle_import_matter_files", args,
                                                matter_id_);
    ASSERT_TRUE(a.ok) << a.error_text();
    const json items = pleadings(stored());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["title"], "Grounding Affidavit");
    EXPECT_EQ(items[0]["page_count"], 4);
    EXPECT_EQ(items[0]["matter_file_id"], id);

    const std::string before = text("SELECT data_json FROM cb_matter_data");
    const tb::Answer gone = call_changing_while_held("bundle_import_matter_files", args,
                                                     [&] { ok("delete_matter_file", {{"id", id}}); });
    ASSERT_FALSE(gone.ok);
    EXPECT_EQ(gone.error_text(), "Not found: Document not found");
    EXPECT_EQ(text("SELECT data_json FROM cb_matter_data"), before);
}

TEST_F(CbWriterFree, ComplianceIsCheckedWithTheWriterFree) {
    ok("bundle_import_files", import_args({write_pdf("Defence.pdf", 2)}, false));
    const std::string other = new_matter("Saves land here", "KB-0200", "other");
    const tb::Answer a = call_saving_while_held(tb::court_bundle::kBundleMadeHold, "bundle_evaluate_compliance",
                                                {{"matterId", matter_id_}}, other);
    ASSERT_TRUE(a.ok) << a.error_text();
    const json report = json::parse(a.json);
    EXPECT_EQ(report["can_export"], true);
    EXPECT_EQ(report["issues"], json::array());
    EXPECT_EQ(stored()["compliance"], report);
}

// A check made on a workspace edited meanwhile is not stored over the edit:
// it is made again, and reports on the workspace as edited.
TEST_F(CbWriterFree, ACheckMadeBeforeAnEditIsMadeAgainOnTheEdit) {
    ok("bundle_import_files", import_args({write_pdf("Notice.pdf", 3)}, false));
    const tb::Answer a = call_changing_while_held("bundle_evaluate_compliance", {{"matterId", matter_id_}}, [&] {
        json d = detail();
        for (auto& s : d["bundles"][0]["sections"])
            if (s["key"] == "pleadings") {
                s["items"][0]["title"] = "Amended Notice";
                s["items"][0]["page_count"] = 2;
            }
        ok("bundle_save_detail", {{"detail", d}});
    });
    ASSERT_TRUE(a.ok) << a.error_text();
    const json report = json::parse(a.json);
    ASSERT_EQ(report["issues"].size(), 1u);
    EXPECT_EQ(report["issues"][0]["message"], "Page count differs from the file: Amended Notice (index 2, file 3)");
    const json saved = stored();
    EXPECT_EQ(pleadings(saved)[0]["title"], "Amended Notice");
    EXPECT_EQ(saved["compliance"], report);
}

// Opening, saving and changing the workspace lay out its index (drawing the
// index document until its page count settles) with the writer free.
TEST_F(CbWriterFree, TheWorkspaceIsLaidOutWithTheWriterFree) {
    ok("bundle_import_files", import_args({write_pdf("Defence.pdf", 2)}, false));
    json d = detail();
    d = ok("bundle_save_detail", {{"detail", d}});
    const std::string first = d["active_bundle_id"];
    struct Case {
        const char* command;
        json args;
        std::function<void(const json&)> check;
    };
    const std::vector<Case> cases = {
        {"bundle_get_detail", {{"matterId", matter_id_}},
         [&](const json& a) { EXPECT_EQ(a["index_rows"].size(), 2u); }},
        {"bundle_save_detail", {{"detail", d}},
         [&](const json& a) { EXPECT_EQ(stored()["index_rows"], a["index_rows"]); }},
        {"bundle_create_bundle", {{"matterId", matter_id_}, {"label", "Reply bundle"}, {"templateId", "core_bundle"}},
         [&](const json& a) { EXPECT_EQ(stored()["bundles"].size(), 2u) << a.dump(); }},
        {"bundle_set_active", {{"matterId", matter_id_}, {"bundleId", first}},
         [&](const json&) { EXPECT_EQ(stored()["active_bundle_id"], first); }},
        {"bundle_apply_template", {{"matterId", matter_id_}, {"templateId", "motion_interlocutory"}},
         [&](const json&) { EXPECT_EQ(stored()["bundles"][0]["template_id"], "motion_interlocutory"); }},
        {"bundle_compute_index", {{"matterId", matter_id_}, {"save", true}},
         [&](const json& a) { EXPECT_EQ(a["total_pages"], 3) << a.dump(); }},
        {"bundle_compute_index", {{"matterId", matter_id_}, {"save", false}},
         [&](const json& a) { EXPECT_EQ(a["index_rows"].size(), 2u) << a.dump(); }},
    };
    for (const auto& c : cases) {
        const tb::Answer a = call_saving_while_held(tb::court_bundle::kBundleMadeHold, c.command, c.args, matter_id_);
        ASSERT_TRUE(a.ok) << c.command << ": " << a.error_text();
        c.check(json::parse(a.json));
    }
}

}  // namespace
}  // namespace tbtest
