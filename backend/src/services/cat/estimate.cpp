#include "services/cat/estimate.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "services/cat/thresholds.hpp"

namespace tb::cat {

namespace {

double cents(double euros) { return std::round(euros * 100.0) / 100.0; }

}  // namespace

drafting::CatEstimate estimate_from_draft(const std::vector<drafting::AssetEntry>& assets,
                                          const std::vector<drafting::LifetimeGift>& gifts,
                                          std::chrono::year_month_day date) {
    double estate = 0;
    for (const auto& a : assets)
        if (a.estimated_value && std::isfinite(*a.estimated_value)) estate += *a.estimated_value;
    double gifted = 0;
    double flagged = 0;
    for (const auto& g : gifts) {
        if (!g.amount || !std::isfinite(*g.amount)) continue;
        gifted += *g.amount;
        if (g.uses_small_gift_exemption && *g.amount > 0) flagged += *g.amount;
    }
    // One exemption over the flagged gifts together: the draft does not say
    // which gifts went to which donee in which year, so no more is assumed.
    const double exemption = std::min(flagged, small_gift_exemption(date));
    const double taxable_gifts = gifted - exemption;
    // A date the table holds no threshold for gets no figure rather than a guess.
    const std::optional<double> threshold = group_threshold(Group::a, date);
    const double excess = threshold ? estate + taxable_gifts - *threshold : 0.0;
    drafting::CatEstimate e;
    e.estimated_estate_value = estate;
    e.estimated_taxable_gifts = taxable_gifts;
    e.estimated_cat_liability = excess > 0 ? cents(excess * rate(date)) : 0.0;
    e.small_gift_exemption_used = exemption;
    e.source = std::string(kEstimatedSource);
    e.notes = std::string(kEstimatedNote);
    return e;
}

drafting::CatEstimate estimate_cat_liability(const std::vector<drafting::AssetEntry>& assets,
                                             const std::vector<drafting::LifetimeGift>& gifts,
                                             const std::optional<CalculatedFigures>& calculated,
                                             std::chrono::year_month_day date) {
    if (!calculated) return estimate_from_draft(assets, gifts, date);
    drafting::CatEstimate e;
    e.estimated_estate_value = calculated->gross_estate;
    e.estimated_taxable_gifts = 0;
    e.estimated_cat_liability = calculated->total_cat;
    e.small_gift_exemption_used = 0;
    e.source = std::string(kImportedSource);
    e.notes = std::string(kImportedNote);
    return e;
}

std::optional<CalculatedFigures> calculated_figures(std::string_view document_json) {
    const auto doc = nlohmann::json::parse(document_json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto calc = doc.find("calculation");
    if (calc == doc.end() || !calc->is_object()) return std::nullopt;
    const auto gross = calc->find("gross_estate");
    const auto total = calc->find("total_cat");
    if (gross == calc->end() || total == calc->end() || !gross->is_number() || !total->is_number()) return std::nullopt;
    CalculatedFigures f{gross->get<double>(), total->get<double>()};
    if (!std::isfinite(f.gross_estate) || !std::isfinite(f.total_cat)) return std::nullopt;
    return f;
}

}  // namespace tb::cat
