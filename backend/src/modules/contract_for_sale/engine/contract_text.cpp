/*
 * Turns the stored contract records into the lists and strings that the documents and the
 * comparison print. The filters answer copies, so a caller can change a result without touching
 * the payload; trim answers a view instead, which must not outlive the text it was given. Most of
 * the work is selection and joining; the amounts are the one place with arithmetic, where
 * rounding, carrying, grouping and the sign have to follow in that order.
 */
#include "modules/contract_for_sale/engine/contract_text.hpp"

#include <cmath>

#include <fmt/format.h>

#include "base/euro_text.hpp"
#include "base/text_trim.hpp"

namespace tb::cfs {

bool is_blank(std::string_view s) { return text::is_blank_text(s); }
std::string_view trim(std::string_view s) { return text::trim_unicode_space(s); }

namespace {
// The one loop behind the status filters below; each passes its own test, and the matching items
// are copied.
template <class Keep>
std::vector<SearchItem> collect(const std::vector<SearchItem>& items, Keep keep) {
    std::vector<SearchItem> out;
    for (const auto& i : items)
        if (keep(i)) out.push_back(i);
    return out;
}
}  // namespace

std::vector<SearchItem> collect_pending_searches(const std::vector<SearchItem>& items) {
    return collect(items, [](const SearchItem& i) { return i.status == kSearchPending; });
}
std::vector<SearchItem> collect_complete_searches(const std::vector<SearchItem>& items) {
    return collect(items, [](const SearchItem& i) { return i.status == kSearchComplete; });
}
std::vector<SearchItem> collect_na_searches(const std::vector<SearchItem>& items) {
    return collect(items, [](const SearchItem& i) { return i.status == kSearchNotApplicable; });
}
std::vector<SearchItem> collect_pending_requisitions(const std::vector<SearchItem>& items) {
    // Both tests are exact, so a requisition drops out as soon as its status is no longer pending.
    return collect(items, [](const SearchItem& i) { return i.category == "requisition" && i.status == kSearchPending; });
}

std::vector<std::string> party_display_names(const std::vector<Party>& parties) {
    std::vector<std::string> out;
    for (const auto& p : parties) {
        // Skips the capacity along with the name, so no "(executor)" is printed without a person
        // before it.
        if (is_blank(p.full_name)) continue;
        out.push_back(p.capacity ? p.full_name + " (" + *p.capacity + ")" : p.full_name);
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before each part but the first, so a single part stands alone and an
        // empty list gives an empty string.
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string join_with_and(const std::vector<Party>& parties) { return join(party_display_names(parties), " and "); }

std::vector<std::string> party_full_names(const std::vector<Party>& parties) {
    std::vector<std::string> out;
    for (const auto& p : parties)
        if (!p.full_name.empty()) out.push_back(p.full_name);
    return out;
}

std::vector<std::string> condition_lines(const std::vector<SelectedCondition>& selected) {
    std::vector<std::string> out;
    out.reserve(selected.size());
    for (const auto& c : selected) out.push_back(c.title + ": " + c.text);
    return out;
}

std::vector<SelectedCondition> sample_selected_conditions(const std::vector<CfsSpecialCondition>& library,
                                                          std::size_t count, std::int32_t first_sort_order) {
    std::vector<SelectedCondition> out;
    // Bounded by the library as well as by the count: with three conditions, a count of 5 and a
    // first number of 0, the result is three selections numbered 0, 1 and 2.
    for (std::size_t i = 0; i < library.size() && i < count; ++i) {
        const auto& c = library[i];
        out.push_back(SelectedCondition{c.id, first_sort_order + static_cast<std::int32_t>(i), false, c.title,
                                        c.body_text});
    }
    return out;
}

bool has_special_conditions(const SpecialConditionsData& conditions) {
    return !conditions.selected.empty() || !is_blank(conditions.free_text);
}

std::vector<std::string> validation_error_messages(const std::vector<ContractValidationIssue>& issues) {
    std::vector<std::string> out;
    for (const auto& i : issues)
        if (i.severity == "error") out.push_back(i.message);
    return out;
}

std::string format_contract_money(const std::optional<double>& amount, std::string_view currency) {
    if (!amount) return "To be agreed";
    const double a = *amount;
    // Rounded to the cent as a whole first: the fraction alone keeps the
    // amount's binary error, so 2.675 (held as 2.67499…) would print 2.67.
    // From 10^11 euros, where the shared rule takes the product as it is,
    // the figure is printed as held, so no digit of it moves.
    const double held = std::fabs(a);
    const double magnitude = held < 1e11 ? money::round_to_cents(held) : held;
    double whole = std::floor(magnitude);
    // Rounds because the product can fall just short of the cent: 0.29 times 100 is held as
    // 28.999999999999996, and cutting it off would print 28.
    double cents = std::round((magnitude - whole) * 100.0);
    // Carries a full hundred cents into the whole part. This can happen to the large amounts that
    // skipped the rounding above: 100000000000.999 gives 100 cents and prints as 100,000,000,001.
    if (cents >= 100.0) {
        whole += 1.0;
        cents = 0.0;
    }
    // The whole part's digits, grouped in threes from the right.
    const std::string digits = fmt::format("{:.0f}", whole);
    std::string grouped;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 1234567,
        // before the 2 and before the 5. The test on i keeps a six-digit number from starting with
        // a comma.
        if (i && (n - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    // Whole amounts print without cents. The two-digit format keeps the zero in 5.05, which would
    // otherwise read 5.5.
    std::string text = cents == 0.0 ? grouped : fmt::format("{}.{:02d}", grouped, static_cast<int>(cents));
    // The sign was taken off before the rounding, so a negative amount gets the same digits as its
    // positive twin; floor on the negative value would move it away from zero.
    if (a < 0) text = "-" + text;
    return std::string(currency) + " " + text;
}

std::string fixtures_or_default(const std::string& fixtures) {
    return is_blank(fixtures) ? std::string(kStandardFixtures) : fixtures;
}

std::vector<std::string> folio_numbers(const PropertyDetails& property) {
    std::vector<std::string> out;
    for (const auto& f : property.folios)
        if (!is_blank(f.folio_number)) out.push_back(f.folio_number);
    return out;
}

std::vector<std::string> named_owners(const PropertyDetails& property) {
    std::vector<std::string> out;
    for (const auto& owner : property.registered_owners)
        if (!is_blank(owner)) out.push_back(owner);
    return out;
}

}  // namespace tb::cfs
