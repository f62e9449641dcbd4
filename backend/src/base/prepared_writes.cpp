/*
 * Keeps files written ahead in a list that a thread-local pointer makes reachable to replacing
 * writes on the same thread. prepare fills the list, a UsePreparedWrites scope publishes it, and
 * take_prepared_write hands out a file whose bytes and folder match. The list must outlive the
 * scope, which holds only its address.
 */
#include "base/prepared_writes.hpp"

#include <fcntl.h>

#include <random>
#include <system_error>

#include "base/file_names.hpp"
#include "base/private_files.hpp"
#include "base/staged_file.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

thread_local PreparedWrites* t_prepared = nullptr;

// Named after this machine and process (base/staged_file.hpp), so that the
// start after a crash removes one its process left, and never another's.
std::string working_name() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return ".tb-ahead-" + std::to_string(random()) + staged_working_suffix();
}

}  // namespace

PreparedWrites::~PreparedWrites() {
    std::error_code ec;
    // A taken file belongs to whoever took it and may already bear its final name, so only the
    // others are removed.
    for (const auto& w : written_)
        if (!w.taken) fs::remove(w.working, ec);
}

fs::path PreparedWrites::prepare(const fs::path& folder, std::string bytes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return {};
    Written w;
    w.folder = folder;
    w.working = folder / working_name();
    if (write_flushed_file(w.working, bytes, O_EXCL, 0666) != 0) {
        fs::remove(w.working, ec);
        return {};
    }
    w.bytes = std::move(bytes);
    written_.push_back(std::move(w));
    return written_.back().working;
}

UsePreparedWrites::UsePreparedWrites(PreparedWrites& writes) : previous_(t_prepared) { t_prepared = &writes; }
// Putting back the outer scope's list, not null, is what lets scopes nest.
UsePreparedWrites::~UsePreparedWrites() { t_prepared = previous_; }

fs::path take_prepared_write(const fs::path& target, std::string_view bytes) {
    if (!t_prepared) return {};
    for (auto& w : t_prepared->written_) {
        if (w.taken || w.bytes != bytes || !path_is_inside(w.folder, target)) continue;
        // One working file can be renamed only once, so a second write of equal bytes needs its
        // own prepared entry.
        w.taken = true;
        return w.working;
    }
    return {};
}

}  // namespace tb::files
