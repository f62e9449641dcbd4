#pragma once
// The program's clock: the time files, log lines, backups and export names are
// stamped with. Tests fix it so that names, stamps and the automatic backup
// schedule are exact. It sits beside the stored time format so that every
// layer above, the document machinery as much as data safety, reads one clock.
#include <chrono>
#include <optional>
#include <string>

#include "db/app_meta.hpp"

namespace tb::db {

// The current UTC time, or the fixed one.
Timestamp now();
// RFC 3339 UTC text of a time, as stored ("2025-03-01T09:15:42+00:00").
std::string rfc3339(Timestamp t);
// The file stamp "%Y%m%d-%H%M%S" (UTC) of a time.
std::string file_stamp(Timestamp t);

// Fixes the clock at `t` until the object goes (tests only); it may be moved on.
class FixedClock {
public:
    explicit FixedClock(Timestamp t);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    void set(Timestamp t);
    void advance(std::chrono::nanoseconds d);

private:
    std::optional<Timestamp> previous_;
};

}  // namespace tb::db
