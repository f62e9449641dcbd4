/*
 * Turns chosen time entries and disbursements into a numbered invoice and keeps the billed marks
 * on those rows in step with the invoice's life. Generation runs from the checked draft to a free
 * number, the insert, the marking of rows and a read back; an invoice that arrives complete passes
 * the same row checks but keeps its own number and totals. Voiding and deleting both release the
 * rows. The billed mark and the invoice row change in separate statements, so a caller must roll
 * back its transaction when a step fails. The numbering counter lives in the settings and is moved
 * past each number taken.
 */
#include "modules/time_billing/db/invoice_store.hpp"

#include <limits>
#include <set>

#include "base/euro_text.hpp"
#include "base/shown_value.hpp"
#include "base/text_checks.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "modules/time_billing/db/arrangement_store.hpp"
#include "modules/time_billing/db/rows.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/db/time_store.hpp"
#include "modules/time_billing/engine/clock.hpp"
#include "modules/time_billing/engine/narrative.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::billing {

namespace {

// The order here is the contract with map_invoice_row, which reads by position: a column added in
// the middle shifts the ones after it. The text ends in a space so that a WHERE clause can be
// appended.
constexpr const char* kInvoiceColumns =
    "SELECT id, matter_id, invoice_number, invoice_type, status, billing_period_from, billing_period_to, "
    "net_fees_cents, disbursements_cents, vat_cents, gross_cents, narrative_mode, narrative_text, template_id, "
    "output_docx_path, output_pdf_path, output_xlsx_path, issued_at, paid_at, time_entry_ids_json, "
    "disbursement_ids_json, actor_profile_id, created_at, updated_at FROM trb_invoices ";

// A damaged list column reads as no ids rather than failing the invoice.
std::vector<std::string> id_list(std::string_view text) {
    auto v = json::from_text<std::vector<std::string>>(text);
    return v.ok() ? std::move(v.value()) : std::vector<std::string>{};
}

// Indexes follow kInvoiceColumns from 0. The first column that fails to read ends the mapping with
// its error, except for the contents of the two id lists.
Result<Invoice> map_invoice_row(const db::Row& r) {
    Invoice i;
    TB_TRY(i.id, db::col_text(r, 0));
    TB_TRY(i.matter_id, db::col_text(r, 1));
    TB_TRY(i.invoice_number, db::col_text(r, 2));
    TB_TRY(i.invoice_type, col_enum<InvoiceType>(r, 3));
    TB_TRY(i.status, col_enum<InvoiceStatus>(r, 4));
    TB_TRY(i.billing_period_from, db::col_opt_text(r, 5));
    TB_TRY(i.billing_period_to, db::col_opt_text(r, 6));
    TB_TRY(i.net_fees_cents, db::col_int64(r, 7));
    TB_TRY(i.disbursements_cents, db::col_int64(r, 8));
    TB_TRY(i.vat_cents, db::col_int64(r, 9));
    TB_TRY(i.gross_cents, db::col_int64(r, 10));
    TB_TRY(i.narrative_mode, col_enum<NarrativeMode>(r, 11));
    TB_TRY(i.narrative_text, db::col_text(r, 12));
    TB_TRY(i.template_id, db::col_opt_text(r, 13));
    TB_TRY(i.output_docx_path, db::col_opt_text(r, 14));
    TB_TRY(i.output_pdf_path, db::col_opt_text(r, 15));
    TB_TRY(i.output_xlsx_path, db::col_opt_text(r, 16));
    TB_TRY(i.issued_at, db::col_opt_text(r, 17));
    TB_TRY(i.paid_at, db::col_opt_text(r, 18));
    // The view points into the current row's storage, so the list is parsed into strings of its
    // own straight away, before the next column is read.
    TB_TRY(std::string_view entries, db::col_text_view(r, 19));
    i.time_entry_ids = id_list(entries);
    TB_TRY(std::string_view disbursements, db::col_text_view(r, 20));
    i.disbursement_ids = id_list(disbursements);
    TB_TRY(i.actor_profile_id, db::col_opt_text(r, 21));
    TB_TRY(i.created_at, col_time(r, 22));
    TB_TRY(i.updated_at, col_time(r, 23));
    return i;
}

// Each id once; `what` names the kind in the refusal.
Result<void> require_distinct(const std::vector<std::string>& ids, std::string_view what) {
    // insert().second is false when the id is already in the set, so the refusal names the first
    // repeat: for a, b, a it names a.
    std::set<std::string> seen;
    for (const auto& id : ids)
        if (!seen.insert(id).second) return AppError::validation(std::string(what) + " named twice: " + id);
    return {};
}

// The first id (in the order given) that is not among the rows found.
template <class Row>
std::optional<std::string> first_missing(const std::vector<std::string>& ids, const std::vector<Row>& rows) {
    // With ids a, b, c and rows a and c the answer is b. Working on a set hides repeats, which is
    // why require_distinct has to look for them separately.
    std::set<std::string> found;
    for (const auto& r : rows) found.insert(r.id);
    for (const auto& id : ids)
        if (!found.count(id)) return id;
    return std::nullopt;
}

// Every column the record carries, both times `at`.
Result<void> insert_invoice(db::Connection& c, const Invoice& inv, const std::string& at) {
    // Values are bound in the order of the column list. The 23rd, `at`, is used twice, for
    // created_at and updated_at, so 24 columns take 23 values.
    TB_TRY_VOID(c.execute(
        "INSERT INTO trb_invoices (id, matter_id, invoice_number, invoice_type, status, billing_period_from, "
        "billing_period_to, net_fees_cents, disbursements_cents, vat_cents, gross_cents, narrative_mode, "
        "narrative_text, template_id, output_docx_path, output_pdf_path, output_xlsx_path, issued_at, paid_at, "
        "time_entry_ids_json, disbursement_ids_json, actor_profile_id, created_at, updated_at) VALUES (?1, ?2, ?3, "
        "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?23)",
        inv.id, inv.matter_id, inv.invoice_number, std::string(json::enum_name(inv.invoice_type)),
        std::string(json::enum_name(inv.status)), inv.billing_period_from, inv.billing_period_to, inv.net_fees_cents,
        inv.disbursements_cents, inv.vat_cents, inv.gross_cents, std::string(json::enum_name(inv.narrative_mode)),
        inv.narrative_text, inv.template_id, inv.output_docx_path, inv.output_pdf_path, inv.output_xlsx_path,
        inv.issued_at, inv.paid_at, json::to_text(inv.time_entry_ids), json::to_text(inv.disbursement_ids),
        inv.actor_profile_id, at));
    return {};
}

// The billed rows in one statement each, whatever their number.
Result<void> mark_rows_billed(db::Connection& c, const Invoice& inv, const std::string& at) {
    // The ids travel as one JSON array that json_each unfolds, so the statement needs three
    // parameters for any selection. It tests neither the matter nor the old billed mark, and would
    // take a row over from another invoice: the ids must have passed checked_invoice_draft first.
    if (!inv.time_entry_ids.empty())
        TB_TRY_VOID(c.execute("UPDATE trb_time_entries SET billed = 1, invoice_id = ?1, updated_at = ?2 WHERE id IN "
                              "(SELECT value FROM json_each(?3))",
                              inv.id, at, json::to_text(inv.time_entry_ids)));
    if (!inv.disbursement_ids.empty())
        TB_TRY_VOID(c.execute("UPDATE trb_disbursements SET billed = 1, invoice_id = ?1, updated_at = ?2 WHERE id IN "
                              "(SELECT value FROM json_each(?3))",
                              inv.id, at, json::to_text(inv.disbursement_ids)));
    return {};
}

// The sequence after `n`; the settings hold it in 32 bits, and a row holding
// more would no longer read, so numbering stops at the largest.
Result<std::int32_t> sequence_after(std::int64_t n) {
    // 2147483646 still gives 2147483647; from there on it refuses. The test comes before the
    // addition, so the narrowing cast cannot overflow.
    if (n >= std::numeric_limits<std::int32_t>::max())
        return AppError::validation("Invoice numbers have run out: none is left after " + std::to_string(n));
    return static_cast<std::int32_t>(n + 1);
}

// The settings page never saves a counter below 1, but an older file, an
// import or a hand edit may hold one: numbering starts at 1 then, so no
// invoice is numbered 0000 or "00-3".
std::int32_t first_sequence(const TrbSettings& settings) { return std::max(settings.invoice_next_sequence, 1); }

// The reports, the year's billing and the diary count an issued or paid
// invoice by the day it was issued, so one saved into either state with no
// issue time would be left out of them all. A time sent is kept; failing
// that, the one already stored; failing that, the time of this save.
std::optional<std::string> issue_time(const Invoice& sent, const std::optional<std::string>& stored,
                                      const std::string& now) {
    // A blank time counts as not given, the same as none.
    const auto given = [](const std::optional<std::string>& t) { return t && !text::is_blank_text(*t); };
    // In the other states the sent value is stored as it is, so sending none clears a stored issue
    // time.
    if (sent.status != InvoiceStatus::issued && sent.status != InvoiceStatus::paid) return sent.issued_at;
    if (given(sent.issued_at)) return sent.issued_at;
    if (given(stored)) return stored;
    return now;
}

// A void invoice still holds its number, while a deleted one frees it. The invoice's own id is
// left out of the count so that it does not collide with itself.
Result<void> refuse_held_number(db::Connection& c, const std::string& number, const std::string& own_id) {
    TB_TRY(auto held, c.scalar_int("SELECT COUNT(*) FROM trb_invoices WHERE invoice_number = ?1 AND id <> ?2 "
                                   "AND deleted_at IS NULL",
                                   number, own_id));
    if (held > 0) return AppError::validation("Invoice number " + number + " is already in use");
    return {};
}

// Rows are found by the invoice id they carry, not by the invoice's stored id lists. A row that
// was released and then billed on another invoice carries that other id, so deleting the earlier,
// void invoice leaves it alone.
Result<void> release_rows(db::Connection& c, const std::string& invoice_id, const std::string& now) {
    TB_TRY_VOID(c.execute(
        "UPDATE trb_time_entries SET billed = 0, invoice_id = NULL, updated_at = ?1 WHERE invoice_id = ?2",
        now, invoice_id));
    TB_TRY_VOID(c.execute(
        "UPDATE trb_disbursements SET billed = 0, invoice_id = NULL, updated_at = ?1 WHERE invoice_id = ?2",
        now, invoice_id));
    return {};
}

}  // namespace

