/*
 * Judges a statement in two separate ways and changes nothing in it. cs_warnings collects advice
 * in a fixed order: the whole statement, then each enabled outgoing, the duty and the mortgages.
 * cs_checklist works out which items are met and lists what blocks the export. Neither feeds the
 * other, so a warning by itself never stops an export. Both judge the duty as carried to the cent,
 * so they agree on whether it is present.
 */
#include "modules/closing_statement/engine/warnings.hpp"

#include <algorithm>

#include "modules/closing_statement/engine/calculate.hpp"
#include "modules/closing_statement/engine/values.hpp"

namespace tb::closing {

namespace {

// `line_id` ties a warning to its row: an outgoing's id or, for the mortgage warnings, the
// mortgage's id. It stays empty for warnings about the whole statement.
CsWarning warning(CsWarningSeverity sev, std::string code, std::string message, std::string plain,
                  std::optional<std::string> line_id = std::nullopt) {
    return CsWarning{sev, std::move(code), std::move(message), std::move(plain), std::move(line_id)};
}

// Either figure is enough. Zero and negative amounts count as none entered.
bool has_positive_amount(const ApportionmentLine& l) {
    return (l.period_amount && *l.period_amount > 0) || (l.annual_amount && *l.annual_amount > 0);
}

}  // namespace

std::vector<CsWarning> cs_warnings(const CsDetail& d, std::chrono::sys_days today) {
    using S = CsWarningSeverity;
    std::vector<CsWarning> out;
    out.push_back(warning(S::info, "vendor_liable_notice", std::string(kVendorLiableNotice),
                          "Outgoings are split so the seller pays up to the day before you complete."));
    if (!d.meta.completion_date)
        out.push_back(warning(S::amber, "missing_completion_date", "Completion date is not set.",
                              "Set a completion date to calculate apportionments."));
    // Empty when the date is absent or does not read as a date; the period check below is then
    // passed over.
    const auto completion = parse_cs_date(d.meta.completion_date);
    for (const auto& l : d.apportionments) {
        // A line that is switched off raises nothing, even if it holds arrears or a retention.
        if (!l.enabled) continue;
        const std::string& name = l.description;
        if (!has_positive_amount(l))
            out.push_back(warning(S::amber, "missing_amount", "No amount on enabled line: " + name,
                                  "Enter an amount for " + name + ".", l.id));
        if (l.is_estimate)
            out.push_back(warning(S::info, "estimate_figure", "Estimated figure on: " + name,
                                  name + " is marked as an estimate \xE2\x80\x94 verify before completion.", l.id));
        if (l.arrears > 0)
            out.push_back(warning(S::amber, "arrears_present",
                                  "Arrears on " + name + ": \xE2\x82\xAC" + two_decimals(l.arrears),
                                  "There are arrears on " + name + " \xE2\x80\x94 confirm who is responsible.", l.id));
        // Exactly 5000 raises nothing; 5000.01 does.
        if (l.retention > 5000)
            out.push_back(warning(S::amber, "large_retention",
                                  "Large retention (\xE2\x82\xAC" + two_decimals(l.retention) + ") on " + name,
                                  "A large retention is held back \xE2\x80\x94 confirm this is agreed.", l.id));
        const auto start = parse_cs_date(l.period_start);
        const auto end = parse_cs_date(l.period_end);
        // All three dates must be readable, and both ends count as inside. For a period from
        // 2026-01-01 to 2026-12-31, completion on 2026-12-31 is silent and 2027-01-01 warns.
        if (start && end && completion && (*completion < *start || *completion > *end))
            out.push_back(warning(S::amber, "completion_outside_period",
                                  "Completion date outside charge period for " + name,
                                  "Completion date falls outside the charge period for " + name + ".", l.id));
    }
    // Judged on the duty as the statement carries it: under half a cent it
    // prints as nothing, so it is not a figure set.
    const auto& sd = d.stamp_duty;
    // A duty of 0.004 is carried as 0 and lands here, as does a negative one. The source is looked
    // at only once there is a positive duty, so at most one of the two duty warnings appears.
    if (!(carried_stamp_duty(d) > 0))
        out.push_back(warning(S::amber, "missing_stamp_duty", "Stamp duty figure not set.",
                              "Import from Stamp Duty or enter the amount manually."));
    else if (sd.source != StampDutySource::stamp_duty)
        out.push_back(warning(S::info, "stamp_duty_manual",
                              "Stamp duty entered manually (not linked to Stamp Duty tool).",
                              "Stamp duty was entered manually \xE2\x80\x94 verify against your SD calculation."));
    for (const auto& m : d.mortgages) {
        if (const auto quoted = parse_cs_date(m.redemption_date)) {
            // Whole days from the quote to `today`. A figure quoted on 1 June is 14 days old on 15
            // June and silent, and 15 days old on 16 June, when it warns. A quote dated in the
            // future gives a negative age and stays silent.
            const long long age = (today - *quoted).count();
            if (age >= 15)
                out.push_back(warning(S::amber, "stale_redemption",
                                      "Redemption figure for " + m.lender + " is " + std::to_string(age) + " days old",
                                      "The redemption figure for " + m.lender +
                                          " may be stale \xE2\x80\x94 request an updated figure.",
                                      m.id));
        }
        // A rate of 0 counts as set; only an absent one is reported, and only when there is a
        // figure for it to apply to.
        if (!m.daily_interest_rate && m.redemption_figure > 0)
            out.push_back(warning(S::info, "missing_daily_interest", "No daily interest rate for " + m.lender,
                                  "Daily interest not set for " + m.lender +
                                      " \xE2\x80\x94 accrued interest may be understated.",
                                  m.id));
    }
    return out;
}

// The keys are what cs_checklist matches on to judge an item, so a key changed here must change
// there too, or the item is treated as the user's own. The labels are free to change.
std::vector<ChecklistItem> default_cs_checklist() {
    auto item = [](const char* key, const char* label, bool required) {
        return ChecklistItem{key, label, ChecklistStatus::pending, required, std::nullopt};
    };
    return {item("completion_date", "Completion date set", true),
            item("purchase_price", "Purchase price set", true),
            item("apportionments", "Apportionments reviewed or marked N/A", true),
            item("stamp_duty", "Stamp duty figure present", true),
            item("mortgage", "Mortgage redemption confirmed (if applicable)", false),
            item("legal_fees", "Legal fees entered", true)};
}

ChecklistEvaluation cs_checklist(const CsDetail& d) {
    ChecklistEvaluation e;
    // Works on a copy, so the stored checklist keeps its statuses. A stored list is taken as it
    // stands: a standard item missing from it is neither added nor judged.
    e.items = d.checklist.empty() ? default_cs_checklist() : d.checklist;
    const auto pending_or = [](bool met) { return met ? ChecklistStatus::complete : ChecklistStatus::pending; };
    for (auto& item : e.items) {
        // Each branch that reaches the end of the loop body sets this text. The last branch leaves
        // with `continue`, so a null pointer is never added to the blockers.
        const char* blocker = nullptr;
        if (item.key == "completion_date") {
            // Recomputed from the document each time, so a status stored for a standard item has
            // no effect.
            item.status = pending_or(d.meta.completion_date.has_value());
            blocker = "Completion date must be set";
        } else if (item.key == "purchase_price") {
            item.status = pending_or(carried_price(d) > 0);
            blocker = "Purchase price must be set";
        } else if (item.key == "apportionments") {
            bool any_enabled = false, reviewed = false;
            for (const auto& l : d.apportionments) {
                if (!l.enabled) continue;
                any_enabled = true;
                // One line with an amount or a calculation is enough: of three enabled lines, two
                // may still be blank.
                if (has_positive_amount(l) || l.calculation) reviewed = true;
            }
            // With every line switched off there is nothing to review, and the item counts as
            // complete.
            item.status = pending_or(!any_enabled || reviewed);
            blocker = "Review apportionments or mark N/A";
        } else if (item.key == "stamp_duty") {
            // The duty and the fee are present when the statement carries
            // them: a figure under half a cent prints as no line at all.
            item.status = pending_or(carried_stamp_duty(d) > 0);
            blocker = "Stamp duty figure required";
        } else if (item.key == "mortgage") {
            // The empty list is handled first because all_of is true for it and would report the
            // item as complete instead of not applicable. With mortgages present, each one must be
            // confirmed.
            item.status = d.mortgages.empty()
                              ? ChecklistStatus::na
                              : pending_or(std::all_of(d.mortgages.begin(), d.mortgages.end(),
                                                       [](const MortgageRedemption& m) { return m.confirmed; }));
            blocker = "Confirm mortgage redemption figure(s)";
        } else if (item.key == "legal_fees") {
            item.status = pending_or(carried_legal_fee(d) > 0);
            blocker = "Legal fees must be entered";
        } else {
            continue;  // the user's own items keep their status and never block
        }
        // Only the status decides; the `required` flag is not consulted. An unconfirmed mortgage
        // therefore blocks the export although its standard item is marked as not required, while
        // one that is not applicable does not.
        if (item.status == ChecklistStatus::pending) e.blockers.emplace_back(blocker);
    }
    e.can_export = e.blockers.empty();
    return e;
}

}  // namespace tb::closing
