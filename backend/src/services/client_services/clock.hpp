#pragma once
// The one clock of the client services: link expiry, signing times, letter
// dates and pack stamps all read it, so a test can fix the time for all of
// them at once.
#include <optional>
#include <string>

#include "db/app_meta.hpp"

namespace tb::client_services {

db::Timestamp now();
// The current time in the stored RFC 3339 UTC form.
std::string now_text();
// The current UTC time written with strftime's `format` ("%Y-%m-%d"); the
// month names are the C locale's English ones.
std::string now_formatted(const char* format);
// None: the system clock again.
void fix_now(std::optional<db::Timestamp> t);

}  // namespace tb::client_services
