#include "modules/time_billing/db/publication.hpp"

#include "base/iso_date.hpp"
#include "db/row_readers.hpp"
#include "modules/time_billing/db/invoice_store.hpp"

namespace tb::billing {

published::DatedFacts invoice_dated_facts_of(std::optional<std::int32_t> terms_days,
                                             const std::vector<OpenInvoice>& invoices) {
    published::DatedFacts out;
    const std::int32_t terms = terms_days.value_or(30);
    for (const auto& inv : invoices) {
        auto day = inv.issue_day ? dates::parse_iso_date(*inv.issue_day) : std::nullopt;
        if (!day) continue;
        auto due = dates::add_days(*day, terms);
        if (!due) continue;
        out.listed = true;
        out.facts.push_back({"trb:invoice:" + inv.id, inv.id, dates::format_iso_date(*due),
                             "Invoice payment due: " + inv.invoice_number,
                             "Synced from Time & Billing invoice " + inv.invoice_number + " (issued " + inv.issued_at +
                                 ", " + std::to_string(terms) + " day terms).",
                             "billing", published::FactPriority::normal, published::FactRisk::medium, false});
    }
    return out;
}

Result<published::DatedFacts> read_invoice_dated_facts(db::Connection& c, const std::string& matter_id) {
    auto terms_row = db::read_optional<std::int32_t>(
        c, "SELECT payment_terms_days FROM trb_settings WHERE id = 'default'",
        [](const db::Row& r) { return db::col_int32(r, 0); });
    std::optional<std::int32_t> terms;
    if (terms_row.ok() && terms_row.value()) terms = *terms_row.value();
    // Issued and unpaid as the screens show it: a stored status that names
    // no variant reads as a draft, which falls due nowhere. A payment time
    // saved as empty text is no payment, as much as one never given.
    // The payment is dated from the day the reports count the invoice in,
    // taken by their own expression: "2027-01-01T00:30:00+01:00" was issued
    // on 2026-12-31, and falls due counting from that day.
    std::vector<OpenInvoice> rows;
    TB_TRY_VOID(c.query(
        "SELECT id, invoice_number, issued_at, " + invoice_issue_day_sql("issued_at") +
            " FROM trb_invoices WHERE matter_id = ?1 AND deleted_at IS NULL "
            "AND issued_at IS NOT NULL AND COALESCE(paid_at, '') = '' AND status = 'issued'",
        [&](const db::Row& row) {
            // A row that does not read is skipped; the others still count.
            auto id = db::col_text(row, 0);
            auto number = db::col_text(row, 1);
            auto issued = db::col_text(row, 2);
            auto day = db::col_opt_text(row, 3);
            if (id.ok() && number.ok() && issued.ok() && day.ok())
                rows.push_back({id.value(), number.value(), issued.value(), day.value()});
        },
        matter_id));
    return invoice_dated_facts_of(terms, rows);
}

Result<std::vector<std::string>> invoices_changed_since(db::Connection& c, std::string_view since) {
    // New payment terms move every open invoice's payment date.
    TB_TRY(auto settings_at, c.scalar_text("SELECT updated_at FROM trb_settings WHERE id = 'default'"));
    if (settings_at && *settings_at >= since)
        return published::matter_ids(c, "SELECT DISTINCT matter_id FROM trb_invoices WHERE deleted_at IS NULL");
    return published::matters_changed_in(c, "trb_invoices", since);
}

}  // namespace tb::billing