// The column is put into the statement as text, not bound as a parameter, so it must be a name
// written in code and never user input.
std::string invoice_issue_day_sql(std::string_view column) { return "date(" + std::string(column) + ")"; }

// Reads and computes without writing or refusing a selection. The rows found supply the sums and
// the narrative, while the ids are kept as asked, so a caller can compare the two to see what was
// not found.
Result<InvoiceDraft> build_invoice_draft(db::Connection& c, const std::string& matter_id, NarrativeMode mode,
                                           const std::vector<std::string>& time_entry_ids,
                                           const std::vector<std::string>& disbursement_ids, double default_vat_rate) {
    InvoiceDraft d;
    d.matter_id = matter_id;
    d.narrative_mode = mode;
    d.time_entry_ids = time_entry_ids;
    d.disbursement_ids = disbursement_ids;
    TB_TRY(d.entries, time_entries_in(c, matter_id, time_entry_ids));
    TB_TRY(d.disbursements, disbursements_in(c, matter_id, disbursement_ids));
    for (const auto& e : d.entries) d.fees_cents = money::add_cents(d.fees_cents, e.amount_cents);
    for (const auto& x : d.disbursements)
        d.disbursements_cents = money::add_cents(d.disbursements_cents, x.amount_cents);
    // VAT is on the fees alone: a disbursement passes to the client at its
    // cost, whatever VAT the supplier charged on it.
    const double rate = load_matter_billing(c, matter_id).vat_rate_override.value_or(default_vat_rate);
    // Both rates pass the same check at their saves; a stored one that does
    // not (an older file, an edit by hand) must stop the bill, never charge
    // a client 150% VAT without a word.
    TB_TRY_VOID(text::check_percentage("VAT rate", rate));
    d.vat_cents = vat_cents_for(d.fees_cents, rate);
    // Fees of 10000 cents, disbursements of 2500 and VAT of 2300 give a gross of 14800.
    d.gross_cents = money::add_cents(money::add_cents(d.fees_cents, d.disbursements_cents), d.vat_cents);
    // The narrative is drawn from the time entries; disbursements count in the totals but do not
    // reach this text.
    d.narrative_text = render_invoice_narrative(mode, d.entries);
    return d;
}

