#include "modules/closing_statement/engine/calculate.hpp"

#include <cmath>
#include <cstdio>
#include <set>

#include "db/app_meta.hpp"
#include "modules/closing_statement/engine/apportionment_helpers.hpp"
#include "modules/closing_statement/engine/values.hpp"
#include "modules/closing_statement/engine/warnings.hpp"
#include "base/euro_text.hpp"

namespace tb::closing {

using std::chrono::days;
using std::chrono::sys_days;

std::optional<ApportionmentCalculation> apportion_outgoing(const ApportionmentLine& line,
                                                           const std::optional<std::string>& completion_date) {
    if (!line.enabled) return std::nullopt;
    const auto amount = line_period_amount(line);
    if (!amount) return std::nullopt;
    const auto start = parse_cs_date(line.period_start);
    const auto end = parse_cs_date(line.period_end);
    if (!start || !end) return std::nullopt;
    // A line's own completion date must read when it is given: the
    // statement's date does not stand in for a mistyped one.
    const auto completion = parse_cs_date(line.completion_date ? line.completion_date : completion_date);
    if (!completion) return std::nullopt;
    const long long total = (*end - *start).count() + 1;
    if (total < 1) return std::nullopt;

    const sys_days vendor_last = std::min(*completion - days{1}, *end);
    const long long vendor_days = vendor_last < *start ? 0 : (vendor_last - *start).count() + 1;
    const long long purchaser_days = std::max(0LL, total - vendor_days);
    const double daily = *amount / static_cast<double>(total);

    ApportionmentCalculation c;
    c.total_days = static_cast<std::int32_t>(total);
    c.vendor_days = static_cast<std::int32_t>(vendor_days);
    c.purchaser_days = static_cast<std::int32_t>(purchaser_days);
    c.daily_rate = to_cents(daily);
    c.vendor_share = to_cents(static_cast<double>(vendor_days) * daily);
    // The two shares are the charge to the cent: the purchaser has what the
    // vendor's days leave, never a cent more than was paid.
    c.purchaser_share = to_cents(to_cents(*amount) - c.vendor_share);
    // Positive: the purchaser owes the vendor. An outgoing paid by one party
    // is repaid by the other for the other's days; income (rent) received by
    // one party is passed on to the other for the other's days.
    double net = 0.0;
    if (is_income_line(line))
        net = line.paid_by == PaidBy::vendor ? -c.purchaser_share : c.vendor_share;
    else
        net = line.paid_by == PaidBy::vendor ? c.purchaser_share : -c.vendor_share;
    net += line.arrears;
    net -= line.advance_payment;
    if (line.retention > 0) net -= line.retention;
    net = to_cents(net);
    c.direction = line.adjustment_direction
                      ? *line.adjustment_direction
                      : (net < 0 ? AdjustmentDirection::seller_owes_buyer : AdjustmentDirection::buyer_owes_seller);
    c.net_adjustment = std::fabs(net);
    c.bands.push_back(ApportionmentBand{
        "Vendor period (through day before completion) \xE2\x80\x94 " + std::string(kVendorLiableNotice),
        c.vendor_days, c.vendor_share});
    c.bands.push_back(ApportionmentBand{"Purchaser period (from completion)", c.purchaser_days, c.purchaser_share});
    return c;
}

std::optional<MortgageCalculation> mortgage_redemption_interest(const MortgageRedemption& m,
                                                                const std::optional<std::string>& completion_date) {
    const auto completion = parse_cs_date(completion_date);
    if (!completion) return std::nullopt;
    const sys_days figure_date = parse_cs_date(m.redemption_date).value_or(*completion);
    const long long n = std::max<long long>(0, (*completion - figure_date).count());
    const double rate = m.daily_interest_rate.value_or(0.0);
    const double per_day = m.interest_rate_type == InterestRateType::euro_per_day
                               ? rate
                               : rate * m.redemption_figure / 100.0 / 365.0;
    MortgageCalculation c;
    c.days_to_completion = static_cast<std::int32_t>(n);
    c.accrued_interest = to_cents(static_cast<double>(n) * per_day);
    c.total_redemption = to_cents(m.redemption_figure + c.accrued_interest);
    return c;
}

namespace {
// The VAT rate as it was typed, with one decimal at the least: 23 reads
// "23.0", 13.5 "13.5", and 23.25 "23.25", never "23.2" beside VAT worked at
// 23.25%. Four decimals hold any rate a user types.
std::string rate_text(double v) {
    std::string s = money::fixed_decimals(v, 4);
    const auto point = s.find('.');
    if (point == std::string::npos) return s;
    while (s.size() > point + 2 && s.back() == '0') s.pop_back();
    return s;
}
}  // namespace

double carried_price(const CsDetail& d) { return to_cents(d.purchase.price); }
double carried_deposit(const CsDetail& d) { return to_cents(d.purchase.deposit_paid); }
double carried_stamp_duty(const CsDetail& d) { return to_cents(d.stamp_duty.amount.value_or(0.0)); }
double carried_legal_fee(const CsDetail& d) { return to_cents(d.fees.legal_fee); }
double carried_disbursement(const DisbursementLine& x) { return to_cents(x.amount); }

StatementSnapshot build_statement_lines(const CsDetail& d) {
    StatementSnapshot s;
    auto line = [&](StatementLineKind kind, std::string label, double amount, bool credit,
                    std::optional<std::string> ref = std::nullopt) {
        s.lines.push_back(StatementLine{kind, std::move(label), amount, credit, std::move(ref)});
    };
    // The price and the deposit are carried to the cent, as every other
    // figure is: typed as 485,000.004 and 48,500.005 they print €485,000.00
    // and €48,500.01, and the balance is worked from those two, not from the
    // fractions of a cent behind them. What is stored keeps them as typed.
    const double price = carried_price(d);
    const double deposit = carried_deposit(d);
    line(StatementLineKind::purchase_price, "Purchase price", price, false);
    if (deposit > 0) line(StatementLineKind::deposit, "Less: Deposit paid", deposit, true, d.purchase.deposit_holder);

    double buyer_owes = 0, seller_owes = 0, mortgages = 0;
    for (const auto& l : d.apportionments) {
        if (!l.enabled || !l.calculation) continue;
        const double net = l.calculation->net_adjustment;
        if (l.calculation->direction == AdjustmentDirection::seller_owes_buyer) {
            line(StatementLineKind::apportionment_credit, "Less: " + l.description + " (seller owes buyer)", net,
                 true, l.id);
            seller_owes += net;
        } else {
            line(StatementLineKind::apportionment_debit, "Plus: " + l.description + " (buyer owes seller)", net,
                 false, l.id);
            buyer_owes += net;
        }
    }
    for (const auto& m : d.mortgages) {
        if (!m.calculation) continue;
        line(StatementLineKind::mortgage_redemption, "Less: Mortgage redemption \xE2\x80\x94 " + m.lender,
             m.calculation->total_redemption, true, m.id);
        mortgages += m.calculation->total_redemption;
    }
    // The duty is carried to the cent, as the fee is: a figure typed or
    // brought from elsewhere may hold a fraction of one, and the line, the
    // statement's figure and the balance must all show the same amount.
    const double stamp = carried_stamp_duty(d);
    if (stamp > 0) line(StatementLineKind::stamp_duty, "Plus: Stamp duty", stamp, false);
    const double legal = carried_legal_fee(d);
    if (legal > 0) line(StatementLineKind::legal_fees, "Plus: Legal fees", legal, false);
    const double vat = to_cents(legal * d.fees.vat_rate / 100.0);
    if (vat > 0) line(StatementLineKind::vat, "Plus: VAT @ " + rate_text(d.fees.vat_rate) + "%", vat, false);
    // Each outlay is carried to the cent once and the total is the sum of
    // the carried amounts, so the printed lines add up to the printed total
    // and the balance: two outlays typed as 10.004 print 10.00 each against a
    // total of 20.00, not 20.01. What is stored keeps the amount as typed.
    double disbursements = 0;
    for (const auto& x : d.fees.disbursements) {
        const double amount = carried_disbursement(x);
        if (amount > 0) line(StatementLineKind::disbursement, "Plus: " + x.description, amount, false, x.id);
        disbursements += amount;
    }
    disbursements = to_cents(disbursements);
    const double balance =
        to_cents(price - deposit + buyer_owes - seller_owes - mortgages + stamp + legal + vat + disbursements);
    line(StatementLineKind::balance_due, "Balance due on completion", balance, false);

    s.purchase_price = price;
    s.deposit_paid = deposit;
    s.apportionments_buyer_owes = to_cents(buyer_owes);
    s.apportionments_seller_owes = to_cents(seller_owes);
    s.mortgage_total = to_cents(mortgages);
    s.stamp_duty = stamp;
    s.legal_fees = legal;
    s.vat = vat;
    s.disbursements_total = disbursements;
    s.balance_due = balance;
    s.rules_version = std::string(kCsRulesVersion);
    s.completion_date = d.meta.completion_date;
    s.vendor_liable_notice = std::string(kVendorLiableNotice);
    return s;
}

CsCalculationResult cs_calculate(CsDetail d, std::chrono::sys_days today) {
    for (auto& l : d.apportionments) l.calculation = apportion_outgoing(l, d.meta.completion_date);
    for (auto& m : d.mortgages) m.calculation = mortgage_redemption_interest(m, d.meta.completion_date);
    d.statement = build_statement_lines(d);
    d.updated_at = json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
    auto warnings = cs_warnings(d, today);
    return CsCalculationResult{std::move(d), std::move(warnings)};
}

void ensure_default_apportionment_items(CsDetail& d, std::chrono::sys_days today) {
    if (d.mode == CsMode::full) return;
    std::set<std::string> held;
    for (const auto& l : d.apportionments) held.insert(l.catalog_key);
    const auto period = current_year_period(today);
    for (const auto& e : outgoing_catalogue)
        if (e.quick_default && !held.count(std::string(e.key)))
            d.apportionments.push_back(new_apportionment_line(e, period));
}

WhatIfResult cs_what_if(const CsDetail& d, std::vector<WhatIfScenario> scenarios, std::chrono::sys_days today) {
    WhatIfResult r;
    r.baseline_balance = d.statement ? d.statement->balance_due : 0.0;
    for (auto& sc : scenarios) {
        CsDetail copy = d;
        copy.meta.completion_date = sc.completion_date;
        for (auto& l : copy.apportionments) l.completion_date = sc.completion_date;
        sc.snapshot = cs_calculate(std::move(copy), today).detail.statement;
    }
    r.scenarios = std::move(scenarios);
    return r;
}

}  // namespace tb::closing
