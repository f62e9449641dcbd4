#pragma once
// What lets a start with nothing new skip the checks that would find nothing
// to do.
//
// A start checks the migration ledger and seeds the built-in rows; both are
// no-ops when the database is byte for byte as a start of this same program
// left it after finding nothing to do, on the same day, for the same folder
// and user. Such a start records what it saw (the program file, the database
// file, the day, the folder, the home) in a small file beside the database.
// The next start compares: any write since (by this program, another process
// or a crashed one) either left frames in the write-ahead log or, once
// checkpointed, changed the database file's size or modification time, and
// the start then checks and seeds as usual.
#include <filesystem>

namespace tb::db {

// Whether the database in `data_dir` is unchanged since a start recorded it;
// read before the database is opened.
bool start_finds_nothing_new(const std::filesystem::path& data_dir);

// Records the database as this start leaves it, when nothing has been
// written to it since its log was opened (the checks and the seeding found
// nothing to do, and no other process wrote meanwhile). Best effort: a
// stamp that cannot be written only means the next start checks again.
void record_start_with_nothing_new(const std::filesystem::path& data_dir);

// The stamp file's name in the data folder.
inline constexpr const char* kStartStampFile = ".tollbrae-start-stamp";

}  // namespace tb::db
