// Matter documents through the dispatcher: uploads and version groups,
// removal, name clashes, outside names reduced, and failures that must leave
// neither a row nor a copied file.
#include <unistd.h>

#include "files/files_fixture.hpp"
#include "services/session.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class MatterDocuments : public FilesFixture {};

TEST_F(MatterDocuments, UploadVersionsListAndDelete) {
    tb::session::sign_in_profile(*state_, "profile-master");  // the uploader is whoever is signed in
    auto v1 = upload("m1", write_src("Contract.pdf", "v1 bytes"), {{"profile_id", "profile-master"}});
    EXPECT_EQ(v1["file_name"], "Contract.pdf");
    EXPECT_EQ(v1["file_path"], (files_dir("m1") / "Contract.pdf").string());
    EXPECT_EQ(v1["mime_type"], "application/pdf");
    EXPECT_EQ(v1["file_size"], 8);
    EXPECT_EQ(v1["category"], "other");
    EXPECT_EQ(v1["direction"], "inbound");
    EXPECT_NULL_MEMBER(v1, "document_date");
    EXPECT_EQ(v1["notes"], "");
    EXPECT_EQ(v1["version"], 1);
    EXPECT_EQ(v1["is_current"], true);
    EXPECT_NE(v1["version_group_id"], v1["id"]);
    EXPECT_EQ(read(files_dir("m1") / "Contract.pdf"), "v1 bytes");

    const std::string group = v1["version_group_id"];
    // The new version inherits what it does not give, takes what it gives.
    exec("UPDATE matter_files SET category = 'contract', notes = 'draft' WHERE id = '" + v1["id"].get<std::string>() +
         "'");
    auto signed_src = write_src("Contract signed.pdf", "v2 bytes");
    auto v2 = upload("m1", signed_src, {{"version_group_id", group}});
    auto v3 = upload("m1", signed_src, {{"version_group_id", group}, {"notes", "final"}});
    EXPECT_EQ(v2["file_name"], "Contract signed_v2.pdf");
    EXPECT_EQ(v3["file_name"], "Contract signed_v3.pdf");
    EXPECT_EQ(v2["category"], "contract");
    EXPECT_EQ(v2["notes"], "draft");
    EXPECT_EQ(v3["notes"], "final");
    EXPECT_EQ(v3["version"], 3);

    auto listed = ok("list_matter_files", {{"matterId", "m1"}});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["id"], v3["id"]);
    auto versions = ok("list_matter_file_versions", {{"fileId", v1["id"]}});
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0]["version"], 3);
    EXPECT_EQ(versions[1]["version"], 2);
    EXPECT_EQ(versions[2]["version"], 1);
    EXPECT_EQ(versions[2]["is_current"], false);

    // Removing the current version brings back the one before; the copy stays.
    EXPECT_TRUE(ok("delete_matter_file", {{"id", v3["id"]}}).is_null());
    EXPECT_TRUE(fs::exists(files_dir("m1") / "Contract signed_v3.pdf"));
    listed = ok("list_matter_files", {{"matterId", "m1"}});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["id"], v2["id"]);
    EXPECT_EQ(listed[0]["is_current"], true);
    EXPECT_EQ(fail("delete_matter_file", {{"id", v3["id"]}}),
              "Not found: Matter file not found: " + v3["id"].get<std::string>());
    EXPECT_EQ(fail("list_matter_file_versions", {{"fileId", v3["id"]}}),
              "Not found: Matter file not found: " + v3["id"].get<std::string>());

    // Version 3 is taken again; the deleted row's copy keeps its file.
    auto again = upload("m1", write_src("Contract signed.pdf", "v3 again"), {{"version_group_id", group}});
    EXPECT_EQ(again["version"], 3);
    EXPECT_EQ(again["file_name"], "Contract signed_v3 (2).pdf");
    EXPECT_EQ(read(files_dir("m1") / "Contract signed_v3.pdf"), "v2 bytes");
    EXPECT_EQ(read(files_dir("m1") / "Contract signed_v3 (2).pdf"), "v3 again");

    EXPECT_EQ(text("SELECT group_concat(summary, '|') FROM (SELECT summary FROM matter_activity "
                   "WHERE matter_id = 'm1' ORDER BY rowid)"),
              "Document uploaded|New version uploaded (v2)|New version uploaded (v3)|"
              "Document removed: Contract signed_v3.pdf|New version uploaded (v3)");
    EXPECT_EQ(text("SELECT profile_id FROM matter_activity WHERE activity_type = 'document_uploaded'"),
              "profile-master");
}

