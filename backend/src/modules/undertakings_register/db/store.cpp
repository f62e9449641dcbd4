/*
 * Keeps the register's tables: undertakings, the per-matter document, versions, attachments,
 * chases, exports and the audit log. A matter's detail is put together from two places, the stored
 * JSON (meta, property, parties) and the live undertaking rows, so saving the detail does not
 * write the rows. Undertakings change through create, update, delete and restore, each of which
 * adds an audit entry. Deletion only sets deleted_at, and ordinary reads filter on it. No function
 * here opens a transaction, so those that write more than once rely on the caller's to keep their
 * writes together.
 */
#include "modules/undertakings_register/db/store.hpp"

#include <cstdint>

#include "base/shown_value.hpp"
#include "base/text_checks.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "json/describe.hpp"
#include "modules/undertakings_register/tool_id.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matter_documents.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "json/read_as.hpp"

namespace tb::undertakings {

// The order is a contract: read_undertaking_row reads these by position, 0 to 22, and the
// register's queries append matter columns from 23 on. A column added or moved here must be
// matched in both. The query must name the table "u".
const char* const kUndertakingColumns =
    "u.id, u.matter_id, u.reference_code, u.title, u.description, u.category, u.direction, u.counterparty, "
    "u.status, u.priority, u.risk_level, u.due_date, u.reminder_date, u.fulfilled_date, u.breach_date, "
    "u.template_key, u.source_tool, u.source_ref, u.notes, u.chase_required, u.sort_order, u.created_at, "
    "u.updated_at";

// The copy of the document other tools read from the shared per-matter tool
// data: the stored members and how many undertakings the saved document held.
struct UrToolDataCopy {
    std::int32_t schema_version = 1;
    UrMeta meta;
    UrPropertyInfo property;
    UrParties parties;
    // Taken from the document handed to the save, not counted from the table.
    std::uint64_t undertakings_count = 0;
};
TB_JSON_RECORD(UrToolDataCopy)
TB_JSON_RECORD_IMPL(UrToolDataCopy, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(meta), TB_F(property),
                    TB_F(parties), TB_F(undertakings_count))

namespace {

// The value is written as a JSON string, so quotes in a title are escaped; the key goes in as it
// is and must need no escaping. Key "title" with value "Rates" gives {"title":"Rates"}.
std::string audit_details(std::string_view key, std::string_view value) {
    // Compact, one key: no sorting needed.
    std::string out = "{\"";
    out += key;
    out += "\":";
    out += json::to_text(std::string(value));
    out += '}';
    return out;
}

// Writes the editable columns; id, matter_id and created_at are left alone, so an undertaking
// cannot change matter or lose its creation time here. With `revive` the row is matched in or out
// of the bin and taken out of it; without, only a live row is matched. No match changes nothing
// and gives no error, so callers look the row up first.
Result<void> write_undertaking_columns(db::Connection& c, const Undertaking& u, const std::string& now,
                                       bool revive) {
    const char* sql = revive
                          ? "UPDATE ur_undertakings SET reference_code = ?1, title = ?2, description = ?3, "
                            "category = ?4, direction = ?5, counterparty = ?6, status = ?7, priority = ?8, "
                            "risk_level = ?9, due_date = ?10, reminder_date = ?11, fulfilled_date = ?12, "
                            "breach_date = ?13, template_key = ?14, source_tool = ?15, source_ref = ?16, notes = ?17, "
                            "chase_required = ?18, sort_order = ?19, updated_at = ?20, sync_version = sync_version + 1, "
                            "deleted_at = NULL WHERE id = ?21"
                          : "UPDATE ur_undertakings SET reference_code = ?1, title = ?2, description = ?3, "
                            "category = ?4, direction = ?5, counterparty = ?6, status = ?7, priority = ?8, "
                            "risk_level = ?9, due_date = ?10, reminder_date = ?11, fulfilled_date = ?12, "
                            "breach_date = ?13, template_key = ?14, source_tool = ?15, source_ref = ?16, notes = ?17, "
                            "chase_required = ?18, sort_order = ?19, updated_at = ?20, sync_version = sync_version + 1 "
                            "WHERE id = ?21 AND deleted_at IS NULL";
    // Both statements number their parameters alike, ?1 to ?21, so this one list of values serves
    // either. A column added to one must be added to the other at the same place.
    TB_TRY_VOID(c.execute(sql, u.reference_code, u.title, u.description, u.category,
                     std::string(direction_name(u.direction)), u.counterparty, std::string(status_name(u.status)),
                     std::string(priority_name(u.priority)), std::string(risk_name(u.risk_level)), u.due_date,
                     u.reminder_date, u.fulfilled_date, u.breach_date, u.template_key, u.source_tool, u.source_ref,
                     u.notes, u.chase_required, u.sort_order, now, u.id));
    return {};
}

// What must be known of an id before it is written or referred to: whose it is, and whether it is
// out of the bin.
struct StoredRow {
    std::string matter_id;
    bool live = false;
};

// Unlike read_undertaking, this finds rows in the bin too, so a caller can tell an unused id
// (empty) from a deleted one (`live` false).
Result<std::optional<StoredRow>> any_row(db::Connection& c, const std::string& id) {
    return db::read_optional<StoredRow>(
        c, "SELECT matter_id, deleted_at IS NULL FROM ur_undertakings WHERE id = ?1",
        [](const db::Row& r) -> Result<StoredRow> {
            StoredRow s;
            TB_TRY(s.matter_id, db::col_text(r, 0));
            TB_TRY(s.live, db::col_flag(r, 1));
            return s;
        },
        id);
}

// The file name of a picked path: its last component, trailing separators
// and "." components not counting ("a/letter.pdf/./" names letter.pdf);
// "attachment" when there is none.
std::string attachment_file_name(std::string path) {
    // Both kinds of slash count on every platform, so a path written on one system is cut the same
    // way on another.
    const auto separator = [](char ch) { return ch == '/' || ch == '\\'; };
    // "a/letter.pdf/./" loses its slash, then its dot, then the next slash, and stops at
    // "a/letter.pdf". Each further round needs a dot removed, so the loop ends.
    for (;;) {
        while (!path.empty() && separator(path.back())) path.pop_back();
        // A final dot goes only when a separator stands before it: "a/." loses it, while a file
        // called "letter." keeps its own.
        if (path.size() < 2 || path.back() != '.' || !separator(path[path.size() - 2])) break;
        path.pop_back();
    }
    const auto cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // What is left may still name no file: nothing at all (from "/"), a dot component, or a bare
    // drive such as "C:".
    if (name.empty() || name == "." || name == ".." || (name.size() == 2 && name[1] == ':')) return "attachment";
    return name;
}

// Expects id, matter_id, label, snapshot_json and created_at in that order; the version list and
// the restore both select them so.
Result<UrVersion> read_version_row(const db::Row& r) {
    UrVersion v;
    TB_TRY(v.id, db::col_text(r, 0));
    TB_TRY(v.matter_id, db::col_text(r, 1));
    TB_TRY(v.label, db::col_text(r, 2));
    TB_TRY(v.snapshot_json, db::col_text(r, 3));
    TB_TRY(std::string created, db::col_text(r, 4));
    v.created_at = db::stored_utc(created);
    return v;
}

}  // namespace

// Adds one entry under a new id and answers it without reading it back. The undertaking id is
// stored as given, with no lookup, so a caller must pass one it has already found. An id that
// fails the actor check stops the entry before anything is inserted.
Result<UrAuditEntry> insert_ur_audit_log(db::Connection& c, const std::string& matter_id,
                                         const std::optional<std::string>& undertaking_id, std::string_view action,
                                         const std::optional<std::string>& actor_profile_id,
                                         const std::optional<std::string>& details_json) {
    // The profile a caller names as the one acting is kept as an id is.
    if (actor_profile_id) TB_TRY_VOID(text::check_id_text("Actor profile id", *actor_profile_id));
    const std::string now = db::now_rfc3339();
    UrAuditEntry e{db::new_uuid_v4(), matter_id,       undertaking_id,     std::string(action),
                   actor_profile_id,  details_json,    db::stored_utc(now)};
    // The row keeps the time text as `now` has it, while the entry answered carries it through
    // stored_utc, just as list_ur_audit_log does on reading.
    TB_TRY_VOID(c.execute(
        "INSERT INTO ur_audit_log (id, matter_id, undertaking_id, action, actor_profile_id, details_json, "
        "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        e.id, e.matter_id, e.undertaking_id, e.action, e.actor_profile_id, e.details_json, now));
    return e;
}

// Reads by position in the order of kUndertakingColumns; columns after the 23rd are ignored, which
// lets the register's wider rows pass through here. The first column that does not read fails the
// whole row.
Result<Undertaking> read_undertaking_row(const db::Row& r) {
    Undertaking u;
    TB_TRY(u.id, db::col_text(r, 0));
    TB_TRY(u.matter_id, db::col_text(r, 1));
    TB_TRY(u.reference_code, db::col_opt_text(r, 2));
    TB_TRY(u.title, db::col_text(r, 3));
    TB_TRY(u.description, db::col_text(r, 4));
    TB_TRY(u.category, db::col_text(r, 5));
    TB_TRY(std::string direction, db::col_text(r, 6));
    // Direction, status, priority and risk are stored as text. Turning them into their enums gives
    // no error result to pass on, so only a column that cannot be read as text is refused here.
    u.direction = direction_from_text(direction);
    TB_TRY(u.counterparty, db::col_opt_text(r, 7));
    TB_TRY(std::string status, db::col_text(r, 8));
    u.status = parse_undertaking_status_text(status);
    TB_TRY(std::string priority, db::col_text(r, 9));
    u.priority = priority_from_text(priority);
    TB_TRY(std::string risk, db::col_text(r, 10));
    u.risk_level = risk_level_from_text(risk);
    TB_TRY(u.due_date, db::col_opt_text(r, 11));
    TB_TRY(u.reminder_date, db::col_opt_text(r, 12));
    TB_TRY(u.fulfilled_date, db::col_opt_text(r, 13));
    TB_TRY(u.breach_date, db::col_opt_text(r, 14));
    TB_TRY(u.template_key, db::col_opt_text(r, 15));
    TB_TRY(u.source_tool, db::col_text(r, 16));
    TB_TRY(u.source_ref, db::col_opt_text(r, 17));
    TB_TRY(u.notes, db::col_opt_text(r, 18));
    TB_TRY(std::int32_t chase, db::col_int32(r, 19));
    u.chase_required = chase != 0;
    TB_TRY(u.sort_order, db::col_nearest_int32(r, 20));
    TB_TRY(std::string created, db::col_text(r, 21));
    TB_TRY(std::string updated, db::col_text(r, 22));
    u.created_at = db::stored_utc(created);
    u.updated_at = db::stored_utc(updated);
    return u;
}

// An undertaking in the bin is not found, which is why update and delete both start from this
// read.
Result<Undertaking> read_undertaking(db::Connection& c, const std::string& id) {
    return db::read_found<Undertaking>(
        c, "Undertaking",
        std::string("SELECT ") + kUndertakingColumns + " FROM ur_undertakings u WHERE u.id = ?1 AND u.deleted_at IS NULL",
        read_undertaking_row, id);
}

// Rows of equal sort order come oldest first. The matter itself is not checked: an unknown id
// gives an empty list.
Result<std::vector<Undertaking>> list_matter_undertakings(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<Undertaking>(
        c,
        std::string("SELECT ") + kUndertakingColumns +
            " FROM ur_undertakings u WHERE u.matter_id = ?1 AND u.deleted_at IS NULL ORDER BY u.sort_order, u.created_at",
        read_undertaking_row, matter_id);
}

// The caller supplies the id, but not the times: any created_at or updated_at in the record is
// ignored and both columns get the same present moment. The answer is read back from the table, so
// it shows what was stored rather than what was passed in.
Result<Undertaking> create_undertaking(db::Connection& c, const Undertaking& u,
                                       const std::optional<std::string>& actor) {
    // Read only for its error: a matter that cannot be read stops the create before any row is
    // written.
    TB_TRY_VOID(repo::read_matter(c, u.matter_id));
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute(
        "INSERT INTO ur_undertakings (id, matter_id, reference_code, title, description, category, direction, "
        "counterparty, status, priority, risk_level, due_date, reminder_date, fulfilled_date, breach_date, "
        "template_key, source_tool, source_ref, notes, chase_required, sort_order, created_at, updated_at) VALUES "
        "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23)",
        u.id, u.matter_id, u.reference_code, u.title, u.description, u.category,
        std::string(direction_name(u.direction)), u.counterparty, std::string(status_name(u.status)),
        std::string(priority_name(u.priority)), std::string(risk_name(u.risk_level)), u.due_date, u.reminder_date,
        u.fulfilled_date, u.breach_date, u.template_key, u.source_tool, u.source_ref, u.notes, u.chase_required,
        u.sort_order, now, now));
    TB_TRY_VOID(insert_ur_audit_log(c, u.matter_id, u.id, "create", actor, audit_details("title", u.title)));
    return read_undertaking(c, u.id);
}

// Replaces every editable column with the record's, so a caller must send the full undertaking; a
// field left empty is stored empty. The audit entry holds the new status whatever was changed.
Result<Undertaking> update_undertaking(db::Connection& c, const Undertaking& u,
                                       const std::optional<std::string>& actor) {
    TB_TRY(Undertaking stored, read_undertaking(c, u.id));
    // The write itself goes by id alone, so without this check a record naming matter B could
    // overwrite an undertaking of matter A.
    if (stored.matter_id != u.matter_id)
        return AppError::validation("Undertaking " + u.id + " belongs to another matter");
    TB_TRY_VOID(write_undertaking_columns(c, u, db::now_rfc3339(), false));
    TB_TRY_VOID(insert_ur_audit_log(c, stored.matter_id, u.id, "update", actor,
                             audit_details("status", status_name(u.status))));
    return read_undertaking(c, u.id);
}

// Answers the matter the undertaking belonged to, since the caller gives only the undertaking's
// id. Deleting it a second time fails at the read, so no second audit entry is made.
Result<std::string> delete_undertaking(db::Connection& c, const std::string& id,
                                       const std::optional<std::string>& actor) {
    TB_TRY(Undertaking stored, read_undertaking(c, id));
    TB_TRY_VOID(c.execute(
        "UPDATE ur_undertakings SET deleted_at = ?1, sync_version = sync_version + 1 WHERE id = ?2",
        db::now_rfc3339(), id));
    TB_TRY_VOID(insert_ur_audit_log(c, stored.matter_id, id, "delete", actor, std::nullopt));
    return stored.matter_id;
}

// Newest first; entries with the same time text fall back to rowid, so the later insert still
// comes first.
Result<std::vector<UrAuditEntry>> list_ur_audit_log(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<UrAuditEntry>(
        c,
        "SELECT id, matter_id, undertaking_id, action, actor_profile_id, details_json, created_at FROM ur_audit_log "
        "WHERE matter_id = ?1 ORDER BY created_at DESC, rowid DESC",
        [](const db::Row& r) -> Result<UrAuditEntry> {
            UrAuditEntry e;
            TB_TRY(e.id, db::col_text(r, 0));
            TB_TRY(e.matter_id, db::col_text(r, 1));
            TB_TRY(e.undertaking_id, db::col_opt_text(r, 2));
            TB_TRY(e.action, db::col_text(r, 3));
            TB_TRY(e.actor_profile_id, db::col_opt_text(r, 4));
            TB_TRY(e.details_json, db::col_opt_text(r, 5));
            TB_TRY(std::string created, db::col_text(r, 6));
            e.created_at = db::stored_utc(created);
            return e;
        },
        matter_id);
}

// ---- the document ----------------------------------------------------------------

namespace {

// The document of a matter already found.
Result<UrMatterDetail> assemble_ur_detail(db::Connection& c, const std::string& matter_id) {
    struct Row3 {
        std::string data_json, created_at, updated_at;
    };
    TB_TRY(auto row, db::read_optional<Row3>(
                         c,
                         "SELECT data_json, created_at, updated_at FROM ur_matter_meta WHERE matter_id = ?1 AND "
                         "deleted_at IS NULL",
                         [](const db::Row& r) -> Result<Row3> {
                             Row3 x;
                             TB_TRY(x.data_json, db::col_text(r, 0));
                             TB_TRY(x.created_at, db::col_text(r, 1));
                             TB_TRY(x.updated_at, db::col_text(r, 2));
                             return x;
                         },
                         matter_id));
    UrMatterDetail d;
    if (row) {
        // Stored JSON that does not parse fails the whole document instead of showing an empty one
        // that a save could then write over it.
        TB_TRY(UrStoredMatterData stored, json::from_text<UrStoredMatterData>(row->data_json));
        d.schema_version = stored.schema_version;
        d.matter_id = matter_id;
        d.meta = std::move(stored.meta);
        d.property = std::move(stored.property);
        d.parties = std::move(stored.parties);
        d.created_at = db::stored_utc(row->created_at);
        d.updated_at = db::stored_utc(row->updated_at);
    } else {
        // A matter without a live stored document gets a fresh one in memory; nothing is written
        // by reading it.
        d = new_ur_detail(matter_id);
    }
    // In both cases the undertakings come from their own table, the only place the detail takes
    // them from.
    TB_TRY(d.undertakings, list_matter_undertakings(c, matter_id));
    return d;
}

}  // namespace

// The matter check is what sets this apart from assemble_ur_detail, which would answer a new
// document for an id that names no matter.
Result<UrMatterDetail> load_ur_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return assemble_ur_detail(c, matter_id);
}

// Nothing is read until the returned function is called, and then through the connection it is
// handed, so it gives the state at that time. The matter id is captured by copy, so the function
// may outlive the caller's string.
std::function<Result<std::string>(db::Connection& reader)> ur_document_of(const std::string& matter_id) {
    return [matter_id](db::Connection& reader) -> Result<std::string> {
        // The register as it stands, the matter's own state aside: an
        // attachment removed once the matter is in the bin is recorded like
        // any other change rather than dropped for the matter no longer being
        // listed.
        TB_TRY(UrMatterDetail d, assemble_ur_detail(reader, matter_id));
        return json::to_text(d);
    };
}

// Stores the meta, property and parties of `d`, then the copy for other tools. Of its undertakings
// only the number is used; the rows must be written by their own functions. The answer is
// assembled anew, so its list holds the rows in the table, not those in `d`.
Result<UrMatterDetail> save_ur_detail(db::Connection& c, const UrMatterDetail& d) {
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    TB_TRY_VOID(repo::save_matter_document(c, "ur_matter_meta", d.matter_id,
                                           json::to_text(UrStoredMatterData{d.schema_version, d.meta, d.property,
                                                                            d.parties}),
                                           repo::SyncStatusOnSave::local));
    TB_TRY_VOID(repo::save_tool_summary(
        c, d.matter_id, kToolId, UrToolDataCopy{d.schema_version, d.meta, d.property, d.parties, d.undertakings.size()}));
    return assemble_ur_detail(c, d.matter_id);
}

// A document that does not parse and an empty address both give no address rather than an error,
// so one bad document cannot stop a list that shows many matters.
std::optional<std::string> ur_property_address_in(std::string_view data_json) {
    auto stored = json::from_text<UrStoredMatterData>(data_json);
    if (!stored.ok() || stored.value().property.address.empty()) return std::nullopt;
    return stored.value().property.address;
}

// A failed query, a missing row and a null text are all treated as no address too.
std::optional<std::string> read_ur_property_address(db::Connection& c, const std::string& matter_id) {
    auto text = c.scalar_text("SELECT data_json FROM ur_matter_meta WHERE matter_id = ?1 AND deleted_at IS NULL",
                              matter_id);
    if (!text.ok() || !text.value()) return std::nullopt;
    return ur_property_address_in(*text.value());
}

// ---- versions ------------------------------------------------------------------------

Result<UrVersion> save_ur_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                  const std::string& snapshot_json) {
    // The snapshot is stored as the text it is; it is first parsed when the version is restored.
    UrVersion v{db::new_uuid_v4(), matter_id, label, snapshot_json, {}};
    const std::string now = db::now_rfc3339();
    v.created_at = db::stored_utc(now);
    TB_TRY_VOID(c.execute(
        "INSERT INTO ur_versions (id, matter_id, label, snapshot_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5)", v.id,
        matter_id, label, snapshot_json, now));
    return v;
}

