// The pickers through scripted dialog answers, the data URL reader and the
// save dialog's writing.
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <nlohmann/json.hpp>

#include "base/utf8.hpp"
#include "files/files_fixture.hpp"
#include "lib/platform.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class Pickers : public FilesFixture {
protected:
    fs::path script;
    void SetUp() override {
        FilesFixture::SetUp();
        script = dir_.path() / "dialog.json";
    }
    void TearDown() override { unsetenv("TOLLBRAE_DIALOG_SCRIPT"); }
    void answers(const json& list) {
        std::ofstream(script) << list.dump();
        setenv("TOLLBRAE_DIALOG_SCRIPT", script.c_str(), 1);
    }
};

TEST_F(Pickers, PickFileAnswersThePickedFile) {
    answers({"/home/ann/Scans/Deed.PDF", nullptr, "/home/ann/.profile", "/home/ann/logo.final.gif",
             json::array({"/home/ann/a.docx"}), "https://example.com/x.pdf", nullptr});
    EXPECT_EQ(ok("pick_file", json::object()),
              (json{{"path", "/home/ann/Scans/Deed.PDF"}, {"name", "Deed.PDF"}, {"mime_type", "application/pdf"}}));
    EXPECT_TRUE(ok("pick_file", {{"filters", nullptr}}).is_null());
    EXPECT_NULL_MEMBER(ok("pick_file", {{"filters", json::array()}}), "mime_type");
    EXPECT_EQ(ok("pick_file", json::object())["mime_type"], "application/gif");
    EXPECT_EQ(ok("pick_file", json::object())["mime_type"],
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    EXPECT_EQ(fail("pick_file", json::object()), "Not a local path: https://example.com/x.pdf");
    // A folder dialog closed without a choice answers null too.
    EXPECT_TRUE(ok("pick_folder", json::object()).is_null());
    EXPECT_EQ(fail("pick_file", {{"filters", "pdf"}}),
              "invalid args `filters` for command `pick_file`: invalid type: string \"pdf\", expected a sequence");
}

// The extension is lowered by Unicode's rules; one whose bytes are not text
// gives no type, while the name shows U+FFFD in place of the bad byte.
TEST_F(Pickers, PickedTypeReadsTheExtensionAsText) {
    struct Case {
        std::string path, name;
        json mime;
    };
    const Case cases[] = {
        {"/srv/SCAN.\xC3\x84" "BC", "SCAN.\xC3\x84" "BC", "application/\xC3\xA4" "bc"},
        {"/srv/Brief.\xCE\xA3\xCE\xA7", "Brief.\xCE\xA3\xCE\xA7", "application/\xCF\x83\xCF\x87"},
        {"/srv/old.\xFF", "old.\xEF\xBF\xBD", nullptr},
        {"/srv/\xFFscan.PDF", "\xEF\xBF\xBDscan.PDF", "application/pdf"},
        // The extension is all after the last dot, even nothing; a lone first
        // dot makes none.
        {"/srv/Deed.", "Deed.", "application/"},
        {"/srv/..x", "..x", "application/x"},
        {"/srv/.bashrc", ".bashrc", nullptr},
        {"/srv/a..b.PNG", "a..b.PNG", "image/png"},
        // The name is the path's last named part; a path naming none is "file".
        {"/srv/Scans/", "Scans", nullptr},
        {"/srv/Deed.PDF/.", "Deed.PDF", "application/pdf"},
        {"/srv/..", "file", nullptr},
        {"/", "file", nullptr},
    };
    for (const auto& c : cases) {
        tb::platform::Dialogs::instance().set_provider(
            [&](const std::string&, const json&) { return tb::Result<json>(json(c.path)); });
        auto picked = call("pick_file", json::object());
        ASSERT_TRUE(picked.ok) << c.path;
        // The answer is read back byte for byte: no parser mends its text.
        const std::string want = R"({"path":)" + json(tb::utf8::sanitize(c.path)).dump() + R"(,"name":)" +
                                 json(c.name).dump() + R"(,"mime_type":)" + c.mime.dump() + "}";
        EXPECT_EQ(picked.json, want) << c.path;
    }
    tb::platform::Dialogs::instance().set_provider(nullptr);
}

TEST_F(Pickers, DialogOptionsCarryTheFilter) {
    std::vector<json> seen;
    tb::platform::Dialogs::instance().set_provider([&](const std::string& kind, const json& options) {
        seen.push_back({{"kind", kind}, {"options", options}});
        return tb::Result<json>(json("/srv/picked"));
    });
    ok("pick_file", {{"filters", {"docx", "pdf"}}});
    ok("pick_file", {{"filters", json::array()}});
    EXPECT_EQ(ok("pick_folder", json::object()), "/srv/picked");
    // No filters at all, or null, offer every file as an empty list does.
    ok("pick_file", json::object());
    ok("pick_file", {{"filters", nullptr}});
    tb::platform::Dialogs::instance().set_provider(nullptr);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0]["options"], (json{{"filters", {{{"name", "Files"}, {"extensions", {"docx", "pdf"}}}}}}));
    EXPECT_EQ(seen[1]["options"], json::object());
    EXPECT_EQ(seen[2]["options"], (json{{"directory", true}}));
    EXPECT_EQ(seen[3]["options"], json::object());
    EXPECT_EQ(seen[4]["options"], json::object());
}

