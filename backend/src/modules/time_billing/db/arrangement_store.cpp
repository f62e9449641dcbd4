/*
 * Turns rows of the arrangement and disbursement tables into records and writes records back. The
 * mappers take columns by position, so a SELECT list and its mapper must change together. Reads
 * that return records leave out rows with deleted_at set; deleting a disbursement only sets that
 * stamp, and saving an arrangement clears it. A save checks what was sent, the matter and the row
 * it would replace, then writes and answers with the row read back. No transaction is opened here,
 * so a save's statements hold together only inside one the caller has begun.
 */
#include "modules/time_billing/db/arrangement_store.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/text_checks.hpp"
#include "db/record_ids.hpp"
#include "base/iso_date.hpp"
#include "modules/time_billing/db/invoice_hold.hpp"
#include "modules/time_billing/db/rows.hpp"
#include "modules/time_billing/engine/clock.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/published/row_checks.hpp"

namespace tb::billing {

namespace {

// Positions 0 to 11 follow the SELECT in read_matter_billing. The first column that fails to read
// fails the whole row: read_matter_billing passes that error on, while load_matter_billing falls
// back to the default arrangement. The optional figures keep NULL apart from zero, so no cap and a
// cap of 0 cents stay different.
Result<MatterBillingConfig> map_billing(const db::Row& r) {
    MatterBillingConfig b;
    TB_TRY(b.matter_id, db::col_text(r, 0));
    TB_TRY(b.billing_model, col_enum<BillingModel>(r, 1));
    TB_TRY(b.arrangement_json, db::col_text(r, 2));
    TB_TRY(b.fixed_fee_cents, db::col_opt_int64(r, 3));
    TB_TRY(b.cap_cents, db::col_opt_int64(r, 4));
    TB_TRY(b.blended_rate_cents, db::col_opt_int64(r, 5));
    TB_TRY(b.vat_rate_override, col_opt_real(r, 6));
    TB_TRY(b.narrative_mode, col_enum<NarrativeMode>(r, 7));
    TB_TRY(b.notes, db::col_opt_text(r, 8));
    TB_TRY(b.data_json, db::col_text(r, 9));
    TB_TRY(b.created_at, col_time(r, 10));
    TB_TRY(b.updated_at, col_time(r, 11));
    return b;
}

// Carries no WHERE and ends in a space, so each query appends its own clause directly. The column
// order is the one map_disbursement reads, positions 0 to 13.
constexpr const char* kDisbursementColumns =
    "SELECT id, matter_id, description, amount_cents, vat_applicable, ca_transaction_id, supplier, receipt_ref, "
    "disbursement_date, billed, invoice_id, notes, created_at, updated_at FROM trb_disbursements ";

Result<Disbursement> map_disbursement(const db::Row& r) {
    Disbursement d;
    TB_TRY(d.id, db::col_text(r, 0));
    TB_TRY(d.matter_id, db::col_text(r, 1));
    TB_TRY(d.description, db::col_text(r, 2));
    TB_TRY(d.amount_cents, db::col_int64(r, 3));
    TB_TRY(d.vat_applicable, db::col_flag(r, 4));
    TB_TRY(d.ca_transaction_id, db::col_opt_text(r, 5));
    TB_TRY(d.supplier, db::col_opt_text(r, 6));
    TB_TRY(d.receipt_ref, db::col_opt_text(r, 7));
    TB_TRY(d.disbursement_date, db::col_text(r, 8));
    TB_TRY(d.billed, db::col_flag(r, 9));
    TB_TRY(d.invoice_id, db::col_opt_text(r, 10));
    TB_TRY(d.notes, db::col_opt_text(r, 11));
    TB_TRY(d.created_at, col_time(r, 12));
    TB_TRY(d.updated_at, col_time(r, 13));
    return d;
}

// A matter's arrangement when none is stored (or the stored one does not
// read): hourly, "{}", detailed, no figures, both times now.
MatterBillingConfig default_arrangement(const std::string& matter_id) {
    MatterBillingConfig fresh;
    fresh.matter_id = matter_id;
    // The clock is read once and copied, so both times are exactly equal.
    fresh.created_at = json::UtcDateTime::from_sys(trb_now());
    fresh.updated_at = fresh.created_at;
    return fresh;
}

// Which matter holds a disbursement id, and whether that row is still live. The save needs this
// for deleted rows too, which the record queries leave out.
struct RowOwner {
    std::string matter_id;
    bool live = false;
};

}  // namespace

Result<MatterBillingConfig> read_matter_billing(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto row, db::read_optional<MatterBillingConfig>(
        c,
        "SELECT matter_id, billing_model, arrangement_json, fixed_fee_cents, cap_cents, blended_rate_cents, "
        "vat_rate_override, narrative_mode, notes, data_json, created_at, updated_at FROM trb_matter_billing "
        "WHERE matter_id = ?1 AND deleted_at IS NULL",
        map_billing, matter_id));
    // A soft-deleted row is filtered out by the query, so it counts as no row and gives the
    // default.
    if (row) return std::move(*row);
    return default_arrangement(matter_id);
}

