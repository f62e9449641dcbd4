// Filing tool exports and generated documents into a matter's documents, and
// the archive of a matter's current documents read back with libzip.
#include <zip.h>

#include "files/files_fixture.hpp"
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <future>
#include <map>
#include <regex>

#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/prepared_copies.hpp"
#include "services/data_safety/folders.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/matter_files.hpp"
#include "support/held_point.hpp"
#include "support/zip_files.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class Filing : public FilesFixture {
protected:
    tb::Result<void> file_export(const std::string& tool, const std::string& kind, const fs::path& path,
                                 const std::string& name) {
        auto db = state_->lock_db();
        return tb::files::file_tool_export(db.value().conn(), data, "m1", tool, kind, path.string(), name,
                                           std::string("profile-master"), state_->sync_events());
    }
    tb::Result<tb::repo::MatterFile> register_named(const std::string& name) {
        auto db = state_->lock_db();
        tb::repo::ArchiveMatterFileFromExportInput in;
        in.matter_id = "m1";
        in.source_path = write_src("produced.pdf", "produced").string();
        in.file_name = name;
        in.category = "other";
        in.source_tool = "letters-notices";
        return tb::repo::register_export_file(db.value().conn(), data, in);
    }
};

TEST_F(Filing, ToolExportFiledAgainBecomesTheNextVersion) {
    auto zip = write_src("out/Deadline_Diary_Export.zip", "zip one");
    ASSERT_TRUE(file_export("deadline-diary", "zip", zip, "Deadline_Diary_Export.zip").ok());
    std::ofstream(zip, std::ios::binary) << "zip two";
    ASSERT_TRUE(file_export("deadline-diary", "zip", zip, "Deadline_Diary_Export.zip").ok());
    // Another tool's package of the same kind is a document of its own.
    ASSERT_TRUE(file_export("court-bundle", "zip", write_src("Court_Bundle_Export.zip", "b"), "Court_Bundle_Export.zip")
                    .ok());
    // Nothing on disk: nothing filed, nothing reported.
    ASSERT_TRUE(file_export("stamp-duty", "zip", src / "never-written.zip", "Stamp.zip").ok());

    auto listed = ok("list_matter_files", {{"matterId", "m1"}});
    ASSERT_EQ(listed.size(), 2u);
    auto diary = ok("list_matter_file_versions", {{"fileId", listed[1]["id"]}});
    if (diary.size() != 2u) diary = ok("list_matter_file_versions", {{"fileId", listed[0]["id"]}});
    ASSERT_EQ(diary.size(), 2u);
    EXPECT_EQ(diary[0]["file_name"], "Deadline_Diary_Export_v2.zip");
    EXPECT_EQ(read(diary[0]["file_path"].get<std::string>()), "zip two");
    EXPECT_EQ(diary[1]["file_name"], "Deadline_Diary_Export.zip");
    for (const auto& f : diary) {
        EXPECT_EQ(f["category"], "other");
        EXPECT_EQ(f["direction"], "outbound");
        EXPECT_EQ(f["source_tool"], "deadline-diary");
        EXPECT_EQ(f["source_export_id"], "zip");
        EXPECT_EQ(f["profile_id"], "profile-master");
        EXPECT_FALSE(f["document_date"].is_null());
    }
    EXPECT_EQ(text("SELECT group_concat(summary, '|') FROM (SELECT summary FROM matter_activity ORDER BY rowid)"),
              "Export archived: Deadline_Diary_Export.zip|Export re-archived (v2): Deadline_Diary_Export.zip|"
              "Export archived: Court_Bundle_Export.zip");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE category = 'court_bundle'"), 1);

    // With auto-filing off an export files nothing.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.case_hub.auto_archive_exports', json('false'))");
    ASSERT_TRUE(file_export("deadline-diary", "zip", zip, "Deadline_Diary_Export.zip").ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 3);

    // Settings that cannot be read are said (the caller logs them), and nothing is filed.
    exec("DELETE FROM settings");
    auto unread = file_export("deadline-diary", "zip", zip, "Deadline_Diary_Export.zip");
    EXPECT_EQ(unread.ok() ? std::string() : unread.error().message(), "Not found: Settings not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 3);
}

TEST_F(Filing, GeneratedDocumentFilesWhatExists) {
    {
        auto db = state_->lock_db();
        auto r = tb::files::file_generated_document(db.value().conn(), data, "m1", "official-forms", "ENGAGEMENT",
                                                    write_src("gen/notice.docx", "docx").string(),
                                                    (src / "gen/notice.pdf").string(), "Engagement_notice.docx",
                                                    "Engagement_notice.pdf", std::nullopt);
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    auto listed = ok("list_matter_files", {{"matterId", "m1"}});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["file_name"], "Engagement_notice.docx");
    EXPECT_EQ(listed[0]["category"], "correspondence");
    EXPECT_EQ(listed[0]["source_export_id"], "firm_template:ENGAGEMENT:docx");
    EXPECT_EQ(listed[0]["notes"], "firm_template:ENGAGEMENT");
    EXPECT_NULL_MEMBER(listed[0], "profile_id");
}

// A generated document's two files are filed Word file first: a Word file
// that cannot be filed stops there, a PDF that cannot be filed leaves the Word
// file filed; with filing off nothing is filed, and settings that cannot be
// read are said. The cases run in order: the last two change the settings.
TEST_F(Filing, GeneratedDocumentStopsAtTheFirstFailureAndKeepsWhatWasFiled) {
    struct Case {
        const char* what;
        const char* setup;  // nullptr: none
        const char* docx_name;
        const char* pdf_name;
        const char* error;  // nullptr: filed without one
        const char* filed;  // the matter's documents' source ids, in filing order
    };
    const Case cases[] = {
        {"both filed", nullptr, "Notice.docx", "Notice.pdf", nullptr,
         "firm_template:WILL:docx|firm_template:WILL:pdf"},
        {"the Word file refused", nullptr, "/", "Notice.pdf", "Validation error: Invalid file name: /", ""},
        {"the PDF refused", nullptr, "Notice.docx", "..", "Validation error: Invalid file name: ..",
         "firm_template:WILL:docx"},
        {"filing off", "UPDATE settings SET data_json = json_set(data_json, '$.case_hub.auto_archive_exports', json('false'))",
         "Notice.docx", "Notice.pdf", nullptr, ""},
        {"no settings", "DELETE FROM settings", "Notice.docx", "Notice.pdf", "Not found: Settings not found", ""},
    };
    const std::string docx = write_src("gen/will.docx", "docx").string();
    const std::string pdf = write_src("gen/will.pdf", "pdf").string();
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string matter = "g" + std::to_string(n++);
        exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES (?1, 'Will of M. Roche', "
             "'will-drafter', '2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')",
             matter);
        if (k.setup) exec(k.setup);
        tb::Result<void> r = [&] {
            auto db = state_->lock_db();
            return tb::files::file_generated_document(db.value().conn(), data, matter, "will-drafter", "WILL", docx, pdf,
                                                      k.docx_name, k.pdf_name, std::nullopt);
        }();
        EXPECT_EQ(r.ok() ? std::string() : r.error().message(), k.error ? k.error : "");
        EXPECT_EQ(text("SELECT COALESCE(group_concat(source_export_id, '|'), '') FROM (SELECT source_export_id FROM "
                       "matter_files WHERE matter_id = '" + matter + "' ORDER BY rowid)"),
                  k.filed);
    }
}