// The window's dialog matches a filter's globs as fnmatch does, heeding case:
// a file named in capitals must still be offered for its extension.
TEST(PickerFilters, AFilterOffersItsExtensionsInAnyCaseAndNothingElse) {
    struct Case {
        const char* extension;
        const char* name;
        bool offered;
    };
    const Case cases[] = {
        {"pdf", "deed.pdf", true},        {"pdf", "SCAN0001.PDF", true},  {"pdf", "Deed.Pdf", true},
        {"pdf", "deed.pdfx", false},      {"pdf", "deed.docx", false},    {"pdf", "pdf", false},
        {"docx", "Brief.DocX", true},     {"jpg", "photo.jpeg", false},   {"7z", "pack.7Z", true},
        {"a*", "x.a*", true},             {"a*", "x.ab", false},          {"t?", "x.t?", true},
        {"t?", "x.tx", false},            {"[x", "y.[x", true},           {"a\\", "x.a\\", true},
        {"\xC3\xA4", "Akte.\xC3\xA4", true},
    };
    for (const auto& c : cases) {
        const std::string glob = tb::platform::file_filter_pattern(c.extension);
        EXPECT_EQ(::fnmatch(glob.c_str(), c.name, 0) == 0, c.offered) << c.extension << " " << c.name << " " << glob;
    }
    EXPECT_EQ(tb::platform::file_filter_pattern("pdf"), "*.[pP][dD][fF]");
}

TEST_F(Pickers, ReadFileAsDataUrl) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* url;
    };
    const Case cases[] = {
        {"pic.webp", "abc", "data:image/webp;base64,YWJj"},
        {"Logo.SVG", "<svg/>", "data:application/octet-stream;base64,PHN2Zy8+"},
        {"letter.docx", "ab", "data:application/octet-stream;base64,YWI="},
        {"PHOTO.JPG", std::string("\xff\xd8\x00", 3), "data:image/jpeg;base64,/9gA"},
        {"empty.pdf", "", "data:application/pdf;base64,"},
        {"noext", "a", "data:application/octet-stream;base64,YQ=="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ok("read_file_as_data_url", {{"path", write_src(c.name, c.bytes).string()}}), c.url) << c.name;
    EXPECT_EQ(fail("read_file_as_data_url", {{"path", (src / "missing.png").string()}}),
              "IO error: No such file or directory (os error 2)");
    EXPECT_EQ(fail("read_file_as_data_url", {{"path", (src / "pic.webp" / "inside.png").string()}}),
              "IO error: " + std::string(std::strerror(ENOTDIR)) + " (os error " + std::to_string(ENOTDIR) + ")");
    EXPECT_EQ(fail("read_file_as_data_url", {{"path", src.string()}}),
              "IO error: " + std::string(std::strerror(EISDIR)) + " (os error " + std::to_string(EISDIR) + ")");
    // Any other failure to open is told in the system's words alone too.
    fs::create_symlink("loop.png", src / "loop.png");
    EXPECT_EQ(fail("read_file_as_data_url", {{"path", (src / "loop.png").string()}}),
              "IO error: " + std::string(std::strerror(ELOOP)) + " (os error " + std::to_string(ELOOP) + ")");
    EXPECT_EQ(fail("read_file_as_data_url", {{"path", (src / (std::string(300, 'a') + ".png")).string()}}),
              "IO error: " + std::string(std::strerror(ENAMETOOLONG)) + " (os error " +
                  std::to_string(ENAMETOOLONG) + ")");
}

