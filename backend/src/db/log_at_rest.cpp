/*
 * Empties the write-ahead log with a truncating checkpoint and measures it as a file beside the
 * database, answering a failure with false or 0 rather than an error.
 */
#include "db/log_at_rest.hpp"

#include <cstdio>
#include <system_error>

namespace tb::db {

bool empty_log(Connection& writer) {
    sqlite3* db = writer.raw();
    int log_frames = -1, copied = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log_frames, &copied);
    if (rc == SQLITE_OK) return true;
    std::fprintf(stderr, "[database] the log could not be emptied: %s\n", sqlite3_errmsg(db));
    return false;
}

std::uintmax_t log_bytes(const std::filesystem::path& db_file) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(db_file.string() + "-wal", ec);
    // A size that cannot be read for whatever reason counts as 0, like a missing log.
    return ec ? 0 : bytes;
}

}  // namespace tb::db