// The list runs newest first by the document's own date where it has one,
// else by its filing time, compared as text: a document dated on a day comes
// after what was filed that day and before what was filed the days before.
// Removing a superseded version changes nothing listed but is still logged.
TEST_F(MatterDocuments, ListedByTheirOwnDateAndAnOlderVersionRemovedQuietly) {
    auto row = [&](const std::string& id, const std::string& created, const std::string& dated) {
        exec("INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, updated_at, document_date, "
             "version_group_id) VALUES ('" + id + "', 'm2', '" + id + ".pdf', '" + (files_dir("m2") / id).string() +
             ".pdf', '" + created + "', '" + created + "', " + (dated.empty() ? "NULL" : "'" + dated + "'") + ", 'g-" +
             id + "')");
    };
    row("filed-that-day", "2025-03-02T09:00:00+00:00", "");
    row("dated-that-day", "2025-01-01T00:00:00+00:00", "2025-03-02");
    row("filed-the-day-before", "2025-03-01T12:00:00+00:00", "");
    row("filed-the-day-after", "2025-03-03T08:00:00+00:00", "");
    std::vector<std::string> order;
    for (const auto& f : ok("list_matter_files", {{"matterId", "m2"}})) order.push_back(f["id"]);
    EXPECT_EQ(order, (std::vector<std::string>{"filed-the-day-after", "filed-that-day", "dated-that-day",
                                               "filed-the-day-before"}));

    auto v1 = upload("m1", write_src("Lease.pdf", "one"));
    auto v2 = upload("m1", write_src("Lease.pdf", "two"), {{"version_group_id", v1["version_group_id"]}});
    ok("delete_matter_file", {{"id", v1["id"]}});
    auto listed = ok("list_matter_files", {{"matterId", "m1"}});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["id"], v2["id"]);
    EXPECT_EQ(listed[0]["is_current"], true);
    auto versions = ok("list_matter_file_versions", {{"fileId", v2["id"]}});
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["id"], v2["id"]);
    EXPECT_EQ(text("SELECT summary FROM matter_activity WHERE matter_id = 'm1' AND activity_type = 'document_deleted'"),
              "Document removed: Lease.pdf");
}

// A new version, a removal and the promotion it brings change only the
// current mark, the deletion time and the row's time, never the sync version
// the row was inserted with; the removal is logged under the profile that
// filed the document, whoever removes it, and no file goes with it. A filed
// export is dated with the full time of its filing.
TEST_F(MatterDocuments, VersionMarksMoveWithoutTouchingTheSyncVersion) {
    const std::string old = "2020-01-01T00:00:00+00:00";
    struct Row {
        int is_current;
        std::string updated_at;
        std::optional<std::string> deleted_at;
        int sync_version;
    };
    auto row = [&](const json& f) {
        const std::string id = f["id"].get<std::string>();
        auto column = [&](const std::string& c) { return text("SELECT " + c + " FROM matter_files WHERE id = ?1", id); };
        return Row{std::stoi(column("is_current").value()), column("updated_at").value(), column("deleted_at"),
                   std::stoi(column("sync_version").value())};
    };
    auto age = [&](const json& f) { exec("UPDATE matter_files SET updated_at = ?1 WHERE id = ?2", old, f["id"].get<std::string>()); };

    tb::session::sign_in_profile(*state_, "profile-master");
    auto v1 = upload("m1", write_src("Lease.pdf", "one"));
    age(v1);
    auto v2 = upload("m1", write_src("Lease.pdf", "two"), {{"version_group_id", v1["version_group_id"]}});
    Row demoted = row(v1);
    EXPECT_EQ(demoted.is_current, 0);
    EXPECT_EQ(demoted.updated_at, v2["created_at"]) << "demoted at the new version's filing";
    EXPECT_FALSE(demoted.deleted_at);
    EXPECT_EQ(demoted.sync_version, 1);

    age(v1);
    tb::session::sign_in_profile(*state_, "profile-other");
    ok("delete_matter_file", {{"id", v2["id"]}});
    Row removed = row(v2), promoted = row(v1);
    EXPECT_EQ(removed.is_current, 0);
    ASSERT_TRUE(removed.deleted_at);
    EXPECT_EQ(removed.updated_at, *removed.deleted_at);
    EXPECT_EQ(removed.sync_version, 1);
    EXPECT_EQ(promoted.is_current, 1);
    EXPECT_EQ(promoted.updated_at, *removed.deleted_at) << "promoted at the removal";
    EXPECT_FALSE(promoted.deleted_at);
    EXPECT_EQ(promoted.sync_version, 1);
    EXPECT_EQ(text("SELECT profile_id FROM matter_activity WHERE activity_type = 'document_deleted'"), "profile-master");
    // Neither the file picked nor the removed version's copy is touched.
    EXPECT_EQ(read(src / "Lease.pdf"), "two");
    EXPECT_EQ(read(v2["file_path"].get<std::string>()), "two");

    fs::create_directories(data / "exports");
    std::ofstream(data / "exports" / "report.pdf", std::ios::binary) << "%PDF";
    json filed = ok("archive_matter_export_file",
                    {{"input", {{"matter_id", "m1"}, {"source_path", (data / "exports" / "report.pdf").string()},
                                {"file_name", "report.pdf"}, {"category", "report"}, {"source_tool", "stamp-duty"}}}});
    EXPECT_EQ(filed["document_date"], filed["created_at"]);
}