// A FIFO would block the reader until someone writes to it, a device would be
// read until memory runs out: only regular files up to the named limit.
TEST_F(Pickers, ReadFileAsDataUrlReadsOnlyRegularFilesUpToTheLimit) {
    const auto fifo = dir_.path() / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = dir_.path() / "big.pdf";
    std::ofstream(big).close();
    fs::resize_file(big, (std::uintmax_t{64} << 20) + 1);  // sparse: no real bytes written
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {fifo.string(), "Validation error: Not a regular file: " + fifo.string()},
        {"/dev/zero", "Validation error: Not a regular file: /dev/zero"},
        {big.string(), "Validation error: File too large: the limit for reading a file into the page is 64 MB"},
        {std::string("/etc/hostname\0.png", 18), "Validation error: Invalid path: it contains a control character"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail("read_file_as_data_url", {{"path", c.path}}), c.error) << c.path;
}

// The page never reads the program's own files, under their names or any
// other (a link, a copy's name elsewhere), nor the kernel's /proc.
TEST_F(Pickers, ReadFileAsDataUrlNeverReadsTheProgramsOwnFilesOrProc) {
    std::ofstream(data / ".tollbrae-instance.json") << R"({"port":1,"token":"secret"})";
    fs::create_directories(data / "matters");
    const fs::path link = src / "notes.pdf";
    fs::create_symlink(data / "tollbrae.db", link);
    const fs::path other_db = write_src("old/tollbrae.db", "SQLite format 3");
    auto own = [](const fs::path& p) { return "Validation error: Not allowed: " + p.string() + " is one of the program's own files"; };
    const std::string proc = "Validation error: Not allowed: files of the system's /proc are never read";
    struct Case {
        fs::path path;
        std::string error;
    };
    const Case cases[] = {
        {data / "tollbrae.db", own(data / "tollbrae.db")},
        {data / "tollbrae.db-wal", own(data / "tollbrae.db-wal")},
        {data / "tollbrae.db-shm", own(data / "tollbrae.db-shm")},
        {data / ".tollbrae-instance.json", own(data / ".tollbrae-instance.json")},
        {data / "matters" / ".." / "tollbrae.db", own(data / "matters" / ".." / "tollbrae.db")},
        {link, own(link)},
        {other_db, own(other_db)},
        {"/proc/self/environ", proc},
        {"/proc/self/status", proc},
    };
    for (const auto& c : cases) EXPECT_EQ(fail("read_file_as_data_url", {{"path", c.path.string()}}), c.error) << c.path;
    EXPECT_EQ(ok("read_file_as_data_url", {{"path", write_src("deed.pdf", "ab").string()}}),
              "data:application/pdf;base64,YWI=");

    // Nor the copies of the data: the vault's records and backups and a
    // backup's working copy, directly, through a symbolic link or as a hard
    // link under another name.
    const fs::path vault = dir_.path() / "vault";
    exec("UPDATE settings SET data_json = json_set(data_json, '$.data_safety.folder_path', ?1) WHERE id = 'default'",
         vault.string());
    const std::vector<fs::path> copies = {vault / "Backups" / "tollbrae-backup-20260101-000000.zip",
                                          vault / "History" / "matter" / "m1.json",
                                          data / "backup-work" / "tollbrae-1" / "copy.bin"};
    int n = 0;
    for (const auto& copy : copies) {
        fs::create_directories(copy.parent_path());
        std::ofstream(copy) << "the firm's data";
        const fs::path symbolic = src / ("innocent-" + std::to_string(++n) + ".pdf");
        const fs::path hard = src / ("innocent-hard-" + std::to_string(n) + ".pdf");
        fs::create_symlink(copy, symbolic);
        ASSERT_EQ(::link(copy.c_str(), hard.c_str()), 0);
        for (const fs::path& p : {copy, symbolic, hard})
            EXPECT_EQ(fail("read_file_as_data_url", {{"path", p.string()}}), own(p)) << p;
    }
    // A file of the user's with a second name of its own is still read.
    const fs::path twice = write_src("twice.pdf", "ab");
    ASSERT_EQ(::link(twice.c_str(), (src / "twice-again.pdf").c_str()), 0);
    EXPECT_EQ(ok("read_file_as_data_url", {{"path", (src / "twice-again.pdf").string()}}),
              "data:application/pdf;base64,YWI=");
}