MatterBillingConfig load_matter_billing(db::Connection& c, const std::string& matter_id) {
    auto read = read_matter_billing(c, matter_id);
    if (read.ok()) return std::move(read.value());
    return default_arrangement(matter_id);
}

Result<MatterBillingConfig> save_matter_billing(db::Connection& c, const MatterBillingConfig& b) {
    TB_TRY_VOID(text::check_percentage("VAT rate", b.vat_rate_override));
    TB_TRY_VOID(repo::read_matter(c, b.matter_id));
    // The value is dropped; only the error matters. A live row that cannot be read stops the save
    // here, while a missing or soft-deleted one yields the default and lets it go on.
    TB_TRY_VOID(read_matter_billing(c, b.matter_id));
    const std::string now = trb_now_text();
    const std::string model(json::enum_name(b.billing_model));
    const std::string mode(json::enum_name(b.narrative_mode));
    // Counts soft-deleted rows as well, unlike the read above. A matter whose only row is deleted
    // gives 1 and takes the UPDATE, which clears deleted_at and keeps the old created_at; choosing
    // by the live read instead would try to insert a second row for the same matter.
    TB_TRY(std::int64_t exists, c.scalar_int("SELECT COUNT(*) FROM trb_matter_billing WHERE matter_id = ?1",
                                             b.matter_id));
    if (exists > 0) {
        TB_TRY_VOID(c.execute(
            "UPDATE trb_matter_billing SET billing_model = ?1, arrangement_json = ?2, fixed_fee_cents = ?3, "
            "cap_cents = ?4, blended_rate_cents = ?5, vat_rate_override = ?6, narrative_mode = ?7, notes = ?8, "
            "data_json = ?9, updated_at = ?10, deleted_at = NULL WHERE matter_id = ?11",
            model, b.arrangement_json, b.fixed_fee_cents, b.cap_cents, b.blended_rate_cents, b.vat_rate_override,
            mode, b.notes, b.data_json, now, b.matter_id));
    } else {
        // ?11 fills both created_at and updated_at, so eleven bound values serve twelve columns.
        TB_TRY_VOID(c.execute(
            "INSERT INTO trb_matter_billing (matter_id, billing_model, arrangement_json, fixed_fee_cents, cap_cents, "
            "blended_rate_cents, vat_rate_override, narrative_mode, notes, data_json, created_at, updated_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11)",
            b.matter_id, model, b.arrangement_json, b.fixed_fee_cents, b.cap_cents, b.blended_rate_cents,
            b.vat_rate_override, mode, b.notes, b.data_json, now));
    }
    return read_matter_billing(c, b.matter_id);
}

Result<std::vector<Disbursement>> list_disbursements(db::Connection& c, const std::string& matter_id) {
    // Newest first by the day each date names (`tb_day`): a date stored as
    // typed without leading zeros lists on its day.
    return db::read_rows<Disbursement>(c,
                                       std::string(kDisbursementColumns) +
                                           "WHERE matter_id = ?1 AND deleted_at IS NULL "
                                           "ORDER BY tb_day(disbursement_date) DESC",
                                       map_disbursement, matter_id);
}

Result<std::vector<Disbursement>> disbursements_in(db::Connection& c, const std::string& matter_id,
                                                  const std::vector<std::string>& ids) {
    // No ids means no rows, answered without a query.
    if (ids.empty()) return std::vector<Disbursement>{};
    // The ids travel as one JSON array, such as ["a","b"], which json_each expands, so the
    // statement is the same for any number of them. A repeated id still gives one row, and an id
    // that is unknown, deleted or of another matter is left out without an error, so the result
    // can be shorter than the list. Equal days are ordered by created_at and then id, which keeps
    // the order stable.
    return db::read_rows<Disbursement>(c,
                                       std::string(kDisbursementColumns) +
                                           "WHERE matter_id = ?1 AND deleted_at IS NULL AND id IN (SELECT value FROM "
                                           "json_each(?2)) ORDER BY tb_day(disbursement_date), created_at, id",
                                       map_disbursement, matter_id, json::to_text(ids));
}

