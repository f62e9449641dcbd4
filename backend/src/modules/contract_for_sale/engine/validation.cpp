/*
 * Judges a contract payload in two independent passes: one collects findings in a fixed order, the
 * other turns filled-in parts into a percentage. They share the folio lookup and the count of
 * pending searches but apply different tests to the parties, so a contract can have no errors and
 * still score below 100. Neither pass changes the payload or reads the other's result.
 */
#include "modules/contract_for_sale/engine/validation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "modules/contract_for_sale/engine/contract_text.hpp"

namespace tb::cfs {

namespace {

// One name on a side is enough: a second party left blank raises no finding, though it still
// lowers the score through `parties_share`. An empty list gives false and so counts as unnamed.
bool any_named(const std::vector<Party>& parties) {
    return std::any_of(parties.begin(), parties.end(), [](const Party& p) { return !is_blank(p.full_name); });
}

// The match is exact, so an item with an unknown or empty status counts as dealt with, both in the
// warning and in the score.
std::size_t pending_count(const std::vector<SearchItem>& items) {
    return static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [](const SearchItem& i) { return i.status == kSearchPending; }));
}

// The share of parties whose name and address are both filled in.
double parties_share(const std::vector<Party>& parties) {
    // Without this an empty side would divide 0 by 0 and carry NaN into the total.
    if (parties.empty()) return 0.0;
    const auto complete = std::count_if(parties.begin(), parties.end(), [](const Party& p) {
        return !is_blank(p.full_name) && !is_blank(p.address);
    });
    return static_cast<double>(complete) / static_cast<double>(parties.size());
}

}  // namespace

std::vector<ContractValidationIssue> validate_contract(const MatterPayload& d) {
    std::vector<ContractValidationIssue> out;
    auto error = [&](const char* field, std::string message) { out.push_back({field, std::move(message), "error"}); };
    auto warning = [&](const char* field, std::string message) { out.push_back({field, std::move(message), "warning"}); };

    if (!any_named(d.sellers)) error("sellers", "At least one seller name is required.");
    if (!any_named(d.buyers)) error("buyers", "At least one buyer name is required.");
    if (is_blank(d.property.address)) error("property.address", "Property address is required.");
    // Only presence is tested here, so a price of 0 passes.
    if (!d.transaction.purchase_price) error("transaction.purchasePrice", "Purchase price is required.");
    if (!d.transaction.proposed_completion_date)
        error("transaction.proposedCompletionDate", "Proposed completion date is required.");
    if (is_blank(d.solicitors.vendor.firm_name)) error("solicitors.vendor", "Vendor's solicitor firm name is required.");
    if (is_blank(d.solicitors.purchaser.firm_name))
        error("solicitors.purchaser", "Purchaser's solicitor firm name is required.");
    // The lessor is looked at only once the leasehold details are known to exist, so a leasehold
    // property gets one of these two findings, not both.
    if (d.property.tenure == "leasehold") {
        if (!d.property.leasehold) error("property.leasehold", "Leasehold details are required.");
        else if (!d.property.leasehold->lessor_name || is_blank(*d.property.leasehold->lessor_name))
            error("property.leasehold.lessorName", "Lessor name is required for leasehold property.");
    }
    if (folio_numbers(d.property).empty())
        warning("property.folios", "Folio number is recommended for registered title.");
    if (const auto n = pending_count(d.searches); n > 0)
        warning("searches", std::to_string(n) + " search/requisition items remain outstanding.");
    return out;
}

std::int32_t compute_completion(const MatterPayload& d) {
    // Two sellers of whom one lacks an address earn 5 of the sellers' 10 points.
    double total = 10.0 * parties_share(d.sellers) + 10.0 * parties_share(d.buyers);

    // The four shares add up to 1; an address alone earns 0.4 of 25, that is 10 points. The
    // default payload's "House" already earns 5.
    double property = 0.0;
    if (!is_blank(d.property.address)) property += 0.4;
    if (!folio_numbers(d.property).empty()) property += 0.2;
    if (!is_blank(d.property.description)) property += 0.2;
    if (!is_blank(d.property.property_type)) property += 0.2;
    total += 25.0 * property;

    double transaction = 0.0;
    if (d.transaction.purchase_price) transaction += 0.5;
    if (d.transaction.proposed_completion_date) transaction += 0.5;
    total += 20.0 * transaction;

    double solicitors = 0.0;
    if (!is_blank(d.solicitors.vendor.firm_name)) solicitors += 0.5;
    if (!is_blank(d.solicitors.purchaser.firm_name)) solicitors += 0.5;
    total += 10.0 * solicitors;

    if (has_special_conditions(d.special_conditions)) total += 10.0;

    // An empty checklist earns nothing and must skip the division. With 6 items and 2 pending, 15
    // * 4 / 6 gives 10 points.
    if (!d.searches.empty()) {
        const double done = static_cast<double>(d.searches.size() - pending_count(d.searches));
        total += 15.0 * done / static_cast<double>(d.searches.size());
    }

    const double pct = std::round(total / 100.0 * 100.0);
    // NaN has to be caught before the clamp, which would let it through; converting NaN or an
    // out-of-range double to an integer is undefined.
    if (std::isnan(pct)) return 0;
    return static_cast<std::int32_t>(
        std::clamp(pct, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace tb::cfs
