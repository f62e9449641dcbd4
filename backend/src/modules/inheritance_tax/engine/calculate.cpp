#include "modules/inheritance_tax/engine/calculate.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_map>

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

bool is_issue(std::string_view relationship) {
    const std::string r = folded(relationship);
    if (r.find("step") != std::string::npos || r.find("in-law") != std::string::npos ||
        r.find("in law") != std::string::npos)
        return false;
    // Whole words only: "Son" is issue, "Person" and "Mason" are not.
    std::string word;
    auto issue_word = [](const std::string& w) {
        for (const char* k : {"son", "sons", "daughter", "daughters", "child", "children", "grandchild",
                              "grandchildren", "grandson", "grandsons", "granddaughter", "granddaughters", "issue"})
            if (w == k) return true;
        return false;
    };
    for (std::size_t i = 0; i <= r.size(); ++i) {
        if (i < r.size() && std::isalpha(static_cast<unsigned char>(r[i]))) {
            word += r[i];
            continue;
        }
        if (issue_word(word)) return true;
        word.clear();
    }
    return false;
}

std::vector<ReliefAdjustment> it_relief_lines(const Beneficiary& b, double gross_benefit,
                                              const std::vector<EstateAsset>& assets) {
    std::vector<ReliefAdjustment> out;
    for (ReliefCode code : b.reliefs) {
        const auto& a = b.relief_answers;
        switch (code) {
            case ReliefCode::agricultural: {
                if (!is_true(a.active_farmer)) break;
                double farm = 0;
                for (const auto& asset : assets)
                    if (asset.asset_type == AssetType::agricultural) farm += asset.value;
                if (farm > 0)
                    out.push_back({"agricultural", "Agricultural Relief (90%)", std::min(0.9 * farm, gross_benefit)});
                break;
            }
            case ReliefCode::business:
                if (is_true(a.trading_company)) out.push_back({"business", "Business Relief (90%)", 0.9 * gross_benefit});
                break;
            case ReliefCode::dwelling_house:
                if (is_true(a.beneficiary_lived_in_dwelling) && is_true(a.dwelling_main_residence))
                    out.push_back({"dwelling_house", "Dwelling House Relief", gross_benefit});
                break;
            case ReliefCode::surviving_spouse:
                // A spouse or civil partner takes free of CAT (CATCA 2003 s.71).
                if (is_true(a.spouse_inheritance))
                    out.push_back({"surviving_spouse", "Surviving Spouse / Civil Partner exemption", gross_benefit});
                break;
            case ReliefCode::small_gift:  // applied gift by gift instead
            case ReliefCode::other: break;
        }
    }
    return out;
}

CatCalculationResult cat_per_beneficiary(const InheritanceTaxDetail& d) {
    const year_month_day date = valuation_date(d);
    CatCalculationResult r;
    r.rules_version = kRulesVersion;

    double gross = 0;
    double given = 0;
    std::unordered_map<std::string, double> benefit;
    for (const auto& a : d.assets) {
        gross += a.value;
        if (a.beneficiary_id) {
            benefit[*a.beneficiary_id] += a.value;
            given += a.value;
        }
    }
    r.gross_estate = gross;

    // Legacies are paid out of what the specific gifts leave; the residue is
    // what remains after both.
    double legacies = 0;
    double weights = 0;
    for (const auto& b : d.beneficiaries) {
        legacies += b.specific_legacy.value_or(0);
        weights += b.residue_pct.value_or(0);
    }
    const double before_legacies = std::max(0.0, gross - given);
    const double residue = std::max(0.0, before_legacies - legacies);
    const bool residue_unassigned = residue > 0 && weights <= 0 && d.beneficiaries.size() >= 2;
    for (const auto& b : d.beneficiaries) {
        double& amount = benefit[b.id];
        amount += b.specific_legacy.value_or(0);
        if (weights > 0)
            amount += residue * b.residue_pct.value_or(0) / weights;
        else if (d.beneficiaries.size() == 1)
            amount += residue;
    }

    // Earlier gifts, less the small gift exemption where it was taken. A gift
    // entered with only the recipient's name counts for the beneficiary of
    // that full name.
    std::unordered_map<std::string, double> prior;
    for (const auto& g : d.lifetime_gifts) {
        std::optional<std::string> key = g.beneficiary_id;
        if (!key) {
            const std::string name = folded(g.beneficiary_name);
            for (const auto& b : d.beneficiaries)
                if (!name.empty() && folded(b.full_name) == name) {
                    key = b.id;
                    break;
                }
        }
        if (!key) continue;
        double counted = g.value;
        if (g.small_gift_exemption_applied) {
            const auto gift_day = calendar_date(g.gift_date);
            counted = std::max(0.0, g.value - cat::small_gift_exemption(gift_day.value_or(date)));
        }
        prior[*key] += counted;
    }

    const double rate = cat::rate(date);
    for (const auto& b : d.beneficiaries) {
        BeneficiaryCatResult x;
        x.beneficiary_id = b.id;
        x.beneficiary_name = b.full_name;
        x.group = b.group;
        x.gross_benefit = benefit[b.id];
        x.prior_gifts = prior.contains(b.id) ? prior[b.id] : 0.0;
        x.reliefs = it_relief_lines(b, x.gross_benefit, d.assets);
        double relief = 0;
        for (const auto& l : x.reliefs) relief += l.amount_reduced;
        const double aggregate = x.gross_benefit + x.prior_gifts;
        x.taxable_benefit = std::max(0.0, x.gross_benefit - relief);
        x.threshold = cat::group_threshold_or_earliest(core_group(b.group), date);
        x.threshold_used = std::min(x.prior_gifts, x.threshold);
        const double remaining = std::max(0.0, x.threshold - x.threshold_used);
        x.cat_due = std::max(0.0, rate * (x.taxable_benefit - remaining));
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
    if (folded(d.deceased.full_name).empty())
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
    // The dated table starts with the figures of 9 October 2019; an earlier
    // death is calculated on them, and says so.
    if (!cat::group_threshold(cat::Group::a, date))
        w.push_back(warning(S::warning, "thresholds_before_table", "Date of death before the thresholds held",
                            "The group thresholds in force before 9 October 2019 are not held: the earliest held "
                            "are used. Check the figures for that date with Revenue."));
    if (residue_unassigned)
        w.push_back(warning(S::warning, "residue_unassigned", "Residue not given to any beneficiary",
                            "Two or more beneficiaries and no residue percentages: enter who shares the residue "
                            "and in what proportion."));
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
                 "Two-thirds to the surviving spouse or civil partner (Succession Act 1965, s.67(2)) \xE2\x80\x94 "
                 "confirm the facts"},
                {kIssue, 33.33, "One-third to the issue, equally or per stirpes (Succession Act 1965, s.67(2))"}};
    if (spouse)
        return {{*d.surviving_spouse, 100.0,
                 "With no issue the spouse or civil partner takes the whole estate (Succession Act 1965, s.67(1)) "
                 "\xE2\x80\x94 confirm the facts"}};
    if (issue) return {{kIssue, 100.0, std::nullopt}};
    return {{"Next of kin per Succession Act tables", 100.0, "No spouse or children identified \xE2\x80\x94 review parents/siblings"}};
}

void calculate_estate(InheritanceTaxDetail& d) {
    CatCalculationResult r = cat_per_beneficiary(d);
    if (Scenario* s = primary_scenario(d)) s->result = r;
    d.calculation = std::move(r);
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
