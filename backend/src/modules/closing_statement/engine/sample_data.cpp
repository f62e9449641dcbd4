/*
 * Fills a statement with sample figures for a sale or a purchase and recalculates it. Header
 * figures come first, then the outgoings already on the document, then any default lines still
 * lacking, and the calculation last, so that it sees them all. Facts of the matter win over the
 * fixed values, and the deposit, the duty and the purchase mortgage are worked out from whichever
 * price was taken.
 */
#include "modules/closing_statement/engine/sample_data.hpp"

#include "db/app_meta.hpp"
#include <tuple>

#include "modules/closing_statement/engine/apportionment_helpers.hpp"
#include "modules/closing_statement/engine/calculate.hpp"
#include "modules/closing_statement/engine/values.hpp"

namespace tb::closing {

namespace {

// Callers name the type themselves: T cannot be deduced when std::nullopt is passed or when the
// fallback is a string literal.
template <class T>
T first_of(const std::optional<T>& a, const std::optional<T>& b, T fallback) {
    if (a) return *a;
    if (b) return *b;
    return fallback;
}

// The figure is dated on the completion day itself, so no days lie between the quote and
// completion. The rate is an amount in euro per day, not a percentage.
MortgageRedemption sample_mortgage(std::string lender, std::string account, double figure, double rate,
                                   const std::string& completion) {
    MortgageRedemption m;
    m.id = db::new_uuid_v4();
    m.lender = std::move(lender);
    m.account_number = std::move(account);
    m.redemption_figure = figure;
    m.redemption_date = completion;
    m.daily_interest_rate = rate;
    m.interest_rate_type = InterestRateType::euro_per_day;
    m.confirmed = true;
    return m;
}

}  // namespace

void apply_cs_sample(CsDetail& d, const matter::Matter& m, bool sale_side, std::chrono::sys_days today) {
    const auto& cp = m.case_profile;
    const std::string completion =
        m.key_dates.completion ? *m.key_dates.completion : (sale_side ? "2026-06-15" : "2026-07-01");
    d.meta.property_address =
        cp.property_address ? *cp.property_address
                            : (sale_side ? "8 Hill Road, Rathmines, Dublin 6" : "12 Oak Avenue, Ranelagh, Dublin 6");
    d.meta.completion_date = completion;
    d.mode = CsMode::quick;

    const double price = cp.purchase_price.value_or(sale_side ? 395000.0 : 485000.0);
    d.purchase.price = price;
    // Ten per cent of the price: 485000 gives 48500, and 395000 gives 39500.
    d.purchase.deposit_paid = to_cents(price * 0.1);
    // Resets the whole record so that no note, date or source of an earlier duty survives; only
    // the purchase side fills it again.
    d.stamp_duty = StampDutyRef{};
    d.fees.vat_rate = 23;
    if (sale_side) {
        d.purchase.deposit_holder = "Kesterby & Partners client account";
        d.parties.vendor = first_of<std::string>(cp.vendor_name, m.client_name, "Eileen Corrigan");
        d.parties.purchaser = "Mr & Mrs Dolan";
        d.fees.legal_fee = 1850;
        d.fees.disbursements = {DisbursementLine{db::new_uuid_v4(), "BER certificate & searches", 275}};
        d.mortgages = {sample_mortgage("Bank of Ireland", "****7890", 210000, 28.75, completion)};
    } else {
        d.purchase.deposit_holder = "Vendor's solicitor";
        d.parties.vendor = first_of<std::string>(cp.vendor_name, std::nullopt, "Cathal & Sarah Quinn");
        // The client's name stands in for the party the firm acts for: the purchaser here, the
        // vendor on a sale. The vendor above therefore gets no client name as a fallback.
        d.parties.purchaser = first_of<std::string>(cp.purchaser_name, m.client_name, "Declan & Maeve Quinlan");
        d.stamp_duty.amount = to_cents(price * 0.01);
        d.stamp_duty.source = StampDutySource::stamp_duty;
        d.stamp_duty.notes = "Standard residential rate \xE2\x80\x94 1%";
        d.stamp_duty.execution_date = completion;
        d.fees.legal_fee = 2500;
        d.fees.disbursements = {DisbursementLine{db::new_uuid_v4(), "Search fees", 350},
                                DisbursementLine{db::new_uuid_v4(), "Land Registry fees", 130}};
        d.mortgages = {sample_mortgage(first_of<std::string>(cp.lender, std::nullopt, "AIB"), "****4521",
                                       to_cents(price * 0.8), 42.5, completion)};
    }
    // Lines are matched by catalogue key. Council rates and insurance get an amount and are
    // switched on; the others lose their annual amount and are switched off, but stay on the
    // document.
    for (auto& l : d.apportionments) {
        if (l.catalog_key == "council_rates") {
            l.annual_amount = sale_side ? 980.0 : 1200.0;
            l.enabled = true;
        } else if (l.catalog_key == "insurance") {
            l.annual_amount = sale_side ? 520.0 : 650.0;
            l.enabled = true;
        } else {
            l.annual_amount = std::nullopt;
            l.enabled = false;
        }
        // Lines hold a completion date of their own, so setting the one in `meta` is not enough.
        l.completion_date = completion;
        // A new statement's outgoings run over this year, but the sample's
        // completion is a fixed day (or the matter's own): a period that
        // does not hold it is moved to the completion's year, so the sample
        // apportions and balances whatever year it is loaded in.
        if (const auto day = parse_cs_date(std::string_view(completion))) {
            const auto start = parse_cs_date(l.period_start), end = parse_cs_date(l.period_end);
            // Both ends belong to the period. With completion on 2026-06-15, a line running over
            // 2027 is moved to 2026, while one that already holds the day keeps its dates. A
            // period with an unreadable end is replaced too.
            if (!start || !end || *day < *start || *day > *end)
                std::tie(l.period_start, l.period_end) = current_year_period(*day);
        }
    }
    // Adds lines only in quick mode, which was set above. Lines added here have not been through
    // the loop, so they keep the year of `today` as their period.
    ensure_default_apportionment_items(d, today);
    // The calculation takes the document by value and hands it back; the warnings that come with
    // it are dropped.
    d = cs_calculate(std::move(d), today).detail;
}

}  // namespace tb::closing