// Each stored column is read by its own type: a flag is any whole number, a
// missing group key is the row's own id, sizes go past 32 bits and a version
// past them reads as the nearest the record holds; a value of
// another type fails the read in the database's words, and one such row
// fails the whole list of its group's versions rather than dropping out.
TEST_F(MatterDocuments, EachColumnReadsByItsTypeAndABadRowFailsTheList) {
    exec("INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, updated_at, version_group_id) "
         "VALUES ('good', 'm1', 'a.pdf', '/a.pdf', '2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00', 'g1'), "
         "('odd', 'm1', 'b.pdf', '/b.pdf', '2025-01-02T00:00:00+00:00', '2025-01-02T00:00:00+00:00', 'g1')");
    struct Case {
        const char* set;
        const char* key;  // read back under this key; nullptr: the list fails
        json value;       // the value read, or the error
    };
    const Case cases[] = {
        {"is_current = 2", "is_current", true},
        {"is_current = 0", "is_current", false},
        {"version_group_id = NULL", "version_group_id", "odd"},
        {"file_size = 5000000000", "file_size", 5000000000LL},
        {"file_size = NULL", "file_size", nullptr},
        {"version = -3", "version", -3},
        {"version = 'two'", nullptr, "Database error: Invalid column type Text at index: 9, name: version"},
        {"version = 2147483648", "version", 2147483647},
        {"version = -4294967296", "version", -2147483648LL},
        {"is_current = 'yes'", nullptr, "Database error: Invalid column type Text at index: 11, name: is_current"},
        {"file_size = '12kb'", nullptr, "Database error: Invalid column type Text at index: 5, name: file_size"},
        {"mime_type = X'00'", nullptr, "Database error: Invalid column type Blob at index: 4, name: mime_type"},
        {"notes = X'41'", nullptr, "Database error: Invalid column type Blob at index: 14, name: notes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        exec("UPDATE matter_files SET is_current = 1, version = 1, version_group_id = 'g1', file_size = NULL, "
             "mime_type = NULL, notes = '' WHERE id = 'odd'");
        exec(std::string("UPDATE matter_files SET ") + c.set + " WHERE id = 'odd'");
        if (c.key) {
            json read;
            for (const auto& f : ok("list_matter_file_versions", {{"fileId", "odd"}}))
                if (f["id"] == "odd") read = f[c.key];
            EXPECT_EQ(read, c.value);
        } else {
            EXPECT_EQ(fail("list_matter_file_versions", {{"fileId", "good"}}), c.value);
        }
    }
}

