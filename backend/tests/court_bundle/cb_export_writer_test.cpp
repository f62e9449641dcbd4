// A bundle export is made with the database writer free: saves are answered
// while its documents are read and merged, and an export whose workspace
// changed meanwhile is not stored as it was made, but made again from the
// workspace as saved. One document of the bundle is a named pipe the test
// feeds, so the export waits on the test at a known point, by order of
// events, never by the clock.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include "court_bundle/cb_fixture.hpp"
#include "support/docx_files.hpp"
#include "support/pdf_text.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class CbExportWriter : public CbFixture {
protected:
    json import(const std::vector<std::string>& paths) {
        return ok("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", paths}});
    }
    static std::vector<std::string> names_in(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The matter's filed copies of its bundle exports, oldest first: name and path.
    std::vector<std::pair<std::string, std::string>> filed_exports() {
        std::vector<std::pair<std::string, std::string>> out;
        auto db = state_->lock_db();
        auto r = db.value().conn().query(
            "SELECT file_name, file_path FROM matter_files WHERE matter_id = ?1 AND source_tool = 'court-bundle' "
            "ORDER BY version",
            [&](const tb::db::Row& row) { out.emplace_back(row.text(0), row.text(1)); }, matter_id_);
        EXPECT_TRUE(r.ok());
        return out;
    }
};

// Feeds `bytes` to every reader that opens the pipe, until stopped; answers
// how many readers it fed.
class PipeFeeder {
public:
    PipeFeeder(std::string path, std::string bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}
    ~PipeFeeder() { stop(); }
    // Waits until a reader holds the pipe open (a state, polled; false after
    // two minutes) and keeps the pipe open without feeding it yet.
    bool wait_for_reader() {
        for (int i = 0; i < 120000 && held_ < 0; ++i) {
            held_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (held_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return held_ >= 0;
    }
    // Feeds the held reader, then every later one, on a thread of its own,
    // which takes a reader that leaves early as a failed write (not as a
    // signal to the whole test program).
    void feed() {
        const int first = held_;
        held_ = -1;
        thread_ = std::thread([this, first] {
            sigset_t pipe_signal;
            sigemptyset(&pipe_signal);
            sigaddset(&pipe_signal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
            feed_one(first);
            while (!stop_) {
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                feed_one(fd);
            }
        });
    }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (held_ >= 0) ::close(held_);
        held_ = -1;
    }
    int fed() const { return fed_; }

private:
    void feed_one(int fd) {
        ::fcntl(fd, F_SETFL, 0);
        for (std::size_t done = 0; done < bytes_.size();) {
            const ssize_t n = ::write(fd, bytes_.data() + done, bytes_.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        ++fed_;
    }
    std::string path_, bytes_;
    int held_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> fed_{0};
    std::thread thread_;
};

TEST_F(CbExportWriter, SavesAreAnsweredWhileAnExportIsMadeAndAStaleOneIsMadeAgain) {
    const std::string other = new_matter("Saves land here", "KB-0200", "other");
    const std::string regular = write_pdf("Statement_of_Claim.pdf", 2);
    const std::string piped = write_pdf("Defence.pdf", 1);
    import({regular, piped});
    const std::string pdf = read_bytes(piped);
    fs::remove(piped);
    ASSERT_EQ(::mkfifo(piped.c_str(), 0600), 0);

    PipeFeeder feeder(piped, pdf);
    auto pending = std::async(std::launch::async,
                              [&] { return call("bundle_export_document", {{"matterId", matter_id_}, {"exportType", "bundle_pdf"}}); });
    ASSERT_TRUE(feeder.wait_for_reader());
    // The export is reading its documents: a save elsewhere is answered, and
    // a change to the bundle itself is stored.
    const tb::Answer saved =
        call("update_matter", {{"input", {{"id", other}, {"internal_notes", "Rang the other side"}}}});
    json d = detail();
    for (auto& s : d["bundles"][0]["sections"])
        if (s["key"] == "pleadings") s["items"][0]["title"] = "Amended Statement of Claim";
    const tb::Answer changed = call("bundle_save_detail", {{"detail", d}});
    feeder.feed();
    const tb::Answer exported = pending.get();
    feeder.stop();
    ASSERT_TRUE(saved.ok) << saved.error_text();
    ASSERT_TRUE(changed.ok) << changed.error_text();
    ASSERT_TRUE(exported.ok) << exported.error_text();

    // What was stored is the bundle as changed: its index names the new title.
    const std::string out = json::parse(exported.json)["path"];
    const std::string shown = pdf_text(read_bytes(out));
    EXPECT_NE(shown.find("Amended Statement of Claim"), std::string::npos) << shown;
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_exports WHERE matter_id = '" + matter_id_ + "'"), 1);
    // Nothing of the stale attempt is left beside the export.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(out).parent_path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Court_Bundle.pdf"});
    // Filed once among the matter's documents, as stored; no copy of the
    // stale attempt is left in the matter's folder.
    const auto filed = filed_exports();
    ASSERT_EQ(filed.size(), 1u);
    EXPECT_EQ(read_bytes(filed[0].second), read_bytes(out));
    EXPECT_EQ(names_in(fs::path(filed[0].second).parent_path()), std::vector<std::string>{filed[0].first});
}

// Exported again, the bundle replaces its export and files a second version;
// the first version's filed copy keeps its own bytes, and neither folder
// keeps a working file.
TEST_F(CbExportWriter, AnExportMadeAgainReplacesItsFileAndFilesAVersionOfItsOwn) {
    import({write_pdf("Statement_of_Claim.pdf", 2)});
    auto export_bundle = [&] {
        return json::parse(call("bundle_export_document", {{"matterId", matter_id_}, {"exportType", "bundle_pdf"}}).json)
            .value("path", "");
    };
    const std::string out = export_bundle();
    const std::string first = read_bytes(out);
    json d = detail();
    for (auto& s : d["bundles"][0]["sections"])
        if (s["key"] == "pleadings") s["items"][0]["title"] = "Amended Statement of Claim";
    ok("bundle_save_detail", {{"detail", d}});
    ASSERT_EQ(export_bundle(), out);
    const std::string second = read_bytes(out);
    EXPECT_NE(pdf_text(second).find("Amended Statement of Claim"), std::string::npos);

    EXPECT_EQ(names_in(fs::path(out).parent_path()), std::vector<std::string>{"Court_Bundle.pdf"});
    const auto filed = filed_exports();
    ASSERT_EQ(filed.size(), 2u);
    EXPECT_EQ(read_bytes(filed[0].second), first);
    EXPECT_EQ(read_bytes(filed[1].second), second);
    EXPECT_EQ(names_in(fs::path(filed[0].second).parent_path()),
              (std::vector<std::string>{filed[0].first, filed[1].first}));
}

}  // namespace
}  // namespace tbtest
