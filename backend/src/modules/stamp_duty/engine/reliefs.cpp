#include "modules/stamp_duty/engine/reliefs.hpp"

#include <algorithm>
#include <string>

#include "base/euro_text.hpp"
#include "base/iso_date.hpp"
#include "modules/stamp_duty/engine/bands.hpp"
#include "modules/stamp_duty/engine/export_data.hpp"
#include "modules/stamp_duty/engine/revenue_links.hpp"
#include "modules/stamp_duty/engine/rules.hpp"

namespace tb::stamp_duty {

namespace {

bool yes(const std::optional<bool>& answer) { return answer.value_or(false); }

// Consanguinity relief is for land: a dwelling keeps the residential rates.
bool dwelling(const CalculationInput& input) {
    return input.property_class == PropertyClass::residential || input.property_class == PropertyClass::apartments;
}

bool transferor_too_old(const ReliefAnswers& a) {
    return a.transferor_age && *a.transferor_age >= kRules.consanguinity_transferor_age_limit;
}

// The consanguinity rate on the land; a mixed property keeps the
// residential rates of the deed's date on its residential part.
double consanguinity_duty(const CalculationInput& input, double taxable_base, std::chrono::year_month_day deed_day) {
    const double rate = kRules.consanguinity_rate_pct;
    const ResidentialScale* scale = conveyance_rates_on(deed_day).residential;
    if (input.property_class != PropertyClass::mixed || !scale)
        return charged_duty(flat_rate_band("", taxable_base, rate));
    const double residential_part = mixed_residential_part(input, taxable_base);
    BandList bands = residential_bands(residential_part, false, *scale);
    for (auto& b : flat_rate_band("", taxable_base - residential_part, rate).bands) bands.bands.push_back(std::move(b));
    return charged_duty(bands);
}

long long cents_of(double euros) { return euros > 0 ? money::cents_of(euros) : 0; }

// What the farmland lease is charged, on its premium and its rent, in whole
// euros (0 with neither given).
double lease_duty(const CalculationInput& input, std::chrono::year_month_day deed_day) {
    return charged_duty(lease_bands(input, deed_day));
}

bool rent_given(const ReliefAnswers& a) { return a.lease_annual_rent && *a.lease_annual_rent > 0; }
bool premium_given(const CalculationInput& input) { return input.consideration > 0; }

// "this lease's rent", "this lease's premium and rent": what the lease's duty is on.
std::string lease_duty_on(const CalculationInput& input) {
    const bool premium = premium_given(input);
    const bool rent = rent_given(input.relief_answers);
    return premium && rent ? "premium and rent" : premium ? "premium" : "rent";
}

std::string years_text(int n) { return std::to_string(n) + (n == 1 ? " year" : " years"); }

struct YoungFarmerRelief {
    double duty = 0.0;  // what is charged after it, whole euros
    std::string description;
};

// Young trained farmer relief takes off the duty up to the State aid left
// to the farmer (the ceiling on the deed's date less the aid already had);
// the rest of the duty is charged. Worked in cents: the aid may have them.
YoungFarmerRelief young_farmer_relief(double duty, const ReliefAnswers& a, std::chrono::year_month_day deed_day) {
    const long long ceiling = cents_of(young_farmer_aid_ceiling(deed_day));
    const long long received = cents_of(a.young_farmer_aid_received.value_or(0.0));
    const long long left = std::max(ceiling - received, 0LL);
    const long long due = cents_of(duty);
    const long long relief = std::min(due, left);
    YoungFarmerRelief out;
    out.duty = static_cast<double>((due - relief) / 100);
    // Sums in a relief's texts print as the stamp duty papers print money,
    // which carry them: "€100000.00", no grouping.
    const std::string limit = money::euro_cents_plain(ceiling) + " State aid limit";
    const std::string head = cited_relief_label(ReliefCode::young_trained_farmer) + " \xE2\x80\x94 ";
    const std::string after = received > 0 ? " after " + money::euro_cents_plain(received) + " already received" : "";
    if (left == 0)
        out.description = head + "none left: the " + limit + " is used up by the aid already received, so the duty is "
                                 "charged in full";
    else if (relief == due)
        out.description = head + "exempt, within the " +
                          (received > 0 ? money::euro_cents_plain(left) + " left of the " + limit + after : limit);
    else
        out.description = head + "limited to " +
                          (received > 0 ? money::euro_cents_plain(left) + ", the aid left of the " + limit + after
                                        : "the " + limit) +
                          "; the rest of the duty is charged";
    return out;
}

CalculationWarning note(WarningSeverity severity, std::string code, std::string message, std::string plain,
                        std::string_view path) {
    return CalculationWarning{severity, std::move(code), std::move(message), std::move(plain), revenue::page(path)};
}

// A relief whose period ended before the deed was executed: not applied, and
// the notice says why.
std::optional<CalculationWarning> expired(ReliefCode code, std::chrono::year_month_day deed_day) {
    const auto period = relief_period(code);
    if (!period || std::chrono::sys_days{deed_day} <= std::chrono::sys_days{*period->last_day}) return std::nullopt;
    const std::string last = dates::long_date_words(*period->last_day);
    const std::string why = " applies only to a deed executed on or before " + last + "; this deed is dated " +
                            dates::long_date_words(deed_day) +
                            ", so the relief is not applied and the standard rates apply. Check the execution date.";
    if (code == ReliefCode::farm_consolidation)
        return note(WarningSeverity::red, "farm_consolidation_expired",
                    "Farm consolidation relief scheme expired " + last + ".", "This relief" + why,
                    revenue::kReliefsForFarmers);
    const std::string label(relief_label(code));
    return note(WarningSeverity::red, std::string(json::enum_name(code)) + "_expired", label + " ended " + last + ".",
                label + why, revenue::kReliefsForFarmers);
}

// Relief for leases of farmland is de minimis aid: none is given when the aid
// already had leaves no room, or when this lease's duty on its rent would
// take the aid past the ceiling (a relief past it is not given in part).
std::optional<CalculationWarning> de_minimis_refusal(const CalculationInput& input, std::chrono::year_month_day deed_day) {
    const ReliefAnswers& a = input.relief_answers;
    const long long ceiling = cents_of(farmland_lease_aid_ceiling(deed_day));
    const long long received = cents_of(a.de_minimis_aid_received.value_or(0.0));
    const long long saving = cents_of(lease_duty(input, deed_day));
    if (received < ceiling && received + saving <= ceiling) return std::nullopt;
    const std::string limit = money::euro_cents_plain(ceiling);
    const std::string label = cited_relief_label(ReliefCode::farmland_lease);
    std::string why = "The relief is de minimis State aid: the lessee's de minimis aid in this tax year and the two "
                      "before it may come to no more than " + limit + ". " +
                      money::euro_cents_plain(received) + " has already been received";
    why += received >= ceiling ? ", so no room is left"
                               : " and the duty on this lease's " + lease_duty_on(input) + " is " +
                                     money::euro_cents_plain(saving) +
                                     ", which would take the aid past the ceiling";
    why += ". A relief that would pass the ceiling is not given even in part, so the lease bears its duty.";
    return note(WarningSeverity::amber, "farmland_lease_de_minimis",
                label + " not given \xE2\x80\x94 the " + limit + " de minimis ceiling would be exceeded.", why,
                revenue::kReliefsForFarmers);
}

// Young trained farmer relief answered no on a condition the farmer must
// keep for five years: refused, and the notice says which.
std::optional<CalculationWarning> young_farmer_refusal(const ReliefAnswers& a) {
    const bool time = a.farms_half_working_time_five_years == false;
    const bool keeps = a.keeps_land_five_years == false;
    if (!time && !keeps) return std::nullopt;
    const std::string label = cited_relief_label(ReliefCode::young_trained_farmer);
    const std::string what =
        time && keeps ? "will neither spend not less than 50% of their normal working time farming the land nor keep "
                        "it for five years"
        : time        ? "will not spend not less than 50% of their normal working time farming the land for five years"
                      : "will not keep the land for five years";
    return note(WarningSeverity::amber, "young_trained_farmer_conditions",
                label + " not available \xE2\x80\x94 the five-year farming conditions are not met.",
                "The relief requires the young trained farmer to spend not less than 50% of their normal working time "
                "farming the land, and to keep it, for five years from the deed. The answers say the farmer " +
                    what + ", so the relief is not applied and the standard rates apply.",
                revenue::kReliefsForFarmers);
}

// A farmland lease for a term outside the relief's: refused, naming the term.
std::optional<CalculationWarning> lease_term_refusal(const ReliefAnswers& a) {
    if (!a.lease_years || (*a.lease_years >= kFarmlandLeaseMinYears && *a.lease_years <= kFarmlandLeaseMaxYears))
        return std::nullopt;
    const std::string range = std::to_string(kFarmlandLeaseMinYears) + " to " + std::to_string(kFarmlandLeaseMaxYears);
    return note(WarningSeverity::amber, "farmland_lease_term",
                cited_relief_label(ReliefCode::farmland_lease) + " not available \xE2\x80\x94 the lease is for " +
                    years_text(*a.lease_years) + ", not " + range + " years.",
                "The relief is for a lease of farmland for a term of not less than " +
                    std::to_string(kFarmlandLeaseMinYears) + " and not more than " +
                    std::to_string(kFarmlandLeaseMaxYears) + " years. This lease is for " +
                    years_text(*a.lease_years) + ", so the relief is not applied and the lease bears its duty.",
                revenue::kReliefsForFarmers);
}

// Consanguinity relief answered no on its farming condition: the land farmed
// for six years by the transferee or a lessee, who holds an agricultural
// qualification (or gets one within four years) or spends not less than half
// of their normal working time farming. Refused, and the notice says which.
std::optional<CalculationWarning> consanguinity_farming_refusal(const ReliefAnswers& a) {
    const bool years = a.will_farm_six_years == false;
    const bool farmer = a.has_agricultural_qualification == false && a.farms_half_working_time == false;
    if (!years && !farmer) return std::nullopt;
    const std::string six = std::to_string(kRules.consanguinity_farming_years);
    const std::string four = std::to_string(kRules.consanguinity_qualification_years);
    std::string what;
    if (years) what = "the land will not be farmed for " + six + " years";
    if (years && farmer) what += ", and ";
    if (farmer)
        what += "the person farming it neither holds (nor will get within " + four +
                " years) an agricultural qualification nor spends 50% of their normal working time farming";
    return note(WarningSeverity::amber, "consanguinity_farming_condition",
                "Consanguinity relief not available \xE2\x80\x94 the farming condition is not met.",
                "Consanguinity relief requires the land to be farmed for not less than " + six +
                    " years by the transferee, or by a lessee, who holds an agricultural qualification (or gets one "
                    "within " + four + " years) or spends not less than 50% of their normal working time farming. "
                    "The answers say " + what + ", so the relief is not applied and the standard rates apply.",
                revenue::kReliefsForFarmers);
}

// Why a claimed relief cannot apply to this instrument whatever the answers;
// none when nothing rules it out.
std::optional<CalculationWarning> relief_refusal(ReliefCode code, const CalculationInput& input,
                                                 std::chrono::year_month_day deed_day) {
    if (auto gone = expired(code, deed_day)) return gone;
    if (code == ReliefCode::farmland_lease) {
        if (auto term = lease_term_refusal(input.relief_answers)) return term;
        return de_minimis_refusal(input, deed_day);
    }
    if (code == ReliefCode::young_trained_farmer) return young_farmer_refusal(input.relief_answers);
    if (code != ReliefCode::consanguinity) return std::nullopt;
    if (dwelling(input))
        return note(WarningSeverity::amber, "consanguinity_not_land",
                    "Consanguinity relief applies to land, not to a dwelling \xE2\x80\x94 residential rates apply.",
                    "Consanguinity relief is for transfers of land, such as farmland, between related persons. This "
                    "instrument is residential, so the residential rates apply.",
                    revenue::kReliefsForFarmers);
    if (transferor_too_old(input.relief_answers))
        return note(WarningSeverity::amber, "consanguinity_transferor_age",
                    "Consanguinity relief not available \xE2\x80\x94 a transferor is " +
                        std::to_string(kRules.consanguinity_transferor_age_limit) + " or over.",
                    "The consanguinity rate applies only when every transferor is under " +
                        std::to_string(kRules.consanguinity_transferor_age_limit) +
                        " on the date of the transfer, so the standard rates apply.",
                    revenue::kReliefsForFarmers);
    return consanguinity_farming_refusal(input.relief_answers);
}

bool answers_confirm(ReliefCode code, const ReliefAnswers& a) {
    switch (code) {
        case ReliefCode::consanguinity:
            return yes(a.related_to_transferor) && yes(a.will_farm_six_years) &&
                   (yes(a.has_agricultural_qualification) || yes(a.farms_half_working_time)) &&
                   a.transferor_age.has_value() && !transferor_too_old(a);
        case ReliefCode::young_trained_farmer:
            return yes(a.under_35) && yes(a.has_agricultural_qualification) && yes(a.submitted_teagasc_plan) &&
                   yes(a.farms_half_working_time_five_years) && yes(a.keeps_land_five_years);
        case ReliefCode::farm_consolidation: return a.sale_price.has_value() && yes(a.teagasc_certificate);
        case ReliefCode::farmland_lease:
            return a.lease_years && *a.lease_years >= kFarmlandLeaseMinYears && *a.lease_years <= kFarmlandLeaseMaxYears &&
                   (yes(a.has_agricultural_qualification) || yes(a.lessee_farms_half_working_time));
        case ReliefCode::spouse_transfer: return yes(a.spouse_or_civil_partner);
        case ReliefCode::partition: return true;
        case ReliefCode::charitable: return yes(a.charitable_body);
        // Stamp duty has no relief for a first-time buyer of a vacant home,
        // whatever its answers say.
        case ReliefCode::first_time_buyer_vacant: return false;
    }
    return false;
}

// A claimed vacant-home relief: there is none, and the grant the buyer may
// have in mind leaves the duty as it is.
CalculationWarning vacant_home_note() {
    const auto& v = kVacantHome;
    return note(WarningSeverity::amber, "vacant_home_no_relief",
                "No stamp duty relief for a vacant home \xE2\x80\x94 the standard duty stands.",
                "The Vacant Property Refurbishment Grant is a local authority grant (up to " +
                    money::euro_cents_plain(cents_of(v.grant_ceiling)) + ", or " +
                    money::euro_cents_plain(cents_of(v.derelict_grant_ceiling)) +
                    " for a derelict home) and does not change stamp duty. Stamp duty has no relief for a first-time "
                    "buyer of a vacant home: the first-time purchaser relief does not apply to a deed executed on or "
                    "after " + dates::long_date_words(v.first_time_purchaser_relief_ended) +
                    ", so the standard rates apply.",
                revenue::kBuyingPropertyReliefs);
}

// The notes of a claimed farmland lease: what a lease is charged on, the
// rent when none is given, and the de minimis ceiling the relief is held to.
std::vector<CalculationWarning> lease_notes(const CalculationInput& input, std::chrono::year_month_day deed_day) {
    std::vector<CalculationWarning> out;
    const ReliefAnswers& a = input.relief_answers;
    const std::string rent_rate = rate_text(kLeaseRentRates.front().rate_pct, 0);
    const std::string rent_term = std::to_string(*kLeaseRentRates.front().max_years);
    if (premium_given(input))
        out.push_back(note(WarningSeverity::info, "lease_premium_charged",
                           "The consideration is charged as the lease's premium.",
                           "A premium paid for a lease is charged at the rates of a conveyance on sale of the same "
                           "property, beside the duty on the average annual rent (" + rent_rate +
                               "% for a term of up to " + rent_term + " years). The consideration entered (" +
                               money_text(input.consideration) + ") is taken as the premium.",
                           revenue::kReliefsForFarmers));
    if (!rent_given(a))
        out.push_back(note(WarningSeverity::amber, "lease_rent_missing", "Enter the lease's average annual rent.",
                           premium_given(input)
                               ? "No average annual rent is entered, so the duty shown is on the premium alone. Enter "
                                 "the rent the lease reserves, if it reserves one."
                               : "A lease is charged on its premium and its rent: with neither entered, neither the "
                                 "duty the lease would bear nor what the relief saves can be shown.",
                           revenue::kReliefsForFarmers));
    const std::string limit = money::euro_cents_plain(cents_of(farmland_lease_aid_ceiling(deed_day)));
    out.push_back(note(WarningSeverity::info, "farmland_lease_de_minimis_limit",
                       "Relief for leases of farmland is limited by the " + limit + " de minimis ceiling.",
                       "The relief is de minimis State aid (Revenue eBrief 021/25): the lessee's de minimis aid in this "
                       "tax year and the two before it, this relief included, may come to no more than " + limit +
                           ". Enter the de minimis aid already received; a relief that would pass the ceiling is "
                           "not given.",
                       revenue::kReliefsForFarmers));
    return out;
}

}  // namespace

std::string cited_relief_label(ReliefCode code) {
    std::string out(relief_label(code));
    if (auto rule = relief_rule(code)) out += " (" + std::string(rule->citation.section) + ")";
    return out;
}

bool charged_as_lease(const CalculationInput& input) {
    return std::find(input.reliefs.begin(), input.reliefs.end(), ReliefCode::farmland_lease) != input.reliefs.end();
}

bool relief_eligible(ReliefCode code, const CalculationInput& input, std::chrono::year_month_day deed_day) {
    return !relief_refusal(code, input, deed_day) && answers_confirm(code, input.relief_answers);
}

ReliefOutcome apply_reliefs(const CalculationInput& input, double duty, double taxable_base,
                            std::chrono::year_month_day deed_day) {
    ReliefOutcome out;
    out.duty = duty;
    const ReliefAnswers& a = input.relief_answers;
    // The State aid a young trained farmer has had, this relief's own grant
    // counted in as it is given: a code listed twice is processed twice, but
    // never takes off the farmer's lifetime limit a second time.
    ReliefAnswers young_farmer_aid = a;
    for (ReliefCode code : input.reliefs) {
        if (!relief_eligible(code, input, deed_day)) continue;
        double next = 0.0;
        std::string description;
        switch (code) {
            case ReliefCode::consanguinity:
                next = consanguinity_duty(input, taxable_base, deed_day);
                description = "Consanguinity relief \xE2\x80\x94 1% rate on qualifying land transfer";
                break;
            case ReliefCode::young_trained_farmer: {
                YoungFarmerRelief ytf = young_farmer_relief(out.duty, young_farmer_aid, deed_day);
                next = ytf.duty;
                young_farmer_aid.young_farmer_aid_received =
                    young_farmer_aid.young_farmer_aid_received.value_or(0.0) + std::max(out.duty - next, 0.0);
                description = std::move(ytf.description);
                break;
            }
            case ReliefCode::farm_consolidation: {
                // The rate falls on the excess of the land bought over the land sold.
                const double net = std::max(taxable_base - *a.sale_price, 0.0);
                next = charged_duty(flat_rate_band("", net, kRules.farm_consolidation_rate_pct));
                description = cited_relief_label(code) + " \xE2\x80\x94 " + rate_text(kRules.farm_consolidation_rate_pct, 0) +
                              "% on net difference (" + money_text(net) + ")";
                break;
            }
            case ReliefCode::farmland_lease: {
                // The lease is exempt; what it saves is the duty on its
                // premium and on its rent. With neither given there is no
                // figure to show as saved.
                if (!rent_given(a) && !premium_given(input)) {
                    out.duty = 0.0;
                    continue;
                }
                std::string on;
                if (premium_given(input)) on = "the duty on the premium of " + money_text(input.consideration);
                if (rent_given(a))
                    on += std::string(on.empty() ? "the duty on the rent, " : " and on the rent, ") +
                          rate_text(lease_rent_rate(a.lease_years).rate_pct, 0) + "% of the average annual rent of " +
                          money_text(*a.lease_annual_rent);
                description = cited_relief_label(code) + " \xE2\x80\x94 exempt: " + on +
                              (rent_given(a) ? "," : "") + " is not charged";
                break;
            }
            case ReliefCode::partition: {
                // Only the equality money is a purchase: it pays what a
                // conveyance on sale of the same property would.
                const double equality = std::max(a.equality_money.value_or(0.0), 0.0);
                if (equality > 0) {
                    next = charged_duty(class_bands(input, equality, deed_day));
                    description = "Partition relief \xE2\x80\x94 duty on equality money (" + money_text(equality) + ")";
                } else {
                    description = std::string(relief_label(code)) + " \xE2\x80\x94 full exemption";
                }
                break;
            }
            case ReliefCode::spouse_transfer:
            case ReliefCode::charitable:
                description = std::string(relief_label(code)) + " \xE2\x80\x94 full exemption";
                break;
            case ReliefCode::first_time_buyer_vacant:  // never eligible: no such relief
                continue;
        }
        out.adjustments.push_back(
            ReliefAdjustment{std::string(json::enum_name(code)), std::move(description), std::max(out.duty - next, 0.0)});
        out.duty = next;
    }
    return out;
}

std::vector<CalculationWarning> relief_notes(const CalculationInput& input, std::chrono::year_month_day deed_day) {
    std::vector<CalculationWarning> out;
    const ReliefAnswers& a = input.relief_answers;
    for (ReliefCode code : input.reliefs) {
        if (auto refusal = relief_refusal(code, input, deed_day)) {
            out.push_back(std::move(*refusal));
        } else if (code == ReliefCode::first_time_buyer_vacant) {
            out.push_back(vacant_home_note());
        } else if (code != ReliefCode::partition && !answers_confirm(code, a)) {
            const std::string label(relief_label(code));
            out.push_back(note(WarningSeverity::amber, "relief_incomplete_" + std::string(json::enum_name(code)),
                               label + " selected but eligibility questions are incomplete.",
                               "You selected " + label +
                                   " but have not confirmed all eligibility requirements. Please complete the relief "
                                   "checklist or remove this relief.",
                               revenue::kExemptionsAndReliefs));
        }
        if (code == ReliefCode::farmland_lease) {
            for (auto& n : lease_notes(input, deed_day)) out.push_back(std::move(n));
        } else if (code == ReliefCode::young_trained_farmer && !expired(code, deed_day)) {
            const std::string limit = money::euro_cents_plain(cents_of(young_farmer_aid_ceiling(deed_day)));
            out.push_back(note(WarningSeverity::info, "ytf_state_aid",
                               "Young trained farmer relief is limited to " + limit + " of State aid.",
                               "The relief is State aid: over the farmer's lifetime it may come to no more than " + limit +
                                   ", counted together with other young farmer aid (young trained farmer stock relief, "
                                   "the succession farm partnership credit). Enter the aid already received; any duty "
                                   "above the aid left is charged.",
                               revenue::kReliefsForFarmers));
        }
    }
    return out;
}

}  // namespace tb::stamp_duty
