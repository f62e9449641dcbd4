/*
 * Keeps intake documents through their life: as drafts, as the intake of a matter, and as labelled
 * versions. The whole document is stored as JSON, and a draft also copies a few of its fields into
 * columns so lists can filter and sort without parsing. A draft is created and saved, then marked
 * finalized with its matter's id, while the matter gets its own row and a mirrored copy in the
 * shared tool data. Deleting a draft only sets deleted_at. Several functions run more than one
 * statement without opening a transaction, so the caller's transaction is what keeps those steps
 * together.
 */
#include "modules/matter_intake/db/store.hpp"

#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "db/row_readers.hpp"
#include "modules/matter_intake/tool_id.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/tool_data.hpp"

namespace tb::intake {

namespace {

// Reads the columns in the order of kVersionColumns. The snapshot is handed on as text and not
// parsed, so a version with a damaged snapshot still lists.
Result<IntakeVersion> version_from_row(const db::Row& r) {
    IntakeVersion v;
    TB_TRY(v.id, db::col_text(r, 0));
    TB_TRY(v.draft_id, db::col_opt_text(r, 1));
    TB_TRY(v.matter_id, db::col_opt_text(r, 2));
    TB_TRY(v.label, db::col_text(r, 3));
    TB_TRY(v.snapshot_json, db::col_text(r, 4));
    TB_TRY(std::string_view created_at, db::col_text_view(r, 5));
    v.created_at = db::stored_utc(created_at);
    return v;
}

// Shared by the version queries below; the order has to match the indexes in version_from_row.
constexpr const char* kVersionColumns = "id, draft_id, matter_id, label, snapshot_json, created_at";

}  // namespace

// ---- drafts ----------------------------------------------------------------------

Result<IntakeDetail> create_intake_draft(db::Connection& c, const std::string& profile_id,
                                         const std::string& template_id, IntakeMode mode) {
    // The mode is set before the save because the save copies it into a column of its own as well
    // as into the JSON. The save also refuses a document without a draft id, so the fresh id has
    // to be in the document by then.
    IntakeDetail d = new_intake_document(db::new_uuid_v4(), profile_id, template_id);
    d.meta.mode = mode;
    TB_TRY_VOID(save_intake_draft(c, d));
    return d;
}

// Inserts or updates depending on whether the id is already in the table. The columns are derived
// from the document on each save, so they are not meant to be edited apart from data_json.
Result<void> save_intake_draft(db::Connection& c, const IntakeDetail& d) {
    if (!d.draft_id) return AppError::validation("Draft id required");
    const std::string now = db::now_rfc3339();
    const std::string text = write_intake_detail(d);
    const std::string mode(json::enum_name(d.meta.mode));
    // Deleted rows count as existing, so the same id is not inserted twice. Saving over a deleted
    // draft updates its content but leaves deleted_at set, so it stays out of the list and cannot
    // be loaded.
    TB_TRY(auto exists, c.scalar_int("SELECT COUNT(*) > 0 FROM intake_drafts WHERE id = ?1", *d.draft_id));
    if (exists) {
        TB_TRY_VOID(c.execute(
            "UPDATE intake_drafts SET profile_id = ?1, mode = ?2, template_id = ?3, current_step = ?4, status = ?5, "
            "data_json = ?6, updated_at = ?7, sync_version = sync_version + 1 WHERE id = ?8",
            d.profile_id, mode, d.meta.template_id, d.meta.current_step, std::string(json::enum_name(d.meta.status)),
            text, now, *d.draft_id));
    } else {
        // A new row always starts in progress, whatever the document says.
        TB_TRY_VOID(c.execute(
            "INSERT INTO intake_drafts (id, profile_id, mode, template_id, current_step, status, data_json, "
            "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, 'in_progress', ?6, ?7, ?7)",
            *d.draft_id, d.profile_id, mode, d.meta.template_id, d.meta.current_step, text, now));
    }
    return ok();
}

namespace {

// A stored intake whose clients or signature lines hold one id twice: the
// wizard sends them back as read, so each later repeat takes a fresh id
// (db::renew_repeated_ids) and the next save is not refused.
Result<IntakeDetail> read_stored_intake(std::string_view text) {
    TB_TRY(IntakeDetail d, parse_intake_detail(text));
    // Clients and signature lines are handled separately, since an id only has to be unique within
    // its own list. The change is made in memory: the stored text keeps its repeats until the
    // document is next saved.
    db::renew_repeated_ids(d.clients);
    db::renew_repeated_ids(d.signatures);
    return d;
}

}  // namespace

// A missing and a deleted draft are answered alike. The status is not checked, so a finalized
// draft can still be loaded although it no longer lists.
Result<IntakeDetail> load_intake_draft(db::Connection& c, const std::string& draft_id) {
    TB_TRY(std::string text, db::read_found<std::string>(c, "Draft",
                                 "SELECT data_json FROM intake_drafts WHERE id = ?1 AND deleted_at IS NULL",
                                 [](const db::Row& r) { return db::col_text(r, 0); }, draft_id));
    return read_stored_intake(text);
}

Result<std::vector<IntakeDraftSummary>> list_intake_drafts(db::Connection& c, const std::string& profile_id) {
    // The member order has to follow the SELECT list, because read_record fills the struct by
    // position. All six members are strings, so a swap would not be caught by the compiler.
    struct Row {
        std::string id, template_id, current_step, data_json, created_at, updated_at;
    };
    TB_TRY(auto rows, db::read_rows<Row>(c, 
                          "SELECT id, template_id, current_step, data_json, created_at, updated_at FROM intake_drafts "
                          "WHERE profile_id = ?1 AND deleted_at IS NULL AND status != 'finalized' "
                          "ORDER BY updated_at DESC",
                          db::read_record<Row, std::string, std::string, std::string, std::string, std::string,
                                          std::string>,
                          profile_id));
    std::vector<IntakeDraftSummary> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        // An unreadable draft still lists, as a blank intake, so it can be
        // opened and deleted rather than vanishing from the user's view.
        auto parsed = parse_intake_detail(row.data_json);
        IntakeDetail d = parsed.ok() ? std::move(parsed).value() : new_intake_document(row.id, profile_id, "other");
        IntakeDraftSummary s;
        s.id = row.id;
        s.profile_id = profile_id;
        s.mode = d.meta.mode;
        s.template_id = row.template_id;
        s.current_step = row.current_step;
        // This is the document's own status, while the query filters on the status column. The two
        // are written separately: an insert stores 'in_progress' in the column whatever the
        // document holds.
        s.status = d.meta.status;
        // The first client stands for the whole draft; with no clients the name stays unset.
        if (!d.clients.empty()) s.client_name = d.clients.front().display_name;
        // The description as typed whenever there is one; the page titles a
        // draft whose description is only spaces by what comes next.
        if (!d.matter_scope.description.empty()) s.matter_description = d.matter_scope.description;
        s.created_at = db::stored_utc(row.created_at);
        s.updated_at = db::stored_utc(row.updated_at);
        out.push_back(std::move(s));
    }
    return out;
}

