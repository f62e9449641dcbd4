/*
 * Judges undertakings against today's date and sums up a matter's register. The small predicates
 * at the top feed the warnings, the chase advice and the evaluation of a single undertaking; the
 * register's evaluation counts over the same predicates, so a count and its warnings agree.
 * Nothing is stored: each call works from the records it is given and asks the clock again, so
 * results can change from one day to the next.
 */
#include "modules/undertakings_register/engine/status.hpp"

#include <algorithm>
#include <cmath>

#include "base/text_trim.hpp"
#include "modules/undertakings_register/engine/clock.hpp"

namespace tb::undertakings {

namespace {

using S = UndertakingStatus;

bool blank(std::string_view s) { return text::is_blank_text(s); }

// Narrower than is_open_status: a draft or a breached undertaking can be overdue but is not
// awaited.
bool awaited(S s) { return s == S::active || s == S::pending_fulfilment; }

// None means either no due date or one that cannot be read; callers that need to tell these apart
// look at u.due_date itself.
std::optional<std::chrono::sys_days> due_day(const Undertaking& u) {
    if (!u.due_date) return std::nullopt;
    return parse_day(*u.due_date);
}

// Half away from zero to one decimal.
double round1(double v) { return std::round(v * 10.0) / 10.0; }

UrWarning warn(const std::optional<std::string>& id, std::string code, std::string message, UrSeverity severity) {
    return UrWarning{id, std::move(code), std::move(message), severity};
}

}  // namespace

bool is_open_status(UndertakingStatus s) {
    return s == S::draft || s == S::active || s == S::pending_fulfilment || s == S::breached;
}

// The comparison is strict, so an undertaking due today is not yet overdue; it becomes so
// tomorrow.
bool is_undertaking_overdue(const Undertaking& u) {
    auto d = due_day(u);
    return is_open_status(u.status) && d && *d < ur_today();
}

// Zero on the due day and negative after it: due on the 10th, the answer is 3 on the 7th and -2 on
// the 12th. The status plays no part.
std::optional<int> days_until_due(const Undertaking& u) {
    auto d = due_day(u);
    if (!d) return std::nullopt;
    return static_cast<int>((*d - ur_today()).count());
}

bool is_due_this_week(const Undertaking& u) {
    auto n = days_until_due(u);
    return n && *n >= 0 && *n <= 7;
}

// Any one of three reasons is enough. For an awaited undertaking the mere presence of a due date
// counts, however far off it is and even if it cannot be parsed.
bool is_chase_recommended(const Undertaking& u) {
    return is_undertaking_overdue(u) || u.chase_required || (awaited(u.status) && u.due_date.has_value());
}

// The checks are independent, so one undertaking can raise several warnings: a breached one past
// its date gives both "overdue" and "breached". "overdue" and "due_soon" cannot meet, since one
// needs a negative day count and the other 0 to 3.
std::vector<UrWarning> undertaking_warnings(const Undertaking& u) {
    std::vector<UrWarning> out;
    const std::string quoted = "'" + u.title + "'";
    if (blank(u.title)) out.push_back(warn(u.id, "missing_title", "Undertaking has no title.", UrSeverity::warning));
    if (!u.due_date && awaited(u.status))
        out.push_back(warn(u.id, "missing_due_date", quoted + " has no due date.", UrSeverity::warning));
    if (is_undertaking_overdue(u)) out.push_back(warn(u.id, "overdue", quoted + " is overdue.", UrSeverity::critical));
    if (auto n = days_until_due(u); n && *n >= 0 && *n <= 3)
        out.push_back(warn(u.id, "due_soon", quoted + " is due within " + std::to_string(*n) + " day(s).",
                           UrSeverity::warning));
    if (u.status == S::breached)
        out.push_back(warn(u.id, "breached", quoted + " is marked as breached.", UrSeverity::critical));
    return out;
}

std::vector<UrWarning> ur_register_warnings(const UrMatterDetail& d, const UrSettings& s) {
    std::vector<UrWarning> out;
    if (d.undertakings.empty())
        out.push_back(warn(std::nullopt, "no_undertakings", "No undertakings recorded for this matter.", UrSeverity::info));
    if (blank(d.property.address))
        out.push_back(warn(std::nullopt, "missing_property",
                           "Property address is not set \xE2\x80\x94 register exports may be incomplete.",
                           UrSeverity::warning));
    if (blank(s.disclaimer_text))
        out.push_back(warn(std::nullopt, "missing_disclaimer", "Firm disclaimer text is empty in undertakings settings.",
                           UrSeverity::info));
    // Each undertaking's warnings carry its id, while the matter-level ones above carry none; that
    // is how a reader tells them apart.
    for (const auto& u : d.undertakings) {
        auto w = undertaking_warnings(u);
        out.insert(out.end(), w.begin(), w.end());
    }
    return out;
}

UndertakingEvaluation evaluate_undertaking(const Undertaking& u) {
    UndertakingEvaluation e;
    e.undertaking_id = u.id;
    e.status = u.status;
    e.is_overdue = is_undertaking_overdue(u);
    e.days_until_due = days_until_due(u);
    e.warnings = undertaking_warnings(u);
    e.chase_recommended = is_chase_recommended(u);
    return e;
}

// One pass gathers the counts and the action list; the percentages follow because they need the
// final totals.
UrEvaluation evaluate_ur_register(const UrMatterDetail& d, const UrSettings& s) {
    UrEvaluation r;
    auto& p = r.progress;
    bool any_critical = false;
    for (const auto& u : d.undertakings) {
        // Drafts and breached undertakings count in the total too, so they hold the completed
        // percentage down.
        ++p.total;
        if (awaited(u.status)) ++p.active;
        // Discharged undertakings count as fulfilled here, although the letters list the two
        // separately.
        if (u.status == S::fulfilled || u.status == S::discharged) ++p.fulfilled;
        if (u.status == S::breached) ++p.breached;
        any_critical = any_critical || u.risk_level == RiskLevel::critical;
        // An undertaking gives at most one action item: being overdue takes precedence over the
        // chase flag, so one with both is listed once, as critical.
        if (is_undertaking_overdue(u)) {
            ++p.overdue;
            r.action_required.push_back(UrActionItem{u.id, u.title,
                                                     "Undertaking is overdue \xE2\x80\x94 chase or update status.",
                                                     UrSeverity::critical, u.due_date});
        } else if (u.chase_required) {
            r.action_required.push_back(
                UrActionItem{u.id, u.title, "Chase flagged for this undertaking.", UrSeverity::warning, u.due_date});
        }
    }
    // One finished out of three gives 33.3. The test for zero avoids a division by zero on an
    // empty register.
    p.pct_complete = p.total > 0 ? round1(100.0 * p.fulfilled / p.total) : 0.0;
    r.warnings = ur_register_warnings(d, s);
    // Readiness is the completed percentage less 10 for a blank address and 5 for each overdue
    // undertaking, never below 0. With two of four finished, one overdue and no address, it is 50
    // - 10 - 5 = 35. An empty register is not scored, so readiness_pct keeps its initial value.
    if (p.total > 0) {
        double score = p.pct_complete;
        if (blank(d.property.address)) score = std::max(0.0, score - 10.0);
        if (p.overdue > 0) score = std::max(0.0, score - 5.0 * p.overdue);
        r.readiness_pct = round1(score);
    }
    // Suggested from the ninth undertaking on, or with a single one of critical risk, whatever its
    // status; a matter not in quick mode never gets the suggestion.
    r.suggest_full_mode = d.meta.mode == UrMode::quick && p.total > 0 && (p.total > 8 || any_critical);
    return r;
}

}  // namespace tb::undertakings
