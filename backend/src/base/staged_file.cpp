/*
 * Builds working names, writes new content or folders under them, and clears away those whose
 * process is gone. One parser, staged_process, reads the names that staged_working_suffix writes,
 * so the two must change together. StagedFile clears the target's stale names, writes the working
 * file, links the old content to a second name, and then waits for place() to rename. An empty
 * path in either class means there is nothing left to remove, and the destructors rely on that.
 */
#include "base/staged_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/private_files.hpp"
#include "base/running_processes.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStaged = ".tb-staged-";
constexpr std::string_view kPart = ".tb-part";
constexpr std::string_view kOld = "-old";

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The length cap comes first so that a later conversion to a number stays in range: ten digits fit
// a 64-bit long.
bool digits(std::string_view s, std::size_t most) {
    if (s.empty() || s.size() > most) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// The process that made the staged working name `name` (of `of`, when
// given), or 0 when it is none of this machine's; -1 when it is another
// machine's.
long staged_process(std::string_view name, std::string_view of) {
    if (!ends_with(name, kPart)) return 0;
    name.remove_suffix(kPart.size());
    // The last marker counts, so a target whose own name contains the marker is still split at the
    // suffix added last. A name with nothing before the marker belongs to no target.
    const auto at = name.rfind(kStaged);
    if (at == std::string_view::npos || at == 0) return 0;
    if (!of.empty() && name.substr(0, at) != of) return 0;
    std::string_view rest = name.substr(at + kStaged.size());
    // "-old" goes before the split, since its dash would otherwise add a part and the count would
    // be wrong.
    if (ends_with(rest, kOld)) rest.remove_suffix(kOld.size());
    std::vector<std::string_view> parts;
    // Stops at four parts, which is already one too many, so a long name with many dashes is not
    // split to its end.
    for (std::size_t from = 0; parts.size() < 4;) {
        const auto dash = rest.find('-', from);
        parts.push_back(rest.substr(from, dash == std::string_view::npos ? std::string_view::npos : dash - from));
        if (dash == std::string_view::npos) break;
        from = dash + 1;
    }
    // "<machine>-<pid>-<n>", or "<pid>-<n>" as builds named them before the
    // machine was in the name (taken for this machine's: a pid that runs
    // here keeps it).
    if (parts.size() != 2 && parts.size() != 3) return 0;
    const std::string_view pid = parts[parts.size() - 2], seq = parts[parts.size() - 1];
    if (!digits(pid, 10) || !digits(seq, 20)) return 0;
    // A foreign mark gives -1 before the pid is read, as that number means nothing here.
    // is_staged_name takes it as staged because it is not 0, while is_stale_staged_name wants a
    // positive pid and so leaves it alone.
    if (parts.size() == 3 && parts[0] != machine_mark()) return -1;
    return std::stol(std::string(pid));
}

// Two attempts at the same target (two exports of one bundle side by side)
// each get a working name of their own.
fs::path working_name(const fs::path& target, std::string_view role) {
    // Appending to the path, not joining, keeps the working name in the target's folder, where a
    // rename stays on one file system and replaces the target in one step.
    fs::path p = target;
    p += staged_working_suffix(role);
    return p;
}

// A second name for the target's present content, or nothing when it has
// none (no target yet, or a file system without hard links): the rename
// then simply frees the old content itself.
fs::path hold_old_content(const fs::path& target) {
    std::error_code ec;
    // Looks at the name itself without following a link, so a target that is a symbolic link gets
    // no second name.
    if (fs::symlink_status(target, ec).type() != fs::file_type::regular) return {};
    fs::path held = working_name(target, kOld);
    if (::link(target.c_str(), held.c_str()) != 0) return {};
    return held;
}

// What a killed earlier staging of `target` left beside it.
void remove_stale_beside(const fs::path& target) {
    // A bare file name has an empty parent path, which could not be opened as a folder.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    remove_stale_staged_files(folder, target.filename().native());
}

}  // namespace

const std::string& machine_mark() {
    // Computed once per process, on first use; initialising a local static is safe between
    // threads.
    static const std::string mark = [] {
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
        std::string seed = host;
        std::ifstream id("/etc/machine-id");
        std::string machine;
        // Without a readable id file the mark rests on the host name alone.
        if (id && std::getline(id, machine)) seed += "\n" + machine;
        // FNV-1a: a name, not a secret.
        std::uint64_t h = 14695981039346656037ull;
        for (unsigned char ch : seed) {
            h ^= ch;
            h *= 1099511628211ull;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        std::string out(16, '0');
        // Fills from the last digit backwards over sixteen zeros, so small hashes keep their
        // leading zeros. Hexadecimal digits hold no dash, so the mark stays one part when
        // staged_process splits the name.
        for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kHex[h & 0xf];
        return out;
    }();
    return mark;
}

std::string staged_working_suffix(std::string_view role) {
    // Atomic, so two threads staging the same target at once still get different numbers.
    static std::atomic<unsigned long> seq{0};
    return std::string(kStaged) + machine_mark() + "-" + std::to_string(::getpid()) + "-" + std::to_string(++seq) +
           std::string(role) + std::string(kPart);
}

bool is_staged_name(std::string_view name) { return staged_process(name, {}) != 0; }

bool is_stale_staged_name(std::string_view name, std::string_view of) {
    const long pid = staged_process(name, of);
    // The test for our own pid is needed: other_process_running answers false for this process, so
    // without it files still being written here would count as stale.
    return pid > 0 && pid != ::getpid() && !other_process_running(pid);
}

std::size_t remove_stale_staged_files_at(int dir, std::string_view of) {
    // closedir closes the descriptor that fdopendir took over, so the listing gets a duplicate and
    // the caller's `dir` stays open for the removals below.
    const int listed = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
    if (listed < 0) return 0;
    DIR* d = ::fdopendir(listed);
    if (!d) {
        ::close(listed);
        return 0;
    }
    // Names are gathered first and removed after the listing is closed, so the folder does not
    // change while it is being read.
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d))
        if (is_stale_staged_name(e->d_name, of)) stale.emplace_back(e->d_name);
    ::closedir(d);
    std::size_t removed = 0;
    for (const auto& name : stale) {
        struct stat st {};
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlinkat(dir, name.c_str(), 0) == 0) ++removed;
    }
    return removed;
}

