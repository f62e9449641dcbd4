#pragma once
// Data safety stamps its files, log lines and backups with the program's clock
// (db/clock.hpp), by the names it has always used.
#include "db/clock.hpp"

namespace tb::data_safety {

using db::FixedClock;
using db::Timestamp;
using db::file_stamp;
using db::now;
using db::rfc3339;

}  // namespace tb::data_safety
