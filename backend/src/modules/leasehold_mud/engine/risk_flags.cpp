// The risks a leasehold file shows, derived afresh from its facts.
#include <cctype>

#include "base/text_fold.hpp"
#include "modules/leasehold_mud/engine/calculations.hpp"

namespace tb::leasehold {

namespace {

// Each flag starts unmitigated and without notes; keep_risk_marks restores earlier marks
// afterwards. The values follow the member order of RiskFlag.
RiskFlag new_risk_flag(std::string key, std::string label, RiskSeverity severity, std::string description) {
    return RiskFlag{std::move(key), std::move(label), severity, std::move(description), false, std::nullopt};
}

}  // namespace

// True below 70 years: "69 years" is short, "70 years" is not. Whatever follows the leading number
// is ignored.
bool is_short_lease(std::string_view term) {
    // The calculation's own phrase for a lease with under a year left, in any
    // letter case as a user may retype it.
    if (text::lower_ascii(term).find("less than 70") != std::string::npos) return true;
    // Otherwise the whole years the phrase begins with: "49 years 11 months"
    // is short, "650 years" is not.
    std::size_t i = 0;
    while (i < term.size() && (term[i] == ' ' || term[i] == '\t')) ++i;
    // Blank text, or text opening with another word or a sign, gives no number and counts as not
    // short. The cast matters because isdigit is undefined for the negative char values that
    // non-ASCII bytes can have.
    if (i == term.size() || !std::isdigit(static_cast<unsigned char>(term[i]))) return false;
    // A typed "10,000 years" is ten thousand years, not ten: a comma followed
    // by a group of three digits goes on with the same number.
    auto digit = [&](std::size_t at) {
        return at < term.size() && std::isdigit(static_cast<unsigned char>(term[at]));
    };
    // Exactly three digits must follow the comma, so "65,5 years" stops at 65.
    auto group = [&](std::size_t at) {
        return at < term.size() && term[at] == ',' && digit(at + 1) && digit(at + 2) && digit(at + 3) &&
               !digit(at + 4);
    };
    long long years = 0;
    // For "10,000 years" the value goes 1, 10, skips the comma, then reaches 100 and returns
    // false. Stopping at 70 also keeps a very long run of digits from overflowing.
    for (; digit(i) || group(i); ++i) {
        if (term[i] == ',') continue;
        years = years * 10 + (term[i] - '0');
        if (years >= 70) return false;
    }
    return true;
}

// Builds the whole list from the detail without reading d.risks, so marks survive only if the
// result goes through keep_risk_marks. That match is by key, so renaming a key here loses its
// stored marks.
std::vector<RiskFlag> derive_risk_flags(const LmudMatterDetail& d) {
    std::vector<RiskFlag> out;
    const auto& c = d.compliance;
    if (!c.mud_act_registered)
        out.push_back(new_risk_flag("mud_act_unregistered", "MUD Act registration unverified", RiskSeverity::high,
                                    "The development's registration under the Multi-Unit Developments Act 2011 has "
                                    "not been verified."));
    if (!c.sinking_fund_established)
        out.push_back(new_risk_flag("sinking_fund", "Sinking fund not confirmed", RiskSeverity::medium,
                                    "A sinking fund may not be established or adequately funded for the development."));
    if (!c.insurance_certificate_received)
        out.push_back(new_risk_flag("insurance", "Building insurance certificate outstanding", RiskSeverity::high,
                                    "A current building insurance certificate has not been received."));
    if (!c.service_charge_budget_received)
        out.push_back(new_risk_flag("service_charge_budget", "Service charge budget outstanding", RiskSeverity::medium,
                                    "The current service charge budget has not been received."));
    if (d.lease_review.consent_required && !d.lease_review.consent_obtained)
        out.push_back(new_risk_flag("assignment_consent", "Management company consent outstanding",
                                    RiskSeverity::high,
                                    "Management company consent to assignment is required but not confirmed as "
                                    "obtained."));
    if (d.lease_review.unexpired_term && is_short_lease(*d.lease_review.unexpired_term))
        out.push_back(new_risk_flag("short_lease", "Short unexpired lease term", RiskSeverity::critical,
                                    "The unexpired lease term may be insufficient for lending or resale purposes."));
    // Waits for a completion date. The test is whether an adjustment is present, not its value, so
    // a net adjustment of 0.0 counts as calculated.
    if (!d.apportionment.net_adjustment && d.apportionment.completion_date)
        out.push_back(new_risk_flag("apportionment", "Apportionment not calculated", RiskSeverity::medium,
                                    "Service charge and insurance apportionment has not been calculated for "
                                    "completion."));
    // A step not yet started raises nothing; only one marked outstanding does. The prefix keeps
    // step keys apart from the fixed ones: a step "insurance" becomes "compliance_insurance".
    for (const auto& step : c.steps) {
        if (step.status != ComplianceStepStatus::outstanding) continue;
        out.push_back(new_risk_flag("compliance_" + step.key, "Outstanding: " + step.label, RiskSeverity::medium,
                                    "Compliance step '" + step.label + "' is outstanding."));
    }
    return out;
}

// Only the mitigated mark and notes carry over; label, severity and description stay as freshly
// derived. An old flag whose risk is no longer derived is dropped with its marks.
std::vector<RiskFlag> keep_risk_marks(std::vector<RiskFlag> fresh, const std::vector<RiskFlag>& previous) {
    for (auto& flag : fresh) {
        for (const auto& old : previous) {
            if (old.key != flag.key) continue;
            flag.mitigated = old.mitigated;
            flag.notes = old.notes;
            // With duplicate keys in the previous list, the first one wins.
            break;
        }
    }
    return fresh;
}

}  // namespace tb::leasehold
