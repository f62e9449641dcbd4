/*
 * Builds the first statement of a matter and checks that a document's amounts are finite. The
 * check walks the document member by member, carrying a text path along, and turns the first bad
 * path into a validation error. A real member added to the document's records needs its own line
 * in this walk, or it goes unchecked.
 */
#include "modules/closing_statement/engine/new_statement.hpp"

#include <cmath>

#include "modules/closing_statement/engine/apportionment_helpers.hpp"
#include "modules/closing_statement/engine/warnings.hpp"

namespace tb::closing {

// Starts from the bare document and adds the parts that need filling in: the outgoings, whose
// charge period follows `today`, and the checklist.
CsDetail new_cs_statement(const std::string& matter_id, std::chrono::sys_days today) {
    CsDetail d = new_cs_detail(matter_id);
    d.apportionments = default_cs_apportionment_lines(today);
    d.checklist = default_cs_checklist();
    return d;
}

namespace {

// Walks the document's reals; the first non-finite one names its member.
class FiniteCheck {
public:
    // Path of the first bad member, empty while none is found. The walk goes on after a hit but
    // never overwrites it, so the order of the calls below decides which member is reported.
    std::optional<std::string> bad;

    // Refuses NaN as well as both infinities.
    void real(double v, const std::string& path) {
        if (!bad && !std::isfinite(v)) bad = path;
    }
    // An absent figure passes, since there is no number to judge.
    void real(const std::optional<double>& v, const std::string& path) {
        if (v) real(*v, path);
    }
    // `at` is the path of the snapshot itself, so the same walk serves the current statement and
    // each scenario's.
    void snapshot(const StatementSnapshot& s, const std::string& at) {
        for (std::size_t i = 0; i < s.lines.size(); ++i)
            real(s.lines[i].amount, at + ".lines[" + std::to_string(i) + "].amount");
        real(s.purchase_price, at + ".purchase_price");
        real(s.deposit_paid, at + ".deposit_paid");
        real(s.apportionments_buyer_owes, at + ".apportionments_buyer_owes");
        real(s.apportionments_seller_owes, at + ".apportionments_seller_owes");
        real(s.mortgage_total, at + ".mortgage_total");
        real(s.stamp_duty, at + ".stamp_duty");
        real(s.legal_fees, at + ".legal_fees");
        real(s.vat, at + ".vat");
        real(s.disbursements_total, at + ".disbursements_total");
        real(s.balance_due, at + ".balance_due");
    }
    void detail(const CsDetail& d) {
        real(d.purchase.price, "purchase.price");
        real(d.purchase.deposit_paid, "purchase.deposit_paid");
        for (std::size_t i = 0; i < d.apportionments.size(); ++i) {
            const auto& l = d.apportionments[i];
            const std::string at = "apportionments[" + std::to_string(i) + "]";
            real(l.annual_amount, at + ".annual_amount");
            real(l.period_amount, at + ".period_amount");
            real(l.arrears, at + ".arrears");
            real(l.advance_payment, at + ".advance_payment");
            real(l.retention, at + ".retention");
            // Results are checked as well as inputs: finite inputs can still multiply or add up to
            // infinity. A bad first band on the third line reads
            // "apportionments[2].calculation.bands[0].amount".
            if (const auto& c = l.calculation) {
                real(c->daily_rate, at + ".calculation.daily_rate");
                real(c->vendor_share, at + ".calculation.vendor_share");
                real(c->purchaser_share, at + ".calculation.purchaser_share");
                real(c->net_adjustment, at + ".calculation.net_adjustment");
                for (std::size_t b = 0; b < c->bands.size(); ++b)
                    real(c->bands[b].amount, at + ".calculation.bands[" + std::to_string(b) + "].amount");
            }
        }
        for (std::size_t i = 0; i < d.mortgages.size(); ++i) {
            const auto& m = d.mortgages[i];
            const std::string at = "mortgages[" + std::to_string(i) + "]";
            real(m.redemption_figure, at + ".redemption_figure");
            real(m.daily_interest_rate, at + ".daily_interest_rate");
            if (m.calculation) {
                real(m.calculation->accrued_interest, at + ".calculation.accrued_interest");
                real(m.calculation->total_redemption, at + ".calculation.total_redemption");
            }
        }
        real(d.stamp_duty.amount, "stamp_duty.amount");
        real(d.fees.legal_fee, "fees.legal_fee");
        real(d.fees.vat_rate, "fees.vat_rate");
        for (std::size_t i = 0; i < d.fees.disbursements.size(); ++i)
            real(d.fees.disbursements[i].amount, "fees.disbursements[" + std::to_string(i) + "].amount");
        if (d.statement) snapshot(*d.statement, "statement");
        // A scenario that has no snapshot yet is passed over, but it still counts in the index, so
        // the path matches its place in the document.
        for (std::size_t i = 0; i < d.what_if.size(); ++i)
            if (d.what_if[i].snapshot) snapshot(*d.what_if[i].snapshot, "what_if[" + std::to_string(i) + "].snapshot");
    }
};

}  // namespace

Result<void> check_amounts_finite(const CsDetail& d) {
    FiniteCheck check;
    check.detail(d);
    if (check.bad) return AppError::validation("Amount too large to hold: " + *check.bad);
    return ok();
}

}  // namespace tb::closing
