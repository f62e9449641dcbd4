// The real program in served mode (`tollbrae --serve`) on 127.0.0.1: hostile
// local callers, and kill -9 in the middle of uploads. Every wait is bounded
// (socket timeouts, a fixed number of rounds), so a fault fails the test
// rather than hanging it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "support/hostile_zip.hpp"
#include "support/pictures.hpp"
#include "support/raw_client.hpp"
#include "support/served_program.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using tbtest::RawClient;

using tbtest::Served;
using tbtest::rows;

namespace {
// A new matter converts its engagement letter to PDF, a backup copies the
// whole file and an upload unpacks what it is sent: on a busy machine each can
// take over a minute, so these calls wait longer before they count as
// unanswered.
constexpr int kSlowCallSeconds = 180;
}  // namespace

TEST(ServedProcess, HoldsAgainstHostileLocalCallers) {
    tbtest::TempDir dir;
    Served served(dir.path() / "data");
    ASSERT_TRUE(served.ready());
    EXPECT_EQ(fs::status(dir.path() / "data").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir.path() / "data" / "tollbrae.db").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // More trickling clients than a fixed pool of workers: the page and a
    // command are still answered.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 48; ++i) {
        slow.push_back(std::make_unique<RawClient>(served.port(), 10s));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("GET / HTTP/1.1\r\n");
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        // Longer than the page client waits: only a bridge that serves
        // others meanwhile answers it.
        for (int round = 0; round < 60 && trickling; ++round) {
            std::this_thread::sleep_for(250ms);
            for (auto& c : slow) c->send("X-Slow: " + std::to_string(round) + "\r\n");
        }
    });
    httplib::Client page("127.0.0.1", served.port());
    page.set_read_timeout(5, 0);
    auto got = page.Get(("/?token=" + served.token()).c_str());
    auto answered = served.invoke("check_for_updates", json::object());
    trickling = false;
    trickle.join();
    slow.clear();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->status == 200 || got->status == 404) << got->status;
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200);

    // An oversize body is refused by its declared length, before it is sent.
    RawClient big(served.port(), 5s);
    ASSERT_TRUE(big.send("POST /invoke/get_matter HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(served.port()) +
                         "\r\nX-Tollbrae-Token: " + served.token() +
                         "\r\nExpect: 100-continue\r\nContent-Length: 104857600\r\n\r\n"));
    EXPECT_EQ(big.status_line(), "HTTP/1.1 413 Payload Too Large");

    // A FIFO is not read (it would block until someone writes to it).
    const fs::path fifo = dir.path() / "pipe.pdf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read_fifo = served.invoke("read_file_as_data_url", {{"path", fifo.string()}});
    ASSERT_TRUE(read_fifo) << "the bridge did not answer";
    EXPECT_EQ(read_fifo->status, 400);

    // A file outside the program's folders is not served.
    httplib::Client assets("127.0.0.1", served.port());
    assets.set_read_timeout(5, 0);
    for (const fs::path& outside : {fs::path("/etc/passwd"), dir.path() / "data" / "tollbrae.db"}) {
        auto r = assets.Get(("/asset?path=" + httplib::detail::encode_query_param(outside.string()) +
                             "&token=" + served.token())
                                .c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << outside;
    }
}