// The check of a caller's file knows the vault and the export folder's
// backups only from the settings: when they cannot be read, or the lock is
// poisoned, a read is refused in the words of that failure, never checked
// against the data folder's own folders alone.
TEST_F(Pickers, ACallersFileIsRefusedWhenTheSettingsThatNameTheFirmsFoldersCannotBeRead) {
    const fs::path vault = dir_.path() / "vault";
    const fs::path exports = dir_.path() / "exports";
    exec("UPDATE settings SET data_json = json_set(data_json, '$.data_safety.folder_path', ?1, "
         "'$.data_safety.enabled', json('true'), '$.export.folder_path', ?2) WHERE id = 'default'",
         vault.string(), exports.string());
    const fs::path in_vault = vault / "Backups" / "tollbrae-backup-20260101-000000.pdf";
    const fs::path in_exports = exports / "Backups" / "tollbrae-backup-20260102-000000.pdf";
    for (const fs::path& p : {in_vault, in_exports}) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "%PDF-1.4 the firm's data";
    }
    auto own = [](const fs::path& p) { return "Validation error: Not allowed: " + p.string() + " is one of the program's own files"; };
    auto refusals = [&](const std::function<std::string(const fs::path&)>& expected) {
        for (const char* command : {"bundle_scan_pdf", "read_file_as_data_url"})
            for (const fs::path& p : {in_vault, in_exports})
                EXPECT_EQ(fail(command, {{"path", p.string()}}), expected(p)) << command << " " << p;
    };
    refusals(own);

    exec("UPDATE settings SET data_json = 'not a settings document' WHERE id = 'default'");
    const std::string unreadable = fail("get_settings");
    ASSERT_FALSE(unreadable.empty());
    refusals([&](const fs::path&) { return unreadable; });

    poison_writer();
    refusals([](const fs::path&) { return std::string("Database lock poisoned"); });
}

TEST_F(Pickers, SaveFileDialogWritesOrCancels) {
    auto target = dir_.path() / "saved.bin";
    answers({target.string(), nullptr, (dir_.path() / "no-folder" / "x.bin").string()});
    EXPECT_EQ(ok("save_file_dialog", {{"defaultName", "x.bin"}, {"data", json::array({104, 105, 0, 255})}}), target.string());
    EXPECT_EQ(read(target), std::string("hi\0\xff", 4));
    EXPECT_TRUE(ok("save_file_dialog", {{"defaultName", "x.bin"}, {"data", json::array({1})}}).is_null());
    EXPECT_EQ(read(target), std::string("hi\0\xff", 4));
    // A file that cannot be written is told in the system's own words alone.
    EXPECT_EQ(fail("save_file_dialog", {{"defaultName", "x.bin"}, {"data", json::array()}}),
              "IO error: No such file or directory (os error 2)");
    // Bad bytes are refused before any dialog opens: the script is untouched.
    answers({target.string()});
    for (const json& bad : {json::array({256}), json::array({-1}), json::array({1.5})})
        EXPECT_EQ(fail("save_file_dialog", {{"defaultName", "x.bin"}, {"data", bad}})
                      .rfind("invalid args `data` for command `save_file_dialog`: ", 0),
                  0u);
    EXPECT_EQ(json::parse(read(script)), json::array({target.string()}));

    // A chosen file that exists is kept: the new one goes beside it, and the
    // answer names it. The program's own files are refused.
    answers({target.string(), (state_->data_dir() / "tollbrae.db").string()});
    const auto beside = dir_.path() / "saved (2).bin";
    EXPECT_EQ(ok("save_file_dialog", {{"defaultName", "x.bin"}, {"data", json::array({65})}}), beside.string());
    EXPECT_EQ(read(beside), "A");
    EXPECT_EQ(read(target), std::string("hi\0\xff", 4));
    EXPECT_EQ(fail("save_file_dialog", {{"defaultName", "x.bin"}, {"data", json::array({65})}}),
              "Validation error: Not allowed: " + (state_->data_dir() / "tollbrae.db").string() +
                  " is one of the program's own files");

    // No bytes make an empty file.
    const auto empty = dir_.path() / "empty.txt";
    answers({empty.string()});
    EXPECT_EQ(ok("save_file_dialog", {{"defaultName", "empty.txt"}, {"data", json::array()}}), empty.string());
    ASSERT_TRUE(fs::exists(empty));
    EXPECT_EQ(read(empty), "");
}

}  // namespace
}  // namespace tbtest
