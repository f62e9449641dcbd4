/*
 * Makes a matter's engagement notice first and takes the database writer only to file it. Each
 * entry point picks how the notice is made and hands the outcome to file_made, which reports
 * failures and turns them into a bool. Two of them first read the matter afresh through a reader
 * of their own.
 */
#include "services/engagement_notice.hpp"

#include "db/sqlite.hpp"
#include "db/writer_trace.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/read_db.hpp"

namespace tb::engagement {

namespace {

// Three outcomes arrive in `made`: an error is reported and answers false, an empty optional means
// there is no notice to file and answers true, and a store is run inside a savepoint under the
// writer lock.
bool file_made(AppState& state, Result<std::optional<repo::EngagementNoticeStore>> made) {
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

}  // namespace

bool file_engagement_notice(AppState& state, const matter::Matter& created, const std::string& profile_id) {
    return file_made(state, repo::make_engagement_notice(state, created, profile_id));
}

bool refresh_engagement_notice(AppState& state, const std::string& matter_id, const std::string& profile_id) {
    // Declared outside the block so that the matter outlives the reader, which is released before
    // the notice is made and the writer locked.
    std::optional<matter::Matter> m;
    {
        auto reader = read_db(state);
        if (!reader.ok()) return false;
        auto read = repo::read_matter(reader.value().conn(), matter_id);
        // An unknown matter is the caller's to refuse.
        if (!read.ok()) return true;
        m = std::move(read).value();
    }
    return file_made(state, repo::make_current_engagement_notice(state, *m, profile_id));
}

bool current_engagement_notice(AppState& state, const std::string& matter_id, const std::string& profile_id) {
    std::optional<matter::Matter> m;
    bool filed = false;
    {
        auto reader = read_db(state);
        if (!reader.ok()) return false;
        auto read = repo::read_matter(reader.value().conn(), matter_id);
        if (!read.ok()) return true;
        m = std::move(read).value();
        // Deleted files do not count: with two notices filed and one deleted the count is 1 and
        // the current notice is checked, with both deleted it is 0 and one is made as for a new
        // matter.
        auto count = reader.value().conn().scalar_int(
            "SELECT COUNT(*) FROM matter_files WHERE matter_id = ?1 AND deleted_at IS NULL AND source_export_id = "
            "'firm_template:ENGAGEMENT:pdf'",
            matter_id);
        if (!count.ok()) return false;
        filed = count.value() > 0;
    }
    if (!filed) return file_made(state, repo::make_engagement_notice(state, *m, profile_id));
    return file_made(state, repo::make_current_engagement_notice(state, *m, profile_id));
}

}  // namespace tb::engagement