TEST_F(MatterDocuments, GroupErrorsAndGroupsOfOtherWriters) {
    auto only = upload("m1", write_src("Lease.docx", "x"));
    // A group key of another matter must not demote that matter's document.
    EXPECT_EQ(fail("upload_matter_file",
                    {{"input", {{"matter_id", "m2"}, {"source_path", write_src("Other.pdf", "y").string()},
                                {"version_group_id", only["version_group_id"]}}}}),
              "Not found: Version group not found: " + only["version_group_id"].get<std::string>());
    EXPECT_EQ(ok("list_matter_files", {{"matterId", "m1"}})[0]["is_current"], true);
    EXPECT_EQ(files_in(files_dir("m2")), 0u);

    // Deleting the only version leaves a group without a current row.
    ok("delete_matter_file", {{"id", only["id"]}});
    EXPECT_EQ(fail("upload_matter_file",
                    {{"input", {{"matter_id", "m1"}, {"source_path", write_src("Lease.docx", "z").string()},
                                {"version_group_id", only["version_group_id"]}}}}),
              "Not found: Version group not found: " + only["version_group_id"].get<std::string>());

    // A row written by another writer without a group key is its own group.
    exec("INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, updated_at, version_group_id) "
         "VALUES ('portal-1', 'm1', 'ID.pdf', '" + (files_dir("m1") / "ID.pdf").string() +
         "', '2025-02-01T00:00:00+00:00', '2025-02-01T00:00:00+00:00', '')");
    auto listed = ok("list_matter_files", {{"matterId", "m1"}});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["version_group_id"], "portal-1");
    // An empty group key names none of those groups: it must not supersede
    // the client's document.
    EXPECT_EQ(fail("upload_matter_file",
                    {{"input", {{"matter_id", "m1"}, {"source_path", write_src("Mine.pdf", "m").string()},
                                {"version_group_id", ""}}}}),
              "Not found: Version group not found: (no id)");
    EXPECT_EQ(ok("list_matter_files", {{"matterId", "m1"}}).size(), 1u);
    auto next = upload("m1", write_src("ID.pdf", "renewed"), {{"version_group_id", "portal-1"}});
    EXPECT_EQ(next["version"], 2);
    EXPECT_EQ(ok("list_matter_file_versions", {{"fileId", "portal-1"}}).size(), 2u);
    // Another writer's version 0: the next takes 1, the number of a first
    // version, so it is named and logged as one.
    exec("INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, updated_at, version, "
         "version_group_id) VALUES ('portal-0', 'm1', 'PPS.pdf', '" + (files_dir("m1") / "PPS.pdf").string() +
         "', '2025-02-01T00:00:00+00:00', '2025-02-01T00:00:00+00:00', 0, 'portal-0')");
    auto first = upload("m1", write_src("PPS.pdf", "new"), {{"version_group_id", "portal-0"}});
    EXPECT_EQ(first["version"], 1);
    EXPECT_EQ(text("SELECT summary FROM matter_activity WHERE matter_id = 'm1' ORDER BY rowid DESC LIMIT 1"),
              "Document uploaded");

    EXPECT_EQ(ok("list_matter_files", {{"matterId", "no-such-matter"}}), json::array());
}