// Goes through build_invoice_draft without the checks of checked_invoice_draft, so a selection
// that generation would refuse can still be previewed. A VAT rate out of range does stop it,
// though no total is shown.
Result<NarrativePreview> preview_invoice_narrative(db::Connection& c, const std::string& matter_id, NarrativeMode mode,
                                                   const std::vector<std::string>& time_entry_ids,
                                                   const std::vector<std::string>& disbursement_ids) {
    TB_TRY(TrbSettings settings, load_billing_settings(c));
    TB_TRY(InvoiceDraft d,
           build_invoice_draft(c, matter_id, mode, time_entry_ids, disbursement_ids, settings.default_vat_rate));
    return NarrativePreview{std::move(d.narrative_text), {}};
}

std::string invoice_number(const std::string& prefix, int year, std::int64_t sequence) {
    std::string seq = std::to_string(sequence);
    // Pads but never cuts: 42 becomes 0042 and 12345 stays as it is.
    if (seq.size() < 4) seq.insert(0, 4 - seq.size(), '0');
    return prefix + "-" + std::to_string(year) + "-" + seq;
}

// Unlike generate_numbered_invoice, this writes the counter to the settings row itself. No invoice
// holds the number yet when it returns; the moved counter is what keeps the next call from giving
// it again.
Result<std::string> take_free_invoice_number(db::Connection& c) {
    TB_TRY(TrbSettings settings, load_billing_settings(c));
    // The year is the UTC calendar year of the clock. It is part of the number's text only: the
    // counter is not restarted here when the year changes.
    const int year =
        static_cast<int>(std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(trb_now())}.year());
    std::int64_t sequence = first_sequence(settings);
    // Ends at a free number or when sequence_after refuses. With the counter at 7 and 0007 held,
    // 0008 is returned and 9 is stored.
    for (;;) {
        const std::string number = invoice_number(settings.invoice_prefix, year, sequence);
        TB_TRY(auto held, c.scalar_int("SELECT COUNT(*) FROM trb_invoices WHERE invoice_number = ?1 AND deleted_at IS NULL",
                                       number));
        // Worked out before the result of the count is used, because both outcomes need it: a free
        // number stores it as the new counter, a held one tries it next. A number whose successor
        // does not fit is therefore refused even when free.
        TB_TRY(const std::int32_t next, sequence_after(sequence));
        if (held == 0) {
            TB_TRY_VOID(c.execute("UPDATE trb_settings SET invoice_next_sequence = ?1 WHERE id = 'default'", next));
            return number;
        }
        sequence = next;
    }
}