// A copy prepared before the writer is taken is the one the filing names;
// one whose source changed since is not, and none is left behind.
TEST_F(Filing, PreparedCopiesAreNamedOnlyWhileTheirSourceIsUnchanged) {
    const fs::path folder = tb::repo::matter_files_dir(data, "m1");
    auto working_copies = [&] {
        std::vector<std::string> out;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().rfind(".tb-copy-", 0) == 0) out.push_back(it->path().string());
        return out;
    };
    auto inode = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? static_cast<long long>(st.st_ino) : -1LL;
    };
    const fs::path kept = write_src("Notice.pdf", "notice");
    const fs::path changed = write_src("Letter.pdf", "letter one");
    {
        tb::repo::PreparedCopies prepared;
        prepared.prepare(data, "m1", kept);
        prepared.prepare(data, "m1", changed);
        auto ready = working_copies();
        ASSERT_EQ(ready.size(), 2u);
        std::map<long long, bool> prepared_inodes{{inode(ready[0]), true}, {inode(ready[1]), true}};
        std::ofstream(changed, std::ios::binary) << "letter two, longer";
        const tb::repo::UsePreparedCopies use(prepared);
        ASSERT_TRUE(file_export("letters-notices", "notice", kept, "Notice.pdf").ok());
        ASSERT_TRUE(file_export("letters-notices", "letter", changed, "Letter.pdf").ok());
        EXPECT_EQ(read(folder / "Notice.pdf"), "notice");
        EXPECT_TRUE(prepared_inodes.count(inode(folder / "Notice.pdf"))) << "the prepared copy is named";
        EXPECT_EQ(read(folder / "Letter.pdf"), "letter two, longer");
        EXPECT_FALSE(prepared_inodes.count(inode(folder / "Letter.pdf")));
    }
    EXPECT_TRUE(working_copies().empty());
}

