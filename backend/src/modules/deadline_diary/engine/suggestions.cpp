/*
 * Proposes deadlines by matching templates against a matter's key dates. Each template names a
 * trigger, the trigger picks a base date, and the template's offset moves that date to the
 * suggested due date. Templates whose key is already taken are passed over. The caller's templates
 * are tried first, and the built-in catalogue is used only when they produce nothing.
 */
#include "modules/deadline_diary/engine/suggestions.hpp"

#include "modules/deadline_diary/engine/calendar_dates.hpp"

namespace tb::diary {

// Built once on the first call and shared from then on, so the returned reference stays valid
// while the program runs.
const std::vector<BuiltinIssue>& builtin_issue_catalog() {
    static const std::vector<BuiltinIssue> issues{
        {"missing_completion", "conveyancing", "Completion date not set",
         "No completion date recorded in the diary or matter key dates.",
         "Confirm completion date with client and counterparty; sync from Case Hub.", RiskLevel::high},
        {"stamp_duty_overdue", "stamp_duty", "Stamp duty deadline approaching",
         "Filing or payment deadline is within 7 days or overdue.",
         "Prepare stamp duty return and arrange payment before Revenue deadline.", RiskLevel::critical},
        {"court_filing_missing", "litigation", "Court filing deadline not recorded",
         "Court bundle has no filing deadline synced to diary.",
         "Enter court order filing date in Court Bundle and re-sync.", RiskLevel::high},
        {"search_outstanding", "searches", "Outstanding pre-completion searches",
         "One or more required searches remain unordered or unreceived.",
         "Order outstanding searches and set target completion date.", RiskLevel::medium},
        {"undertaking_due", "undertakings", "Undertaking due date approaching",
         "An undertaking from the register has a due date within 7 days.",
         "Chase counterparty or confirm fulfilment in Undertakings Register.", RiskLevel::high},
        {"probate_checklist_overdue", "probate", "Probate checklist item overdue",
         "An inheritance tax checklist item has passed its due date.",
         "Review checklist in Inheritance Tax tool and update status.", RiskLevel::medium},
    };
    return issues;
}

// These entries have an empty first field, so code must tell them apart by template_key, which is
// also what the suggestion keys are made from. The number in each is an offset in days from the
// trigger's date; a negative one, such as -7, lands before it.
const std::vector<SuggestionTemplate>& builtin_template_catalog() {
    static const std::vector<SuggestionTemplate> templates{
        {"", "requisitions_due", "conveyancing", "Requisitions due",
         "Standard requisitions on title due date (typically 21 days after contract).", DeadlinePriority::high, 21,
         "case-hub", "contract_signed"},
        {"", "stamp_duty_filing", "stamp_duty", "Stamp duty filing deadline",
         "File stamp duty return within 44 days of execution.", DeadlinePriority::critical, 44, "stamp-duty",
         "execution_date"},
        {"", "search_target", "searches", "Target search completion",
         "Complete all pre-completion searches before exchange/completion.", DeadlinePriority::high, 14,
         "searches-due-diligence", "instruction_date"},
        {"", "registration_lodged", "registration", "Registration lodged",
         "Lodge registration application following completion.", DeadlinePriority::normal, 7, "case-hub",
         "completion"},
        {"", "court_bundle_review", "litigation", "Bundle compliance review",
         "Review court bundle compliance before filing deadline.", DeadlinePriority::high, -7, "court-bundle",
         "filing_deadline"},
    };
    return templates;
}

// Maps a trigger name to the key date it counts from. A name not listed here gives none, just as
// an unset date does, and suggest_into then skips the template. A new trigger therefore needs a
// branch here before a template can use it.
std::optional<std::string> trigger_base_date(const matter::KeyDates& k, std::string_view trigger,
                                             const std::optional<std::string>& execution_date) {
    if (trigger == "completion") return k.completion;
    // A given execution date wins; completion stands in only when there is none.
    if (trigger == "execution_date") return execution_date ? execution_date : k.completion;
    if (trigger == "contract_signed") return k.contract_signed;
    if (trigger == "instruction_date") return k.instruction_date;
    return std::nullopt;
}

// A base of 2026-01-01 with offset 44 gives 2026-02-14. A missing offset gives no date, which
// differs from offset 0, which gives the base itself. An unreadable base, or a sum that add_days
// cannot give, also ends in none.
std::optional<std::string> suggested_due_date_from_offset(std::string_view base, std::optional<std::int32_t> offset) {
    if (!offset) return std::nullopt;
    auto day = parse_iso_date(base);
    if (!day) return std::nullopt;
    auto due = add_days(*day, *offset);
    if (!due) return std::nullopt;
    return format_iso_date(*due);
}

// The prefixed form is what the taken set must hold; a bare template key in that set would match
// nothing.
std::string suggestion_key(std::string_view template_key) { return "suggest:" + std::string(template_key); }

namespace {
// Appends to out in template order and leaves what is already there alone. The templates passed in
// are not checked against each other, so two with the same key can both be suggested.
void suggest_into(std::vector<DeadlineSuggestion>& out, const std::vector<SuggestionTemplate>& templates,
                  const matter::KeyDates& dates, const std::set<std::string>& taken,
                  const std::optional<std::string>& execution_date) {
    for (const auto& t : templates) {
        if (!t.trigger_condition) continue;
        if (taken.count(suggestion_key(t.template_key))) continue;
        // The stamp duty due date is the return's deadline itself: it is
        // never moved by the 44 days that run from the execution.
        if (*t.trigger_condition == "execution_date" && dates.stamp_duty_due) {
            // The offset passed to the date calculation is 0, so the date stays as recorded, while
            // the suggestion still carries the template's own default offset.
            out.push_back(DeadlineSuggestion{t.template_key, t.title, t.description, t.category, t.priority,
                                             t.default_offset_days, t.source_tool, "Triggered by stamp_duty_due",
                                             suggested_due_date_from_offset(*dates.stamp_duty_due, 0)});
            // Skips the general path below, which would add a second suggestion for the same
            // template.
            continue;
        }
        auto base = trigger_base_date(dates, *t.trigger_condition, execution_date);
        // No base date means no suggestion. A base that is present but unreadable is different:
        // the suggestion is still made, only without a due date.
        if (!base) continue;
        // Without an execution date the return counts from completion, and
        // the reason names the date it counted from.
        const std::string trigger =
            *t.trigger_condition == "execution_date" && !execution_date ? "completion" : *t.trigger_condition;
        out.push_back(DeadlineSuggestion{t.template_key, t.title, t.description, t.category, t.priority,
                                         t.default_offset_days, t.source_tool, "Triggered by " + trigger,
                                         suggested_due_date_from_offset(*base, t.default_offset_days)});
    }
}
}  // namespace

std::vector<DeadlineSuggestion> suggest_from_templates(const std::vector<SuggestionTemplate>& templates,
                                                       const matter::KeyDates& dates,
                                                       const std::set<std::string>& taken,
                                                       const std::optional<std::string>& execution_date) {
    std::vector<DeadlineSuggestion> out;
    suggest_into(out, templates, dates, taken, execution_date);
    // Emptiness is judged on the result, not on the template list. The built-in set is therefore
    // also tried when the caller's templates exist but are all taken or lack a base date. The same
    // taken set applies to this second pass, so a built-in key already used is not offered again.
    if (out.empty()) suggest_into(out, builtin_template_catalog(), dates, taken, execution_date);
    return out;
}

}  // namespace tb::diary