// The order decides which refusal is seen: the matter, repeated ids, the VAT rate, ids not found,
// then rows already billed.
Result<InvoiceDraft> checked_invoice_draft(db::Connection& c, const InvoiceDraftInput& in, const TrbSettings& settings) {
    TB_TRY_VOID(repo::read_matter(c, in.matter_id));
    TB_TRY_VOID(require_distinct(in.time_entry_ids, "Time entry"));
    TB_TRY_VOID(require_distinct(in.disbursement_ids, "Disbursement"));
    TB_TRY(InvoiceDraft d, build_invoice_draft(c, in.matter_id, in.narrative_mode, in.time_entry_ids,
                                               in.disbursement_ids, settings.default_vat_rate));
    // The draft leaves out ids that match no live row of the matter without a word, so they are
    // caught here by comparing what was asked for with what was found.
    if (auto id = first_missing(in.time_entry_ids, d.entries))
        return AppError::validation("Time entry " + *id + " is not recorded on this matter");
    if (auto id = first_missing(in.disbursement_ids, d.disbursements))
        return AppError::validation("Disbursement " + *id + " is not recorded on this matter");
    // Stops one piece of work from being charged on two invoices, since mark_rows_billed would
    // overwrite the earlier invoice id.
    for (const auto& e : d.entries)
        if (e.billed) return AppError::validation("Time entry " + e.id + " is already billed");
    for (const auto& x : d.disbursements)
        if (x.billed) return AppError::validation("Disbursement " + x.id + " is already billed");
    return d;
}

