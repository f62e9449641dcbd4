#include "modules/stamp_duty/engine/calculate.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/euro_text.hpp"
#include "base/iso_date.hpp"
#include "modules/stamp_duty/engine/bands.hpp"
#include "modules/stamp_duty/engine/reliefs.hpp"
#include "modules/stamp_duty/engine/rules.hpp"
#include "modules/stamp_duty/engine/warnings.hpp"

namespace tb::stamp_duty {

namespace {

using namespace std::chrono;

// The deed's date as the shared date reader reads it (a year of up to four
// digits), so that a longer year never wraps round to another day.
std::optional<year_month_day> parse_date(std::string_view s) {
    const auto day = dates::parse_iso_date(s);
    if (!day) return std::nullopt;
    return year_month_day{*day};
}

// The VAT-exclusive consideration of a new home, in whole euros (a part of
// a euro is not charged). Worked in whole cents and tenths of a per cent so
// that a price of exactly 113,500 at 13.5 % gives exactly 100,000.
double without_vat(double consideration, double vat_rate_pct) {
    if (!(consideration > 0)) return 0.0;
    if (consideration >= 1e13) return std::floor(consideration / (1.0 + vat_rate_pct / 100.0));
    const long long cents = money::cents_of(consideration);
    const long long rate_tenths = std::llround(vat_rate_pct * 10.0);
    const long long net_cents = cents * 1000 / (1000 + rate_tenths);
    return static_cast<double>(net_cents / 100);
}

// "13.5" for 13.5, "23" for 23.
std::string rate_words(double pct) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", pct);
    return buf;
}

struct TaxableBase {
    double amount = 0.0;
    std::string description;
};

// Whether a qualifying new apartment supplied on this day carries the
// reduced rate.
bool reduced_apartment_rate_on(year_month_day supply_day) {
    const sys_days d{supply_day};
    return d >= sys_days{kQualifyingApartmentVat.first_day} && d <= sys_days{kQualifyingApartmentVat.last_day};
}

// A lease of farmland is charged on its premium (the consideration) and its
// rent; a gift on its market value; a new home on its price without VAT (a
// qualifying apartment supplied within its period at the reduced rate);
// anything else on the consideration.
TaxableBase taxable_base_of(const CalculationInput& input, year_month_day deed_day) {
    TaxableBase b;
    if (charged_as_lease(input)) {
        const double premium = std::max(input.consideration, 0.0);
        const double rent = std::max(input.relief_answers.lease_annual_rent.value_or(0.0), 0.0);
        b.amount = premium + rent;
        b.description = premium > 0 ? (rent > 0 ? "Lease premium and average annual rent" : "Lease premium")
                                    : "Average annual rent (lease)";
        return b;
    }
    const bool dwelling =
        input.property_class == PropertyClass::residential || input.property_class == PropertyClass::apartments;
    if (input.is_gift && input.market_value) {
        b.amount = *input.market_value;
        b.description = "Market value (gift)";
    } else if (input.new_home && dwelling) {
        const bool reduced = input.qualifying_apartment && reduced_apartment_rate_on(deed_day);
        const double rate = reduced ? kQualifyingApartmentVat.rate_pct : kRules.new_home_vat_rate_pct;
        b.amount = without_vat(input.consideration, rate);
        b.description = "Consideration excluding VAT at " + rate_words(rate) + "% (" +
                        (input.qualifying_apartment ? "new apartment" : "new home") + ")";
    } else {
        b.amount = input.consideration;
        b.description = std::string(kConsiderationBase);
    }
    if (b.amount < 0) b.amount = 0;
    return b;
}

// A new apartment marked as qualifying whose deed falls outside the reduced
// rate's period: the base took out the new home rate, and the user is told why.
std::optional<CalculationWarning> apartment_rate_note(const CalculationInput& input, year_month_day deed_day) {
    const bool dwelling =
        input.property_class == PropertyClass::residential || input.property_class == PropertyClass::apartments;
    if (!input.new_home || !input.qualifying_apartment || !dwelling || (input.is_gift && input.market_value) ||
        reduced_apartment_rate_on(deed_day))
        return std::nullopt;
    const std::string reduced = rate_words(kQualifyingApartmentVat.rate_pct);
    const std::string standard = rate_words(kRules.new_home_vat_rate_pct);
    return CalculationWarning{
        WarningSeverity::amber, "qualifying_apartment_vat_period",
        "New apartment \xE2\x80\x94 VAT at " + standard + "% taken out, not " + reduced + "%.",
        "The " + reduced + "% VAT rate on new apartments covers supplies from " +
            dates::long_date_words(kQualifyingApartmentVat.first_day) + " to " +
            dates::long_date_words(kQualifyingApartmentVat.last_day) + "; this deed is dated " +
            dates::long_date_words(deed_day) + ", so the price is taken as including VAT at " + standard +
            "%. Check the date of supply on the builder's VAT invoice.",
        std::nullopt};
}

// A deed executed soon after a change of the rates it is charged at, while a
// deed under a binding contract made before the change could keep the
// earlier rate: that transition is not worked out, and the result says so.
std::optional<CalculationWarning> transition_note(const CalculationInput& input, year_month_day deed_day) {
    const ConveyanceRates rates = conveyance_rates_on(deed_day);
    std::vector<std::pair<year_month_day, const BindingContractTransition*>> open;
    if (charged_on_residential_scale(input) && rates.residential && rates.residential->transition)
        open.emplace_back(rates.residential->first_day, &*rates.residential->transition);
    if (charged_on_non_residential_rate(input) && rates.non_residential && rates.non_residential->transition)
        open.emplace_back(rates.non_residential->first_day, &*rates.non_residential->transition);
    std::string words;
    for (const auto& [changed, t] : open) {
        if (sys_days{deed_day} > sys_days{t->last_day}) continue;
        words += " Under the change of rates of " + dates::long_date_words(changed) + ", " + std::string(t->words) + ".";
    }
    if (words.empty()) return std::nullopt;
    return CalculationWarning{WarningSeverity::amber, "binding_contract_transition",
                              "Rates of the execution date \xE2\x80\x94 a binding-contract transition is not worked out.",
                              "The duty is worked at the rates in force for a deed executed on " +
                                  dates::long_date_words(deed_day) + "." + words +
                                  " That transition is not worked out here: check the date of the contract.",
                              std::nullopt};
}

// A result that carries no figures, only why: the rates of the deed's date
// are not held.
CalculationResult refused_result(const std::string& why, const std::optional<std::string>& execution_date) {
    CalculationResult r;
    r.warnings.push_back(disclaimer_warning());
    r.warnings.push_back(CalculationWarning{WarningSeverity::red, "rates_not_held", "Stamp duty rates not held for "
                                                                                    "this date.",
                                            why, std::nullopt});
    r.filing_deadline = filing_deadline_for(execution_date);
    r.payment_deadline = r.filing_deadline;
    r.rules_version = std::string(RULES_VERSION);
    r.base_description = "Not calculated";
    return r;
}

// The deed's execution date, or `today` for a deed not yet executed (or a
// date that does not read).
year_month_day deed_day_of(const std::optional<std::string>& execution_date, year_month_day today) {
    std::optional<year_month_day> executed;
    if (execution_date) executed = parse_date(*execution_date);
    return executed.value_or(today);
}

}  // namespace