// Newest first, with rowid deciding between versions saved at the same time text.
Result<std::vector<UrVersion>> list_ur_versions(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<UrVersion>(
        c,
        "SELECT id, matter_id, label, snapshot_json, created_at FROM ur_versions WHERE matter_id = ?1 AND deleted_at "
        "IS NULL ORDER BY created_at DESC, rowid DESC",
        read_version_row, matter_id);
}

// Puts a saved document and its undertakings back. Each undertaking of the snapshot is created,
// updated or taken out of the bin, depending on what its id finds today. Undertakings added since
// are left as they are: a snapshot of A and B restored after C was made leaves A, B and C.
// Refusals can come after some rows are written, so the caller's transaction must roll back on
// error.
Result<UrMatterDetail> restore_ur_version(db::Connection& c, const std::string& version_id) {
    TB_TRY(UrVersion v, db::read_found<UrVersion>(
                            c, "Version",
                            "SELECT id, matter_id, label, snapshot_json, created_at FROM ur_versions WHERE id = ?1 AND "
                            "deleted_at IS NULL",
                            read_version_row, version_id));
    TB_TRY(UrMatterDetail snapshot, json::from_text_as<UrMatterDetail>(v.snapshot_json, "The saved version"));
    // A version only ever writes into its own matter, whatever the snapshot says.
    snapshot.matter_id = v.matter_id;
    // Checked for the whole list before the first write: create takes the matter from the
    // undertaking itself, so a foreign matter_id would put a row in another matter.
    for (const auto& u : snapshot.undertakings)
        if (u.matter_id != v.matter_id)
            return AppError::validation("Undertaking " + u.id + " of the snapshot belongs to another matter");
    TB_TRY_VOID(save_ur_detail(c, snapshot));
    for (const auto& u : snapshot.undertakings) {
        // The snapshot can name the right matter while the row now stored under that id belongs to
        // another, so the stored row is checked as well. Rows in the bin are included because they
        // still hold their ids.
        TB_TRY(auto row, any_row(c, u.id));
        if (row && row->matter_id != v.matter_id)
            return AppError::validation("Undertaking " + u.id + " belongs to another matter");
        if (!row) {
            // The row is gone altogether, so it is made again under its old id, with a new
            // creation time.
            TB_TRY_VOID(create_undertaking(c, u, std::nullopt));
        } else if (row->live) {
            TB_TRY_VOID(update_undertaking(c, u, std::nullopt));
        } else {
            // Deleted since the snapshot: brought back under its own id.
            TB_TRY_VOID(write_undertaking_columns(c, u, db::now_rfc3339(), true));
            // write_undertaking_columns leaves no audit trail of its own, so the return is logged
            // here, under the same action as a create.
            TB_TRY_VOID(insert_ur_audit_log(c, v.matter_id, u.id, "create", std::nullopt, audit_details("title", u.title)));
        }
    }
    // Loaded again because the detail save_ur_detail answered was read before the undertakings
    // were written.
    return load_ur_detail(c, v.matter_id);
}

