#pragma once
// The firm-wide views: every live undertaking of every live matter, narrowed
// by a filter, counted, or laid out as dated events. A viewer who is not the
// master sees only their own matters while the settings restrict the
// register (and nothing at all without a profile). Read only.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/undertakings_register/records/results.hpp"
#include "modules/undertakings_register/records/settings.hpp"

namespace tb::undertakings {

struct UrViewer {
    std::optional<std::string> profile_id;
    bool is_master = false;
};

// One row of the register's query: the undertaking (its 23 columns) and its
// matter's title, reference, profile and client name (columns 23 to 26). The
// property address is no column: the register adds it from the matter's
// document, read once per matter however many rows the matter has.
Result<UrRegisterEntry> read_register_entry_row(const db::Row& r);
Result<std::vector<UrRegisterRow>> search_ur_register(db::Connection& c, const RegisterFilter& f,
                                                      const UrViewer& viewer);
// Appends to `out` the JSON list `search_ur_register` gives, byte for byte
// what writing its records gives, each entry written as its row is read. The
// connection should be inside a read transaction.
Result<void> write_ur_register(db::Connection& c, const RegisterFilter& f, const UrViewer& viewer, std::string& out);
Result<UrRegisterStats> compute_ur_register_stats(db::Connection& c, const UrViewer& viewer);
Result<std::vector<UrCalendarEvent>> list_ur_calendar(db::Connection& c, const CalendarFilter& f,
                                                      const UrViewer& viewer);

}  // namespace tb::undertakings