// kill -9 while uploads are on their way, again and again: after the next
// start every row names a whole file, every answered upload has its row,
// and no file is left without a row outside "recovered".
TEST(ServedProcess, KilledDuringUploadsLosesNothingAndLeavesNothingUnnamed) {
    tbtest::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path db = data / "tollbrae.db";
    {
        Served first(data);
        ASSERT_TRUE(first.ready());
        rows(db, "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'Quay St', "
                 "'contract-for-sale', '2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')");
        first.kill(SIGTERM);
    }
    ASSERT_EQ(rows(db, "SELECT COUNT(*) FROM matters WHERE id = 'm1'").at(0).at(0), "1");

    // 48 KiB of content per upload: big enough that a kill lands mid-copy now and then.
    std::string body(48 * 1024, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('A' + (i * 7919) % 26);
    const std::string encoded = tb::files::base64_encode(body);
    std::set<std::string> acknowledged;
    std::mutex ack_m;
    for (int round = 0; round < 6; ++round) {
        Served served(data);
        ASSERT_TRUE(served.ready()) << "round " << round;
        std::atomic<bool> go{true};
        std::vector<std::thread> senders;
        for (int t = 0; t < 4; ++t) {
            senders.emplace_back([&, t] {
                httplib::Client c("127.0.0.1", served.port());
                c.set_read_timeout(5, 0);
                for (int n = 0; go && n < 200; ++n) {
                    json args = {{"input", {{"matter_id", "m1"}, {"source_path", "Scan.pdf"}}},
                                 {"content", {{"file_name", "Scan " + std::to_string(t) + ".pdf"},
                                              {"content_base64", encoded}}}};
                    auto r = c.Post("/invoke/upload_matter_file", {{"X-Tollbrae-Token", served.token()}},
                                    args.dump(), "application/json");
                    if (!r) break;
                    if (r->status == 200) {
                        std::lock_guard lk(ack_m);
                        acknowledged.insert(json::parse(r->body)["id"].get<std::string>());
                    }
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + 70 * round));
        served.kill(SIGKILL);
        go = false;
        for (auto& s : senders) s.join();
    }

    // The start after the last kill tidies up.
    testing::internal::CaptureStderr();
    {
        Served after(data);
        ASSERT_TRUE(after.ready());
        after.kill(SIGTERM);
    }
    testing::internal::GetCapturedStderr();

    ASSERT_FALSE(acknowledged.empty()) << "no upload got through before the kills";
    std::set<std::string> ids;
    std::set<std::string> named;
    for (const auto& r : rows(db, "SELECT id, file_path, file_size FROM matter_files")) {
        ids.insert(r[0]);
        named.insert(fs::path(r[1]).filename().string());
        std::error_code ec;
        EXPECT_TRUE(fs::is_regular_file(r[1], ec)) << r[1];
        EXPECT_EQ(std::to_string(fs::file_size(r[1], ec)), r[2]) << r[1];
    }
    for (const auto& id : acknowledged) EXPECT_TRUE(ids.count(id)) << "answered upload lost: " << id;
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), data);
        const std::string first = rel.begin()->string();
        if (first == "recovered" || rel.parent_path().empty()) continue;  // the data folder's own files
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.find(".tb-copy-"), std::string::npos) << rel;
        if (first == "matters") EXPECT_TRUE(named.count(name)) << "no row names " << rel;
        else if (first == "uploads") ADD_FAILURE() << "staging left behind: " << rel;
    }
}


// A figure from /proc/<pid>/status, in kB ("VmRSS", "VmHWM").
long status_kb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return -1;
}

// Every file under `root`, by its path below it (the database's own files
// and the instance file left out).
std::set<std::string> files_under(const fs::path& root) {
    std::set<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), root).string();
        if (rel.rfind("tollbrae.db", 0) == 0 || rel == ".tollbrae-instance.json") continue;
        out.insert(rel + (it->is_directory() ? "/" : ""));
    }
    return out;
}