// A version whose flag an older build or a hand edit left as some value but
// 0 reads as current, so a next version of it files and takes its place:
// the group ends with the new version as its only current one.
TEST_F(MatterDocuments, AVersionReadAsCurrentTakesANextVersion) {
    const struct {
        const char* name;
        int stored;
    } cases[] = {{"Lease.pdf", 1}, {"Will.pdf", 2}, {"Deed.pdf", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto v1 = upload("m1", write_src(c.name, "one"));
        exec("UPDATE matter_files SET is_current = ?1 WHERE id = ?2", c.stored, v1["id"].get<std::string>());
        auto v2 = upload("m1", write_src(c.name, "two"), {{"version_group_id", v1["version_group_id"]}});
        ASSERT_EQ(v2["version"], 2);
        json marks = json::object();
        for (const auto& f : ok("list_matter_file_versions", {{"fileId", v1["id"]}}))
            marks[f["id"].get<std::string>()] = f["is_current"];
        EXPECT_EQ(marks, json({{v2["id"].get<std::string>(), true}, {v1["id"].get<std::string>(), false}}));
    }
}

// Both filing inputs may come as arrays of their values in order: the exact
// count files, a shorter or longer one is refused before anything is written.
TEST_F(MatterDocuments, TheFilingInputsReadInTheirArrayFormsToo) {
    const std::string deed = write_src("Deed.pdf", "d").string();
    struct Case {
        std::string command;
        json input;
        std::string reason;
    };
    const Case cases[] = {
        {"upload_matter_file", json::array({"m1", deed, nullptr, nullptr, nullptr, nullptr, nullptr}),
         "invalid length 7, expected struct UploadMatterFileInput with 8 elements"},
        {"upload_matter_file", json::array({"m1", deed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}),
         "invalid length 9, expected fewer elements in array"},
        {"archive_matter_export_file",
         json::array({"m1", deed, "Deed.pdf", "contract", "contract-for-sale", nullptr, nullptr, nullptr}),
         "invalid length 8, expected struct ArchiveMatterFileFromExportInput with 9 elements"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fail(c.command, {{"input", c.input}}),
                  "invalid args `input` for command `" + c.command + "`: " + c.reason);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);

    auto filed = ok("upload_matter_file",
                    {{"input", json::array({"m1", deed, "title", nullptr, nullptr, "Signed deed", nullptr, nullptr})}});
    EXPECT_EQ(filed["file_name"], "Deed.pdf");
    EXPECT_EQ(filed["category"], "title");
    EXPECT_EQ(filed["direction"], "inbound");
    EXPECT_EQ(filed["notes"], "Signed deed");
    EXPECT_EQ(filed["version"], 1);
}

TEST_F(MatterDocuments, BadUploadsAreRefusedCleanly) {
    struct Case {
        json input;
        std::string error;
    };
    auto real = write_src("a.pdf", "a").string();
    ok("delete_matter", {{"id", "m2"}});
    const Case cases[] = {
        {{{"matter_id", "m1"}, {"source_path", (src / "missing.pdf").string()}},
         "Not found: File not found: " + (src / "missing.pdf").string()},
        {{{"matter_id", "m1"}, {"source_path", src.string() + "/"}}, "Validation error: Invalid source file name"},
        {{{"matter_id", "m1"}, {"source_path", src.string() + "/.."}}, "Validation error: Invalid source file name"},
        {{{"matter_id", "nobody"}, {"source_path", real}}, "Not found: Matter not found: nobody"},
        // A matter in the bin takes no documents.
        {{{"matter_id", "m2"}, {"source_path", real}}, "Not found: Matter not found: m2"},
        // A matter id is a folder name: it cannot climb out of the data folder.
        {{{"matter_id", "../../escape"}, {"source_path", real}}, "Not found: Matter not found: ../../escape"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail("upload_matter_file", {{"input", c.input}}), c.error) << c.input;
    // Nor a tool's export.
    fs::create_directories(data / "exports");
    std::ofstream(data / "exports" / "report.pdf", std::ios::binary) << "%PDF";
    EXPECT_EQ(fail("archive_matter_export_file",
                   {{"input", {{"matter_id", "m2"}, {"source_path", (data / "exports" / "report.pdf").string()},
                               {"file_name", "report.pdf"}, {"category", "report"}, {"source_tool", "stamp-duty"}}}}),
              "Not found: Matter not found: m2");
    exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) "
         "VALUES ('../../escape', 'Odd', 'matter-intake', '2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')");
    EXPECT_EQ(fail("upload_matter_file", {{"input", {{"matter_id", "../../escape"}, {"source_path", real}}}}),
              "Validation error: Invalid matter id: ../../escape");
    EXPECT_EQ(fail("upload_matter_file", {{"input", {{"matter_id", "m1"}}}}),
              "invalid args `input` for command `upload_matter_file`: missing field `source_path`");
    // A folder is no file to file.
    EXPECT_EQ(fail("upload_matter_file", {{"input", {{"matter_id", "m1"}, {"source_path", src.string()}}}}),
              "Validation error: Not a regular file: " + src.string());
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
    EXPECT_EQ(files_in(files_dir("m1")), 0u);
    EXPECT_EQ(files_in(files_dir("m2")), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity WHERE activity_type IN ('document_uploaded', 'export_archived')"),
              0);
    EXPECT_FALSE(fs::exists(dir_.path() / "escape"));
}