// A copy prepared under its name before the writer is taken is the document
// the filing stores; a name already taken on disk gets the next number, and
// a named copy the filing does not use is removed, never left under the
// document's name.
TEST_F(Filing, CopiesNamedAheadAreTheFiledDocumentsAndNoOthersStay) {
    const fs::path folder = tb::repo::matter_files_dir(data, "m1");
    auto inode = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? static_cast<long long>(st.st_ino) : -1LL;
    };
    auto names_on_disk = [&] {
        std::vector<std::string> out;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            out.push_back(it->path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    fs::create_directories(folder);
    std::ofstream(folder / "Letter.pdf", std::ios::binary) << "someone else's";
    const fs::path notice = write_src("Notice.pdf", "notice");
    const fs::path letter = write_src("Letter.pdf", "letter");
    const fs::path unused = write_src("Unused.pdf", "unused");
    {
        tb::repo::PreparedCopies prepared;
        {
            auto db = state_->lock_db();
            prepared.prepare_named(db.value().conn(), data, "m1", notice, "Notice.pdf");
            prepared.prepare_named(db.value().conn(), data, "m1", letter, "Letter.pdf");
            prepared.prepare_named(db.value().conn(), data, "m1", unused, "Unused.pdf");
        }
        EXPECT_EQ(names_on_disk(),
                  (std::vector<std::string>{"Letter (2).pdf", "Letter.pdf", "Notice.pdf", "Unused.pdf"}));
        const long long notice_copy = inode(folder / "Notice.pdf"), letter_copy = inode(folder / "Letter (2).pdf");
        const tb::repo::UsePreparedCopies use(prepared);
        ASSERT_TRUE(file_export("letters-notices", "notice", notice, "Notice.pdf").ok());
        ASSERT_TRUE(file_export("letters-notices", "letter", letter, "Letter.pdf").ok());
        EXPECT_EQ(inode(folder / "Notice.pdf"), notice_copy);
        EXPECT_EQ(inode(folder / "Letter (2).pdf"), letter_copy);
    }
    EXPECT_EQ(names_on_disk(), (std::vector<std::string>{"Letter (2).pdf", "Letter.pdf", "Notice.pdf"}));
    EXPECT_EQ(read(folder / "Letter.pdf"), "someone else's");
    EXPECT_EQ(read(folder / "Letter (2).pdf"), "letter");
    EXPECT_EQ(text("SELECT group_concat(file_name, '|') FROM (SELECT file_name FROM matter_files ORDER BY rowid)"),
              "Notice.pdf|Letter (2).pdf");
}

// An upload's copy is made ahead and takes its name before its row commits;
// the folder is flushed once the writer is let go: a save sent while the
// flush is held is answered, and the copy is already there under its name.
// A filing whose row cannot be stored leaves no copy and flushes nothing.
TEST_F(Filing, TheFolderIsFlushedWithTheWriterFreeAndAFailedFilingLeavesNoCopy) {
    const fs::path filed_copy = files_dir("m1") / "Contract.pdf";
    {
        HeldPoint held(tb::repo::kFolderFlushHold);
        const fs::path source = write_src("Contract.pdf", "%PDF-1.4 contract");
        auto pending = std::async(std::launch::async, [&] { return upload("m1", source); });
        ASSERT_TRUE(held.wait_reached());
        EXPECT_EQ(read(filed_copy), "%PDF-1.4 contract");
        const tb::Answer saved = call(
            "upsert_tool_data", {{"input", {{"matter_id", "m2"}, {"tool_id", "searches"}, {"data_json", "{}"}}}});
        held.release();
        const json filed = pending.get();
        EXPECT_EQ(held.log(), "reached\nreleased\n");
        EXPECT_TRUE(saved.ok) << saved.error_text();
        EXPECT_EQ(filed["file_path"], filed_copy.string());
    }
    HeldPoint held(tb::repo::kFolderFlushHold);
    break_inserts("matter_files");
    const std::string refused =
        fail("upload_matter_file", {{"input", {{"matter_id", "m1"}, {"source_path", write_src("Deed.pdf", "deed").string()}}}});
    EXPECT_NE(refused.find("refused by test"), std::string::npos) << refused;
    EXPECT_EQ(held.log(), "");
    EXPECT_EQ(files_in(files_dir("m1")), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 1);
}

TEST_F(Filing, CategoriesByTool) {
    struct Case {
        const char* tool;
        const char* kind;
        const char* category;
    };
    const Case cases[] = {
        {"contract-for-sale", "contract_pdf", "contract"},   {"contract-for-sale", "requisitions_docx", "requisitions"},
        {"contract-for-sale", "searches_pdf", "searches"},   {"requisitions-on-title", "replies_docx", "requisitions"},
        {"requisitions-on-title", "search_summary_pdf", "requisitions"},
        {"requisitions-on-title", "zip", "correspondence"}, {"stamp-duty", "zip", "stamp_duty"},
        {"pra-builder", "zip", "pra"},                       {"will-drafter", "WILL", "correspondence"},
        {"deadline-diary", "zip", "other"},                  {"Stamp-Duty", "zip", "other"},
        {"requisitions-on-title", "checklist_pdf", "requisitions"},
        {"requisitions-on-title", "chase_docx", "correspondence"},
        {"court-bundle", "bundle_pdf", "court_bundle"},      {"matter-intake", "zip", "onboarding"},
        {"leasehold-mud", "zip", "correspondence"},          {"official-forms", "ENGAGEMENT", "correspondence"},
        {"inheritance-tax", "zip", "inheritance_tax"},       {"letters-notices", "zip", "correspondence"},
        {"closing-statement", "zip", "closing_statement"},   {"agricultural-farm", "zip", "correspondence"},
        {"firm-template-hub", "x", "correspondence"},        {"family-law-separation", "zip", "correspondence"},
        {"searches-due-diligence", "zip", "searches"},      {"statutory-declarations", "zip", "correspondence"},
        {"title-defects-resolver", "zip", "correspondence"}, {"client-account", "zip", "other"},
        {"undertakings-register", "zip", "other"},           {"time-billing", "zip", "other"},
        {"firm-compliance", "zip", "other"},
        {"contract-for-sale", "contract_docx", "contract"}, {"contract-for-sale", "requisitions_pdf", "requisitions"},
        {"contract-for-sale", "searches_docx", "searches"},
        // The kind is matched case for case.
        {"contract-for-sale", "Contract_PDF", "searches"},   {"requisitions-on-title", "Replies_docx", "correspondence"},
        {"requisitions-on-title", "requisitions_pdf", "requisitions"},
        {"requisitions-on-title", "cover_pdf", "correspondence"},
        {"requisitions-on-title", "Checklist_pdf", "correspondence"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tb::files::export_category_for_tool(c.tool, c.kind), c.category) << c.tool << " " << c.kind;

    tb::settings::AppSettings settings;
    auto sync_folder = [&] {
        auto folder = tb::data_safety::usable_sync_folder(settings, dir_.path() / "data");
        EXPECT_TRUE(folder.ok());
        return folder.ok() ? folder.value() : std::nullopt;
    };
    EXPECT_FALSE(sync_folder());
    EXPECT_FALSE(tb::data_safety::configured_sync_folder(settings.sync));
    settings.sync.folder_path = "   ";
    EXPECT_FALSE(sync_folder());
    EXPECT_FALSE(tb::data_safety::configured_sync_folder(settings.sync));
    settings.sync.folder_path = "  /home/ann/OneDrive ";
    EXPECT_EQ(sync_folder(), std::filesystem::path("/home/ann/OneDrive"));
    EXPECT_EQ(tb::data_safety::configured_sync_folder(settings.sync), std::optional<std::string>("/home/ann/OneDrive"));
}

// A produced file's name is reduced to a plain name; the copy stays in the
// matter's folder whatever the name tried.
TEST_F(Filing, OutsideNamesAreReducedToPlainNames) {
    struct Case {
        const char* name;
        const char* stored;
    };
    const Case cases[] = {
        {"../../evil.txt", "evil.txt"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\win.pdf", "win.pdf"},
        {"sub/dir/Report.pdf", "Report.pdf"},
    };
    for (const auto& c : cases) {
        auto r = register_named(c.name);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message();
        EXPECT_EQ(r.value().file_name, c.stored);
        EXPECT_EQ(fs::path(r.value().file_path), files_dir("m1") / c.stored);
    }
    for (const char* bad : {"..", "a/..", "dir/", ""}) {
        auto r = register_named(bad);
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error().message(), std::string("Validation error: Invalid file name: ") + bad);
    }
    EXPECT_EQ(files_in(files_dir("m1")), 4u);
    EXPECT_FALSE(fs::exists(data / "evil.txt"));
}

TEST_F(Filing, DocumentsArchiveReadsBack) {
    EXPECT_EQ(fail("export_matter_documents_zip", {{"matterId", "m1"}}),
              "Validation error: No documents to download");
    auto deed = upload("m1", write_src("Deed.pdf", "deed bytes"));
    upload("m1", write_src("Map.png", "png bytes"));
    auto gone = upload("m1", write_src("Gone.pdf", "gone"));
    fs::remove(gone["file_path"].get<std::string>());
    // A row whose path points outside the matter's folder is never packed.
    exec("INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, updated_at) VALUES "
         "('odd', 'm1', 'secret.txt', '" + write_src("secret.txt", "secret").string() +
         "', '2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')");

    // Named as the user knows the matter, by its reference and title, never by its id.
    exec("UPDATE matters SET reference = 'QS/4' WHERE id = 'm1'");
    const std::time_t before = std::time(nullptr);
    auto path = ok("export_matter_documents_zip", {{"matterId", "m1"}}).get<std::string>();
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(fs::path(path), files_dir("m1") / "QS_4_Purchase_of_4_Quay_St_documents.zip");

    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(za, nullptr);
    std::vector<std::string> names;
    std::map<std::string, std::string> content;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, i, 0, &st), 0);
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, i, 0);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(zip_fread(f, data.data(), st.size), static_cast<zip_int64_t>(st.size));
        zip_fclose(f);
        names.push_back(st.name);
        content[st.name] = data;
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
    }
    zip_close(za);
    // Each entry stamped with the export's time in UTC (the zip format keeps
    // it to two seconds).
    for (std::time_t t : tbtest::zip_entry_times(read(path))) {
        EXPECT_GE(t, before - 2);
        EXPECT_LE(t, after + 2);
    }
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names.back(), "manifest.json");
    EXPECT_EQ(content["Deed.pdf"], "deed bytes");
    EXPECT_EQ(content["Map.png"], "png bytes");
    auto manifest = json::parse(content["manifest.json"]);
    EXPECT_EQ(manifest["matter_id"], "m1");
    // Every listed document counts, those left out among them.
    EXPECT_EQ(manifest["file_count"], 4);
    ASSERT_TRUE(manifest["exported_at"].is_string());
    // One compact object, its keys in ascending order, the time in RFC 3339
    // form: a reader comparing manifests byte for byte sees one layout.
    const std::string at = manifest["exported_at"];
    EXPECT_EQ(content["manifest.json"], "{\"exported_at\":\"" + at + "\",\"file_count\":4,\"matter_id\":\"m1\"}");
    EXPECT_TRUE(std::regex_match(at, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2}))")))
        << at;

    // Exporting again replaces the archive; the documents are untouched.
    ok("export_matter_documents_zip", {{"matterId", "m1"}});
    EXPECT_EQ(read(deed["file_path"].get<std::string>()), "deed bytes");
}

