/*
 * Loads and saves the one trb_settings row whose id is 'default'. A save checks the record, reads
 * the stored row, updates it and loads it again, so the caller gets what the table now holds. The
 * invoice counter is written by the settings save and by invoice numbering, and both keep the
 * larger of the stored and the offered number.
 */
#include "modules/time_billing/db/settings_store.hpp"

#include <algorithm>
#include <cmath>

#include "base/text_checks.hpp"
#include "modules/time_billing/db/rows.hpp"
#include "modules/time_billing/engine/clock.hpp"

namespace tb::billing {

namespace {

// Reads by position: the indexes 0 to 16 follow the SELECT list in load_billing_settings. A column
// added in the middle of that list shifts those after it, so both must change together.
Result<TrbSettings> map_trb_settings_row(const db::Row& r) {
    TrbSettings s;
    TB_TRY(s.tool_enabled, db::col_flag(r, 0));
    TB_TRY(s.auto_log_enabled, db::col_flag(r, 1));
    TB_TRY(s.auto_log_rules_json, db::col_text(r, 2));
    TB_TRY(s.auto_attach_to_new_matters, db::col_flag(r, 3));
    TB_TRY(s.restrict_reports_by_profile, db::col_flag(r, 4));
    TB_TRY(s.default_hourly_rate_cents, db::col_int64(r, 5));
    TB_TRY(s.default_vat_rate, col_real(r, 6));
    TB_TRY(s.vat_registration_number, db::col_opt_text(r, 7));
    TB_TRY(s.invoice_prefix, db::col_text(r, 8));
    TB_TRY(s.invoice_next_sequence, db::col_int32(r, 9));
    TB_TRY(s.payment_terms_days, db::col_int32(r, 10));
    TB_TRY(s.wip_alert_threshold_cents, db::col_int64(r, 11));
    TB_TRY(s.custom_categories_json, db::col_text(r, 12));
    TB_TRY(s.default_exports_path, db::col_opt_text(r, 13));
    TB_TRY(s.disclaimer_text, db::col_text(r, 14));
    TB_TRY(s.permissions_json, db::col_text(r, 15));
    TB_TRY(s.updated_at, col_time(r, 16));
    return s;
}

// Stops at the first failure, so a record with several bad fields reports one of them. Zero passes
// for the terms, rate and threshold, while the invoice number starts at 1.
Result<void> check_settings(const TrbSettings& s) {
    TB_TRY_VOID(text::check_percentage("Default VAT rate", s.default_vat_rate));
    if (s.invoice_next_sequence < 1) return AppError::validation("Next invoice number must be at least 1");
    if (s.payment_terms_days < 0) return AppError::validation("Payment terms must not be negative");
    if (s.default_hourly_rate_cents < 0) return AppError::validation("Default hourly rate must not be negative");
    if (s.wip_alert_threshold_cents < 0) return AppError::validation("WIP alert threshold must not be negative");
    return {};
}

}  // namespace

// Sets the time alone; the other values are the ones a new TrbSettings carries. Nothing is written
// to the database.
TrbSettings default_trb_settings() {
    TrbSettings s;
    s.updated_at = db::stored_utc(trb_now_text());
    return s;
}

Result<TrbSettings> load_billing_settings(db::Connection& c) {
    return db::read_one<TrbSettings>(
        c,
        "SELECT tool_enabled, auto_log_enabled, auto_log_rules_json, auto_attach_to_new_matters, "
        "restrict_reports_by_profile, default_hourly_rate_cents, default_vat_rate, vat_registration_number, "
        "invoice_prefix, invoice_next_sequence, payment_terms_days, wip_alert_threshold_cents, "
        "custom_categories_json, default_exports_path, disclaimer_text, permissions_json, updated_at "
        "FROM trb_settings WHERE id = 'default'",
        map_trb_settings_row);
}

Result<TrbSettings> write_trb_settings(db::Connection& c, const TrbSettings& s) {
    TB_TRY_VOID(check_settings(s));
    // Read before the update for its counter. It also makes a missing row an error here, where the
    // UPDATE would match nothing.
    TB_TRY(TrbSettings stored, load_billing_settings(c));
    // With 42 stored, a sent 40 keeps 42 and a sent 50 moves the counter to 50.
    const std::int32_t next = std::max(s.invoice_next_sequence, stored.invoice_next_sequence);
    TB_TRY_VOID(c.execute(
        "UPDATE trb_settings SET tool_enabled = ?1, auto_log_enabled = ?2, auto_log_rules_json = ?3, "
        "auto_attach_to_new_matters = ?4, restrict_reports_by_profile = ?5, default_hourly_rate_cents = ?6, "
        "default_vat_rate = ?7, vat_registration_number = ?8, invoice_prefix = ?9, invoice_next_sequence = ?10, "
        "payment_terms_days = ?11, wip_alert_threshold_cents = ?12, custom_categories_json = ?13, "
        "default_exports_path = ?14, disclaimer_text = ?15, permissions_json = ?16, updated_at = ?17 "
        "WHERE id = 'default'",
        s.tool_enabled, s.auto_log_enabled, s.auto_log_rules_json, s.auto_attach_to_new_matters,
        s.restrict_reports_by_profile, s.default_hourly_rate_cents, s.default_vat_rate, s.vat_registration_number,
        s.invoice_prefix, next, s.payment_terms_days, s.wip_alert_threshold_cents, s.custom_categories_json,
        s.default_exports_path, s.disclaimer_text, s.permissions_json, trb_now_text()));
    // The caller's record may hold a lower counter and an older time than were stored, so the row
    // is read back.
    return load_billing_settings(c);
}

// The comparison is made inside the UPDATE, so no earlier read is needed: with 12 stored, 11
// leaves 12 and 13 gives 13. The time is stamped in both cases.
Result<void> advance_invoice_sequence(db::Connection& c, std::int32_t next) {
    TB_TRY_VOID(c.execute(
        "UPDATE trb_settings SET invoice_next_sequence = MAX(invoice_next_sequence, ?1), updated_at = ?2 "
        "WHERE id = 'default'",
        next, trb_now_text()));
    return {};
}

}  // namespace tb::billing