// ---- attachments, chases, exports ---------------------------------------------------

Result<std::vector<UrAttachment>> list_ur_attachments(db::Connection& c, const std::string& matter_id) {
    // Newest first, as in the other logs, and without those in the bin. An attachment to the
    // matter as a whole has no undertaking id.
    return db::read_rows<UrAttachment>(
        c,
        "SELECT id, matter_id, undertaking_id, file_name, file_path, matter_file_id, notes, created_at, updated_at "
        "FROM ur_attachments WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC, rowid DESC",
        [](const db::Row& r) -> Result<UrAttachment> {
            UrAttachment a;
            TB_TRY(a.id, db::col_text(r, 0));
            TB_TRY(a.matter_id, db::col_text(r, 1));
            TB_TRY(a.undertaking_id, db::col_opt_text(r, 2));
            TB_TRY(a.file_name, db::col_text(r, 3));
            TB_TRY(a.file_path, db::col_text(r, 4));
            TB_TRY(a.matter_file_id, db::col_opt_text(r, 5));
            TB_TRY(a.notes, db::col_opt_text(r, 6));
            TB_TRY(std::string created, db::col_text(r, 7));
            TB_TRY(std::string updated, db::col_text(r, 8));
            a.created_at = db::stored_utc(created);
            a.updated_at = db::stored_utc(updated);
            return a;
        },
        matter_id);
}

