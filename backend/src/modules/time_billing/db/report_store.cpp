/*
 * Builds the time, billing and profitability reports by grouping rows in SQL and adding up the
 * grand totals in C++. All three limit matters to the scope's owner, and the billing and
 * profitability queries share one test of the issue day, so they count the same invoices. The
 * profitability report starts from the billing report's rows and runs two further queries for each
 * matter. A scope that sees nothing is answered before any query, because its missing profile
 * would otherwise read as no restriction.
 */
#include "modules/time_billing/db/report_store.hpp"

#include "base/euro_text.hpp"
#include "db/row_readers.hpp"
#include "modules/time_billing/db/invoice_store.hpp"

namespace tb::billing {

namespace {

// ?3 is the scope's profile (null: every matter). A matter without an owner
// counts only for the whole firm.
constexpr const char* kOwnedBy = "(?3 IS NULL OR m.profile_id = ?3)";

// Null stands for every matter in `kOwnedBy`, but a scope with neither the flag nor a profile
// gives null too. Callers must therefore rule that case out with `sees_nothing` first.
std::optional<std::string> owner(const MatterScope& scope) {
    return scope.every_matter ? std::nullopt : scope.profile_id;
}
bool sees_nothing(const MatterScope& scope) { return !scope.every_matter && !scope.profile_id; }

// An invoice `i` issued within the period whose first and last days are the
// parameters `from` and `to`, both days included. A bound is taken for the
// day it names (`tb_day`), as the time report takes it, so "2026-3-1" is the
// first of March; a bound that names no day still counts no invoice.
std::string issued_within(const char* from, const char* to) {
    // `from` and `to` are parameter names such as "?1", spliced into the SQL text; the dates
    // themselves are bound by the caller. They are arguments because the positions differ: the
    // billing report has the period at ?1 and ?2, while the cost query has the matter at ?1 and
    // the period at ?2 and ?3.
    const std::string day = invoice_issue_day_sql("i.issued_at");
    return day + " >= date(tb_day(" + from + ")) AND " + day + " <= date(tb_day(" + to + "))";
}

}  // namespace

// Entries of 60 minutes billed at 20000 cents, 30 billable minutes not yet billed and 15
// non-billable minutes give 90 billable, 15 non-billable, 105 in total and an amount of 20000,
// since only billed entries add to the amount. The staff join has no test for deletion, so it does
// not drop a deleted member's entries. A member with no entry in the period has no row.
Result<TimeReport> trb_time_report_rows(db::Connection& c, const std::string& from, const std::string& to,
                                        const MatterScope& scope) {
    // The period is echoed exactly as it was passed in, and the zero totals are already right for
    // a report without rows.
    TimeReport r{from, to, {}, 0, 0};
    if (sees_nothing(scope)) return r;
    TB_TRY(r.rows, db::read_rows<TimeReportRow>(
                       c,
                       std::string("SELECT te.staff_id, sm.display_name, "
                                   "COALESCE(SUM(CASE WHEN te.billable = 1 THEN te.duration_minutes END), 0), "
                                   "COALESCE(SUM(CASE WHEN te.billable = 0 THEN te.duration_minutes END), 0), "
                                   "COALESCE(SUM(te.duration_minutes), 0), "
                                   "COALESCE(tb_sum_cents(CASE WHEN te.billed = 1 THEN te.amount_cents END), 0) "
                                   "FROM trb_time_entries te JOIN trb_staff_members sm ON sm.id = te.staff_id "
                                   "JOIN matters m ON m.id = te.matter_id "
                                   "WHERE te.deleted_at IS NULL AND tb_day(te.entry_date) >= tb_day(?1) "
                                   "AND tb_day(te.entry_date) <= tb_day(?2) AND ") +
                           kOwnedBy + " GROUP BY te.staff_id, sm.display_name ORDER BY sm.display_name, te.staff_id",
                       [](const db::Row& row) -> Result<TimeReportRow> {
                           // The positions follow the SELECT list. The sums are wrapped in
                           // COALESCE there, so a member with no billable entry reads as 0 and not
                           // as null.
                           TimeReportRow t;
                           TB_TRY(t.staff_id, db::col_text(row, 0));
                           TB_TRY(t.staff_name, db::col_text(row, 1));
                           TB_TRY(t.billable_minutes, db::col_int32(row, 2));
                           TB_TRY(t.non_billable_minutes, db::col_int32(row, 3));
                           TB_TRY(t.total_minutes, db::col_int32(row, 4));
                           TB_TRY(t.amount_cents, db::col_int64(row, 5));
                           return t;
                       },
                       from, to, owner(scope)));
    // Added in 64 bits because rows that each fit 32 bits may not fit together: two rows of
    // 1,500,000,000 minutes make 3,000,000,000, above the limit of 2,147,483,647.
    std::int64_t minutes = 0;
    for (const auto& row : r.rows) {
        minutes += row.billable_minutes;
        r.total_amount_cents = money::add_cents(r.total_amount_cents, row.amount_cents);
    }
    // Must come before the cast below, which would otherwise give a wrong number instead of an
    // error.
    if (minutes > std::numeric_limits<std::int32_t>::max()) return AppError::database("Billable minutes out of range");
    r.total_billable_minutes = static_cast<std::int32_t>(minutes);
    return r;
}

// A matter with one issued invoice of 12300 cents gross and one paid invoice of 6150 gives 2
// invoices, 18450 gross and 12300 outstanding. Invoices of any other status are left out, and a
// matter with none in the period has no row. Grouping includes the matter id, so two matters with
// the same title stay apart.
Result<BillingReport> trb_billing_report_rows(db::Connection& c, const std::string& from,
                                              const std::string& to, const MatterScope& scope) {
    BillingReport r{from, to, {}, 0, 0};
    // Also covers the profitability report, which has no such test of its own and simply finds no
    // rows to work on.
    if (sees_nothing(scope)) return r;
    TB_TRY(r.rows, db::read_rows<BillingReportRow>(
                       c,
                       std::string("SELECT i.matter_id, m.title, COUNT(*), COALESCE(tb_sum_cents(i.net_fees_cents), 0), "
                                   "COALESCE(tb_sum_cents(i.disbursements_cents), 0), COALESCE(tb_sum_cents(i.vat_cents), 0), "
                                   "COALESCE(tb_sum_cents(i.gross_cents), 0), "
                                   "COALESCE(tb_sum_cents(CASE WHEN i.status = 'issued' THEN i.gross_cents END), 0) "
                                   "FROM trb_invoices i JOIN matters m ON m.id = i.matter_id "
                                   "WHERE i.deleted_at IS NULL AND i.status IN ('issued', 'paid') "
                                   "AND ") +
                           issued_within("?1", "?2") + " AND " + kOwnedBy +
                           " GROUP BY i.matter_id, m.title ORDER BY tb_name_fold(m.title), m.title, i.matter_id",
                       [](const db::Row& row) -> Result<BillingReportRow> {
                           // The positions follow the SELECT list, where the invoice count sits at
                           // 2, ahead of the money columns.
                           BillingReportRow b;
                           TB_TRY(b.matter_id, db::col_text(row, 0));
                           TB_TRY(b.matter_title, db::col_text(row, 1));
                           TB_TRY(b.invoices_issued, db::col_int32(row, 2));
                           TB_TRY(b.fees_cents, db::col_int64(row, 3));
                           TB_TRY(b.disbursements_cents, db::col_int64(row, 4));
                           TB_TRY(b.vat_cents, db::col_int64(row, 5));
                           TB_TRY(b.gross_cents, db::col_int64(row, 6));
                           TB_TRY(b.outstanding_cents, db::col_int64(row, 7));
                           return b;
                       },
                       from, to, owner(scope)));
    // The totals are added from the rows returned, so they match the lines shown.
    for (const auto& row : r.rows) {
        r.total_gross_cents = money::add_cents(r.total_gross_cents, row.gross_cents);
        r.total_outstanding_cents = money::add_cents(r.total_outstanding_cents, row.outstanding_cents);
    }
    return r;
}

// The scope is applied only through the billing report: the queries in the loop go by matter id
// alone and rely on those ids having passed the owner test. With 100000 cents of fees and 120
// minutes at a cost rate of 9000 an hour, the cost is 18000, the margin 82000 and the percentage
// 82.
Result<ProfitabilityReport> trb_profitability_report(db::Connection& c, const std::string& from,
                                                     const std::string& to, const MatterScope& scope) {
    // This fixes which matters appear. One with unbilled time but no invoice issued in the period
    // is missing from the rows, and its time from the work in progress total.
    TB_TRY(BillingReport billing, trb_billing_report_rows(c, from, to, scope));
    ProfitabilityReport r{from, to, {}, 0, 0, 0};
    for (const auto& b : billing.rows) {
        ProfitabilityRow p;
        p.matter_id = b.matter_id;
        p.matter_title = b.matter_title;
        // The report row carries no reference: the screen names each matter by its title.
        p.fees_billed_cents = b.fees_cents;
        p.disbursements_cents = b.disbursements_cents;
        // Not bound to the period: it sums all of the matter's live, billable, unbilled time as it
        // stands now, so the same past period can show a different figure later.
        TB_TRY(p.fees_wip_cents,
               c.scalar_int("SELECT COALESCE(tb_sum_cents(amount_cents), 0) FROM trb_time_entries WHERE matter_id = ?1 AND "
                            "deleted_at IS NULL AND billable = 1 AND billed = 0",
                            b.matter_id));
        // The time of the invoices counted above, each entry at its staff
        // member's cost rate (none recorded: no cost).
        TB_TRY(p.cost_cents,
               c.scalar_int("SELECT COALESCE(tb_sum_cents(ROUND(te.duration_minutes * COALESCE(sm.cost_rate_cents, 0) / 60.0)), "
                            "0) FROM trb_time_entries te JOIN trb_staff_members sm ON sm.id = te.staff_id "
                            "JOIN trb_invoices i ON i.id = te.invoice_id WHERE te.matter_id = ?1 AND "
                            "te.deleted_at IS NULL AND i.deleted_at IS NULL AND i.status IN ('issued', 'paid') AND " +
                                issued_within("?2", "?3"),
                            b.matter_id, from, to));
        // The cost was rounded to whole cents per entry before summing: 50 minutes at 1000 cents
        // an hour is 833.33 and counts as 833. A cost above the fees gives a negative margin.
        p.margin_cents = money::less_cents(p.fees_billed_cents, p.cost_cents);
        // The test avoids dividing by zero: a matter billed only for disbursements shows 0
        // percent, even when its cost makes the margin negative. The casts come before the
        // arithmetic so that fractions survive; 1000 of 3000 gives 33.33, not 33.
        p.margin_percent = p.fees_billed_cents != 0
                               ? static_cast<double>(p.margin_cents) * 100.0 / static_cast<double>(p.fees_billed_cents)
                               : 0.0;
        // The totals are taken before the row is moved into the report below.
        r.total_fees_billed_cents = money::add_cents(r.total_fees_billed_cents, p.fees_billed_cents);
        r.total_wip_cents = money::add_cents(r.total_wip_cents, p.fees_wip_cents);
        r.total_margin_cents = money::add_cents(r.total_margin_cents, p.margin_cents);
        r.rows.push_back(std::move(p));
    }
    return r;
}

}  // namespace tb::billing