std::size_t remove_stale_staged_files(const fs::path& folder, std::string_view of) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return 0;
    const std::size_t removed = remove_stale_staged_files_at(dir, of);
    ::close(dir);
    return removed;
}

std::size_t remove_stale_staged_files_below(const fs::path& folder, int depth) {
    std::size_t removed = remove_stale_staged_files(folder);
    // A depth of 0 ends here, and 1 also covers the folders directly inside. Starting from -1 the
    // count only falls further from 0, so the walk ends where the folders do.
    if (depth == 0) return removed;
    std::error_code ec;
    // Collected before descending, so the iterator is closed and deep trees do not hold one open
    // folder per level.
    std::vector<fs::path> below;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->symlink_status(ec).type() == fs::file_type::directory) below.push_back(it->path());
    for (const auto& f : below) removed += remove_stale_staged_files_below(f, depth - 1);
    return removed;
}

std::size_t remove_stale_staged_folders_below(const fs::path& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    std::vector<fs::path> below;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->symlink_status(ec).type() != fs::file_type::directory) continue;
        // A staged folder whose process still runs is kept like an ordinary one, and the search
        // goes on inside it.
        if (!is_stale_staged_name(it->path().filename().native())) {
            below.push_back(it->path());
            continue;
        }
        // remove_all removes a link it meets, never what it leads to.
        std::error_code gone;
        // Counts one per staged folder, however much it held, and none when the removal failed
        // partway.
        if (fs::remove_all(it->path(), gone) > 0 && !gone) ++removed;
    }
    for (const auto& f : below) removed += remove_stale_staged_folders_below(f);
    return removed;
}

Result<StagedFolder> StagedFolder::make(const fs::path& parent, std::string_view of) {
    fs::path folder = parent / (std::string(of) + staged_working_suffix());
    // mkdir fails on a name that already exists, so the object never takes over, and later
    // deletes, a folder it did not make.
    if (::mkdir(folder.c_str(), 0700) != 0) return io_error_from_errno(errno, folder.string());
    return StagedFolder(std::move(folder));
}

StagedFolder::~StagedFolder() {
    std::error_code ignore;
    if (!path_.empty()) fs::remove_all(path_, ignore);
}

Result<StagedFile> StagedFile::write(const fs::path& target, std::string_view bytes) {
    remove_stale_beside(target);
    fs::path working = working_name(target, "");
    if (int err = write_flushed_file(working, bytes, O_EXCL, 0666)) return io_error_from_errno(err, working.string());
    // The old content is linked only after the write succeeded, so a failed write leaves no second
    // name. That name draws its own number: if the working file has 7, the link may have 8.
    return StagedFile(target, std::move(working), hold_old_content(target));
}

Result<StagedFile> StagedFile::write_by(const fs::path& target,
                                        const std::function<Result<void>(const fs::path&)>& write_to) {
    remove_stale_beside(target);
    fs::path working = working_name(target, "");
    // No StagedFile exists yet whose destructor could clean up, so a partly written file is
    // removed by hand.
    if (auto written = write_to(working); !written.ok()) {
        std::error_code ignore;
        fs::remove(working, ignore);
        return written.error();
    }
    return StagedFile(target, std::move(working), hold_old_content(target));
}

StagedFile::StagedFile(StagedFile&& o) noexcept
    : target_(std::move(o.target_)), working_(std::move(o.working_)), old_content_(std::move(o.old_content_)) {
    // A moved-from path may keep any value, so both are cleared; otherwise the destructor of `o`
    // could delete files the new object now owns.
    o.working_.clear();
    o.old_content_.clear();
}

StagedFile::~StagedFile() {
    std::error_code ignore;
    // If the file was never placed, the target still names the old content and only the extra name
    // goes. After a rename this is the last name given here, and the blocks may be freed now.
    if (!old_content_.empty()) fs::remove(old_content_, ignore);
    if (!working_.empty()) fs::remove(working_, ignore);
}

Result<void> StagedFile::place() {
    // Reached on a second call or after a move, since both leave the working path empty.
    if (working_.empty()) return AppError::io("The staged file of " + target_.string() + " is no longer there");
    if (std::rename(working_.c_str(), target_.c_str()) != 0) return io_error_from_errno(errno, target_.string());
    // Cleared only after the rename succeeded; after a failure the path stays set, so the
    // destructor removes the working file.
    working_.clear();
    return {};
}

}  // namespace tb::files
