#include "services/sync/working_files.hpp"

#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "base/crypto.hpp"
#include "base/file_names.hpp"
#include "services/tool_exports.hpp"
#include "services/file_recovery.hpp"

namespace tb::sync {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kInfix = ".tb-sync-";
constexpr std::string_view kSuffix = ".tb-part";
constexpr std::size_t kMarkChars = 16;

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The process whose working file of this installation `name` is, or 0 when
// it is none of this installation's.
long working_process(std::string_view name, const std::string& mark) {
    if (!ends_with(name, kSuffix)) return 0;
    name.remove_suffix(kSuffix.size());
    const std::string lead = std::string(kInfix) + mark + "-";
    const auto at = name.rfind(lead);
    if (at == std::string_view::npos || at == 0) return 0;
    const std::string_view digits = name.substr(at + lead.size());
    if (digits.empty() || digits.size() > 10) return 0;
    long pid = 0;
    for (char ch : digits) {
        if (ch < '0' || ch > '9') return 0;
        pid = pid * 10 + (ch - '0');
    }
    return pid;
}

bool is_regular(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}

}  // namespace

std::string installation_mark(const fs::path& data_dir) {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::error_code ec;
    fs::path where = fs::weakly_canonical(data_dir, ec);
    if (ec) where = data_dir;
    const std::string seed = std::string(host) + '\n' + files::path_text(where);
    unsigned char md[SHA256_DIGEST_LENGTH];
    crypto::open();
    crypto::SHA256(reinterpret_cast<const unsigned char*>(seed.data()), seed.size(), md);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string mark;
    for (std::size_t i = 0; mark.size() < kMarkChars; ++i) {
        mark += kHex[md[i] >> 4];
        mark += kHex[md[i] & 0xf];
    }
    return mark;
}

std::string working_infix(const std::string& mark) {
    return std::string(kInfix.substr(1)) + mark + "-" + std::to_string(::getpid());
}

fs::path working_name(const fs::path& target, const std::string& mark) {
    // A name near the 255 bytes a file name holds (an export named by a long
    // reference) leaves no room for the working ending: the working name
    // keeps what of it fits, and the copy takes the whole name when it is put
    // in place.
    const std::string end = "." + working_infix(mark) + std::string(kSuffix);
    return target.parent_path() / (docgen::name_part_that_fits(files::path_text(target.filename()), end.size()) + end);
}

bool is_working_file_name(std::string_view name) {
    // The program's working files end ".tb-part" (a staged export, a file
    // replaced, a copy on its way) or ".part" (a document's copy, a backup's
    // archive); the archive writer's own working file adds a random ending.
    return ends_with(name, kSuffix) || ends_with(name, ".part") || name.find(".tb-part.") != std::string_view::npos ||
           name.find(".part.") != std::string_view::npos;
}

std::size_t remove_stale_working_files(const fs::path& sync_folder, const std::string& mark,
                                       const fs::path& exports_folder) {
    std::vector<fs::path> stale;
    for (const char* area : {"qbr-data", "qbr-exports", "qbr-handoffs", "qbr-backups"}) {
        const fs::path root = sync_folder / area;
        const bool exports = std::string_view(area) == "qbr-exports";
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(root, ec))) continue;
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const std::string name = files::path_text(it->path().filename());
            if (!is_working_file_name(name) || !is_regular(it->path())) continue;
            if (const long pid = working_process(name, mark)) {
                // This process's own may be a hand-off's copy on its way.
                if (pid != ::getpid() && !files::other_process_running(pid)) stale.push_back(it->path());
                continue;
            }
            // A copy of an export's working file, which this installation's
            // export folder holds under the same place.
            if (exports && !exports_folder.empty() && is_regular(exports_folder / it->path().lexically_relative(root)))
                stale.push_back(it->path());
        }
    }
    std::size_t removed = 0;
    for (const auto& p : stale) {
        std::error_code rm;
        if (fs::remove(p, rm)) ++removed;
    }
    return removed;
}

}  // namespace tb::sync
