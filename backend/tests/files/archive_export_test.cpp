// archive_matter_export_file through the dispatcher: an export filed again
// under its export id becomes the next version; without one, or into another
// matter, it is a document of its own; a name that is no plain name, a source
// outside the export folders or a missing file is refused with nothing copied;
// a stored name another document holds gets a free numbered name; a copy that
// cannot be made leaves the earlier version current.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "files/files_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class ArchiveExport : public FilesFixture {
protected:
    fs::path exports() const { return data / "exports"; }
    fs::path export_file(const std::string& name, const std::string& content) {
        fs::create_directories(exports());
        std::ofstream(exports() / name, std::ios::binary) << content;
        return exports() / name;
    }
    json input(const std::string& matter, const fs::path& source, const std::string& name,
               const json& export_id = nullptr) {
        return {{"matter_id", matter}, {"source_path", source.string()}, {"file_name", name},
                {"category", "report"}, {"source_tool", "stamp-duty"}, {"source_export_id", export_id}};
    }
    std::string summaries() {
        return text("SELECT group_concat(summary, '|') FROM (SELECT summary FROM matter_activity ORDER BY rowid)");
    }
};

TEST_F(ArchiveExport, TheSameExportIdBecomesTheNextVersion) {
    cloud_sync_on();  // the outbox keeps each filing for the other installations
    const fs::path report = export_file("report.pdf", "%PDF one");
    json v1 = ok("archive_matter_export_file", {{"input", input("m1", report, "report.pdf", "exp-1")}});
    EXPECT_EQ(v1["file_name"], "report.pdf");
    EXPECT_EQ(v1["version"], 1);
    EXPECT_EQ(v1["direction"], "outbound");
    EXPECT_EQ(v1["notes"], "");
    EXPECT_EQ(v1["mime_type"], "application/pdf");
    std::ofstream(report, std::ios::binary) << "%PDF two";
    json v2 = ok("archive_matter_export_file", {{"input", input("m1", report, "report.pdf", "exp-1")}});
    EXPECT_EQ(v2["file_name"], "report_v2.pdf");
    EXPECT_EQ(v2["version"], 2);
    EXPECT_EQ(v2["version_group_id"], v1["version_group_id"]);
    EXPECT_EQ(read(v2["file_path"].get<std::string>()), "%PDF two");
    EXPECT_EQ(count("SELECT is_current FROM matter_files WHERE id = '" + v1["id"].get<std::string>() + "'"), 0);
    EXPECT_EQ(summaries(), "Export archived: report.pdf|Export re-archived (v2): report.pdf");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter_file'"), 2);
    // A later version is a row of its own: it leaves as a new document too.
    EXPECT_EQ(text("SELECT operation FROM sync_outbox WHERE entity_type = 'matter_file' AND entity_id = ?1",
                   v2["id"].get<std::string>()),
              "create");
    // The change is the document's five members, named in byte order.
    EXPECT_EQ(text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'matter_file' AND entity_id = ?1",
                   v2["id"].get<std::string>()),
              (json{{"file_name", "report_v2.pdf"}, {"file_path", v2["file_path"]}, {"id", v2["id"]},
                    {"matter_id", "m1"}, {"version", 2}}
                   .dump()));

    // The same id into another matter starts there at version 1.
    json other = ok("archive_matter_export_file", {{"input", input("m2", report, "report.pdf", "exp-1")}});
    EXPECT_EQ(other["version"], 1);
    EXPECT_EQ(other["file_name"], "report.pdf");

    // Without an id: two separate documents; the second's stored name is free.
    const fs::path note = export_file("note.txt", "n");
    json a = ok("archive_matter_export_file", {{"input", input("m2", note, "note.txt")}});
    json b = ok("archive_matter_export_file", {{"input", input("m2", note, "note.txt")}});
    EXPECT_NE(a["version_group_id"], b["version_group_id"]);
    EXPECT_EQ(a["file_name"], "note.txt");
    EXPECT_EQ(b["file_name"], "note (2).txt") << "another document's file is never replaced";
    EXPECT_NULL_MEMBER(a, "mime_type");
    EXPECT_EQ(read(a["file_path"].get<std::string>()), "n");

    // Removing a document, and the earlier version it makes current again,
    // queue no document of their own (only new documents travel); the
    // matter is marked changed as by any write to its rows.
    const std::string documents = "SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter_file'";
    const std::int64_t queued = count(documents);
    ok("delete_matter_file", {{"id", v2["id"]}});
    EXPECT_EQ(count("SELECT is_current FROM matter_files WHERE id = '" + v1["id"].get<std::string>() + "'"), 1);
    EXPECT_EQ(count(documents), queued);
}