// `settings` is both input and output: on success its counter stands one past the number used. A
// caller making several invoices passes the same object to each call and stores the counter
// afterwards, or the next run starts from the old value.
Result<Invoice> generate_numbered_invoice(db::Connection& c, const InvoiceDraftInput& in, TrbSettings& settings) {
    TB_TRY(InvoiceDraft d, checked_invoice_draft(c, in, settings));
    const db::Timestamp now = trb_now();
    const int year = static_cast<int>(std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(now)}.year());
    Invoice inv;
    inv.id = db::new_uuid_v4();
    inv.matter_id = d.matter_id;
    // A number an invoice brought in from another installation already
    // holds is passed over.
    settings.invoice_next_sequence = first_sequence(settings);
    // The count runs on the same connection, so it also sees invoices inserted earlier in the same
    // run. Deleted invoices are not counted.
    for (;;) {
        inv.invoice_number = invoice_number(settings.invoice_prefix, year, settings.invoice_next_sequence);
        TB_TRY(auto held, c.scalar_int("SELECT COUNT(*) FROM trb_invoices WHERE invoice_number = ?1 AND deleted_at IS NULL",
                                       inv.invoice_number));
        if (held == 0) break;
        TB_TRY(settings.invoice_next_sequence, sequence_after(settings.invoice_next_sequence));
    }
    inv.invoice_type = in.invoice_type;
    // A generated invoice starts as a draft with no issue or payment time; those come with a later
    // save_invoice.
    inv.status = InvoiceStatus::draft;
    inv.billing_period_from = in.billing_period_from;
    inv.billing_period_to = in.billing_period_to;
    inv.net_fees_cents = d.fees_cents;
    inv.disbursements_cents = d.disbursements_cents;
    inv.vat_cents = d.vat_cents;
    inv.gross_cents = d.gross_cents;
    inv.narrative_mode = d.narrative_mode;
    inv.narrative_text = d.narrative_text;
    inv.template_id = in.template_id;
    inv.time_entry_ids = d.time_entry_ids;
    inv.disbursement_ids = d.disbursement_ids;
    inv.actor_profile_id = in.actor_profile_id;

    // Moved on before the insert, so running out of numbers is refused while nothing has been
    // written.
    TB_TRY(settings.invoice_next_sequence, sequence_after(settings.invoice_next_sequence));
    // One time for the invoice and the rows it bills, so their stored times agree.
    const std::string at = trb_now_text();
    TB_TRY_VOID(insert_invoice(c, inv, at));
    TB_TRY_VOID(mark_rows_billed(c, inv, at));
    // Read back so that the caller gets the record as stored, with the created and updated times
    // that `inv` was never given.
    return read_invoice(c, inv.id);
}

// The counter is stored after the invoice has succeeded, so a refused input leaves the settings
// untouched.
Result<Invoice> generate_invoice(db::Connection& c, const InvoiceDraftInput& in) {
    TB_TRY(TrbSettings settings, load_billing_settings(c));
    TB_TRY(Invoice inv, generate_numbered_invoice(c, in, settings));
    TB_TRY_VOID(advance_invoice_sequence(c, settings.invoice_next_sequence));
    return inv;
}

std::string invoice_not_found(const std::string& id) { return "Invoice not found: " + text::shown_id(id); }

Result<Invoice> read_invoice(db::Connection& c, const std::string& id) {
    // A deleted invoice answers just as an id that never existed.
    TB_TRY(auto row, db::read_optional<Invoice>(
                         c, std::string(kInvoiceColumns) + "WHERE id = ?1 AND deleted_at IS NULL", map_invoice_row, id));
    if (!row) return AppError::not_found(invoice_not_found(id));
    return std::move(*row);
}

// The rowid settles the order of invoices created at the same stored time, the later insert coming
// first.
Result<std::vector<Invoice>> list_invoices(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<Invoice>(
        c, std::string(kInvoiceColumns) + "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC, rowid DESC",
        map_invoice_row, matter_id);
}

