/*
 * Reads the undertakings table for other tools and writes one kind of row into it, a draft. The
 * list of items and the dated facts both leave out undertakings in the bin, and both are plain
 * reads. Dates take two steps: a query gathers the dated rows, then a function without database
 * access turns them into facts. The draft goes through the store's own create, and only then are
 * the dates synced and the change recorded, since both steps need the row in place.
 */
#include "modules/undertakings_register/db/publication.hpp"

#include "db/row_readers.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/deadline_sync.hpp"

namespace tb::undertakings {

// A matter with no live undertakings gives an empty list, never an empty optional; a failed query
// comes back as the error.
Result<std::optional<std::vector<docgen::UndertakingItem>>> publish_undertakings(db::Connection& c,
                                                                                  const std::string& matter_id) {
    std::vector<docgen::UndertakingItem> out;
    TB_TRY_VOID(c.query(
        "SELECT title, due_date, status FROM ur_undertakings WHERE matter_id = ?1 AND deleted_at IS NULL "
        "ORDER BY sort_order, created_at",
        [&](const db::Row& row) { out.push_back({row.text(0), row.opt_text(1), row.text(2)}); }, matter_id));
    return std::optional<std::vector<docgen::UndertakingItem>>(std::move(out));
}

published::DatedFacts undertaking_dated_facts_of(const std::vector<DatedUndertaking>& rows) {
    published::DatedFacts out;
    // Set from the rows, not the facts: an undertaking with neither date would still count as
    // listed.
    out.listed = !rows.empty();
    for (const auto& u : rows) {
        // One row gives up to two facts, and the key prefix keeps them apart: id "a1" with both
        // dates gives "ur:due:a1" and "ur:reminder:a1".
        if (u.due_date)
            out.facts.push_back({"ur:due:" + u.id, u.id, u.due_date, "Undertaking due: " + u.title,
                                 "Synced undertaking due date from Undertakings Register.", "undertakings",
                                 published::FactPriority::high, published::FactRisk::high, false});
        if (u.reminder_date)
            out.facts.push_back({"ur:reminder:" + u.id, u.id, u.reminder_date, "Undertaking reminder: " + u.title,
                                 "Synced undertaking reminder date from Undertakings Register.", "undertakings",
                                 published::FactPriority::normal, published::FactRisk::medium, false});
    }
    return out;
}

Result<published::DatedFacts> read_undertaking_dated_facts(db::Connection& c, const std::string& matter_id) {
    std::vector<DatedUndertaking> rows;
    TB_TRY_VOID(c.query(
        "SELECT id, title, due_date, reminder_date FROM ur_undertakings WHERE matter_id = ?1 AND deleted_at IS NULL "
        "AND (due_date IS NOT NULL OR reminder_date IS NOT NULL)",
        [&](const db::Row& row) {
            // A row that does not read is skipped; the others still count.
            auto id = db::col_text(row, 0);
            auto title = db::col_text(row, 1);
            auto due = db::col_opt_text(row, 2);
            auto reminder = db::col_opt_text(row, 3);
            if (id.ok() && title.ok() && due.ok() && reminder.ok())
                rows.push_back({id.value(), title.value(), due.value(), reminder.value()});
        },
        matter_id));
    return undertaking_dated_facts_of(rows);
}

Result<std::vector<std::string>> undertakings_changed_since(db::Connection& c, std::string_view since) {
    return published::matters_changed_in(c, "ur_undertakings", since);
}

Result<std::string> draft_undertaking(db::Connection& c, const std::string& matter_id,
                                      const published::DraftUndertaking& draft, SyncEventSink& sink) {
    // Whatever the draft does not carry, such as the dates, stays as new_undertaking sets it.
    Undertaking u = new_undertaking(matter_id);
    u.title = draft.title;
    u.description = draft.description;
    u.category = draft.category;
    u.direction = direction_from_text(draft.direction);
    u.status = UndertakingStatus::draft;
    u.priority = UndertakingPriority::normal;
    u.risk_level = RiskLevel::medium;
    u.source_tool = draft.source_tool;
    u.source_ref = draft.source_ref;
    // No actor is passed, so the audit entry names no profile.
    TB_TRY(Undertaking stored, create_undertaking(c, u, std::nullopt));
    TB_TRY_VOID(deadline_sync::sync_from(c, matter_id, kToolId));
    TB_TRY_VOID(record_tool_change(c, matter_id, kToolId, ur_document_of(matter_id), sink, json::to_text(stored)));
    return stored.id;
}

}  // namespace tb::undertakings