// Only the current version of each live document goes in, newest first by
// its document date (its filing time where it has none), the manifest last;
// an archive made earlier is no document and never goes into a later one;
// with every file gone only the manifest is left; a matter with nothing to
// pack, or no matter at all, makes no file.
TEST_F(Filing, TheArchiveHoldsTheCurrentDocumentsNewestFirst) {
    auto names_in = [](const std::string& path) {
        std::vector<std::string> out;
        zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
        EXPECT_NE(za, nullptr) << path;
        if (!za) return out;
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) out.emplace_back(zip_get_name(za, i, 0));
        zip_close(za);
        return out;
    };
    struct Doc {
        const char* name;
        const char* document_date;  // nullptr: none
        const char* created_at;
        const char* state;          // "current", "superseded" or "deleted"
    };
    const Doc docs[] = {
        {"Deed.pdf", "2025-03-01T00:00:00+00:00", "2025-06-01T00:00:00+00:00", "current"},
        {"Map.png", nullptr, "2025-05-01T00:00:00+00:00", "current"},
        {"Lease.pdf", "2025-04-01T00:00:00+00:00", "2025-01-01T00:00:00+00:00", "current"},
        {"Lease draft.pdf", "2025-07-01T00:00:00+00:00", "2025-07-01T00:00:00+00:00", "superseded"},
        {"Old letter.pdf", "2025-08-01T00:00:00+00:00", "2025-08-01T00:00:00+00:00", "deleted"},
    };
    std::vector<std::string> paths;
    for (const auto& d : docs) {
        const json f = upload("m1", write_src(d.name, std::string(d.name) + " bytes"));
        paths.push_back(f["file_path"]);
        exec("UPDATE matter_files SET document_date = ?1, created_at = ?2, is_current = ?3, deleted_at = ?4 WHERE "
             "id = ?5",
             d.document_date ? std::optional<std::string>(d.document_date) : std::nullopt, std::string(d.created_at),
             std::string(d.state) == "superseded" ? 0 : 1,
             std::string(d.state) == "deleted" ? std::optional<std::string>("2025-09-01T00:00:00+00:00") : std::nullopt,
             f["id"].get<std::string>());
    }
    const std::vector<std::string> expected{"Map.png", "Lease.pdf", "Deed.pdf", "manifest.json"};
    const std::string first = ok("export_matter_documents_zip", {{"matterId", "m1"}});
    EXPECT_EQ(names_in(first), expected);
    const std::string again = ok("export_matter_documents_zip", {{"matterId", "m1"}});
    EXPECT_EQ(again, first) << "the next export replaces the archive";
    EXPECT_EQ(names_in(again), expected) << "the archive never packs itself";

    for (const auto& p : paths) fs::remove(p);
    const std::string bare = ok("export_matter_documents_zip", {{"matterId", "m1"}});
    EXPECT_EQ(names_in(bare), std::vector<std::string>{"manifest.json"});

    for (const char* id : {"m2", "no-such-matter"}) {
        EXPECT_EQ(fail("export_matter_documents_zip", {{"matterId", id}}), "Validation error: No documents to download")
            << id;
        EXPECT_FALSE(fs::exists(files_dir(id))) << id;
    }
}

