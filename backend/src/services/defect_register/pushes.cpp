/*
 * Reads a resolution from the calling tool's own table and writes back where it was sent.
 * push_undertaking joins the two sides: it creates the undertaking through the published entry
 * point, then stores the new id on the resolution. The code here opens no transaction, so a caller
 * that needs both writes to stand or fall together must already hold one.
 */
#include "services/defect_register/pushes.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "services/published/entry_points.hpp"

namespace tb::defect_register {

Result<ResolutionRef> read_resolution_ref(db::Connection& c, const Tables& t, const std::string& id,
                                          const std::optional<std::string>& matter_id) {
    // Columns are read by position, so these indexes must follow the SELECT list below: 0 is id, 4
    // is body_text.
    auto read = [](const db::Row& r) -> Result<ResolutionRef> {
        ResolutionRef x;
        TB_TRY(x.id, db::col_text(r, 0));
        TB_TRY(x.defect_id, db::col_text(r, 1));
        TB_TRY(x.matter_id, db::col_text(r, 2));
        TB_TRY(x.title, db::col_text(r, 3));
        TB_TRY(x.body_text, db::col_text(r, 4));
        return x;
    };
    const std::string sql = "SELECT id, defect_id, matter_id, title, body_text FROM " + t.table("resolutions") +
                            " WHERE id = ?1 AND deleted_at IS NULL";
    // The extra condition can simply be appended because the base statement ends inside its WHERE
    // clause.
    if (matter_id) return db::read_found<ResolutionRef>(c, "Resolution", sql + " AND matter_id = ?2", read, id, *matter_id);
    return db::read_found<ResolutionRef>(c, "Resolution", sql, read, id);
}

// Matches on id alone and does not look at how many rows changed, so callers should have read the
// resolution first.
Result<void> mark_resolution_pushed(db::Connection& c, const Tables& t, const std::string& id,
                                    const std::string& target_tool, const std::optional<std::string>& reference) {
    if (reference) {
        TB_TRY_VOID(c.execute("UPDATE " + t.table("resolutions") +
                                  " SET pushed_to_tool = ?1, pushed_ref = ?2, status = 'pushed', updated_at = ?3 WHERE "
                                  "id = ?4",
                              target_tool, *reference, db::now_rfc3339(), id));
    } else {
        // Leaves pushed_ref out of the update, so a reference stored by an earlier push stays.
        TB_TRY_VOID(c.execute("UPDATE " + t.table("resolutions") +
                                  " SET pushed_to_tool = ?1, status = 'pushed', updated_at = ?2 WHERE id = ?3",
                              target_tool, db::now_rfc3339(), id));
    }
    return {};
}

Result<void> record_resolution_sent(db::Connection& c, const Tables& t, const std::string& id,
                                    const std::string& target_tool, const std::string& reference) {
    TB_TRY_VOID(c.execute("UPDATE " + t.table("resolutions") +
                              " SET pushed_to_tool = ?1, pushed_ref = ?2, updated_at = ?3 WHERE id = ?4",
                          target_tool, reference, db::now_rfc3339(), id));
    return {};
}

Result<std::string> push_undertaking(db::Connection& c, const Tables& t, const ResolutionRef& r,
                                     const std::string& matter_id, const std::string& source_tool,
                                     const std::string& target_tool, SyncEventSink& sink) {
    published::DraftUndertaking draft;
    draft.title = r.title;
    draft.description = r.body_text;
    draft.category = "title";
    draft.direction = "given";
    draft.source_tool = source_tool;
    draft.source_ref = r.defect_id;
    // This comes before the marking because the new id is the reference to store. If adding fails,
    // the function returns here and the resolution keeps its status.
    TB_TRY(std::string id, published::add_undertaking(c, matter_id, draft, sink));
    TB_TRY_VOID(mark_resolution_pushed(c, t, r.id, target_tool, id));
    return id;
}

}  // namespace tb::defect_register
