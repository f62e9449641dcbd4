#include "modules/time_billing/db/wip_store.hpp"

#include <chrono>

#include "base/euro_text.hpp"
#include "db/row_readers.hpp"
#include "modules/time_billing/db/arrangement_store.hpp"
#include "modules/time_billing/db/invoice_store.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/engine/clock.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::billing {

namespace {

constexpr const char* kUnbilledTime = "deleted_at IS NULL AND billable = 1 AND billed = 0";

std::string this_year() { return trb_today().substr(0, 4); }

// The scope as a condition on a `matter_id` column, its profile bound as ?1
// (null: every live matter).
constexpr const char* kInScope =
    " AND matter_id IN (SELECT id FROM matters WHERE deleted_at IS NULL AND (?1 IS NULL OR profile_id = ?1))";

std::optional<std::string> scope_profile(const MatterScope& scope) {
    return scope.every_matter ? std::nullopt : scope.profile_id;
}

bool sees_nothing(const MatterScope& scope) { return !scope.every_matter && !scope.profile_id; }

}  // namespace

Result<WipSummary> matter_wip_totals(db::Connection& c, const std::string& matter_id, const TrbSettings& settings) {
    WipSummary w;
    w.matter_id = matter_id;
    struct Time {
        std::int64_t minutes = 0, cents = 0;
    };
    TB_TRY(Time t, db::read_one<Time>(c,
                                      std::string("SELECT COALESCE(SUM(duration_minutes), 0), COALESCE(tb_sum_cents(amount_cents), "
                                                  "0) FROM trb_time_entries WHERE matter_id = ?1 AND ") +
                                          kUnbilledTime,
                                      [](const db::Row& r) -> Result<Time> {
                                          Time t;
                                          TB_TRY(t.minutes, db::col_int64(r, 0));
                                          TB_TRY(t.cents, db::col_int64(r, 1));
                                          return t;
                                      },
                                      matter_id));
    if (t.minutes > std::numeric_limits<std::int32_t>::max() || t.minutes < std::numeric_limits<std::int32_t>::min())
        return AppError::database("Unbilled minutes out of range");
    w.unbilled_fees_cents = t.cents;
    w.unbilled_minutes = static_cast<std::int32_t>(t.minutes);
    // The oldest unbilled day is a pointer for the reader, not a figure: a
    // stored day that does not read leaves it unknown and the sums stand. It
    // is the earliest by the day each date names, given as stored.
    auto first = db::read_one<std::optional<std::string>>(
        c,
        std::string("SELECT (SELECT entry_date FROM trb_time_entries WHERE matter_id = ?1 AND ") + kUnbilledTime +
            " ORDER BY tb_day(entry_date), entry_date LIMIT 1)",
        [](const db::Row& r) { return db::col_opt_text(r, 0); }, matter_id);
    if (first.ok()) w.last_entry_date = std::move(first.value());
    TB_TRY(w.unbilled_disbursements_cents,
           c.scalar_int("SELECT COALESCE(tb_sum_cents(amount_cents), 0) FROM trb_disbursements WHERE matter_id = ?1 AND "
                        "deleted_at IS NULL AND billed = 0",
                        matter_id));
    w.unbilled_total_cents = money::add_cents(w.unbilled_fees_cents, w.unbilled_disbursements_cents);
    TB_TRY(w.billed_ytd_cents,
           c.scalar_int("SELECT COALESCE(tb_sum_cents(gross_cents), 0) FROM trb_invoices WHERE matter_id = ?1 AND deleted_at IS "
                        "NULL AND status IN ('issued', 'paid') AND substr(" +
                            invoice_issue_day_sql("issued_at") + ", 1, 4) = ?2",
                        matter_id, this_year()));
    w.alert_threshold_cents = settings.wip_alert_threshold_cents;
    w.over_threshold = w.unbilled_total_cents > w.alert_threshold_cents;
    return w;
}

Result<WipSummary> matter_wip(db::Connection& c, const std::string& matter_id, const TrbSettings& settings) {
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    TB_TRY(WipSummary w, matter_wip_totals(c, matter_id, settings));
    w.matter_title = matter.title;
    w.matter_reference = matter.reference;
    w.client_name = matter.client_name;
    return w;
}

