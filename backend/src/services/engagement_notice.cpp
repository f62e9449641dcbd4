#include "services/engagement_notice.hpp"

#include "db/sqlite.hpp"
#include "db/writer_trace.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::engagement {

bool file_engagement_notice(AppState& state, const matter::Matter& created, const std::string& profile_id) {
    auto made = repo::make_engagement_notice(state, created, profile_id);
    if (!made.ok()) {
        db::report_contained_error("matters", made.error());
        return false;
    }
    if (!made.value()) return true;
    const db::writer_trace::Label label("engagement notice filed");
    auto db = state.lock_db();
    if (!db.ok()) {
        db::report_contained_error("matters", db.error());
        return false;
    }
    auto filed = db::in_contained_savepoint(db.value().conn(), "matters",
                                            [&](db::Connection& c) { return (*made.value())(c); });
    if (!filed.ok()) {
        db::report_contained_error("matters", filed.error());
        return false;
    }
    return filed.value();
}

}  // namespace tb::engagement
