/*
 * Reads a matter's live deadlines straight into the items other tools use, with undated ones after
 * dated ones where `sort_order` is equal.
 */
#include "modules/deadline_diary/db/publication.hpp"

namespace tb::diary {

Result<std::optional<std::vector<docgen::DeadlineItem>>> publish_deadlines(db::Connection& c,
                                                                            const std::string& matter_id) {
    std::vector<docgen::DeadlineItem> out;
    TB_TRY_VOID(c.query(
        "SELECT title, due_date, postponed_to, status FROM dd_deadlines WHERE matter_id = ?1 AND deleted_at IS NULL "
        "ORDER BY sort_order, due_date IS NULL, due_date, title",
        [&](const db::Row& row) { out.push_back({row.text(0), row.opt_text(1), row.opt_text(2), row.text(3)}); },
        matter_id));
    // A matter without deadlines gives an empty list, not an empty optional; a failed query is
    // returned as an error.
    return std::optional<std::vector<docgen::DeadlineItem>>(std::move(out));
}

}  // namespace tb::diary
