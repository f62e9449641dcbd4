#pragma once
// What the stamp duty documents are drawn from, worked out of the document
// before any of them is made: the calculated scenarios and the return
// prefill's values. Pure.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modules/stamp_duty/records/detail.hpp"

namespace tb::stamp_duty {

// (name, result) of every scenario that has a result, in document order.
struct NamedResult {
    const std::string* name;
    const CalculationResult* result;
};
std::vector<NamedResult> scenarios_with_results(const std::vector<Scenario>& scenarios);

// The boxes of the stamp duty return prefill.
struct ReturnPrefill {
    std::string transferee;
    std::string transferor;
    std::string property_address;
    std::vector<std::string> reliefs_claimed;
    std::optional<std::string> instrument_date;
    std::optional<std::string> reference;
    double consideration = 0.0;  // the taxable base (the market value of a gift)
    double stamp_duty = 0.0;
};

ReturnPrefill build_return_prefill(const StampDutyDetail& d, const CalculationResult& result,
                                   const std::optional<std::string>& reference);

// The PDFs' and Word files' money: "€", two decimals, no grouping
// ("€485000.00", "€-3.20"); an exact half cent goes to the even cent.
std::string money_text(double amount);
// Two decimals, no "€" (the prefill's boxes carry it in their labels).
std::string amount_text(double amount);
// "Taxable base: €396475.00 (Consideration excluding VAT at 13.5% (new
// home))": the base and, unless it is the consideration itself, what it is,
// as the documents print it ("Taxable base: €485000.00").
std::string base_line(const CalculationResult& result);
// "Farm consolidation relief (s. 81C) — 1% on net difference (€150000.00)
// — saved €28500.00": one relief as the documents print it.
std::string relief_line(const ReliefAdjustment& a);
// A rate with the given number of decimals and no "%".
std::string rate_text(double pct, int decimals);

}  // namespace tb::stamp_duty