// A plain browser has no path to give: the bytes come with the call. They are
// filed exactly as a picked file, under their own (plain) name, and nothing
// of the received copy stays behind.
TEST_F(MatterDocuments, UploadWithTheBytesInTheCall) {
    auto sent = [&](const std::string& name, const std::string& b64, const json& extra = json::object()) {
        json input = {{"matter_id", "m1"}, {"source_path", name}};
        input.update(extra);
        return call("upload_matter_file",
                    {{"input", input}, {"content", {{"file_name", name}, {"content_base64", b64}}}});
    };
    auto first = sent("Survey report.pdf", "JVBERi0xLjQK");  // "%PDF-1.4\n"
    ASSERT_TRUE(first.ok) << first.error_text();
    json v1 = json::parse(first.json);
    EXPECT_EQ(v1["file_name"], "Survey report.pdf");
    EXPECT_EQ(v1["mime_type"], "application/pdf");
    EXPECT_EQ(v1["file_size"], 9);
    EXPECT_EQ(read(files_dir("m1") / "Survey report.pdf"), "%PDF-1.4\n");
    // A new version from the browser too; a name with folders keeps only its last part.
    auto second = sent("../../Survey report.pdf", "djI=", {{"version_group_id", v1["version_group_id"]}});
    ASSERT_TRUE(second.ok) << second.error_text();
    EXPECT_EQ(json::parse(second.json)["file_name"], "Survey report_v2.pdf");
    EXPECT_EQ(read(files_dir("m1") / "Survey report_v2.pdf"), "v2");

    EXPECT_EQ(sent("x.pdf", "not base64!").error_text().rfind("Validation error: Invalid base64: ", 0), 0u);
    EXPECT_EQ(sent("..", "djI=").error_text(), "Validation error: Invalid file name: ..");
    auto nowhere = call("upload_matter_file", {{"input", {{"matter_id", "nobody"}, {"source_path", "a.pdf"}}},
                                               {"content", {{"file_name", "a.pdf"}, {"content_base64", "djI="}}}});
    EXPECT_EQ(nowhere.error_text(), "Not found: Matter not found: nobody");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 2);
    EXPECT_EQ(files_in(data / "uploads"), 0u);
}

TEST_F(MatterDocuments, ClashingNamesGetANumberedSuffix) {
    // Two documents of one name filed as separate groups, and a name that a
    // stray file already holds in the folder.
    auto a = upload("m1", write_src("one/Deed.pdf", "first"));
    auto b = upload("m1", write_src("two/Deed.pdf", "second"));
    fs::create_directories(files_dir("m1"));
    std::ofstream(files_dir("m1") / "Deed (3).pdf") << "stray";
    auto c = upload("m1", write_src("three/Deed.pdf", "third"));
    EXPECT_EQ(a["file_name"], "Deed.pdf");
    EXPECT_EQ(b["file_name"], "Deed (2).pdf");
    EXPECT_EQ(c["file_name"], "Deed (4).pdf");
    EXPECT_EQ(read(a["file_path"].get<std::string>()), "first");
    EXPECT_EQ(read(b["file_path"].get<std::string>()), "second");
    EXPECT_EQ(read(c["file_path"].get<std::string>()), "third");
    EXPECT_EQ(read(files_dir("m1") / "Deed (3).pdf"), "stray");
    // Copies are written under a temporary name and renamed: none is left.
    EXPECT_EQ(files_in(files_dir("m1")), 4u);
}

// A failure after the copy (the activity entry, or the outbox row with cloud
// sync on) rolls back every row and removes the copied file.
TEST_F(MatterDocuments, FailureMidUploadLeavesNoRowAndNoFile) {
    const char* triggers[] = {
        "CREATE TRIGGER refuse BEFORE INSERT ON matter_activity BEGIN SELECT RAISE(ABORT, 'activity refused'); END",
        "CREATE TRIGGER refuse BEFORE INSERT ON sync_outbox BEGIN SELECT RAISE(ABORT, 'outbox refused'); END",
    };
    exec("UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('true')) "
         "WHERE id = 'default'");
    auto first = upload("m1", write_src("Map.pdf", "map v1"));
    ASSERT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter_file' AND operation = 'create' "
                    "AND entity_id = '" + first["id"].get<std::string>() + "'"),
              1);
    EXPECT_EQ(json::parse(text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'matter_file'")),
              (json{{"id", first["id"]}, {"matter_id", "m1"}, {"file_name", "Map.pdf"},
                    {"file_path", first["file_path"]}, {"version", 1}}));
    // The matter the document is filed under is recorded as changed with it.
    ASSERT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter' AND entity_id = 'm1'"), 1);
    const std::int64_t recorded = count("SELECT COUNT(*) FROM sync_outbox");

    for (const char* trigger : triggers) {
        exec(trigger);
        auto err = fail("upload_matter_file",
                         {{"input", {{"matter_id", "m1"}, {"source_path", write_src("Map.pdf", "map v2").string()},
                                     {"version_group_id", first["version_group_id"]}}}});
        EXPECT_NE(err.find("refused"), std::string::npos) << err;
        exec("DROP TRIGGER refuse");
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE is_current = 1"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), recorded);
        EXPECT_EQ(files_in(files_dir("m1")), 1u);
    }
}

