#include "services/deadline_sync.hpp"

#include <utility>

namespace tb::deadline_sync {

namespace {
Synchroniser& synchroniser() {
    static Synchroniser s;
    return s;
}
}  // namespace

void set_synchroniser(Synchroniser sync) { synchroniser() = std::move(sync); }

Synchroniser current_synchroniser() { return synchroniser(); }

Result<void> sync_matter_deadlines(db::Connection& c, std::string_view matter_id) {
    if (!synchroniser()) return {};
    return synchroniser()(c, matter_id);
}

}  // namespace tb::deadline_sync