// Documents that share a name all go in, each after the first under the
// next numbered name in the listing's order, and a document named as the
// manifest never takes its place.
TEST_F(Filing, DocumentsOfOneNameAreEachArchivedUnderTheirOwnEntry) {
    struct Doc {
        const char* file_name;
        const char* content;
        const char* document_date;
    };
    const Doc docs[] = {
        {"Letter.pdf", "newest letter", "2025-03-03T00:00:00+00:00"},
        {"Letter.pdf", "older letter", "2025-03-02T00:00:00+00:00"},
        {"manifest.json", "a client's own list", "2025-03-01T00:00:00+00:00"},
        {"Letter.pdf", "oldest letter", "2025-02-01T00:00:00+00:00"},
    };
    int n = 0;
    for (const auto& d : docs) {
        const json f = upload("m1", write_src("source-" + std::to_string(++n) + ".pdf", d.content));
        exec("UPDATE matter_files SET file_name = ?1, document_date = ?2 WHERE id = ?3", std::string(d.file_name),
             std::string(d.document_date), f["id"].get<std::string>());
    }
    const std::string path = ok("export_matter_documents_zip", {{"matterId", "m1"}});
    auto entries = tb::docgen::read_zip(read(path));
    ASSERT_TRUE(entries.ok()) << entries.error().detail();
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& e : entries.value()) got.emplace_back(e.name, e.name == "manifest.json" ? "" : e.data);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"Letter.pdf", "newest letter"},
                                                                      {"Letter (2).pdf", "older letter"},
                                                                      {"manifest (2).json", "a client's own list"},
                                                                      {"Letter (3).pdf", "oldest letter"},
                                                                      {"manifest.json", ""}}));
    EXPECT_EQ(json::parse(entries.value().back().data)["file_count"], 4);
}