std::optional<std::string> rates_refusal(const CalculationInput& input,
                                         const std::optional<std::string>& execution_date, year_month_day today) {
    return rates_not_held(input, deed_day_of(execution_date, today));
}

year_month_day utc_today() { return year_month_day{floor<days>(system_clock::now())}; }

std::optional<std::string> filing_deadline_for(const std::optional<std::string>& execution_date) {
    if (!execution_date) return std::nullopt;
    const auto executed = dates::parse_iso_date(*execution_date);
    if (!executed) return std::nullopt;
    // A due date past the last writable year is no date to file by.
    const auto due = dates::add_days(*executed, kRules.filing_days_after_execution);
    if (!due) return std::nullopt;
    return dates::format_iso_date(*due);
}

CalculationResult calculate_stamp_duty(const CalculationInput& input, const std::optional<std::string>& execution_date,
                                       year_month_day today) {
    CalculationResult r;
    // The deed's execution date decides the rates, a relief that ends and a
    // dated VAT rate; a deed not yet executed is taken as executed today.
    const year_month_day deed_day = deed_day_of(execution_date, today);
    if (auto why = rates_not_held(input, deed_day)) return refused_result(*why, execution_date);
    TaxableBase taxable = taxable_base_of(input, deed_day);
    const double base = taxable.amount;
    BandList bands = charged_as_lease(input) ? lease_bands(input, deed_day) : class_bands(input, base, deed_day);
    r.standard_duty = charged_duty(bands);
    ReliefOutcome reliefs = apply_reliefs(input, r.standard_duty, base, deed_day);
    r.total_duty = std::max(reliefs.duty, 0.0);
    r.bands = std::move(bands.bands);
    r.relief_adjustments = std::move(reliefs.adjustments);
    r.warnings = calculation_warnings(input, base, r.total_duty, deed_day);
    if (auto n = transition_note(input, deed_day)) r.warnings.push_back(std::move(*n));
    if (auto n = apartment_rate_note(input, deed_day)) r.warnings.push_back(std::move(*n));
    for (auto& n : relief_notes(input, deed_day)) r.warnings.push_back(std::move(n));
    r.filing_deadline = filing_deadline_for(execution_date);
    r.payment_deadline = r.filing_deadline;
    r.rules_version = std::string(RULES_VERSION);
    r.taxable_base = base;
    r.base_description = std::move(taxable.description);
    r.effective_rate_pct = base > 0 ? r.total_duty / base * 100.0 : 0.0;
    return r;
}

std::vector<CalculationResult> calculate_scenarios(const std::vector<CalculationInput>& inputs,
                                                   const std::optional<std::string>& execution_date) {
    const auto today = utc_today();
    std::vector<CalculationResult> out;
    out.reserve(inputs.size());
    for (const auto& in : inputs) out.push_back(calculate_stamp_duty(in, execution_date, today));
    return out;
}

void recalculate_scenarios(StampDutyDetail& d) {
    const auto today = utc_today();
    // A date whose rates are not held stores no figures, so nobody reads a
    // guess (or a nought) as the duty.
    for (auto& s : d.scenarios) {
        if (rates_refusal(s.input, d.meta.execution_date, today))
            s.result.reset();
        else
            s.result = calculate_stamp_duty(s.input, d.meta.execution_date, today);
    }
}

}  // namespace tb::stamp_duty