// Totals, matter and id lists sent in `in` are ignored without an error; the returned invoice
// shows the stored ones.
Result<Invoice> save_invoice(db::Connection& c, const Invoice& in) {
    TB_TRY(Invoice stored, read_invoice(c, in.id));
    // Voiding has released the rows, and they may be on another invoice by now. Reopening would
    // bring the totals back without the rows behind them.
    if (stored.status == InvoiceStatus::void_ && in.status != InvoiceStatus::void_)
        return AppError::validation("A void invoice cannot be reopened");
    // The number is the firm's to correct; two live invoices never share one.
    if (in.invoice_number != stored.invoice_number) TB_TRY_VOID(refuse_held_number(c, in.invoice_number, in.id));
    const std::string now = trb_now_text();
    TB_TRY_VOID(c.execute(
        "UPDATE trb_invoices SET invoice_type = ?1, status = ?2, billing_period_from = ?3, billing_period_to = ?4, "
        "narrative_mode = ?5, narrative_text = ?6, template_id = ?7, output_docx_path = ?8, output_pdf_path = ?9, "
        "output_xlsx_path = ?10, issued_at = ?11, paid_at = ?12, actor_profile_id = ?13, updated_at = ?14, "
        "invoice_number = ?15 WHERE id = ?16",
        std::string(json::enum_name(in.invoice_type)), std::string(json::enum_name(in.status)),
        in.billing_period_from, in.billing_period_to, std::string(json::enum_name(in.narrative_mode)),
        in.narrative_text, in.template_id, in.output_docx_path, in.output_pdf_path, in.output_xlsx_path,
        issue_time(in, stored.issued_at, now), in.paid_at, in.actor_profile_id, now, in.invoice_number, in.id));
    // Runs on the change to void alone; saving an invoice that is already void again finds its
    // rows released before.
    if (in.status == InvoiceStatus::void_ && stored.status != InvoiceStatus::void_)
        TB_TRY_VOID(release_rows(c, in.id, now));
    return read_invoice(c, in.id);
}

// Deletion leaves the row in the table with its id, so the count has no test on deleted_at.
Result<bool> invoice_id_held(db::Connection& c, const std::string& id) {
    TB_TRY(auto held, c.scalar_int("SELECT COUNT(*) FROM trb_invoices WHERE id = ?1", id));
    return held > 0;
}

// Taken by value because an empty id and a missing issue time are filled in before the insert.
Result<Invoice> create_saved_invoice(db::Connection& c, Invoice in) {
    if (in.id.empty()) in.id = db::new_uuid_v4();
    TB_TRY_VOID(refuse_held_number(c, in.invoice_number, in.id));
    // The rows it names are billed by it, so they are the matter's own, live
    // and not yet billed, as for a generated invoice; a void one bills none.
    if (in.status != InvoiceStatus::void_) {
        // The draft is built for its checks and then dropped: the totals and narrative stored are
        // those of the record, even where this firm's rate would give others. The settings supply
        // the default VAT rate, which must be in range here too.
        TB_TRY(TrbSettings settings, load_billing_settings(c));
        InvoiceDraftInput draft;
        draft.matter_id = in.matter_id;
        draft.narrative_mode = in.narrative_mode;
        draft.time_entry_ids = in.time_entry_ids;
        draft.disbursement_ids = in.disbursement_ids;
        TB_TRY_VOID(checked_invoice_draft(c, draft, settings));
    } else {
        // A void invoice skips the row checks, so the ids it lists may be billed elsewhere or not
        // exist here; the matter must still be live.
        TB_TRY_VOID(repo::read_matter(c, in.matter_id));
    }
    const std::string at = trb_now_text();
    in.issued_at = issue_time(in, std::nullopt, at);
    TB_TRY_VOID(insert_invoice(c, in, at));
    // A void invoice must not mark rows, since those it names were never checked.
    if (in.status != InvoiceStatus::void_) TB_TRY_VOID(mark_rows_billed(c, in, at));
    return read_invoice(c, in.id);
}

// The matter is read first because it is the answer, and the same read tells whether a live
// invoice is there.
Result<std::optional<std::string>> delete_invoice(db::Connection& c, const std::string& id) {
    TB_TRY(auto matter, c.scalar_text("SELECT matter_id FROM trb_invoices WHERE id = ?1 AND deleted_at IS NULL", id));
    // Deleting an unknown or already deleted invoice succeeds with no matter and changes nothing.
    if (!matter) return std::optional<std::string>{};
    const std::string now = trb_now_text();
    TB_TRY_VOID(c.execute("UPDATE trb_invoices SET deleted_at = ?1 WHERE id = ?2", now, id));
    TB_TRY_VOID(release_rows(c, id, now));
    return matter;
}

}  // namespace tb::billing