// The row and its JSON are kept, and the status becomes 'abandoned'. The number of changed rows is
// not looked at, so an unknown id also answers ok.
Result<void> delete_intake_draft(db::Connection& c, const std::string& draft_id) {
    TB_TRY_VOID(c.execute("UPDATE intake_drafts SET deleted_at = ?1, status = 'abandoned', "
                          "sync_version = sync_version + 1 WHERE id = ?2",
                          db::now_rfc3339(), draft_id));
    return ok();
}

// Changes the columns only; the status inside data_json stays as last saved. The new status takes
// the draft off the list, and the matter id is what finalized_matter_of_draft falls back on.
Result<void> mark_intake_draft_finalized(db::Connection& c, const std::string& draft_id,
                                         const std::string& matter_id) {
    TB_TRY_VOID(c.execute("UPDATE intake_drafts SET status = 'finalized', finalized_matter_id = ?1, updated_at = ?2 "
                          "WHERE id = ?3",
                          matter_id, db::now_rfc3339(), draft_id));
    return ok();
}

Result<std::optional<std::string>> finalized_matter_of_draft(db::Connection& c, const std::string& draft_id) {
    // The matter's own intake row names its draft even when marking the
    // draft row failed; the draft row is the second witness.
    TB_TRY(auto kept, db::read_optional<std::string>(c, 
                          "SELECT matter_id FROM intake_matter_data WHERE draft_id = ?1 AND deleted_at IS NULL "
                          "ORDER BY created_at LIMIT 1",
                          [](const db::Row& r) { return db::col_text(r, 0); }, draft_id));
    if (kept) return kept;
    // The two optionals mean different things: the outer one is empty when there is no such draft,
    // the inner one when the draft has no matter yet. Deleted drafts are not filtered out, so one
    // that was finalized and later deleted still leads to its matter.
    TB_TRY(auto found, db::read_optional<std::optional<std::string>>(c, 
                           "SELECT finalized_matter_id FROM intake_drafts WHERE id = ?1",
                           [](const db::Row& r) { return db::col_opt_text(r, 0); }, draft_id));
    // An unknown draft and one not yet finalized both answer empty, so the caller sees a single
    // "no matter" case.
    if (!found) return std::optional<std::string>{};
    return *found;
}

// ---- a matter's intake -------------------------------------------------------------