// The archive is written with the writer free: a document is filed while
// it is written, and one filed under the archive's very name keeps its own
// copy, the archive taking the next name.
TEST_F(Filing, ADocumentFiledWhileTheArchiveIsWrittenKeepsItsCopy) {
    exec("UPDATE matters SET reference = 'QS/4' WHERE id = 'm1'");
    upload("m1", write_src("Deed.pdf", "deed bytes"));
    const std::string name = "QS_4_Purchase_of_4_Quay_St_documents.zip";
    HeldPoint held(tb::docgen::kZipEntryFromDiskHold);
    auto archive = std::async(std::launch::async, [&] { return call("export_matter_documents_zip", {{"matterId", "m1"}}); });
    ASSERT_TRUE(held.wait_reached());
    const json clash = upload("m1", write_src(name, "a document of that name"));
    held.release();
    const tb::Answer made = archive.get();
    EXPECT_EQ(held.log(), "reached\nreleased\n");  // the filing did not wait for the archive
    ASSERT_TRUE(made.ok) << made.error_text();
    ASSERT_EQ(fs::path(clash["file_path"].get<std::string>()), files_dir("m1") / name);
    EXPECT_EQ(read(files_dir("m1") / name), "a document of that name");
    const std::string path = json::parse(made.json).get<std::string>();
    EXPECT_NE(fs::path(path), files_dir("m1") / name);
    EXPECT_EQ(fs::path(path).parent_path(), files_dir("m1"));
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    ASSERT_NE(za, nullptr);
    EXPECT_GE(zip_name_locate(za, "Deed.pdf", 0), 0);
    EXPECT_GE(zip_name_locate(za, name.c_str(), 0), 0);  // the document filed meanwhile is in it
    zip_close(za);
}

}  // namespace
}  // namespace tbtest