namespace {

// A chase or an attachment names an undertaking of its own matter that is
// still on the register, or none ("" is none).
Result<std::optional<std::string>> undertaking_of_matter(db::Connection& c, const std::string& matter_id,
                                                         const std::optional<std::string>& undertaking_id) {
    // An empty text becomes a true null, so the tables do not hold two ways of saying "no
    // undertaking".
    if (!undertaking_id || undertaking_id->empty()) return std::optional<std::string>{};
    TB_TRY(auto row, any_row(c, *undertaking_id));
    // An unknown id, a deleted undertaking and one of another matter get the same message, so the
    // answer does not tell which it was.
    if (!row || !row->live || row->matter_id != matter_id)
        return AppError::validation("Undertaking not found in this matter: " + text::shown_id(*undertaking_id));
    return undertaking_id;
}

}  // namespace

// Records a file against the matter, and with `archive` also files it among the matter's files.
// Without `archive` the row simply points at the source path, and `filed_copy` is left untouched.
Result<UrAttachment> add_ur_attachment(db::Connection& c, const std::filesystem::path& data_dir,
                                       const std::string& matter_id, const std::string& source_path,
                                       const std::optional<std::string>& undertaking_id,
                                       const std::optional<std::string>& notes, bool archive,
                                       const std::optional<std::string>& profile_id,
                                       std::optional<matter::MatterFile>& filed_copy) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    // Settled before the file is filed, so an attachment refused for its undertaking leaves no
    // filed copy behind.
    TB_TRY(const std::optional<std::string> attached_to, undertaking_of_matter(c, matter_id, undertaking_id));
    // Taken from the picked path even when the file is archived, so the list shows the name the
    // user chose whatever path the filed copy has.
    const std::string file_name = attachment_file_name(source_path);
    const std::string now = db::now_rfc3339();
    std::string file_path = source_path;
    std::optional<std::string> matter_file_id;
    if (archive) {
        repo::UploadMatterFileInput in;
        in.matter_id = matter_id;
        in.source_path = source_path;
        in.category = "undertakings";
        in.document_date = now;
        in.direction = "inbound";
        in.notes = notes;
        in.profile_id = profile_id;
        TB_TRY(auto filed, repo::add_matter_file(c, data_dir, in));
        // Handed out at once, before the attachment row is written, so the caller knows of the
        // filed copy even when a later step fails.
        filed_copy = filed;
        matter_file_id = filed.id;
        // The attachment should point at the filed copy, whose path is looked up in its row. If
        // that cannot be read the source path stays, and matter_file_id still links the two.
        auto path = c.scalar_text("SELECT file_path FROM matter_files WHERE id = ?1", filed.id);
        if (path.ok() && path.value()) file_path = *path.value();
    }
    const std::string id = db::new_uuid_v4();
    TB_TRY_VOID(c.execute(
        "INSERT INTO ur_attachments (id, matter_id, undertaking_id, file_name, file_path, matter_file_id, notes, "
        "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
        id, matter_id, attached_to, file_name, file_path, matter_file_id, notes, now, now));
    // Found again through the matter's list, so the caller gets the record exactly as later
    // listings will show it.
    TB_TRY(auto all, list_ur_attachments(c, matter_id));
    for (auto& a : all)
        if (a.id == id) return a;
    return AppError::not_found("Attachment not found after save");
}