unsigned mode_of(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

// A chunked body is counted as it arrives: 600 MB of it is refused once it
// passes the 16 MiB a command's arguments may hold, and the program's memory
// grows by no more than that while it is refused. The test never holds the
// body either: one 64 KiB chunk is sent again and again.
TEST(ServedProcess, AChunkedBodyPastItsLimitIsRefusedWithoutBeingHeld) {
    tbtest::TempDir dir;
    Served served(dir.path() / "data", dir.path() / "home");
    ASSERT_TRUE(served.ready());
    ASSERT_TRUE(served.invoke("check_for_updates", json::object()));
    const long idle_kb = status_kb(served.pid(), "VmRSS");
    ASSERT_GT(idle_kb, 0);

    RawClient raw(served.port(), 30s);
    ASSERT_TRUE(raw.send("POST /invoke/get_matter HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(served.port()) +
                         "\r\nX-Tollbrae-Token: " + served.token() +
                         "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    constexpr std::uint64_t kWhole = 600ull * 1000 * 1000;
    std::uint64_t sent = 0;
    while (sent < kWhole && !raw.readable(0)) {
        if (!raw.send(chunk)) break;
        sent += 0x10000;
    }
    EXPECT_EQ(raw.status_line(), "HTTP/1.1 413 Payload Too Large");
    EXPECT_LT(sent, 64ull << 20) << "the body was read far past its limit";
    const long peak_kb = status_kb(served.pid(), "VmHWM");
    EXPECT_LT(peak_kb - idle_kb, 64 * 1024) << "idle " << idle_kb << " kB, peak " << peak_kb << " kB";

    // The bridge still answers.
    auto after = served.invoke("check_for_updates", json::object());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

// Archives that claim or unpack more than an upload may hold are refused
// before anything is written: a handoff of 295-odd bytes declaring 500 MB,
// one that really inflates to 500 MB, and one whose entries together claim
// more than a handoff may carry; and a Word file with a 400 MB main part,
// as a constitution and as the contract template. The data folder is as it
// was afterwards.
TEST(ServedProcess, HostileArchivesAndAnInflatedWordFileAreRefusedAndLeaveNothing) {
    tbtest::TempDir dir;
    const fs::path data = dir.path() / "data";
    Served served(data, dir.path() / "home");
    ASSERT_TRUE(served.ready());
    auto signed_in = served.invoke("sign_in_profile", {{"profileId", "profile-velmor"}});
    ASSERT_TRUE(signed_in);
    ASSERT_EQ(signed_in->status, 200);
    auto made = served.invoke("create_matter", {{"input",
                                                 {{"title", "Apartment 4, Quay St"},
                                                  {"profile_id", "profile-velmor"},
                                                  {"tool_ids", {"leasehold-mud", "contract-for-sale"}}}}},
                                 kSlowCallSeconds);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->status, 200) << made->body;
    const std::string matter_id = json::parse(made->body)["id"].get<std::string>();

    std::string together = tbtest::hostile_zip({{"matter.json", 0, ' ', "{}"},
                                                {"documents/a.pdf", 0, ' ', "a"},
                                                {"documents/b.pdf", 0, ' ', "b"},
                                                {"documents/c.pdf", 0, ' ', "c"},
                                                {"documents/d.pdf", 0, ' ', "d"},
                                                {"documents/e.pdf", 0, ' ', "e"}});
    for (const char* n : {"documents/a.pdf", "documents/b.pdf", "documents/c.pdf", "documents/d.pdf", "documents/e.pdf"})
        tbtest::declare_size(together, n, 250'000'000);
    struct Case {
        const char* what;
        std::string zip;
        std::string error;
    };
    const std::vector<Case> handoffs = {
        {"declares 500 MB", tbtest::zip_declaring(500'000'000),
         "Invalid handoff ZIP: entry 'documents/deed.pdf' is larger than the 256 MiB an entry may hold"},
        {"inflates to 500 MB", tbtest::hostile_zip({{"documents/deed.pdf", 500'000'000, ' ', ""}}),
         "Invalid handoff ZIP: entry 'documents/deed.pdf' is larger than the 256 MiB an entry may hold"},
        {"claims 1.25 GB in all", together,
         "Invalid handoff ZIP: the archive's entries are larger than the 1024 MiB it may hold in all"},
    };
    const std::string docx = tbtest::docx_with_part_of(400'000'000);
    EXPECT_LT(docx.size(), 4u << 20);

    const std::set<std::string> before = files_under(data);
    const std::string matters_before = rows(data / "tollbrae.db", "SELECT COUNT(*) FROM matters").at(0).at(0);
    for (const auto& c : handoffs) {
        auto r = served.invoke("import_matter_handoff",
                               {{"zipPath", "handoff.zip"},
                                {"content", {{"file_name", "handoff.zip"},
                                             {"content_base64", tb::files::base64_encode(c.zip)}}}},
                               kSlowCallSeconds);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, 400) << c.what;
        EXPECT_EQ(json::parse(r->body).get<std::string>(), c.error) << c.what;
    }
    auto constitution = served.invoke("lmud_upload_constitution",
                                      {{"matterId", matter_id},
                                       {"fileName", "Constitution.docx"},
                                       {"contentBase64", tb::files::base64_encode(docx)}},
                                      kSlowCallSeconds);
    ASSERT_TRUE(constitution);
    EXPECT_EQ(constitution->status, 400);
    // The leasehold constitution answers the Word reader's own words.
    EXPECT_EQ(json::parse(constitution->body).get<std::string>(),
              "entry 'word/document.xml' is larger than the 64 MiB an entry may hold");
    json bytes = json::array();
    for (unsigned char b : docx) bytes.push_back(b);
    auto contract = served.invoke("cfs_save_contract_template", {{"fileName", "Contract.docx"}, {"bytes", bytes}}, kSlowCallSeconds);
    ASSERT_TRUE(contract);
    EXPECT_EQ(contract->status, 400);
    EXPECT_EQ(json::parse(contract->body).get<std::string>(), "Validation error: Contract template must be a .docx file");

    EXPECT_EQ(files_under(data), before);
    EXPECT_EQ(rows(data / "tollbrae.db", "SELECT COUNT(*) FROM matters").at(0).at(0), matters_before);
}

// kill -9 while a backup is being written, into the vault and into a chosen
// folder: the next start removes the working folder (with its database
// copy) and the unfinished archive, and the backup folders hold only whole
// archives.
TEST(ServedProcess, KilledDuringABackupLeavesNoWorkingCopyOrPartFile) {
    tbtest::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path home = dir.path() / "home";
    const fs::path vault_backups = home / "Documents" / "Tollbrae" / "Backups";
    const fs::path usb = dir.path() / "usb";
    {
        Served first(data, home);
        ASSERT_TRUE(first.ready());
        first.kill(SIGTERM);
    }
    // 48 MB that does not compress: the archive takes a while to write.
    {
        fs::create_directories(data / "templates");
        std::ofstream out(data / "templates" / "scans.bin", std::ios::binary);
        std::mt19937_64 random(46);
        std::string block(1 << 20, '\0');
        for (int mb = 0; mb < 48; ++mb) {
            for (std::size_t i = 0; i + 8 <= block.size(); i += 8) {
                const std::uint64_t v = random();
                std::memcpy(block.data() + i, &v, 8);
            }
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    auto parts_in = [](const fs::path& folder) {
        std::vector<std::string> out;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().find(".part") != std::string::npos)
                out.push_back(it->path().filename().string());
        return out;
    };

    for (const json& args : {json::object(), json{{"outputPath", (usb / "firm.zip").string()}}}) {
        const fs::path target_folder = args.contains("outputPath") ? usb : vault_backups;
        Served served(data, home);
        ASSERT_TRUE(served.ready());
        std::thread backup([&] { served.invoke("backup_create", args, kSlowCallSeconds); });
        // Killed once the archive is on its way.
        bool writing = false;
        for (int i = 0; i < 600 && !writing; ++i) {
            std::this_thread::sleep_for(10ms);
            writing = !parts_in(target_folder).empty();
        }
        served.kill(SIGKILL);
        backup.join();
        ASSERT_TRUE(writing) << "the backup was not caught while it was written";
        EXPECT_FALSE(parts_in(target_folder).empty());
        std::error_code ec;
        EXPECT_FALSE(fs::is_empty(data / "backup-work", ec));

        testing::internal::CaptureStderr();
        {
            Served after(data, home);
            ASSERT_TRUE(after.ready());
            after.kill(SIGTERM);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("[data_safety] after an interrupted backup: removed 1 working folders"), std::string::npos)
            << said;
        EXPECT_TRUE(fs::is_empty(data / "backup-work", ec)) << args.dump();
        EXPECT_EQ(parts_in(target_folder), std::vector<std::string>{}) << args.dump();
    }
}

// Under umask 022 the vault's copies, its log and every backup archive are
// the user's alone: folders 0700, files 0600.
TEST(ServedProcess, TheVaultAndTheBackupsAreTheUsersAloneUnderUmask022) {
    tbtest::TempDir dir;
    const fs::path home = dir.path() / "home";
    Served served(dir.path() / "data", home);
    ASSERT_TRUE(served.ready());
    const fs::path chosen = dir.path() / "usb" / "firm.zip";
    const std::vector<std::pair<std::string, json>> calls = {
        {"sign_in_profile", {{"profileId", "profile-velmor"}}},
        {"create_matter", {{"input", {{"title", "Sale of 9 Main St"}, {"profile_id", "profile-velmor"}}}}},
        {"data_safety_backup_now", json::object()},
        {"backup_create", json::object()},
        {"backup_create", {{"outputPath", chosen.string()}}},
    };
    for (const auto& [command, args] : calls) {
        auto r = served.invoke(command, args, kSlowCallSeconds);
        ASSERT_TRUE(r) << command;
        ASSERT_EQ(r->status, 200) << command << ": " << r->body;
    }

    const fs::path vault = home / "Documents" / "Tollbrae";
    std::size_t files = 0;
    EXPECT_EQ(mode_of(vault), 0700u);
    for (const auto& e : fs::recursive_directory_iterator(vault)) {
        if (fs::relative(e.path(), vault).begin()->string() == "Exports") continue;  // the export folder's own
        if (e.is_regular_file()) ++files;
        EXPECT_EQ(mode_of(e.path()), e.is_directory() ? 0700u : 0600u) << e.path();
    }
    EXPECT_GE(files, 5u);  // README, log, a current and a history copy, the archives
    EXPECT_EQ(mode_of(chosen), 0600u);
}

// Under umask 000 the data folder's own folders and every file the program
// writes in them are the user's alone: folders 0700, files 0600. A folder an
// older build left open is closed at the start, with what it holds.
TEST(ServedProcess, TheDataFolderIsTheUsersAloneUnderUmask000) {
    tbtest::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path old_doc = data / "templates" / "general" / "firm letter.docx";
    fs::create_directories(old_doc.parent_path());
    std::ofstream(old_doc) << "docx";
    for (const fs::path& p : {data / "templates", old_doc.parent_path()}) fs::permissions(p, fs::perms::all);
    fs::permissions(old_doc, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read | fs::perms::others_write);
    Served served(data, dir.path() / "home", 0);
    ASSERT_TRUE(served.ready());
    auto call = [&](const std::string& command, const json& args) {
        auto r = served.invoke(command, args, kSlowCallSeconds);
        EXPECT_TRUE(r && r->status == 200) << command << ": " << (r ? r->body : "no answer");
        return r && r->status == 200 ? json::parse(r->body) : json();
    };
    call("sign_in_profile", {{"profileId", "profile-velmor"}});
    const json matter = call("create_matter", {{"input", {{"title", "Sale of 9 Main St"}, {"profile_id", "profile-velmor"}}}});
    const std::string id = matter.value("id", "");
    ASSERT_FALSE(id.empty());
    call("upload_matter_file", {{"input", {{"matter_id", id}, {"source_path", "note.txt"}}},
                                {"content", {{"file_name", "note.txt"}, {"content_base64", "aGVsbG8="}}}});
    const std::string png = tbtest::page_picture("png");
    ASSERT_FALSE(png.empty());
    json branding = call("get_branding", json::object());
    branding["logo_data_url"] = "data:image/png;base64," + tb::files::base64_encode(png);
    call("save_branding", {{"branding", branding}});
    const fs::path sample = dir.path() / "sample.docx";
    call("cfs_export_sample_contract_template", {{"outputPath", sample.string()}});
    std::ifstream in(sample, std::ios::binary);
    const std::string docx((std::istreambuf_iterator<char>(in)), {});
    call("cfs_save_contract_template", {{"fileName", "contract.docx"},
                                        {"bytes", json(std::vector<unsigned char>(docx.begin(), docx.end()))}});
    call("export_matter_handoff", {{"id", id}});
    const json link = call("portal_create_token", {{"input", {{"matter_id", id}}}});
    call("portal_upload", {{"input", {{"plain_token", link.value("plain_token", "")}, {"upload_type", "id"},
                                      {"filename", "passport.png"}, {"content_base64", tb::files::base64_encode(png)}}}});

    std::set<std::string> made;
    EXPECT_EQ(mode_of(data), 0700u);
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        made.insert(fs::relative(e.path(), data).begin()->string());
        if (e.is_symlink()) continue;
        EXPECT_EQ(mode_of(e.path()), e.is_directory() ? 0700u : 0600u) << e.path();
    }
    for (const char* folder : {"matters", "templates", "branding", "portal_uploads"})
        EXPECT_TRUE(made.count(folder)) << folder << " was not written";
    // The hand-off package goes to the export folder every tool uses, not into the data folder.
    EXPECT_FALSE(made.count("exports"));
    EXPECT_TRUE(fs::exists(old_doc));
}

}  // namespace
