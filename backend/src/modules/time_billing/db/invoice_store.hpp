#pragma once
// Invoices (trb_invoices): the draft built from chosen time entries and
// disbursements, generation with the firm's numbering, and the entries and
// disbursements an invoice holds as billed until it is deleted or voided.
// Every function expects the caller's transaction around it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/records/invoice.hpp"
#include "modules/time_billing/records/settings.hpp"

namespace tb::billing {

// What an invoice for a selection would hold. The ids and the mode are those
// asked for, unchanged (ids that matched no row included), so the
// invoice records the selection as made; the rows found are kept beside
// them for the checks generation makes.
struct InvoiceDraft {
    std::string matter_id;
    std::string narrative_text;
    std::vector<std::string> time_entry_ids;
    std::vector<std::string> disbursement_ids;
    std::int64_t fees_cents = 0;
    std::int64_t disbursements_cents = 0;
    std::int64_t vat_cents = 0;                  // on the fees alone, never on disbursements
    std::int64_t gross_cents = 0;
    NarrativeMode narrative_mode = NarrativeMode::detailed;
    std::vector<TimeEntry> entries;              // the matter's live entries among the ids
    std::vector<Disbursement> disbursements;     // the matter's live disbursements among the ids
};

// The day an invoice was issued, as SQL over its issue time `column` (with
// the table's alias when the statement gives one): the stored time's UTC
// calendar day, so "2027-01-01T00:30:00+01:00" was issued on 2026-12-31. The
// reports' periods and the year's billing both count an invoice by it; a time
// that does not read gives no day, and the invoice counts in neither.
std::string invoice_issue_day_sql(std::string_view column);

// The VAT rate is the matter's override, else `default_vat_rate`. Ids that
// name no live row of the matter add nothing (the preview shows what would
// be billed); generation refuses them.
Result<InvoiceDraft> build_invoice_draft(db::Connection& c, const std::string& matter_id, NarrativeMode mode,
                                           const std::vector<std::string>& time_entry_ids,
                                           const std::vector<std::string>& disbursement_ids, double default_vat_rate);

// The narrative an invoice for the selection would carry, drafted as
// generation drafts it, at the settings' VAT rate; nothing is stored and no
// number is taken. Its list of items needing review is always empty.
Result<NarrativePreview> preview_invoice_narrative(db::Connection& c, const std::string& matter_id, NarrativeMode mode,
                                                   const std::vector<std::string>& time_entry_ids,
                                                   const std::vector<std::string>& disbursement_ids);

// "INV-2026-0007": prefix, year, sequence padded to four digits.
std::string invoice_number(const std::string& prefix, int year, std::int64_t sequence);

// A draft invoice numbered from the settings (the counter moves on), its
// entries and disbursements marked billed with its id. Refused before
// anything is written (no number used): a matter that is not live, an id
// named twice, or an id that is not a live, unbilled row of the matter.
Result<Invoice> generate_invoice(db::Connection& c, const InvoiceDraftInput& input);
// The checks of generation alone, writing nothing: answers the draft the
// input would be billed as, or the refusal generation would give.
Result<InvoiceDraft> checked_invoice_draft(db::Connection& c, const InvoiceDraftInput& input,
                                           const TrbSettings& settings);
// Generation numbered from `settings`, whose counter moves on in memory only:
// an invoice run writes the counter once for many invoices.
Result<Invoice> generate_numbered_invoice(db::Connection& c, const InvoiceDraftInput& input, TrbSettings& settings);

// The next invoice number no live invoice here holds, taken: the counter
// moves past it. An invoice that arrives from another installation with a
// number one of this firm's invoices holds is numbered so.
Result<std::string> take_free_invoice_number(db::Connection& c);

// What an id that names no live invoice answers after "Not found: " (an
// invoice of a matter outside the viewer's scope reads the same):
// "Invoice not found: <id>".
std::string invoice_not_found(const std::string& id);
// The live invoice with that id; "Not found: Invoice not found: <id>" otherwise.
Result<Invoice> read_invoice(db::Connection& c, const std::string& id);
// The matter's live invoices, newest first.
Result<std::vector<Invoice>> list_invoices(db::Connection& c, const std::string& matter_id);
// Updates a live invoice's number, type, status, period, narrative,
// template, file paths, issue and payment times and actor; one issued or
// paid with no issue time keeps the stored one, else takes the save's. Its
// matter, totals and the rows it bills are those of its generation and stay.
// Voiding it releases its entries and disbursements; a void invoice stays void.
Result<Invoice> save_invoice(db::Connection& c, const Invoice& invoice);
// Whether any invoice, live or deleted, holds the id.
Result<bool> invoice_id_held(db::Connection& c, const std::string& id);
// A save of an id no invoice holds: the invoice stored as the record gives
// it (number, totals, narrative, times of issue and payment; issued or paid
// with no issue time, the save's), an empty id given a new one. Refused with
// nothing written: a matter that is not live, a number another live invoice
// holds, or (unless it is void) rows that are not the matter's live unbilled
// ones, which it otherwise marks billed.
Result<Invoice> create_saved_invoice(db::Connection& c, Invoice invoice);
// Soft delete releasing its rows; answers its matter, none when no live row matched.
Result<std::optional<std::string>> delete_invoice(db::Connection& c, const std::string& id);

}  // namespace tb::billing