Result<void> check_disbursement(const Disbursement& d) {
    // The parsed date is only a test; the text is stored as sent. That is why the lists sort by
    // tb_day: compared as text, 2024-1-9 would come after 2024-01-10.
    if (!dates::parse_iso_date(d.disbursement_date))
        return AppError::validation("Disbursement date must be a date (YYYY-MM-DD)");
    return {};
}

Result<void> check_disbursement_row(const nlohmann::json& row) {
    TB_TRY(Disbursement d, published::row_as<Disbursement>(row));
    return check_disbursement(d);
}

Result<Disbursement> upsert_trb_disbursement(db::Connection& c, const Disbursement& sent) {
    Disbursement d = sent;
    // From here on d.id is the id to use, as settled by id_for_save, and no longer sent.id.
    TB_TRY(d.id, db::id_for_save(sent.id));
    TB_TRY_VOID(check_disbursement(d));
    // Looks the id up without filtering on deleted_at, so a deleted row still claims its id. No
    // row leads to the INSERT, a live row of the same matter to the UPDATE, and anything else is
    // refused below.
    TB_TRY(auto owner, db::read_optional<RowOwner>(
                           c, "SELECT matter_id, deleted_at IS NULL FROM trb_disbursements WHERE id = ?1",
                           [](const db::Row& r) -> Result<RowOwner> {
                               RowOwner o;
                               TB_TRY(o.matter_id, db::col_text(r, 0));
                               TB_TRY(o.live, db::col_flag(r, 1));
                               return o;
                           },
                           d.id));
    // If d1 belongs to matter m1, a save of d1 naming m2 stops here. The UPDATE matches on id
    // alone and does not set matter_id, so without this test it would change m1's row. Deleted and
    // foreign rows get the same answer.
    if (owner && (!owner->live || owner->matter_id != d.matter_id)) return AppError::not_found("Disbursement");
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    const std::string now = trb_now_text();
    if (owner) {
        // An invoice that holds the row decides its billing marks, whatever was sent. With invoice
        // i7 holding it, a request saying billed = false and no invoice still stores true and i7.
        // With no hold, both values are stored as sent.
        TB_TRY(auto hold, invoice_holding(c, BilledRow::disbursement, d.id));
        const bool billed = hold ? true : d.billed;
        const std::optional<std::string> invoice_id = hold ? std::optional<std::string>(hold->invoice_id) : d.invoice_id;
        TB_TRY_VOID(c.execute(
            "UPDATE trb_disbursements SET description = ?1, amount_cents = ?2, vat_applicable = ?3, "
            "ca_transaction_id = ?4, supplier = ?5, receipt_ref = ?6, disbursement_date = ?7, billed = ?8, "
            "invoice_id = ?9, notes = ?10, updated_at = ?11 WHERE id = ?12",
            d.description, d.amount_cents, d.vat_applicable, d.ca_transaction_id, d.supplier, d.receipt_ref,
            d.disbursement_date, billed, invoice_id, d.notes, now, d.id));
    } else {
        // A new row takes billed and invoice_id as sent, with no lookup for a holding invoice. ?13
        // fills both times.
        TB_TRY_VOID(c.execute(
            "INSERT INTO trb_disbursements (id, matter_id, description, amount_cents, vat_applicable, "
            "ca_transaction_id, supplier, receipt_ref, disbursement_date, billed, invoice_id, notes, created_at, "
            "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?13)",
            d.id, d.matter_id, d.description, d.amount_cents, d.vat_applicable, d.ca_transaction_id, d.supplier,
            d.receipt_ref, d.disbursement_date, d.billed, d.invoice_id, d.notes, now));
    }
    return db::read_one<Disbursement>(c, std::string(kDisbursementColumns) + "WHERE id = ?1 AND deleted_at IS NULL",
                                      map_disbursement, d.id);
}

Result<std::optional<std::string>> delete_trb_disbursement(db::Connection& c, const std::string& id) {
    // Must come first: a disbursement held by an invoice is refused before its row is stamped.
    TB_TRY_VOID(refuse_if_held(c, BilledRow::disbursement, id));
    // Gives the caller the matter the row belongs to. The lookup does not filter on deleted_at, so
    // deleting a row twice answers its matter again and moves the deletion time; for an unknown id
    // it finds nothing and the UPDATE matches no row.
    TB_TRY(auto matter, c.scalar_text("SELECT matter_id FROM trb_disbursements WHERE id = ?1", id));
    TB_TRY_VOID(c.execute("UPDATE trb_disbursements SET deleted_at = ?1 WHERE id = ?2", trb_now_text(), id));
    return matter;
}

}  // namespace tb::billing
