#include "modules/inheritance_tax/engine/calculate.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "base/iso_date.hpp"
#include "base/text_trim.hpp"
#include "json/json.hpp"
#include "services/cat/benefit_tax.hpp"
#include "services/cat/thresholds.hpp"

namespace tb::inheritance {

namespace {

using std::chrono::year_month_day;

std::optional<year_month_day> calendar_date(const std::optional<std::string>& text) {
    if (!text || text->size() != 10) return std::nullopt;
    int y = 0;
    unsigned m = 0, dd = 0;
    char tail = 0;
    if (std::sscanf(text->c_str(), "%4d-%2u-%2u%c", &y, &m, &dd, &tail) != 3) return std::nullopt;
    const year_month_day ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{dd}};
    if (!ymd.ok()) return std::nullopt;
    return ymd;
}

std::string folded(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    std::string out(s.substr(b, e - b + 1));
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

cat::Group core_group(RelationshipGroup g) {
    switch (g) {
        case RelationshipGroup::group_a: return cat::Group::a;
        case RelationshipGroup::group_b: return cat::Group::b;
        case RelationshipGroup::group_c: return cat::Group::c;
    }
    return cat::Group::c;
}

bool is_true(const std::optional<bool>& answer) { return answer.value_or(false); }

CalculationWarning warning(WarningSeverity s, std::string code, std::string message, std::string plain) {
    return CalculationWarning{s, std::move(code), std::move(message), std::move(plain)};
}

// A total of percentages as a solicitor reads it: two decimals at most,
// thousands grouped ("8,000", "99.99", "100.02").
std::string percent_text(double pct) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", pct);
    std::string s = buf;
    const std::size_t dot = s.find('.');
    std::string whole = s.substr(0, dot), fraction = s.substr(dot + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    return fraction.empty() ? grouped : grouped + "." + fraction;
}

}  // namespace

year_month_day valuation_date(const InheritanceTaxDetail& d) {
    if (auto date = calendar_date(d.deceased.date_of_death)) return *date;
    return cat::today_utc();
}

bool in_the_state(const std::optional<std::string>& jurisdiction) {
    if (!jurisdiction) return true;
    const std::string j = folded(*jurisdiction);
    return j == "ie" || j == "ireland" || j == "republic of ireland";
}

namespace {

// Whether any whole word of `text` is one of `words`.
bool has_word(std::string_view text, std::initializer_list<std::string_view> words) {
    std::string word;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
            word += text[i];
            continue;
        }
        if (std::find(words.begin(), words.end(), word) != words.end()) return true;
        word.clear();
    }
    return false;
}

// The person a relationship names, split at its last possessive: "Son's
// wife" is a wife (of a son), "Daughter's child" a child (of a daughter).
// Words in brackets only explain the main words ("Niece (sister's
// daughter)") and are left out. `of` receives what comes before the
// possessive, empty when there is none; a first possessor that is the
// deceased is left out ("Deceased's son" is a son).
std::string named_person(std::string_view relationship, std::string* of) {
    std::string r = folded(relationship);
    if (const auto open = r.find('('); open != std::string::npos && !folded(r.substr(0, open)).empty())
        r = folded(r.substr(0, open));
    // Each possessive as [where it starts, where the words after it start).
    std::vector<std::pair<std::size_t, std::size_t>> marks;
    for (const char* mark : {"'s", "\xE2\x80\x99s"}) {
        const std::string m(mark);
        for (auto at = r.find(m); at != std::string::npos; at = r.find(m, at + 1)) {
            const auto end = at + m.size();
            // "'s" ends a word ("son's wife"), not "'sean" inside a name.
            if (end < r.size() && std::isalpha(static_cast<unsigned char>(r[end]))) continue;
            marks.emplace_back(at, end);
        }
    }
    std::sort(marks.begin(), marks.end());
    // The deceased as the first possessor names the deceased's own relative.
    std::size_t from = 0;
    if (!marks.empty() && has_word(r.substr(0, marks.front().first), {"deceased", "testator", "testatrix", "intestate"})) {
        from = marks.front().second;
        marks.erase(marks.begin());
    }
    if (marks.empty()) {
        if (of) of->clear();
        return folded(r.substr(from));
    }
    if (of) *of = r.substr(from, marks.back().first - from);
    return folded(r.substr(marks.back().second));
}

}  // namespace