// A NUL would cut the path short where the system reads it; a name that
// fills the 255 bytes a file system allows still takes a numbered suffix.
TEST_F(MatterDocuments, OddSourcePathsAndLongestNames) {
    const auto real = write_src("Lease.pdf", "lease").string();
    EXPECT_EQ(fail("upload_matter_file",
                   {{"input", {{"matter_id", "m1"}, {"source_path", real + std::string("\0.exe", 5)}}}}),
              "Validation error: Invalid path: it contains a control character");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);

    const std::string stem(251, 'a');
    const auto longest = write_src(stem + ".pdf", "long");
    auto first = upload("m1", longest);
    auto second = upload("m1", longest);
    auto later = upload("m1", longest, {{"version_group_id", first["version_group_id"]}});
    EXPECT_EQ(first["file_name"], stem + ".pdf");
    EXPECT_EQ(second["file_name"], std::string(247, 'a') + " (2).pdf");
    EXPECT_EQ(later["file_name"], std::string(248, 'a') + "_v2.pdf");
    // A stem of two-byte letters is never cut inside a letter.
    std::string irish;
    for (int i = 0; i < 125; ++i) irish += "\xc3\xa1";  // "á"
    const auto accented = write_src(irish + ".pdf", "fada");
    upload("m1", accented);
    auto again = upload("m1", accented);
    EXPECT_EQ(again["file_name"], irish.substr(0, 246) + " (2).pdf");
    EXPECT_EQ(read(again["file_path"].get<std::string>()), "fada");
}

// After a crash: an unfinished copy is removed, a finished copy that no row
// names and an upload's staging folder are moved to "recovered" (never
// deleted), and what rows name or a running process is using stays put.
TEST_F(MatterDocuments, StartUpRecoversWhatACrashLeftHalfFiled) {
    auto kept = upload("m1", write_src("Deed.pdf", "deed"));
    const auto folder = files_dir("m1");
    std::ofstream(folder / ".tb-copy-1234.part") << "half";
    std::ofstream(folder / "Orphan.pdf") << "orphan";
    std::ofstream(folder / "m1_documents.zip") << "zip";
    std::ofstream(folder / "Purchase_of_4_Quay_St_documents (2).zip") << "zip";
    const auto dead = data / "uploads" / "pid-999999999-abc";
    fs::create_directories(dead);
    std::ofstream(dead / "Sent.pdf") << "sent";
    const auto running = data / "uploads" / ("pid-" + std::to_string(::getppid()) + "-def");
    fs::create_directories(running);
    std::ofstream(running / "Busy.pdf") << "busy";
    // A name already taken in "recovered" gets a number.
    fs::create_directories(data / "recovered" / "m1");
    std::ofstream(data / "recovered" / "m1" / "Orphan.pdf") << "older orphan";

    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(open_installation(data));
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_NE(said.find("[files] removed 1 unfinished copy of a document that a stopped write left in a matter's "
                        "folder\n[files] moved 2 files that no document names, left when a write stopped before "
                        "filing, to " +
                        (data / "recovered").string() + "\n"),
              std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(folder / ".tb-copy-1234.part"));
    EXPECT_FALSE(fs::exists(folder / "Orphan.pdf"));
    EXPECT_EQ(read(data / "recovered" / "m1" / "Orphan (2).pdf"), "orphan");
    EXPECT_EQ(read(data / "recovered" / "uploads" / "Sent.pdf"), "sent");
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_EQ(read(running / "Busy.pdf"), "busy");
    EXPECT_EQ(read(kept["file_path"].get<std::string>()), "deed");
    EXPECT_TRUE(fs::exists(folder / "m1_documents.zip"));
    EXPECT_TRUE(fs::exists(folder / "Purchase_of_4_Quay_St_documents (2).zip"));

    // Nothing left to do: a second start says nothing.
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(open_installation(data));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("[files]"), std::string::npos);
}