// A later version's stored name is the stem, "_v" and the version, then the
// extension, its type read from that name in any case; a filing whose earlier
// version was removed starts a group of its own again, and one whose file is
// missing leaves the earlier version current. The record may also come as its
// nine values in order.
TEST_F(ArchiveExport, EachVersionIsNamedFromTheStemAndTheCurrentOneStays) {
    struct Case {
        const char* name;
        const char* second;
        json mime;
    };
    const std::vector<Case> cases = {
        {"REPORT.PDF", "REPORT_v2.PDF", "application/pdf"},
        {"schedule", "schedule_v2", nullptr},
        {"notes.txt", "notes_v2.txt", nullptr},
        {"deed.final.DOCX", "deed.final_v2.DOCX",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"plan.Jpeg", "plan_v2.Jpeg", "image/jpeg"},
        {".profile", ".profile_v2", nullptr},
        {"Old lease.doc", "Old lease_v2.doc", "application/msword"},
        {"Map.png", "Map_v2.png", "image/png"},
        {"Photo.JPG", "Photo_v2.JPG", "image/jpeg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = export_file(c.name, "one");
        const json export_id = std::string("exp-") + c.name;
        json v1 = ok("archive_matter_export_file", {{"input", input("m1", source, c.name, export_id)}});
        json v2 = ok("archive_matter_export_file", {{"input", input("m1", source, c.name, export_id)}});
        EXPECT_EQ(v1["file_name"], c.name);
        EXPECT_EQ(v2["file_name"], c.second);
        EXPECT_EQ(fs::path(v2["file_path"].get<std::string>()).filename(), c.second);
        EXPECT_EQ(v2["version"], 2);
        EXPECT_EQ(v1["mime_type"], c.mime);
        EXPECT_EQ(v2["mime_type"], c.mime);
    }

    const fs::path letter = export_file("letter.pdf", "%PDF");
    json first = ok("archive_matter_export_file", {{"input", input("m2", letter, "letter.pdf", "exp-letter")}});
    ok("delete_matter_file", {{"id", first["id"]}});
    json again = ok("archive_matter_export_file", {{"input", input("m2", letter, "letter.pdf", "exp-letter")}});
    EXPECT_EQ(again["version"], 1) << "the removed version is no earlier one";
    EXPECT_NE(again["version_group_id"], first["version_group_id"]);

    const fs::path gone = exports() / "gone.pdf";
    EXPECT_EQ(fail("archive_matter_export_file", {{"input", input("m2", gone, "letter.pdf", "exp-letter")}}),
              "Not found: File not found: " + gone.string());
    EXPECT_EQ(count("SELECT is_current FROM matter_files WHERE id = '" + again["id"].get<std::string>() + "'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm2'"), 2);
    // A copy that cannot be made (a file stands where the matter's folder
    // goes) is the system's own words, and the earlier version stays current
    // with nothing written about the filing.
    const std::string logged = summaries();
    const fs::path moved = data / "m2-files-aside";
    fs::rename(files_dir("m2"), moved);
    std::ofstream(files_dir("m2")) << "not a folder";
    EXPECT_EQ(fail("archive_matter_export_file", {{"input", input("m2", letter, "letter.pdf", "exp-letter")}}),
              "IO error: " + std::string(std::strerror(ENOTDIR)) + " (os error " + std::to_string(ENOTDIR) + ")");
    fs::remove(files_dir("m2"));
    fs::rename(moved, files_dir("m2"));
    EXPECT_EQ(count("SELECT is_current FROM matter_files WHERE id = '" + again["id"].get<std::string>() + "'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm2'"), 2);
    EXPECT_EQ(summaries(), logged);
    // An earlier version whose row does not read stops the filing rather than
    // starting a second group beside it.
    exec("UPDATE matter_files SET version = 'two' WHERE id = '" + again["id"].get<std::string>() + "'");
    EXPECT_EQ(fail("archive_matter_export_file", {{"input", input("m2", letter, "letter.pdf", "exp-letter")}}),
              "Database error: Invalid column type Text at index: 1, name: version");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm2'"), 2);

    json listed = ok("archive_matter_export_file",
                     {{"input", json::array({"m2", letter.string(), "receipt.pdf", "receipt", "client-account", nullptr,
                                             "inbound", nullptr, "Filed by hand"})}});
    EXPECT_EQ(listed["file_name"], "receipt.pdf");
    EXPECT_EQ(listed["category"], "receipt");
    EXPECT_EQ(listed["source_tool"], "client-account");
    EXPECT_NULL_MEMBER(listed, "source_export_id");
    EXPECT_EQ(listed["direction"], "inbound");
    EXPECT_NULL_MEMBER(listed, "profile_id");
    EXPECT_EQ(listed["notes"], "Filed by hand");
    EXPECT_EQ(listed["version"], 1);
    json with_more = input("m2", letter, "extra.pdf");
    with_more["filed_from"] = "a newer caller";
    EXPECT_EQ(ok("archive_matter_export_file", {{"input", with_more}})["file_name"], "extra.pdf")
        << "a member the record does not list is passed over";
}

// A user's upload into an export's group becomes its current version and
// carries no export id: the export filed again then finds no current
// version of its own and starts a group of its own, leaving the upload's.
TEST_F(ArchiveExport, AnExportFiledAfterAnUploadIntoItsGroupStartsAGroupOfItsOwn) {
    const fs::path report = export_file("report.pdf", "%PDF one");
    json v1 = ok("archive_matter_export_file", {{"input", input("m1", report, "report.pdf", "exp-1")}});
    json mine = upload("m1", write_src("report signed.pdf", "%PDF signed"),
                       {{"version_group_id", v1["version_group_id"]}});
    EXPECT_EQ(mine["version"], 2);
    EXPECT_NULL_MEMBER(mine, "source_export_id");
    json again = ok("archive_matter_export_file", {{"input", input("m1", report, "report.pdf", "exp-1")}});
    EXPECT_EQ(again["version"], 1);
    EXPECT_EQ(again["file_name"], "report (2).pdf") << "the first filing's copy keeps its name";
    EXPECT_NE(again["version_group_id"], v1["version_group_id"]);
    std::set<std::string> current;
    for (const auto& f : ok("list_matter_files", {{"matterId", "m1"}})) current.insert(f["id"]);
    EXPECT_EQ(current, (std::set<std::string>{mine["id"], again["id"]}));
    EXPECT_EQ(ok("list_matter_file_versions", {{"fileId", mine["id"]}}).size(), 2u);
}

// An earlier version stored with a current flag other than 1 (an older
// build, a hand edit) reads as current in its versions: filing the export
// again joins its group as the next version, the group's only current one.
TEST_F(ArchiveExport, AnEarlierVersionReadAsCurrentTakesTheNextFiling) {
    const fs::path report = export_file("report.pdf", "%PDF one");
    for (const int stored : {2, -1}) {
        const std::string id = "exp-" + std::to_string(stored);
        json v1 = ok("archive_matter_export_file", {{"input", input("m1", report, "report.pdf", id)}});
        exec("UPDATE matter_files SET is_current = " + std::to_string(stored) + " WHERE id = '" +
             v1["id"].get<std::string>() + "'");
        json v2 = ok("archive_matter_export_file", {{"input", input("m1", report, "report.pdf", id)}});
        EXPECT_EQ(v2["version"], 2) << stored;
        EXPECT_EQ(v2["version_group_id"], v1["version_group_id"]) << stored;
        std::vector<bool> current;
        for (const auto& f : ok("list_matter_file_versions", {{"fileId", v2["id"]}})) current.push_back(f["is_current"]);
        EXPECT_EQ(std::count(current.begin(), current.end(), true), 1) << stored;
        EXPECT_EQ(current.size(), 2u) << stored;
    }
}

TEST_F(ArchiveExport, RefusalsCopyNothing) {
    const fs::path report = export_file("report.pdf", "%PDF");
    const fs::path outside = write_src("secret.pdf", "not an export");
    // Links in the export folder to the database, under a plain name.
    const fs::path symbolic = exports() / "innocent.pdf";
    const fs::path hard = exports() / "innocent-hard.pdf";
    fs::create_symlink(data / "tollbrae.db", symbolic);
    ASSERT_EQ(::link((data / "tollbrae.db").c_str(), hard.c_str()), 0);
    struct Case {
        const char* what;
        json in;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a name that climbs", input("m1", report, "../x.pdf"), "Validation error: Invalid file name: ../x.pdf"},
        {"a name with a folder", input("m1", report, "a/x.pdf"), "Validation error: Invalid file name: a/x.pdf"},
        {"a source outside the export folders", input("m1", outside, "x.pdf"),
         "Validation error: Only a file in the export folder can be archived into a matter: " + outside.string()},
        {"the database itself", input("m1", data / "tollbrae.db", "x.pdf"),
         "Validation error: Only a file in the export folder can be archived into a matter: " +
             (data / "tollbrae.db").string()},
        {"a missing file", input("m1", exports() / "gone.pdf", "gone.pdf"),
         "Not found: File not found: " + (exports() / "gone.pdf").string()},
        {"a relative path", input("m1", fs::path("report.pdf"), "report.pdf"), "Not found: File not found: report.pdf"},
        {"a symbolic link to the database", input("m1", symbolic, "x.pdf"),
         "Validation error: Only a file in the export folder can be archived into a matter: " + symbolic.string()},
        {"a hard link to the database", input("m1", hard, "x.pdf"),
         "Validation error: Not allowed: " + hard.string() + " is one of the program's own files"},
        {"a matter that does not exist", input("nobody", report, "x.pdf", "exp-1"),
         "Not found: Matter not found: nobody"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail("archive_matter_export_file", {{"input", c.in}}), c.error) << c.what;
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
    EXPECT_EQ(files_in(files_dir("m1")), 0u);
    EXPECT_FALSE(fs::exists(data / "matters" / "nobody")) << "nothing is copied for a matter that is not there";
}

}  // namespace
}  // namespace tbtest
