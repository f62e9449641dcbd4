#include "db/start_stamp.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace tb::db {

namespace {

namespace fs = std::filesystem;

// A database file changed this recently is not recorded: file times move in
// coarse steps, and a write within the same step would leave the recorded
// time as it was.
constexpr std::chrono::milliseconds kSettled{50};

std::string file_identity(const struct stat& st) {
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

std::string utc_day() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// Where the seeding looks outside the database (the default folders).
std::string environment_identity() {
    std::string text;
    for (const char* name : {"HOME", "USERPROFILE", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const char* v = std::getenv(name);
        text += name;
        text += '=';
        text += v ? v : "";
        text += '\n';
    }
    return std::to_string(std::hash<std::string>{}(text));
}

// What a start sees: nothing when the log holds frames (written since it was
// opened, or left by another process) or the database file changed too
// recently to be told apart from a write to come.
std::optional<std::string> current_stamp(const fs::path& data_dir, bool settled_only) {
    const fs::path db = data_dir / "tollbrae.db";
    struct stat program{}, file{}, log{};
    if (::stat("/proc/self/exe", &program) != 0 || ::stat(db.c_str(), &file) != 0) return std::nullopt;
    const fs::path wal = fs::path(db.string() + "-wal");
    if (::stat(wal.c_str(), &log) == 0 && log.st_size != 0) return std::nullopt;
    if (settled_only) {
        const auto changed = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(file.st_mtim.tv_sec) + std::chrono::nanoseconds(file.st_mtim.tv_nsec)));
        if (changed > std::chrono::system_clock::now() - kSettled) return std::nullopt;
    }
    return "start stamp 1\nprogram " + file_identity(program) + "\ndatabase " + file_identity(file) + "\nday " +
           utc_day() + "\nfolder " + data_dir.string() + "\nenvironment " + environment_identity() + "\n";
}

std::optional<std::string> read_small_file(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < 16 * 1024;) text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

}  // namespace

bool start_finds_nothing_new(const fs::path& data_dir) {
    auto recorded = read_small_file(data_dir / kStartStampFile);
    if (!recorded) return false;
    auto now = current_stamp(data_dir, false);
    return now && *now == *recorded;
}

void record_start_with_nothing_new(const fs::path& data_dir) {
    auto stamp = current_stamp(data_dir, true);
    const fs::path target = data_dir / kStartStampFile;
    if (!stamp) {
        // A stamp from before no longer describes the database.
        (void)::unlink(target.c_str());
        return;
    }
    if (auto recorded = read_small_file(target); recorded && *recorded == *stamp) return;
    const fs::path part = data_dir / (std::string(kStartStampFile) + ".part");
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) return;
    const bool written = ::write(fd, stamp->data(), stamp->size()) == static_cast<ssize_t>(stamp->size());
    ::close(fd);
    if (!written || std::rename(part.c_str(), target.c_str()) != 0) (void)::unlink(part.c_str());
}

}  // namespace tb::db
