/*
 * Finds the live, non-void invoice that bills a time entry or disbursement, and turns such a find
 * into a refusal.
 */
#include "modules/time_billing/db/invoice_hold.hpp"

#include "db/row_readers.hpp"

namespace tb::billing {

Result<std::optional<InvoiceHold>> invoice_holding(db::Connection& c, BilledRow kind, const std::string& row_id) {
    // The two statements differ in the table alone. A row marked billed whose invoice is missing,
    // deleted or void joins to nothing and so is not held; nor is a row that has an invoice id but
    // billed = 0.
    const char* sql = kind == BilledRow::time_entry
                          ? "SELECT i.id, i.invoice_number FROM trb_time_entries r JOIN trb_invoices i ON i.id = "
                            "r.invoice_id WHERE r.id = ?1 AND r.billed = 1 AND i.deleted_at IS NULL AND i.status <> 'void'"
                          : "SELECT i.id, i.invoice_number FROM trb_disbursements r JOIN trb_invoices i ON i.id = "
                            "r.invoice_id WHERE r.id = ?1 AND r.billed = 1 AND i.deleted_at IS NULL AND i.status <> 'void'";
    return db::read_optional<InvoiceHold>(
        c, sql,
        [](const db::Row& r) -> Result<InvoiceHold> {
            InvoiceHold h;
            TB_TRY(h.invoice_id, db::col_text(r, 0));
            TB_TRY(h.invoice_number, db::col_text(r, 1));
            return h;
        },
        row_id);
}

Result<void> refuse_if_held(db::Connection& c, BilledRow kind, const std::string& row_id) {
    // A failed lookup is returned as that error, so it never passes for "not held".
    TB_TRY(auto hold, invoice_holding(c, kind, row_id));
    if (!hold) return {};
    const char* what = kind == BilledRow::time_entry ? "Time entry" : "Disbursement";
    return AppError::validation(std::string(what) + " is billed on invoice " + hold->invoice_number +
                                "; void or delete the invoice first");
}

}  // namespace tb::billing