bool is_issue(std::string_view relationship) {
    const std::string r = folded(relationship);
    if (r.find("step") != std::string::npos || r.find("in-law") != std::string::npos ||
        r.find("in law") != std::string::npos)
        return false;
    // Whole words only: "Son" is issue, "Person" and "Mason" are not. Issue
    // of issue is issue ("Son's daughter"); a son's wife or a brother's son
    // is not.
    std::string of;
    const std::string person = named_person(r, &of);
    if (!has_word(person, {"son", "sons", "daughter", "daughters", "child", "children", "grandchild", "grandchildren",
                           "grandson", "grandsons", "granddaughter", "granddaughters", "issue"}))
        return false;
    return of.empty() || is_issue(of);
}

bool is_nephew_or_niece(std::string_view relationship) {
    const std::string r = folded(relationship);
    // A grand-nephew, a great-niece or one by marriage is not a child of the
    // deceased's brother or sister.
    for (const char* not_one : {"grand", "great", "in-law", "in law", "step"})
        if (r.find(not_one) != std::string::npos) return false;
    // A nephew's wife or a niece's son is not one either.
    std::string of;
    const std::string person = named_person(r, &of);
    if (of.empty()) return has_word(person, {"nephew", "niece"});
    // A brother's or sister's (half-brother's, half-sister's) own child is
    // one; a wife's brother's son or a brother's son's son is not.
    std::string of_of;
    const std::string parent = named_person(of, &of_of);
    return of_of.empty() && has_word(parent, {"brother", "sister", "sibling"}) &&
           has_word(person, {"son", "daughter", "child"});
}

