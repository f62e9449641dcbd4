/*
 * Judges an intake and carries it over into a matter's case profile, client name and title. The
 * evaluation gathers missing fields, AML blockers and conflict blockers, turns their counts and a
 * set of risk factors into one score, and from that picks a band and recommendation. Whether the
 * intake may be finalised is decided separately from the score. The case profile takes the
 * evaluation as an argument, so it should be the one made from the same intake.
 */
#include "modules/matter_intake/engine/evaluate.hpp"

#include <algorithm>

#include "base/text_checks.hpp"
#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"
#include "modules/matter_intake/engine/templates.hpp"

namespace tb::intake {

namespace {

bool blank(const std::string& s) { return text::is_blank_text(s); }
bool blank(const std::optional<std::string>& s) { return !s || text::is_blank_text(*s); }

constexpr std::int32_t kMissingFieldPoints = 8;
constexpr std::int32_t kAmlBlockerPoints = 12;
constexpr std::int32_t kConflictBlockerPoints = 15;

}  // namespace

// The order of the tests sets the precedence: acting for both sides outranks the other flags, and
// any flag outranks a completed step. An existing client with "conflicts" completed is therefore
// still flagged, not clear.
ConflictStatus derive_conflict_status(const ConflictsBlock& c, const std::vector<std::string>& completed_steps) {
    if (c.acting_both_sides) return ConflictStatus::confirmed;
    if (c.prior_matter_opposing || c.personal_connection || c.existing_client) return ConflictStatus::flagged;
    if (std::find(completed_steps.begin(), completed_steps.end(), "conflicts") != completed_steps.end())
        return ConflictStatus::clear;
    return ConflictStatus::pending;
}

std::vector<std::string> collect_missing_required_fields(const IntakeDetail& d) {
    std::vector<std::string> out;
    if (d.clients.empty()) {
        out.push_back("At least one client is required");
    } else {
        // Messages number clients from 1. A company with neither a display name nor a company name
        // gives two entries, worth 16 points in the score.
        for (std::size_t i = 0; i < d.clients.size(); ++i) {
            const auto& c = d.clients[i];
            const std::string n = std::to_string(i + 1);
            if (blank(c.display_name)) out.push_back("Client " + n + " name is required");
            if (c.client_type == ClientType::company && blank(c.company_name))
                out.push_back("Client " + n + " company name is required");
        }
    }
    if (blank(d.matter_scope.description)) out.push_back("Matter description is required");
    // A property is demanded only for conveyancing templates; a property present with a blank
    // address counts as missing.
    if (is_conveyancing_template(d.meta.template_id) && (!d.property || blank(d.property->address)))
        out.push_back("Property address is required for conveyancing matters");
    // Only presence is checked, so an estimate of 0 satisfies this.
    if (!d.fees.fee_estimate_eur) out.push_back("Fee estimate is required");
    if (!d.fees.terms_of_business_issued) out.push_back("Confirm terms of business will be issued");
    if (!d.dates.instruction_date) out.push_back("Instruction date is required");
    return out;
}

std::vector<std::string> collect_aml_blockers(const IntakeDetail& d) {
    std::vector<std::string> out;
    // Only these two statuses block here; an item in any other status passes.
    for (const auto& item : d.aml.items)
        if (item.status == AmlItemStatus::not_started || item.status == AmlItemStatus::in_progress)
            out.push_back("AML: " + item.label + " not complete");
    if (d.meta.mode == IntakeMode::full && !d.aml.pep_screening)
        out.push_back("PEP/sanctions screening not recorded (full mode)");
    if (d.funding.third_party_payer) {
        // A checklist without this item counts as incomplete. An item not yet started is reported
        // twice, by the loop above and here, so it adds 24 points, plus 10 for the payer factor.
        auto it = std::find_if(d.aml.items.begin(), d.aml.items.end(),
                               [](const AmlItem& i) { return i.key == "third_party_payer"; });
        // Waived or not applicable is not enough when a third party really pays.
        if (it == d.aml.items.end() || it->status != AmlItemStatus::complete)
            out.push_back("Third-party payer AML check incomplete");
    }
    return out;
}

// Goes by the stored status and does not derive it from the flags, so the status must be brought
// up to date before evaluating. Gives at most one blocker; clear and pending give none.
std::vector<std::string> collect_conflict_blockers(const IntakeDetail& d) {
    switch (d.conflicts.status) {
        case ConflictStatus::flagged:
            return {d.conflicts.acting_both_sides
                        ? "Potential conflict: acting for both sides — confirm before finalizing"
                        : "Conflict screening flagged — review before finalizing"};
        case ConflictStatus::confirmed: return {"Confirmed conflict of interest — partner override required"};
        default: return {};
    }
}

IntakeEvaluation intake_evaluate(const IntakeDetail& d) {
    IntakeEvaluation e;
    e.missing_required_fields = collect_missing_required_fields(d);
    e.aml_blockers = collect_aml_blockers(d);
    e.conflict_blockers = collect_conflict_blockers(d);

    // One entry in each list gives 8 + 12 + 15 = 35 points before any factor is added.
    std::int32_t score = kMissingFieldPoints * static_cast<std::int32_t>(e.missing_required_fields.size()) +
                         kAmlBlockerPoints * static_cast<std::int32_t>(e.aml_blockers.size()) +
                         kConflictBlockerPoints * static_cast<std::int32_t>(e.conflict_blockers.size());
    // Records the factor and adds its weight in one step, so the listed factors always account for
    // their share of the score.
    auto add = [&](bool applies, const char* code, const char* label, std::int32_t weight, const char* why) {
        if (!applies) return;
        e.factors.push_back(RiskFactor{code, label, weight, why});
        score += weight;
    };
    add(d.funding.third_party_payer, "third_party_payer", "Third-party payer", 10,
        "A third party is funding part of the transaction — consider enhanced due diligence.");
    add(d.funding.gift_component, "gift_funds", "Gift component in funds", 8,
        "Gifted funds require additional source-of-funds documentation.");
    add(d.meta.vulnerable_client, "vulnerable_client", "Vulnerable client flagged", 5,
        "Additional care and capacity checks may be required.");
    // In full mode a flagged or confirmed conflict counts twice, 15 as a blocker and 10 here,
    // which alone reaches the medium band. In any other mode only the 15 applies.
    add(d.meta.mode == IntakeMode::full &&
            (d.conflicts.status == ConflictStatus::flagged || d.conflicts.status == ConflictStatus::confirmed),
        "potential_conflict", "Conflict of interest flagged", 10,
        "Conflict screening flagged an issue — review before proceeding.");
    // Counts once, however many of the clients are companies.
    add(std::any_of(d.clients.begin(), d.clients.end(),
                    [](const ClientBlock& c) { return c.client_type == ClientType::company; }),
        "company_client", "Company client", 6, "Corporate clients require beneficial ownership verification.");

    // The bands use the uncapped score, and each lower limit is included: 19 is low, 20 medium, 44
    // medium, 45 high.
    if (score >= 45) {
        e.score = RiskScore::high;
        e.cdd_recommendation =
            "Enhanced due diligence (EDD) recommended — review AML checklist and partner sign-off.";
    } else if (score >= 20) {
        e.score = RiskScore::medium;
        e.cdd_recommendation = "Consider enhanced due diligence (EDD) for source of funds and transaction purpose.";
    } else {
        e.score = RiskScore::low;
        e.cdd_recommendation = "Standard customer due diligence (CDD) is likely sufficient.";
    }
    // Capped for display: thirteen missing fields would make 104 and show as 100.
    e.numeric_score = std::min<std::int32_t>(score, 100);

    // An override needs both the confirmation and a written note; a note of blanks does not count.
    const bool override_ok = d.meta.conflict_override_confirmed && !blank(d.meta.conflict_override_note);
    // Missing fields cannot be overridden. AML blockers raise the score but do not hold back
    // finalising.
    e.can_finalize = e.missing_required_fields.empty() && d.meta.finalize_acknowledged &&
                     (e.conflict_blockers.empty() || override_ok);
    return e;
}

matter::CaseProfile case_profile_from_intake(const IntakeDetail& d, const IntakeEvaluation& e) {
    matter::CaseProfile p;
    p.case_subject = d.matter_scope.category_label;
    p.case_summary = d.matter_scope.description;
    p.transaction_role = d.matter_scope.category_label;
    // Takes the first opposing party whatever its role; the vendor and solicitor searches below
    // look through the whole list on their own, so one party may fill several fields.
    if (!d.opposing_parties.empty()) {
        p.opposing_party = d.opposing_parties.front().name;
        p.other_party_contact = d.opposing_parties.front().contact_email;
    }
    if (d.property) {
        p.property_address = d.property->address;
        p.folios = d.property->folios;
        p.purchase_price = d.property->purchase_price_eur;
    }
    for (const auto& party : d.opposing_parties) {
        // Matches the word anywhere in the role, ignoring case, so "Joint Vendor" counts. The
        // first match wins.
        if (text::lower_unicode(party.role).find("vendor") != std::string::npos) {
            p.vendor_name = party.name;
            break;
        }
    }
    for (const auto& party : d.opposing_parties) {
        if (text::lower_unicode(party.role).find("solicitor") != std::string::npos) {
            // Takes the party's solicitor firm, not its name; without a matching role both
            // solicitor fields stay at their defaults.
            p.vendor_solicitor = party.solicitor_firm;
            p.vendor_solicitor_email = party.contact_email;
            break;
        }
    }
    // Names every client, as in "A, B", whereas the contact details below come from the first
    // client only.
    std::string purchasers;
    for (std::size_t i = 0; i < d.clients.size(); ++i) {
        if (i) purchasers += ", ";
        purchasers += d.clients[i].display_name;
    }
    p.purchaser_name = purchasers;
    p.lender = d.funding.lender;
    if (!d.clients.empty()) {
        const auto& first = d.clients.front();
        p.client_email = first.email;
        p.client_phone = first.phone;
        p.client_address = first.address;
        p.client_type = std::string(json::enum_name(first.client_type));
    }
    p.fee_estimate_eur = d.fees.fee_estimate_eur;
    // The risk level is the evaluated band as text, and the risk score below is the capped number.
    p.aml_risk_level = std::string(json::enum_name(e.score));
    p.conflict_check_status = std::string(json::enum_name(d.conflicts.status));
    p.intake_risk_score = std::to_string(e.numeric_score);
    p.fee_earner_profile_id = d.meta.fee_earner_profile_id;
    p.vulnerable_client = d.meta.vulnerable_client;
    return p;
}

// The fallback applies only when there are no clients; a first client's name is returned as it
// stands, even if empty.
std::string intake_client_name(const IntakeDetail& d) {
    return d.clients.empty() ? std::string("New Matter") : d.clients.front().display_name;
}

std::string intake_matter_title(const IntakeDetail& d, const IntakeTemplate& tmpl) {
    // A matter title holds at most 1,000 characters; a longer description
    // (a textarea on the wizard) gives its first 1,000, the whole of it
    // staying in the case summary and the intake.
    if (!blank(d.matter_scope.description))
        return std::string(utf8::first_chars(d.matter_scope.description, text::kMaxTitleChars));
    // With a blank description and no clients this reads as the template's label followed by "New
    // Matter".
    return tmpl.label + " — " + intake_client_name(d);
}

}  // namespace tb::intake