// Answers the attachment's matter, or empty with nothing changed when the id is unknown. The
// lookup includes attachments already in the bin, so repeating a delete succeeds and renews the
// deletion time. Only this row is marked: a copy filed with the matter's files stays there.
Result<std::optional<std::string>> delete_ur_attachment(db::Connection& c, const std::string& attachment_id) {
    TB_TRY(std::optional<std::string> matter_id,
           c.scalar_text("SELECT matter_id FROM ur_attachments WHERE id = ?1", attachment_id));
    if (!matter_id) return matter_id;
    TB_TRY_VOID(c.execute("UPDATE ur_attachments SET deleted_at = ?1, sync_version = sync_version + 1 WHERE id = ?2",
                     db::now_rfc3339(), attachment_id));
    return matter_id;
}

// Logs a chase of one undertaking, or of none in particular. `sent_at` is the caller's own text,
// stored as given and possibly absent; created_at is when the entry was made, and the list is
// ordered by it.
Result<UrChaseEntry> insert_ur_chase_entry(db::Connection& c, const std::string& matter_id,
                                           const std::optional<std::string>& undertaking_id,
                                           const std::string& chase_type, const std::optional<std::string>& notes,
                                           const std::optional<std::string>& sent_to,
                                           const std::optional<std::string>& sent_at) {
    TB_TRY(const std::optional<std::string> chased, undertaking_of_matter(c, matter_id, undertaking_id));
    const std::string now = db::now_rfc3339();
    // Uses the checked id, not the one passed in, so a chase given "" is both stored and answered
    // with no undertaking.
    UrChaseEntry e{db::new_uuid_v4(), matter_id, chased, chase_type, notes, sent_to, sent_at,
                   db::stored_utc(now)};
    TB_TRY_VOID(c.execute(
        "INSERT INTO ur_chase_log (id, matter_id, undertaking_id, chase_type, notes, sent_to, sent_at, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        e.id, matter_id, chased, chase_type, notes, sent_to, sent_at, now));
    return e;
}

// Ordered by when the entries were logged, not by sent_at: a letter sent on Monday but logged on
// Friday comes above a call logged on Wednesday.
Result<std::vector<UrChaseEntry>> list_ur_chase_log(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<UrChaseEntry>(
        c,
        "SELECT id, matter_id, undertaking_id, chase_type, notes, sent_to, sent_at, created_at FROM ur_chase_log "
        "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC, rowid DESC",
        [](const db::Row& r) -> Result<UrChaseEntry> {
            UrChaseEntry e;
            TB_TRY(e.id, db::col_text(r, 0));
            TB_TRY(e.matter_id, db::col_text(r, 1));
            TB_TRY(e.undertaking_id, db::col_opt_text(r, 2));
            TB_TRY(e.chase_type, db::col_text(r, 3));
            TB_TRY(e.notes, db::col_opt_text(r, 4));
            TB_TRY(e.sent_to, db::col_opt_text(r, 5));
            TB_TRY(e.sent_at, db::col_opt_text(r, 6));
            TB_TRY(std::string created, db::col_text(r, 7));
            e.created_at = db::stored_utc(created);
            return e;
        },
        matter_id);
}

// Keeps a record of an export already made; the file at the path is not opened or checked, and the
// manifest is stored as given.
Result<void> insert_ur_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                              const std::string& file_path, const std::string& manifest_json) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO ur_exports (id, matter_id, export_type, file_path, manifest_json, created_at) VALUES (?1, ?2, ?3, "
        "?4, ?5, ?6)",
        db::new_uuid_v4(), matter_id, export_type, file_path, manifest_json, db::now_rfc3339()));
    return {};
}

}  // namespace tb::undertakings
