#pragma once
// The write-ahead log between runs of the program.
//
// A passive checkpoint copies the log into the database file but leaves the
// log file at its longest; only the last connection to close removes it.
// A process that stops without closing its connections leaves the log, and
// every page of it, beside the database until some later connection closes
// last. So a clean stop empties the log through the writer (with every
// command finished and no reader inside a read), and a start that finds a
// long log a crash left copies it in before the first command, rather than
// have the first saves pay for it.
#include <cstdint>
#include <filesystem>

#include "db/sqlite.hpp"

namespace tb::db {

// A log at least this long at a start is copied in and emptied first.
inline constexpr std::uintmax_t kLongLogBytes = 4u << 20;

// Copies the whole log into the database file and cuts the log to nothing
// (`PRAGMA wal_checkpoint(TRUNCATE)`). False, with a line on standard error,
// when a reader still in a read kept part of it.
bool empty_log(Connection& writer);

// The length of the log beside `db_file`; 0 when there is none.
std::uintmax_t log_bytes(const std::filesystem::path& db_file);

}  // namespace tb::db