// What the program writes into a matter's folder on purpose stays there at
// the next start, whatever has changed since; what a write cut short left is
// moved to "recovered" and said as such.
TEST_F(MatterDocuments, StartUpLeavesWhatTheProgramFiledOnPurpose) {
    upload("m1", write_src("Deed.pdf", "deed"));
    upload("m2", write_src("Will.pdf", "will"));
    const fs::path m1_archive = ok("export_matter_documents_zip", {{"matterId", "m1"}}).get<std::string>();
    const fs::path m2_archive = ok("export_matter_documents_zip", {{"matterId", "m2"}}).get<std::string>();
    const auto folder = files_dir("m1");
    fs::copy_file(m2_archive, folder / "Probate_documents.zip");
    std::ofstream(folder / "Notes_documents.zip") << "not an archive";
    std::ofstream(folder / "Orphan.pdf") << "orphan";
    // The archive keeps the name it was written under.
    exec("UPDATE matters SET title = 'Purchase of 5 Quay St', reference = '2025/0007' WHERE id = 'm1'");

    struct Case {
        std::string what;
        fs::path file;
        bool stays;
    };
    const std::vector<Case> cases = {
        {"this matter's archive, written before the matter was renamed", m1_archive, true},
        {"another matter's archive", folder / "Probate_documents.zip", false},
        {"a file named like an archive that is none", folder / "Notes_documents.zip", false},
        {"a copy whose row never committed", folder / "Orphan.pdf", false},
    };
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(open_installation(data));
    const std::string said = testing::internal::GetCapturedStderr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fs::exists(c.file), c.stays);
        EXPECT_EQ(fs::exists(data / "recovered" / "m1" / c.file.filename()), !c.stays);
    }
    EXPECT_EQ(said.find("interrupted"), std::string::npos) << said;
    EXPECT_NE(said.find("[files] moved 3 files that no document names, left when a write stopped before filing, to " +
                        (data / "recovered").string() + "\n"),
              std::string::npos)
        << said;
    EXPECT_TRUE(fs::exists(m2_archive));
}

// A file in a folder below a matter's files folder is found as one at its
// top is: kept when a row names it there, moved under the same folders into
// "recovered" when none does.
TEST_F(MatterDocuments, StartUpRecoversStrayFilesInFoldersBelowTheFilesFolder) {
    const auto deed = upload("m1", write_src("Deed.pdf", "deed"));
    const auto named = upload("m1", write_src("Named.pdf", "named"));
    const auto folder = files_dir("m1");
    fs::create_directories(folder / "sub" / "deeper");
    fs::rename(named["file_path"].get<std::string>(), folder / "sub" / "Named.pdf");
    // Its row was written where the data folder lay before it moved.
    exec("UPDATE matter_files SET file_path = '/elsewhere/matters/m1/files/sub/Named.pdf' WHERE id = ?1",
         named["id"].get<std::string>());
    std::ofstream(folder / "sub" / "a.txt") << "stray";
    std::ofstream(folder / "sub" / "deeper" / "b.txt") << "deeper";
    std::ofstream(folder / "sub" / "Deed.pdf") << "not the filed deed";

    struct Case {
        std::string what;
        fs::path rel;
        bool stays;
    };
    const std::vector<Case> cases = {
        {"a copy a row names in a folder below", "sub/Named.pdf", true},
        {"a file no row names in a folder below", "sub/a.txt", false},
        {"a file no row names two folders down", "sub/deeper/b.txt", false},
        {"a file named as a document at the top is, in a folder below", "sub/Deed.pdf", false},
    };
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(open_installation(data));
    const std::string said = testing::internal::GetCapturedStderr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fs::exists(folder / c.rel), c.stays);
        EXPECT_EQ(fs::exists(data / "recovered" / "m1" / c.rel), !c.stays);
    }
    EXPECT_EQ(read(deed["file_path"].get<std::string>()), "deed");
    EXPECT_EQ(read(data / "recovered" / "m1" / "sub" / "deeper" / "b.txt"), "deeper");
    EXPECT_NE(said.find("[files] moved 3 files that no document names"), std::string::npos) << said;

    // Nothing left to do: a second start says nothing.
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(open_installation(data));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("[files]"), std::string::npos);
}

}  // namespace
}  // namespace tbtest