namespace {

// What a beneficiary takes of one asset of the estate: the whole of an asset
// given to them, or their share of a residue asset, less what the cash
// legacies took out of the residue. A legacy is cash (no asset).
struct Holding {
    const EstateAsset* asset = nullptr;
    double value = 0;
};

bool of_type(const Holding& h, AssetType t) { return h.asset && h.asset->asset_type == t; }

// Relevant business property: business assets, and shares in the trading
// business the answers confirm.
bool business_property(const Holding& h) { return of_type(h, AssetType::business) || of_type(h, AssetType::shares); }

// The farmer test: after the benefit at least 80% of the beneficiary's
// assets are agricultural, and they farm the land themselves or lease it to
// someone who does, for six years.
bool passes_farmer_test(const ReliefAnswers& a, const cat::ReliefFigures& f) {
    return a.agricultural_assets_pct && *a.agricultural_assets_pct >= f.farmer_test_agricultural_pct &&
           (is_true(a.active_farmer) || is_true(a.leases_to_active_farmer));
}

// The dwelling house conditions: three years' occupation as the only or main
// residence, no other residential property, and the deceased's home at the
// death unless the beneficiary is a dependent relative.
bool dwelling_conditions_met(const ReliefAnswers& a) {
    return is_true(a.beneficiary_lived_in_dwelling) && is_true(a.no_other_residential_property) &&
           (is_true(a.dwelling_main_residence) || is_true(a.dependent_relative));
}

// A nephew or niece who worked in the farm or business for five years takes
// that property under Group A (CATCA 2003, Schedule 2, para. 6); nobody else
// in Group B does, whatever the answer says.
bool favourite_claimed(const Beneficiary& b) {
    return b.group == RelationshipGroup::group_b && is_true(b.relief_answers.worked_in_business_five_years);
}

bool favourite_property(const Beneficiary& b, const Holding& h) {
    if (!favourite_claimed(b) || !is_nephew_or_niece(b.relationship)) return false;
    return of_type(h, AssetType::agricultural) || of_type(h, AssetType::business) ||
           (of_type(h, AssetType::shares) && is_true(b.relief_answers.trading_company));
}

bool claims(const Beneficiary& b, ReliefCode code) {
    return std::find(b.reliefs.begin(), b.reliefs.end(), code) != b.reliefs.end();
}

// The disponer's side of the farming test, on one piece of land: not asked
// while the test is not in force (an earlier benefit, or the test awaiting its
// commencement order), the answer kept unread; asked, only an answer that they
// farmed or leased it meets it.
bool disponer_test_met(const Holding& h, const cat::ReliefFigures& f) {
    if (!f.disponer_farming_test) return true;
    const auto& answer = h.asset ? h.asset->disponer_farming : std::nullopt;
    return answer && *answer != DisponerFarming::not_met;
}

// Agricultural relief reaches this holding: it is agricultural property, the
// relief is claimed, the farmer test is met and, where it is asked, the
// deceased farmed this land or leased it to a farmer.
bool agricultural_relief_given(const Beneficiary& b, const Holding& h, const cat::ReliefFigures& f) {
    return of_type(h, AssetType::agricultural) && claims(b, ReliefCode::agricultural) &&
           passes_farmer_test(b.relief_answers, f) && disponer_test_met(h, f);
}

// Business relief on a farm: agricultural property run as a farming business
// that agricultural relief does not reach. The two reliefs are never both
// given on one asset.
bool farm_as_business(const Beneficiary& b, const Holding& h, const cat::ReliefFigures& f) {
    return of_type(h, AssetType::agricultural) && is_true(b.relief_answers.farming_business) &&
           !agricultural_relief_given(b, h, f);
}

// What a relief takes off one holding (0 when it does not reach it).
double relief_on(ReliefCode code, const Beneficiary& b, const Holding& h, const cat::ReliefFigures& f) {
    const auto& a = b.relief_answers;
    switch (code) {
        case ReliefCode::agricultural:
            if (!of_type(h, AssetType::agricultural) || !passes_farmer_test(a, f) || !disponer_test_met(h, f))
                return 0.0;
            return f.agricultural_relief_share * h.value;
        case ReliefCode::business:
            if (business_property(h) && is_true(a.trading_company)) return f.business_relief_share * h.value;
            return farm_as_business(b, h, f) ? f.business_relief_share * h.value : 0.0;
        case ReliefCode::dwelling_house:
            return of_type(h, AssetType::property) && dwelling_conditions_met(a) ? h.value : 0.0;
        case ReliefCode::surviving_spouse:
            // A spouse or civil partner takes free of CAT (CATCA 2003 s.71).
            return is_true(a.spouse_inheritance) ? h.value : 0.0;
        case ReliefCode::small_gift:  // applied to the earlier gifts instead
        case ReliefCode::other: return 0.0;
    }
    return 0.0;
}

const char* relief_description(ReliefCode code) {
    switch (code) {
        case ReliefCode::agricultural: return "Agricultural Relief (90%)";
        case ReliefCode::business: return "Business Relief (90%)";
        case ReliefCode::dwelling_house: return "Dwelling House Relief";
        case ReliefCode::surviving_spouse: return "Surviving Spouse / Civil Partner exemption";
        case ReliefCode::small_gift:
        case ReliefCode::other: break;
    }
    return "";
}

// The reliefs each claimed once, in the order claimed; a relief that reaches
// none of the holdings gives no line. `taxable` receives what each holding
// is taxed on after them.
std::vector<ReliefAdjustment> relief_lines(const Beneficiary& b, const std::vector<Holding>& holdings,
                                           const cat::ReliefFigures& f, std::vector<double>* taxable) {
    // A negative holding (a debt entered as an asset) takes no relief and
    // still reduces the benefit it is part of.
    std::vector<double> left;
    for (const auto& h : holdings) left.push_back(h.value);
    std::vector<ReliefAdjustment> out;
    std::vector<ReliefCode> seen;
    for (ReliefCode code : b.reliefs) {
        if (std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
        seen.push_back(code);
        double total = 0;
        for (std::size_t i = 0; i < holdings.size(); ++i) {
            const double cut = std::clamp(relief_on(code, b, Holding{holdings[i].asset, left[i]}, f), 0.0,
                                          std::max(0.0, left[i]));
            left[i] -= cut;
            total += cut;
        }
        if (total > 0) out.push_back({std::string(json::enum_name(code)), relief_description(code), total});
    }
    if (taxable) *taxable = std::move(left);
    return out;
}

// The key of a lifetime gift's recipient: its beneficiary id, else the
// beneficiary of that full name; none when it matches nobody.
const Beneficiary* recipient(const InheritanceTaxDetail& d, const LifetimeGift& g) {
    for (const auto& b : d.beneficiaries) {
        if (g.beneficiary_id) {
            if (b.id == *g.beneficiary_id) return &b;
            continue;
        }
        const std::string name = folded(g.beneficiary_name);
        if (!name.empty() && folded(b.full_name) == name) return &b;
    }
    return nullptr;
}

// A beneficiary's id and the group a benefit is taxed under.
using PriorKey = std::pair<std::string, RelationshipGroup>;

// The earlier gifts aggregated with a benefit, by beneficiary and group, as
// the one CAT arithmetic counts them (from 5 December 1991, after the small
// gift exemption of each donor's year); `excluded` receives how many were
// taken before aggregation began.
std::map<PriorKey, double> prior_benefits(const InheritanceTaxDetail& d, year_month_day date, int* excluded) {
    std::map<PriorKey, std::vector<cat::EarlierGift>> gifts;
    for (const auto& g : d.lifetime_gifts) {
        const Beneficiary* b = recipient(d, g);
        if (!b) continue;
        gifts[PriorKey{b->id, g.group.value_or(b->group)}].push_back(
            cat::EarlierGift{g.donor_name, calendar_date(g.gift_date), g.value, g.small_gift_exemption_applied});
    }
    std::map<PriorKey, double> out;
    for (const auto& [key, list] : gifts) {
        const cat::EarlierGiftsCounted counted = cat::count_earlier_gifts(list, date);
        *excluded += counted.before_aggregation;
        out[key] = counted.counted;
    }
    return out;
}

// The land a beneficiary claims agricultural relief on that the disponer's
// farming test keeps it from, the answer missing or not met.
std::vector<const Holding*> land_failing_disponer_test(const std::vector<Holding>& mine, const cat::ReliefFigures& f) {
    std::vector<const Holding*> out;
    for (const auto& h : mine)
        if (of_type(h, AssetType::agricultural) && h.value > 0 && !disponer_test_met(h, f)) out.push_back(&h);
    return out;
}

// The farms a beneficiary claims business relief on as a farming business the
// deceased carried on, which the answers also say the deceased neither farmed
// nor leased to a farmer: the two answers cannot both be right.
std::vector<const Holding*> farms_with_conflicting_use(const Beneficiary& b, const std::vector<Holding>& mine) {
    std::vector<const Holding*> out;
    if (!claims(b, ReliefCode::business) || !is_true(b.relief_answers.farming_business)) return out;
    for (const auto& h : mine)
        if (of_type(h, AssetType::agricultural) && h.value > 0 && h.asset->disponer_farming == DisponerFarming::not_met)
            out.push_back(&h);
    return out;
}

}  // namespace

std::optional<std::string> calculation_refusal(const InheritanceTaxDetail& d) {
    const year_month_day date = valuation_date(d);
    if (cat::group_threshold(cat::Group::a, date)) return std::nullopt;
    return "The date of death, " + dates::long_date_words(date) + ", is before " +
           dates::long_date_words(cat::first_threshold_day()) + ", the first day whose CAT group thresholds are held: the tax on that inheritance is not calculated here. "
           "Work it out on the thresholds then in force and check it with Revenue.";
}

CatCalculationResult cat_per_beneficiary(const InheritanceTaxDetail& d, std::span<const cat::ReliefFigures> relief_rows) {
    const year_month_day date = valuation_date(d);
    CatCalculationResult r;
    r.rules_version = kRulesVersion;
    const bool refused = !cat::group_threshold(cat::Group::a, date);

    double gross = 0;
    double given = 0;
    std::unordered_map<std::string, std::vector<Holding>> holdings;
    for (const auto& a : d.assets) {
        gross += a.value;
        if (a.beneficiary_id) {
            holdings[*a.beneficiary_id].push_back({&a, a.value});
            given += a.value;
        }
    }
    r.gross_estate = gross;

    // Legacies are paid out of what the specific gifts leave; the residue is
    // what remains after both, and each residue asset is shared in the same
    // proportion.
    double legacies = 0;
    double weights = 0;
    for (const auto& b : d.beneficiaries) {
        legacies += b.specific_legacy.value_or(0);
        weights += b.residue_pct.value_or(0);
    }
    const double before_legacies = std::max(0.0, gross - given);
    const double residue = std::max(0.0, before_legacies - legacies);
    const double residue_scale = before_legacies > 0 ? residue / before_legacies : 0.0;
    const bool residue_unassigned = residue > 0 && weights <= 0 && d.beneficiaries.size() >= 2;
    // Each heir takes their part of the shares' own total, but a will's
    // shares of the residue make up the whole of it: a total that does not
    // show as 100% at two decimals is a share entered wrongly, or residue the
    // will leaves undisposed of.
    const bool residue_shares_off = residue > 0 && weights > 0 && std::abs(weights - 100.0) >= 0.005;
    for (const auto& b : d.beneficiaries) {
        auto& mine = holdings[b.id];
        if (b.specific_legacy.value_or(0) != 0) mine.push_back({nullptr, *b.specific_legacy});
        double share = 0;
        if (weights > 0)
            share = b.residue_pct.value_or(0) / weights;
        else if (d.beneficiaries.size() == 1)
            share = 1;
        if (share <= 0) continue;
        for (const auto& a : d.assets)
            if (!a.beneficiary_id) mine.push_back({&a, a.value * residue_scale * share});
    }

    int excluded_gifts = 0;
    auto prior = prior_benefits(d, date, &excluded_gifts);

    const cat::ReliefFigures figures = cat::relief_figures(date, relief_rows);
    for (const auto& b : d.beneficiaries) {
        if (refused) break;
        const auto& mine = holdings[b.id];
        BeneficiaryCatResult x;
        x.beneficiary_id = b.id;
        x.beneficiary_name = b.full_name;
        x.group = b.group;
        for (const auto& h : mine) x.gross_benefit += h.value;
        std::vector<double> taxable;
        x.reliefs = relief_lines(b, mine, figures, &taxable);

        // The benefit split by the group it is taxed under.
        double own = 0, own_gross = 0, favourite = 0, favourite_gross = 0;
        for (std::size_t i = 0; i < mine.size(); ++i) {
            if (favourite_property(b, mine[i])) {
                favourite += taxable[i];
                favourite_gross += mine[i].value;
            } else {
                own += taxable[i];
                own_gross += mine[i].value;
            }
        }
        auto part = [&](RelationshipGroup g, double amount) {
            CatGroupPart p;
            p.group = g;
            p.taxable_benefit = std::max(0.0, amount);
            const PriorKey key{b.id, g};
            p.prior_gifts = prior.contains(key) ? prior[key] : 0.0;
            const cat::GroupTax tax = cat::tax_under_group(core_group(g), p.taxable_benefit, p.prior_gifts, date);
            p.threshold = tax.threshold;
            p.threshold_used = tax.threshold_used;
            p.cat_due = tax.cat_due;
            return p;
        };
        if (own_gross > 0 || favourite_gross <= 0) x.group_parts.push_back(part(b.group, own));
        if (favourite_gross > 0) x.group_parts.push_back(part(RelationshipGroup::group_a, favourite));
        for (const auto& p : x.group_parts) {
            x.prior_gifts += p.prior_gifts;
            x.taxable_benefit += p.taxable_benefit;
            x.threshold_used += p.threshold_used;
            x.cat_due += p.cat_due;
        }
        x.threshold = x.group_parts.front().threshold;
        const double aggregate = x.gross_benefit + x.prior_gifts;
        x.effective_rate_pct = aggregate > 0 ? x.cat_due / aggregate * 100.0 : 0.0;
        r.total_cat += x.cat_due;
        r.beneficiary_results.push_back(std::move(x));
    }

    using S = WarningSeverity;
    auto& w = r.warnings;
    w.push_back(warning(S::info, "disclaimer", "Assistance tool only \xE2\x80\x94 verify with Revenue and professional advisors",
                        "This calculation is indicative only."));
    if (d.beneficiaries.empty())
        w.push_back(warning(S::error, "no_beneficiaries", "Add at least one beneficiary",
                            "Enter who inherits from the estate."));
    if (text::is_blank_text(d.deceased.full_name))
        w.push_back(warning(S::warning, "no_deceased", "Deceased name not entered",
                            "Enter the deceased person's full name."));
    if (std::any_of(d.assets.begin(), d.assets.end(), [](const EstateAsset& a) { return !in_the_state(a.jurisdiction); }))
        w.push_back(warning(S::warning, "foreign_assets", "Foreign assets detected",
                            "Review double tax treaty and foreign probate requirements."));
    if (gross > 2000000)
        w.push_back(warning(S::warning, "large_estate", "Large estate \xE2\x80\x94 enhanced review recommended",
                            "Consider specialist tax and probate advice."));
    if (r.total_cat > 100000 && !d.meta.professional_review_acknowledged)
        w.push_back(warning(S::warning, "high_cat",
                            "Significant CAT liability \xE2\x80\x94 acknowledge professional review before export",
                            "Confirm figures before filing."));
    for (const auto& b : d.beneficiaries)
        if (b.is_minor)
            w.push_back(warning(S::warning, "minor_beneficiary", "Minor beneficiary: " + b.full_name,
                                "Minors may require trust / court arrangements."));
    if (legacies > before_legacies)
        w.push_back(warning(S::warning, "legacies_exceed_estate", "Legacies exceed the estate left for them",
                            "The cash legacies are more than the estate holds after the specific gifts; they may "
                            "abate. Check the will and the figures."));
    if (refused)
        w.push_back(warning(S::error, "thresholds_before_table", "Date of death before the thresholds held",
                            *calculation_refusal(d)));
    if (excluded_gifts > 0)
        w.push_back(warning(S::info, "gifts_before_aggregation",
                            "Gifts before 5 December 1991 not aggregated",
                            "Benefits taken before 5 December 1991 are not aggregated with later ones; " +
                                std::to_string(excluded_gifts) +
                                (excluded_gifts == 1 ? " earlier gift is" : " earlier gifts are") + " left out."));
    bool farm_relief_claimed = false;
    for (const auto& b : d.beneficiaries) {
        if (!claims(b, ReliefCode::agricultural) || refused) continue;
        const auto& mine = holdings[b.id];
        const bool farm = std::any_of(mine.begin(), mine.end(), [](const Holding& h) {
            return of_type(h, AssetType::agricultural) && h.value > 0;
        });
        farm_relief_claimed = farm_relief_claimed || farm;
        if (!farm)
            w.push_back(warning(S::warning, "no_agricultural_property", "Agricultural relief not given: " + b.full_name,
                                "Agricultural relief reduces only agricultural property, and this beneficiary takes "
                                "none: the benefit is taxed in full."));
        else if (!passes_farmer_test(b.relief_answers, figures))
            w.push_back(warning(S::warning, "farmer_test_not_met", "Agricultural relief not given: " + b.full_name,
                                "Agricultural relief needs the farmer test: at least 80% of the beneficiary's assets "
                                "agricultural after the inheritance, and the land farmed by them, or leased to a "
                                "farmer, for six years. " +
                                    std::string(claims(b, ReliefCode::business) && is_true(b.relief_answers.farming_business)
                                                    ? "Business relief is given on the farm as a farming business instead."
                                                    : "The farm is taxed in full.")));
        if (!farm) continue;
        const auto period = cat::disponer_test_period(date, relief_rows);
        if (!period) continue;
        const std::string counted = dates::long_date_words(period->from) + " to " + dates::long_date_words(period->to);
        const std::string instead = claims(b, ReliefCode::business) && is_true(b.relief_answers.farming_business)
                                        ? " Business relief is given on it as a farming business instead."
                                        : " It is taxed in full.";
        for (const Holding* h : land_failing_disponer_test(mine, figures)) {
            const std::string land = h->asset->description.empty() ? "the farm" : h->asset->description;
            const std::string message = "Agricultural relief not given on " + land + ": " + b.full_name;
            if (!h->asset->disponer_farming)
                w.push_back(warning(S::warning, "disponer_test_unanswered", message,
                                    "For an inheritance taken on or after " +
                                        dates::long_date_words(period->test_began) +
                                        " the deceased must also have farmed this land on a commercial basis (for "
                                        "more than 50% of their normal working time, or holding an agricultural "
                                        "qualification), or leased it to someone who did, over the period that "
                                        "counts: " + counted +
                                        ". That is not yet answered for this land, so agricultural relief is not given "
                                        "on it until it is." + instead));
            else
                w.push_back(warning(S::warning, "disponer_test_not_met", message,
                                    "The deceased neither farmed this land on a commercial basis (for more than 50% of "
                                    "their normal working time, or holding an agricultural qualification) nor leased "
                                    "it to someone who did, over the period that counts (" + counted +
                                        "), so agricultural relief is not given on it (Capital Acquisitions Tax "
                                        "Consolidation Act 2003, s. 89A, inserted by Finance Act 2024, s. 101)." +
                                        instead));
        }
    }
    // The disponer's test enacted but not yet in force: the relief above was
    // worked on the beneficiary's tests alone, and the breakdown says why.
    if (const auto pending = cat::awaiting_commencement(relief_rows);
        farm_relief_claimed && pending && pending->disponer_farming_test && !figures.disponer_farming_test)
        w.push_back(warning(S::info, "disponer_test_awaits_commencement",
                            "The disponer's farming test awaits its commencement order",
                            "The Finance Act 2024 (s. 101, the new s. 89A of the Capital Acquisitions Tax "
                            "Consolidation Act 2003) adds a test that the deceased farmed the land, or leased it to a "
                            "farmer, for the six years before the inheritance. It comes into operation only on a day "
                            "the Minister for Finance appoints by order, and no order has been made, so agricultural "
                            "relief is worked on the beneficiary's tests alone. How the deceased farmed each piece of "
                            "land, where it is answered, is kept for the day the test starts."));
    for (const auto& b : d.beneficiaries) {
        if (refused) break;
        const auto& mine = holdings[b.id];
        for (const Holding* h : farms_with_conflicting_use(b, mine)) {
            const std::string land = h->asset->description.empty() ? "the farm" : h->asset->description;
            const bool business_given = farm_as_business(b, *h, figures);
            w.push_back(warning(S::warning, "farm_use_conflicts_with_business_relief",
                                "The answers on " + land + " conflict: " + b.full_name,
                                "Business relief is claimed on " + land +
                                    " as a farming business the deceased carried on, but the answers say the deceased "
                                    "neither farmed this land nor leased it to a farmer. A farming business the "
                                    "deceased carried on is land the deceased farmed: check both answers." +
                                    (business_given ? " As they stand, business relief is given on it."
                                           : " As they stand, agricultural relief is given on it instead.")));
        }
    }
    for (const auto& b : d.beneficiaries)
        if (!refused && favourite_claimed(b) && !is_nephew_or_niece(b.relationship))
            w.push_back(warning(S::warning, "favourite_not_nephew_niece", "Group A treatment not given: " + b.full_name,
                                "Only a nephew or niece of the deceased who worked in the farm or business for the five "
                                "years before the death takes it under Group A. This beneficiary's relationship is \"" +
                                    b.relationship + "\", so the whole benefit is taxed under Group B."));
    if (residue_unassigned)
        w.push_back(warning(S::warning, "residue_unassigned", "Residue not given to any beneficiary",
                            "Two or more beneficiaries and no residue percentages: enter who shares the residue "
                            "and in what proportion."));
    // More than the whole residue cannot be right, so the CAT figures are not
    // sent on until the shares are mended; less may be what the will says,
    // and is flagged for checking.
    if (residue_shares_off && weights > 100.0)
        w.push_back(warning(S::error, "residue_shares_over",
                            "Residue shares add to " + percent_text(weights) + "%, not 100%",
                            "The residue percentages give away more than the whole residue, so at least one is "
                            "wrong. Each beneficiary's figure is their part of that total until the shares are "
                            "corrected to those the will gives."));
    else if (residue_shares_off)
        w.push_back(warning(S::warning, "residue_shares_under",
                            "Residue shares add to " + percent_text(weights) + "%, not 100%",
                            "Each beneficiary is given their part of that total, so the whole residue is shared out. "
                            "Check the shares against the will: residue it does not give away passes as on an "
                            "intestacy, which these figures do not show."));
    r.can_export = std::none_of(w.begin(), w.end(), [](const CalculationWarning& x) { return x.severity == S::error; });
    return r;
}

std::vector<IntestacyShare> suggest_intestacy_shares(const InheritanceTaxDetail& d) {
    const bool issue = std::any_of(d.beneficiaries.begin(), d.beneficiaries.end(),
                                   [](const Beneficiary& b) { return is_issue(b.relationship); });
    const bool spouse = d.surviving_spouse.has_value();
    constexpr const char* kIssue = "Children (per stirpes)";
    if (spouse && issue)
        return {{*d.surviving_spouse, 66.67,
                 "Two-thirds to the surviving spouse (Succession Act 1965, s.67(2)) or civil partner (s.67A(2)) "
                 "\xE2\x80\x94 confirm the facts"},
                {kIssue, 33.33,
                 "One-third to the issue, equally or per stirpes (Succession Act 1965, s.67(2) beside a spouse, "
                 "s.67A(2) beside a civil partner)"}};
    if (spouse)
        return {{*d.surviving_spouse, 100.0,
                 "With no issue the spouse takes the whole estate (Succession Act 1965, s.67(1)), as a civil partner "
                 "does (s.67A(1)) \xE2\x80\x94 confirm the facts"}};
    if (issue) return {{kIssue, 100.0, std::nullopt}};
    return {{"Next of kin per Succession Act tables", 100.0, "No spouse or children identified \xE2\x80\x94 review parents/siblings"}};
}

void calculate_estate(InheritanceTaxDetail& d) {
    // A date the thresholds are not held for stores no figures, so nobody
    // reads a guess as the tax.
    if (calculation_refusal(d)) {
        if (Scenario* s = primary_scenario(d)) s->result.reset();
        d.calculation.reset();
    } else {
        CatCalculationResult r = cat_per_beneficiary(d);
        if (Scenario* s = primary_scenario(d)) s->result = r;
        d.calculation = std::move(r);
    }
    if (d.meta.estate_type == EstateType::intestate) d.intestacy_suggestion = suggest_intestacy_shares(d);
}

CatCalculationResult calculate_cat(const InheritanceTaxDetail& d) {
    if (d.calculation) return *d.calculation;
    return cat_per_beneficiary(d);
}

EstateEvaluation evaluate_it_detail(const InheritanceTaxDetail& d) {
    const CatCalculationResult calc = calculate_cat(d);
    EstateEvaluation e;
    e.can_export = calc.can_export && d.meta.professional_review_acknowledged;
    e.warnings = calc.warnings;
    int required = 0, done = 0;
    for (const auto& item : d.checklist) {
        if (!item.required) continue;
        ++required;
        if (item.completed) ++done;
    }
    e.checklist_complete_pct = required == 0 ? 100.0 : static_cast<double>(done) / required * 100.0;
    return e;
}

}  // namespace tb::inheritance