Result<IntakeDetail> load_intake_matter_data(db::Connection& c, const std::string& matter_id) {
    // The text is read as optional so that an absent row becomes the not-found answer below, while
    // a real database error still passes through as itself.
    TB_TRY(auto text, db::read_optional<std::string>(c, 
                          "SELECT data_json FROM intake_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                          [](const db::Row& r) { return db::col_text(r, 0); }, matter_id));
    if (!text) return AppError::not_found("Intake not found");
    return read_stored_intake(*text);
}

// Writes the matter's row, then the mirror, then reads the row back. A failure in a later step
// returns an error after the row has been written, so the caller has to roll back to undo it.
Result<SavedMatterIntake> save_intake_matter_data(db::Connection& c, const IntakeDetail& d) {
    if (!d.matter_id) return AppError::validation("matter_id required");
    const std::string now = db::now_rfc3339();
    const std::string text = write_intake_detail(d);
    // There is one row per matter, and rows in the bin are counted too; otherwise a save over a
    // binned intake would try to insert a second row for that matter.
    TB_TRY(auto exists, c.scalar_int("SELECT COUNT(*) > 0 FROM intake_matter_data WHERE matter_id = ?1", *d.matter_id));
    if (exists) {
        // A save over a row in the bin makes it live again, as the other
        // stores' saves do: the intake saved is the one read back.
        TB_TRY_VOID(c.execute("UPDATE intake_matter_data SET data_json = ?1, draft_id = ?2, updated_at = ?3, "
                              "deleted_at = NULL, sync_version = sync_version + 1 WHERE matter_id = ?4",
                              text, d.draft_id, now, *d.matter_id));
    } else {
        // The placeholder ?4 is used twice, so a new row starts with equal created_at and
        // updated_at.
        TB_TRY_VOID(c.execute("INSERT INTO intake_matter_data (matter_id, draft_id, data_json, created_at, updated_at) "
                              "VALUES (?1, ?2, ?3, ?4, ?4)",
                              *d.matter_id, d.draft_id, text, now));
    }
    // The mirror gets the very text written above, not a second rendering, so the two copies are
    // identical after a save.
    TB_TRY(auto mirror, repo::save_tool_data(c, settings::UpsertToolDataInput{*d.matter_id, kToolId,
                                                                             text}));
    // Loading goes through the normal read path, so the answer has repeated ids already renewed.
    // That path skips deleted rows, which is why the update has to clear deleted_at first.
    TB_TRY(auto back, load_intake_matter_data(c, *d.matter_id));
    return SavedMatterIntake{std::move(back), std::move(mirror)};
}

// ---- versions ----------------------------------------------------------------------

Result<IntakeVersion> insert_intake_version(db::Connection& c, const std::optional<std::string>& draft_id,
                                            const std::optional<std::string>& matter_id, const std::string& label,
                                            const std::string& snapshot_json) {
    const std::string id = db::new_uuid_v4();
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute("INSERT INTO intake_versions (id, draft_id, matter_id, label, snapshot_json, created_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                          id, draft_id, matter_id, label, snapshot_json, now));
    // Built from the values just bound instead of a second query. The time goes through
    // stored_utc, as it does in version_from_row, so a new version and the same one listed later
    // carry the time in the same form.
    return IntakeVersion{id, draft_id, matter_id, label, snapshot_json, db::stored_utc(now)};
}

// The matter takes precedence: when both ids are given, the draft id is ignored. With neither, all
// live versions are listed, whichever profile they belong to.
Result<std::vector<IntakeVersion>> list_intake_versions(db::Connection& c, const std::optional<std::string>& matter_id,
                                                        const std::optional<std::string>& draft_id) {
    // The text ends inside the WHERE clause, so each branch can append its own condition with AND,
    // or go straight to the ORDER BY.
    const std::string base = std::string("SELECT ") + kVersionColumns + " FROM intake_versions WHERE deleted_at IS NULL";
    if (matter_id)
        return db::read_rows<IntakeVersion>(c, base + " AND matter_id = ?1 ORDER BY created_at DESC", version_from_row,
                                          *matter_id);
    if (draft_id)
        return db::read_rows<IntakeVersion>(c, base + " AND draft_id = ?1 ORDER BY created_at DESC", version_from_row,
                                          *draft_id);
    return db::read_rows<IntakeVersion>(c, base + " ORDER BY created_at DESC", version_from_row);
}

// Versions tied to a matter are listed for every profile, while versions of a draft alone are
// listed only for the profile that owns the draft. For example, a version with a matter id and
// another profile's draft is included; without the matter id it is not. The inner query does not
// look at deleted_at, so versions of a deleted draft remain listed.
Result<std::vector<IntakeVersion>> list_intake_versions_open_to(db::Connection& c, const std::string& profile_id) {
    return db::read_rows<IntakeVersion>(
        c,
        std::string("SELECT ") + kVersionColumns +
            " FROM intake_versions WHERE deleted_at IS NULL AND (matter_id IS NOT NULL OR draft_id IN "
            "(SELECT id FROM intake_drafts WHERE profile_id = ?1)) ORDER BY created_at DESC",
        version_from_row, profile_id);
}

// A deleted version is answered the same way as an id that was never stored.
Result<IntakeVersion> read_intake_version(db::Connection& c, const std::string& version_id) {
    return db::read_found<IntakeVersion>(c, "Version",
                                         std::string("SELECT ") + kVersionColumns +
                                             " FROM intake_versions WHERE id = ?1 AND deleted_at IS NULL",
                                         version_from_row, version_id);
}

}  // namespace tb::intake
