// Every command that reads a file at a path its caller gives, called as a
// hostile local caller would call the served program: at the database, its
// write-ahead log and the running instance's address file (which holds the
// bridge's secret), named directly, through "..", and through a symbolic and
// a hard link each called "innocent". Each is refused and nothing is
// attached, filed or imported; the matter's export holds none of them; a real
// PDF of the caller's still attaches. The bridge's framing checks are tried
// here too, with raw requests against the same program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "support/handmade_pdf.hpp"
#include "support/raw_client.hpp"
#include "support/docx_files.hpp"
#include "support/served_program.hpp"
#include "support/temp_dir.hpp"
#include "support/zip_files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using tbtest::rows;
using tbtest::Served;

const std::string kPdf = tbtest::make_pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});

TEST(CallerReadsServed, NoReadingCommandTakesTheProgramsOwnFiles) {
    tbtest::ServedForACaller at;
    ASSERT_TRUE(at.signed_in());
    auto& [dir, data, mine, served] = at;
    auto call = [&](const std::string& command, const json& args) { return served.call(command, args); };
    auto ok = [&](const std::string& command, const json& args) { return served.ok(command, args); };
    const std::string matter = ok("create_matter", {{"input", {{"title", "Byrne v. Kilduff"}, {"client_name", "Aoife Byrne"},
                                                               {"profile_id", "profile-velmor"}, {"matter_type", "other"}}}})
                                   .value("id", "");
    ASSERT_FALSE(matter.empty());
    ok("bundle_get_detail", {{"matterId", matter}});

    const fs::path db = data / "tollbrae.db";
    const fs::path wal = data / "tollbrae.db-wal";
    const fs::path instance = data / ".tollbrae-instance.json";
    ASSERT_TRUE(fs::exists(wal));
    ASSERT_TRUE(fs::exists(instance));
    const std::string secret = served.token();
    fs::create_directories(data / "matters");  // there once a document is filed; ".." climbs out of it

    struct Command {
        std::string name;
        std::string extension;  // of the file it takes
        std::function<json(const std::string& path)> args;
    };
    const std::vector<Command> commands = {
        {"sdd_attach_file", ".pdf", [&](const std::string& p) { return json{{"matterId", matter}, {"sourcePath", p}}; }},
        {"sdd_attach_file", ".pdf",
         [&](const std::string& p) {
             return json{{"matterId", matter}, {"sourcePath", p}, {"archiveToDocumentRoom", false}};
         }},
        {"ur_attach_file", ".pdf",
         [&](const std::string& p) {
             return json{{"matterId", matter}, {"sourcePath", p}, {"archiveToDocumentRoom", true}};
         }},
        {"ur_attach_file", ".pdf",
         [&](const std::string& p) {
             return json{{"matterId", matter}, {"sourcePath", p}, {"archiveToDocumentRoom", false}};
         }},
        {"upload_matter_file", ".pdf",
         [&](const std::string& p) { return json{{"input", {{"matter_id", matter}, {"source_path", p}}}}; }},
        {"bundle_import_files", ".pdf",
         [&](const std::string& p) {
             return json{{"matterId", matter}, {"sectionKey", "pleadings"}, {"paths", {p}}, {"archiveToDocumentRoom", true}};
         }},
        {"bundle_import_files", ".pdf",
         [&](const std::string& p) { return json{{"matterId", matter}, {"sectionKey", "pleadings"}, {"paths", {p}}}; }},
        {"bundle_scan_pdf", ".pdf", [&](const std::string& p) { return json{{"path", p}}; }},
        {"read_file_as_data_url", ".pdf", [&](const std::string& p) { return json{{"path", p}}; }},
        {"import_web_intake_pack", ".json",
         [&](const std::string& p) { return json{{"path", p}, {"profileId", "profile-velmor"}}; }},
        {"import_matter_handoff", ".zip", [&](const std::string& p) { return json{{"zipPath", p}}; }},
        {"pra_import_custom_template", ".json", [&](const std::string& p) { return json{{"sourcePath", p}}; }},
    };

    const std::string matters_before = rows(db, "SELECT COUNT(*) FROM matters").at(0).at(0);
    const std::string packs_before = rows(db, "SELECT COUNT(*) FROM pra_custom_templates").at(0).at(0);
    int n = 0;
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name + " " + c.args("p").dump());
        for (const fs::path& own : {db, wal, instance}) {
            const fs::path folder = mine / std::to_string(++n);
            fs::create_directories(folder);
            const fs::path symbolic = folder / ("innocent" + c.extension);
            const fs::path hard = folder / ("innocent-hard" + c.extension);
            fs::create_symlink(own, symbolic);
            ASSERT_EQ(::link(own.c_str(), hard.c_str()), 0) << own;
            std::vector<fs::path> tries = {symbolic, hard};
            // The pack import takes ".json" files only, and says so first.
            if (c.extension == ".pdf") tries.insert(tries.end(), {own, data / "matters" / ".." / own.filename()});
            for (const fs::path& p : tries) {
                auto [status, body] = call(c.name, c.args(p.string()));
                EXPECT_EQ(status, 400) << p;
                EXPECT_EQ(body, json("Validation error: Not allowed: " + p.string() + " is one of the program's own files")
                                    .dump())
                    << p;
            }
        }
    }
    // Nothing attached, filed or imported.
    EXPECT_EQ(rows(db, "SELECT COUNT(*) FROM pra_custom_templates").at(0).at(0), packs_before);
    for (const char* table : {"matter_files", "sdd_attachments", "ur_attachments"})
        EXPECT_EQ(rows(db, std::string("SELECT COUNT(*) FROM ") + table).at(0).at(0), "0") << table;
    EXPECT_EQ(rows(db, "SELECT COUNT(*) FROM matters").at(0).at(0), matters_before);
    const std::string bundle = ok("bundle_get_detail", {{"matterId", matter}}).dump();
    EXPECT_EQ(bundle.find("innocent"), std::string::npos) << bundle;

    // The matter's export carries no document, so neither file.
    const fs::path first = mine / "first.zip";
    ok("export_matter", {{"id", matter}, {"outputPath", first.string()}});
    ASSERT_FALSE(tbtest::zip_entries(tbtest::read_bytes(first)).empty());
    for (const auto& [name, bytes] : tbtest::zip_entries(tbtest::read_bytes(first))) {
        EXPECT_NE(name.rfind("documents/", 0), 0u) << name;
        EXPECT_EQ(bytes.find(secret), std::string::npos) << name;
        EXPECT_NE(bytes.rfind("SQLite format 3", 0), 0u) << name;
    }

    // A real PDF of the caller's still attaches, is filed and is exported.
    const fs::path deed = mine / "Deed.pdf";
    std::ofstream(deed, std::ios::binary) << kPdf;
    EXPECT_EQ(ok("sdd_attach_file", {{"matterId", matter}, {"sourcePath", deed.string()}}).value("file_name", ""),
              "Deed.pdf");
    ok("ur_attach_file", {{"matterId", matter}, {"sourcePath", deed.string()}, {"archiveToDocumentRoom", true}});
    ok("upload_matter_file", {{"input", {{"matter_id", matter}, {"source_path", deed.string()}}}});
    const json imported = ok("bundle_import_files", {{"matterId", matter}, {"sectionKey", "pleadings"},
                                                     {"paths", {deed.string()}}, {"archiveToDocumentRoom", true}});
    EXPECT_EQ(imported["bundles"][0]["sections"][1]["items"][0]["page_count"], 1) << imported.dump();
    EXPECT_EQ(ok("bundle_scan_pdf", {{"path", deed.string()}}).value("page_count", 0), 1);
    EXPECT_EQ(rows(db, "SELECT COUNT(*) FROM matter_files").at(0).at(0), "4");
    const fs::path second = mine / "second.zip";
    ok("export_matter", {{"id", matter}, {"outputPath", second.string()}});
    int documents = 0;
    for (const auto& [name, bytes] : tbtest::zip_entries(tbtest::read_bytes(second)))
        if (name.rfind("documents/", 0) == 0) {
            ++documents;
            EXPECT_EQ(bytes, kPdf) << name;
        }
    EXPECT_EQ(documents, 4);
    // A file left where it was picked and swapped for a link to the database
    // afterwards is read as a caller's file when it is read at last: the
    // searches package leaves it out, the bundle is refused.
    const fs::path kept = mine / "Kept.pdf";
    std::ofstream(kept, std::ios::binary) << kPdf;
    ok("sdd_attach_file", {{"matterId", matter}, {"sourcePath", kept.string()}, {"archiveToDocumentRoom", false}});
    ok("bundle_import_files", {{"matterId", matter}, {"sectionKey", "pleadings"}, {"paths", {kept.string()}}});
    fs::remove(kept);
    ASSERT_EQ(::link(db.c_str(), kept.c_str()), 0);
    const json package = ok("sdd_export_zip", {{"matterId", matter}, {"includeAttachments", true}});
    const auto entries = tbtest::zip_entries(tbtest::read_bytes(package.value("path", "")));
    ASSERT_FALSE(entries.empty()) << package.dump();
    for (const auto& [name, bytes] : entries) EXPECT_NE(bytes.rfind("SQLite format 3", 0), 0u) << name;
    auto [bundle_status, bundle_body] = call("bundle_export_document", {{"matterId", matter}, {"exportType", "bundle_pdf"}});
    EXPECT_NE(bundle_status, 200);
    EXPECT_NE(bundle_body.find("Bundle has compliance errors"), std::string::npos) << bundle_body;
    const json report = ok("bundle_evaluate_compliance", {{"matterId", matter}});
    EXPECT_NE(report.dump().find("Document file is not a readable PDF: Kept\""), std::string::npos) << report.dump();
    // None of this opened the database as a file: closing such a file would
    // drop the program's locks on it, and the next outside reader to close
    // would take the log away under the program. Its writes still show.
    EXPECT_EQ(rows(db, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
    const int filed = std::stoi(rows(db, "SELECT COUNT(*) FROM matter_files").at(0).at(0));
    for (int more = 1; more <= 2; ++more) {
        ok("upload_matter_file", {{"input", {{"matter_id", matter}, {"source_path", deed.string()}}}});
        EXPECT_EQ(rows(db, "SELECT COUNT(*) FROM matter_files").at(0).at(0), std::to_string(filed + more));
    }

    // Nothing of the checked copies stays behind in the data folder.
    EXPECT_TRUE(!fs::exists(data / "uploads") || fs::is_empty(data / "uploads"));
}

// Requests a proxy and the bridge could read two ways are refused whole: a
// second Origin, a header name with white space before its colon (beside a
// length, "Transfer-Encoding : chunked" is chunked to one reader and nothing
// to another), a length that is not plain digits, a line folded onto the
// header before it (joined to it by one reader, dropped by another) and a
// control character in a header (a NUL ends the value early for a reader in
// C). A tab inside a value is plain text.
TEST(CallerReadsServed, TheBridgeRefusesRequestsThatReadTwoWays) {
    tbtest::TempDir dir;
    Served served(dir.path() / "data", dir.path() / "home");
    ASSERT_TRUE(served.ready());
    const std::string host = "127.0.0.1:" + std::to_string(served.port());
    const std::string start = "POST /invoke/check_for_updates HTTP/1.1\r\nHost: " + host +
                              "\r\nX-Tollbrae-Token: " + served.token() + "\r\nConnection: close\r\n";
    struct Case {
        std::string headers;
        std::string status;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"Content-Length: 2\r\n", "HTTP/1.1 200 OK", ""},
        {"Origin: http://" + host + "\r\nContent-Length: 2\r\n", "HTTP/1.1 200 OK", ""},
        {"Origin: http://" + host + "\r\nOrigin: http://evil.example\r\nContent-Length: 2\r\n", "HTTP/1.1 400 Bad Request",
         "Bad Request: more than one Origin header"},
        {"Transfer-Encoding : chunked\r\nContent-Length: 2\r\n", "HTTP/1.1 400 Bad Request",
         "Bad Request: white space in a header name"},
        {"Content-Length: +2\r\n", "HTTP/1.1 400 Bad Request", "Bad Request: Content-Length is not a number"},
        {"X-Note: a\tb\r\nContent-Length: 2\r\n", "HTTP/1.1 200 OK", ""},
        {"X-Note: first\r\n second\r\nContent-Length: 2\r\n", "HTTP/1.1 400 Bad Request",
         "Bad Request: a folded header line"},
        {"X-Note: first\r\n\tsecond\r\nContent-Length: 2\r\n", "HTTP/1.1 400 Bad Request",
         "Bad Request: a folded header line"},
        {std::string("X-Note: a\0b\r\nContent-Length: 2\r\n", 32), "HTTP/1.1 400 Bad Request",
         "Bad Request: a control character in a header"},
        {"X-Note: a\rb\r\nContent-Length: 2\r\n", "HTTP/1.1 400 Bad Request",
         "Bad Request: a control character in a header"},
        {"X-Note: a\x1b[2Jb\r\nContent-Length: 2\r\n", "HTTP/1.1 400 Bad Request",
         "Bad Request: a control character in a header"},
    };
    for (const auto& c : cases) {
        tbtest::RawClient raw(served.port(), 10s);
        ASSERT_TRUE(raw.connected());
        ASSERT_TRUE(raw.send(start + c.headers + "\r\n"));
        raw.send("{}");
        bool closed = false;
        const std::string answer = raw.read_until_closed(closed);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.status) << c.headers;
        EXPECT_NE(answer.find(c.text), std::string::npos) << answer;
    }
}

}  // namespace
