// Execution records (one per generated declaration) and the audit log.
#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/record_ids.hpp"
#include "modules/statutory_declarations/db/store.hpp"

namespace tb::declarations {

namespace {

// Stores how a generated declaration was signed, witnessed and sworn, in at most one looked-up
// record per declaration. Lookups and saves go by the declaration's id, not by the record's own
// id. Both writers first ask whether a row exists, then write, then read the row back, so callers
// receive what the table holds. A save also adds an audit line through the shared document store.
// These functions open no transaction themselves, so the caller decides whether the row and its
// audit line stand or fall together.
Result<ExecutionRecord> read_execution_row(const db::Row& r) {
    ExecutionRecord e;
    // Columns are taken by position, so the reads must keep the order of the SELECT in
    // get_execution_by_declaration: id is column 0 and updated_at is column 16. A column added in
    // the middle of one list but not the other shifts every value after it.
    int i = 0;
    TB_TRY(e.id, db::col_text(r, i++));
    TB_TRY(e.generated_declaration_id, db::col_text(r, i++));
    TB_TRY(e.declarant_name, db::col_text(r, i++));
    TB_TRY(e.declarant_address, db::col_text(r, i++));
    TB_TRY(e.declarant_occupation, db::col_text(r, i++));
    // The signing time may be null, because a pending record is created without one; the swearing
    // time further down is read the same way.
    TB_TRY(e.signed_at, db::col_opt_text(r, i++));
    TB_TRY(e.signed_place, db::col_text(r, i++));
    TB_TRY(e.witness_name, db::col_text(r, i++));
    TB_TRY(e.witness_address, db::col_text(r, i++));
    TB_TRY(e.witness_occupation, db::col_text(r, i++));
    TB_TRY(e.commissioner_name, db::col_text(r, i++));
    TB_TRY(std::string type, db::col_text(r, i++));
    e.commissioner_type = stored_enum(type, CommissionerType::commissioner_for_oaths);
    TB_TRY(e.affidavit_sworn_at, db::col_opt_text(r, i++));
    TB_TRY(e.notes, db::col_text(r, i++));
    TB_TRY(std::string status, db::col_text(r, i++));
    e.status = stored_enum(status, ExecutionStatus::pending);
    TB_TRY(std::string created, db::col_text(r, i++));
    TB_TRY(std::string updated, db::col_text(r, i++));
    e.created_at = db::stored_utc(created);
    e.updated_at = db::stored_utc(updated);
    return e;
}

// Uses find because operator[] cannot be called on a const map. A missing key gives the same
// result as a key with empty text, so a context lacking "place" still yields a row.
std::string value_or_empty(const std::map<std::string, std::string>& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second;
}

}  // namespace

// A declaration without a record gives an empty optional rather than an error. The two functions
// below rely on that difference to tell "not there" from a failed read.
Result<std::optional<ExecutionRecord>> get_execution_by_declaration(db::Connection& c,
                                                                   const std::string& declaration_id) {
    return db::read_optional<ExecutionRecord>(
        c,
        "SELECT id, generated_declaration_id, declarant_name, declarant_address, declarant_occupation, signed_at, "
        "signed_place, witness_name, witness_address, witness_occupation, commissioner_name, commissioner_type, "
        "affidavit_sworn_at, notes, status, created_at, updated_at FROM sda_execution_records WHERE "
        "generated_declaration_id = ?1",
        read_execution_row, declaration_id);
}

Result<ExecutionRecord> ensure_pending_execution(db::Connection& c, const std::string& declaration_id,
                                                 const std::map<std::string, std::string>& context) {
    TB_TRY(auto existing, get_execution_by_declaration(c, declaration_id));
    // An existing record is returned untouched and the context is ignored, so calling this again
    // after the details were edited does not put the rendered values back.
    if (existing) return std::move(*existing);
    // The columns not named here, such as those for the witness and the commissioner, take the
    // table's own defaults. Parameter ?7 is used twice, so the creation and update times start out
    // equal.
    TB_TRY_VOID(c.execute(
        "INSERT INTO sda_execution_records (id, generated_declaration_id, declarant_name, declarant_address, "
        "declarant_occupation, signed_place, status, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
        "'pending', ?7, ?7)",
        db::new_uuid_v4(), declaration_id, value_or_empty(context, "declarant_name"),
        value_or_empty(context, "declarant_address"), value_or_empty(context, "declarant_occupation"),
        value_or_empty(context, "place"), db::now_rfc3339()));
    // Reading the row back picks up those defaults as well as the new id, instead of rebuilding
    // the record by hand.
    TB_TRY(auto created, get_execution_by_declaration(c, declaration_id));
    if (!created) return AppError::other("Failed to create execution record");
    return std::move(*created);
}

Result<ExecutionRecord> save_sda_execution(db::Connection& c, const ExecutionRecord& e) {
    const std::string now = db::now_rfc3339();
    const std::string type(json::enum_name(e.commissioner_type));
    const std::string status(json::enum_name(e.status));
    // The test uses the declaration's id, so a record sent with a different id of its own still
    // updates the existing row and does not add a second one.
    TB_TRY(bool exists, db::read_single(c,
                                        "SELECT COUNT(*) > 0 FROM sda_execution_records WHERE generated_declaration_id = ?1",
                                        db::col_flag, e.generated_declaration_id));
    if (exists) {
        // Whatever id and times the page sends, the stored id and creation time stay.
        TB_TRY_VOID(c.execute(
            "UPDATE sda_execution_records SET declarant_name = ?1, declarant_address = ?2, declarant_occupation = ?3, "
            "signed_at = ?4, signed_place = ?5, witness_name = ?6, witness_address = ?7, witness_occupation = ?8, "
            "commissioner_name = ?9, commissioner_type = ?10, affidavit_sworn_at = ?11, notes = ?12, status = ?13, "
            "updated_at = ?14 WHERE generated_declaration_id = ?15",
            e.declarant_name, e.declarant_address, e.declarant_occupation, e.signed_at, e.signed_place, e.witness_name,
            e.witness_address, e.witness_occupation, e.commissioner_name, type, e.affidavit_sworn_at, e.notes, status,
            now, e.generated_declaration_id));
    } else {
        // Only a first save looks at the id that was passed in. If id_for_save refuses it, the
        // function returns before anything is written.
        TB_TRY(const std::string id, db::id_for_save(e.id));
        TB_TRY_VOID(c.execute(
            "INSERT INTO sda_execution_records (id, generated_declaration_id, declarant_name, declarant_address, "
            "declarant_occupation, signed_at, signed_place, witness_name, witness_address, witness_occupation, "
            "commissioner_name, commissioner_type, affidavit_sworn_at, notes, status, created_at, updated_at) VALUES "
            "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?16)",
            id, e.generated_declaration_id, e.declarant_name, e.declarant_address,
            e.declarant_occupation, e.signed_at, e.signed_place, e.witness_name, e.witness_address,
            e.witness_occupation, e.commissioner_name, type, e.affidavit_sworn_at, e.notes, status, now));
    }
    // The nested braces make a JSON object with one key, so a status of "pending" is logged as
    // {"status":"pending"}.
    nlohmann::json details = {{"status", status}};
    // The line is written after the row, so a failed save logs nothing. If the log write itself
    // fails, the error is returned although the row statement has already run; the caller's
    // transaction must then undo it.
    TB_TRY_VOID(insert_sda_audit_entry(c, {std::nullopt, e.generated_declaration_id, std::nullopt, "save_execution",
                                           std::nullopt, details.dump()}));
    TB_TRY(auto saved, get_execution_by_declaration(c, e.generated_declaration_id));
    if (!saved) return AppError::other("Failed to save execution record");
    return std::move(*saved);
}

// Goes through the tool's one document store, so execution lines land in the same log as the lines
// the store handles for declarations.
Result<void> insert_sda_audit_entry(db::Connection& c, const AuditInput& a) {
    return sda_documents().write_audit(c, a);
}

}  // namespace tb::declarations
