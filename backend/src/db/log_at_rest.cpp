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

void empty_long_log(Connection& writer, const std::filesystem::path& db_file) {
    std::error_code ec;
    const auto log = db_file.string() + "-wal";
    const auto bytes = std::filesystem::file_size(log, ec);
    if (ec || bytes < kLongLogBytes) return;
    std::fprintf(stderr, "[database] copying in a log of %ju bytes before the first command\n", bytes);
    (void)empty_log(writer);
}

}  // namespace tb::db