Result<std::vector<WipSummary>> list_matter_wip(db::Connection& c, const TrbSettings& settings,
                                                const MatterScope& scope) {
    std::vector<WipSummary> out;
    if (sees_nothing(scope)) return out;
    TB_TRY(auto ids, db::read_rows<std::string>(
                         c,
                         std::string("SELECT m.id FROM matters m WHERE m.id IN (SELECT matter_id FROM trb_time_entries "
                                     "WHERE ") +
                             kUnbilledTime + kInScope +
                             " UNION SELECT matter_id FROM trb_disbursements WHERE deleted_at IS NULL AND billed = 0" +
                             kInScope + ") ORDER BY tb_name_fold(m.title), m.title, m.id",
                         [](const db::Row& r) { return db::col_text(r, 0); }, scope_profile(scope)));
    for (const auto& id : ids) {
        TB_TRY(WipSummary w, matter_wip(c, id, settings));
        out.push_back(std::move(w));
    }
    return out;
}

Result<TrbDashboardStats> trb_dashboard_stats(db::Connection& c, const TrbSettings& settings,
                                              const MatterScope& scope) {
    TrbDashboardStats s;
    if (sees_nothing(scope)) return s;
    const std::string where = std::string(kUnbilledTime) + kInScope;
    const auto p = scope_profile(scope);
    TB_TRY(s.total_wip_cents, c.scalar_int("SELECT COALESCE(tb_sum_cents(amount_cents), 0) FROM trb_time_entries WHERE " + where, p));
    TB_TRY(std::int64_t minutes,
           c.scalar_int("SELECT COALESCE(SUM(duration_minutes), 0) FROM trb_time_entries WHERE " + where, p));
    s.unbilled_hours = static_cast<double>(minutes) / 60.0;
    TB_TRY(std::int64_t timers, c.scalar_int(std::string("SELECT COUNT(*) FROM trb_active_timers WHERE 1") + kInScope, p));
    s.active_timers = static_cast<std::int32_t>(timers);
    // The drafts as the screens show them: a stored status that names no
    // variant reads as a draft.
    TB_TRY(std::int64_t drafts,
           c.scalar_int(std::string("SELECT COUNT(*) FROM trb_invoices WHERE deleted_at IS NULL AND status NOT IN "
                                    "('issued', 'paid', 'void')") +
                            kInScope,
                        p));
    s.draft_invoices = static_cast<std::int32_t>(drafts);
    // The headline count is of the same work in progress as the headline
    // total: a matter's unbilled time, without its disbursements. A count
    // that cannot be made is the answer's error, as every other figure's:
    // 0 would tell the firm that no matter is over the threshold.
    TB_TRY(std::int64_t over,
           c.scalar_int("SELECT COUNT(*) FROM (SELECT matter_id FROM trb_time_entries WHERE " + where +
                            " GROUP BY matter_id HAVING tb_sum_cents(amount_cents) > ?2)",
                        p, settings.wip_alert_threshold_cents));
    s.matters_over_threshold = static_cast<std::int32_t>(over);
    // The recent entries are of the matters the figures above count: one in
    // the bin can no longer be opened, so its entries are not listed here
    // (the time list still holds them).
    TB_TRY(auto recent, list_time_entries(c, TimeEntryFilter{}, scope, true));
    if (recent.size() > 5) recent.resize(5);
    s.recent_entries = std::move(recent);
    return s;
}

Result<TrbMatterDetail> load_matter_billing_context(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    TrbMatterDetail d;
    d.matter_id = matter_id;
    // The matter's entries, bills and figures still open when its stored
    // arrangement does not read; the page is told so rather than shown the
    // default as if it were stored.
    auto stored = read_matter_billing(c, matter_id);
    if (stored.ok()) {
        d.billing = std::move(stored.value());
    } else {
        d.billing = load_matter_billing(c, matter_id);
        d.billing_unread = stored.error().message();
    }
    TB_TRY(TrbSettings settings, load_billing_settings(c));
    TB_TRY(d.wip, matter_wip(c, matter_id, settings));
    TimeEntryFilter f;
    f.matter_id = matter_id;
    TB_TRY(d.time_entries, list_time_entries(c, f, MatterScope{}));
    TB_TRY(d.disbursements, list_disbursements(c, matter_id));
    TB_TRY(d.invoices, list_invoices(c, matter_id));
    d.created_at = json::UtcDateTime::from_sys(trb_now());
    d.updated_at = d.created_at;
    if (!d.invoices.empty()) d.meta.last_invoice_at = d.invoices.front().issued_at;
    d.meta.catalog_version = kCatalogVersion;
    return d;
}

}  // namespace tb::billing
