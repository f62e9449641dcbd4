/*
 * Works out progress, reminders, risks, warnings, readiness and the mode suggestion from a
 * matter's document without changing it. evaluate_sdd gathers the six results; none of them feeds
 * another, so the order of the calls does not matter. Searches are read through one shared filter
 * that leaves out hidden rows, except for the cost total, which covers the whole list. Findings
 * have no such filter and are chosen by status and risk.
 */
#include "modules/searches_due_diligence/engine/evaluation.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/euro_text.hpp"
#include "base/iso_date.hpp"
#include "services/docgen/document_day.hpp"

namespace tb::sdd {

namespace {

// Returns pointers into the given list, in its order, and not copies. They hold only while the
// list lives and is not resized, so a temporary list must not be passed in.
template <class Keep>
std::vector<const SearchItem*> select(const std::vector<SearchItem>& searches, Keep keep) {
    std::vector<const SearchItem*> out;
    for (const auto& s : searches)
        if (s.visible && keep(s)) out.push_back(&s);
    return out;
}

// The percentage of its share that a search adds to readiness. A search with issues found counts
// 70, more than one merely received but less than one reviewed. With no default in the switch, a
// compiler can warn about a status added later, which would otherwise weigh 0.
double status_weight(SearchStatus s) {
    switch (s) {
        case SearchStatus::not_required: return 100;
        case SearchStatus::ordered: return 25;
        case SearchStatus::received: return 60;
        case SearchStatus::reviewed: return 100;
        case SearchStatus::issues_found: return 70;
    }
    return 0;
}

// Both the reminders and the readiness deduction rest on this test, so a red finding that is no
// longer open drops out of both at once.
bool open_red(const Finding& f) { return f.status == FindingStatus::open && f.risk == RiskLevel::red; }

}  // namespace

std::vector<const SearchItem*> collect_marked_searches(const std::vector<SearchItem>& searches) {
    return select(searches, [](const SearchItem&) { return true; });
}

std::vector<const SearchItem*> collect_incomplete_searches(const std::vector<SearchItem>& searches) {
    return select(searches, [](const SearchItem& s) {
        return s.status == SearchStatus::ordered || s.status == SearchStatus::received ||
               s.status == SearchStatus::issues_found;
    });
}

std::vector<const SearchItem*> collect_searches_missing_provider(const std::vector<SearchItem>& searches) {
    return select(searches,
                  [](const SearchItem& s) { return s.status == SearchStatus::ordered && !recorded_text(s.provider); });
}

std::chrono::sys_days sdd_today() { return docgen::document_day(); }

// For example 66.666 becomes 666.66, rounds to 667 and comes back as 66.7.
double round_one_decimal(double v) { return std::round(v * 10) / 10; }

SddProgress sdd_progress(const SddDetail& d) {
    SddProgress p;
    for (const SearchItem* s : collect_marked_searches(d.searches)) {
        ++p.total_visible;
        switch (s->status) {
            case SearchStatus::not_required: ++p.not_required; break;
            case SearchStatus::ordered: ++p.ordered; break;
            case SearchStatus::received: ++p.received; break;
            case SearchStatus::reviewed: ++p.reviewed; break;
            case SearchStatus::issues_found: ++p.issues_found; break;
        }
    }
    // A search with issues found counts as complete here. One not required, two reviewed, one with
    // issues and two ordered give 4 / 6 * 100, or 66.7; without the cast the integer division
    // would give 0. With no visible search the division is skipped and the figure keeps its
    // default.
    if (p.total_visible > 0)
        p.pct_complete = round_one_decimal(static_cast<double>(p.not_required + p.reviewed + p.issues_found) /
                                           p.total_visible * 100);
    return p;
}

// Gives at most one item for each visible search, in list order, followed by one critical item for
// each open red finding. Searches reviewed, not required or with issues found raise nothing here;
// the last of these are reported by sdd_risks.
std::vector<SddActionItem> sdd_reminders(const SddDetail& d, const SddSettings& settings,
                                         std::chrono::sys_days today) {
    std::vector<SddActionItem> out;
    for (const SearchItem* s : collect_marked_searches(d.searches)) {
        SddActionItem item;
        item.search_key = s->key;
        item.title = s->title;
        if (s->status == SearchStatus::ordered && s->ordered_date) {
            // The reader every other tool and the diary date a stored text by,
            // so an order date is a day here exactly where it is one there.
            const auto ordered = dates::parse_iso_date(*s->ordered_date);
            // A date that cannot be read gives no reminder, not even the one for a missing date,
            // because some text is recorded.
            if (!ordered) continue;
            // The search's own turnaround goes before the default from the settings.
            const std::int32_t days = s->expected_turnaround_days.value_or(settings.default_reminder_days);
            // Counted in 64 bits: no turnaround, however large, can overflow the sum.
            const std::int64_t due = static_cast<std::int64_t>(ordered->time_since_epoch().count()) + days;
            // The due day itself is not late: a search ordered on 1 March with 10 days is due on
            // 11 March and is reported from 12 March.
            if (due >= today.time_since_epoch().count()) continue;
            item.kind = "overdue_ordered";
            item.severity = WarningSeverity::warning;
            item.message = "Ordered on " + *s->ordered_date + " \xE2\x80\x94 expected within " + std::to_string(days) +
                           " days (overdue)";
        } else if (s->status == SearchStatus::ordered) {
            item.kind = "ordered_no_date";
            item.severity = WarningSeverity::info;
            item.message = "Search marked as ordered but no order date recorded";
        } else if (s->status == SearchStatus::received) {
            item.kind = "received_not_reviewed";
            item.severity = WarningSeverity::warning;
            item.message = "Search result received but not yet reviewed";
        } else {
            continue;
        }
        out.push_back(std::move(item));
    }
    for (const auto& f : d.findings) {
        if (!open_red(f)) continue;
        out.push_back(SddActionItem{"open_red_finding", f.search_key, f.id, f.title,
                                    "Open red finding: " + f.description, WarningSeverity::critical});
    }
    return out;
}

std::vector<SddRiskItem> sdd_risks(const SddDetail& d) {
    std::vector<SddRiskItem> out;
    for (const SearchItem* s : collect_marked_searches(d.searches)) {
        // The level listed is not the search's own. A red search still ordered or received is
        // listed as amber, and one with issues found as red whatever its own level; ordered or
        // received searches of lower levels are left out.
        if (s->status == SearchStatus::ordered && s->risk_level == RiskLevel::red)
            out.push_back({s->key, std::nullopt, s->title, RiskLevel::amber, "High-priority search still outstanding"});
        else if (s->status == SearchStatus::received && s->risk_level == RiskLevel::red)
            out.push_back(
                {s->key, std::nullopt, s->title, RiskLevel::amber, "Critical search received but not yet reviewed"});
        else if (s->status == SearchStatus::issues_found)
            out.push_back({s->key, std::nullopt, s->title, RiskLevel::red, "Search returned adverse result"});
    }
    // Open findings of every level are listed with their own risk, whereas the reminders take only
    // the red ones.
    for (const auto& f : d.findings)
        if (f.status == FindingStatus::open) out.push_back({f.search_key, f.id, f.title, f.risk, f.description});
    return out;
}

std::vector<std::string> sdd_warnings(const SddDetail& d) {
    std::vector<std::string> out;
    const auto incomplete = collect_incomplete_searches(d.searches);
    if (!incomplete.empty() && d.meta.deadlines.completion_date)
        out.push_back(std::to_string(incomplete.size()) + " search(es) incomplete with completion date approaching");
    const auto missing = collect_searches_missing_provider(d.searches);
    if (!missing.empty()) out.push_back(std::to_string(missing.size()) + " ordered search(es) missing provider details");
    // Hidden rows are included, so the total can differ from the sum of the costs on the visible
    // searches.
    double total = 0;
    for (const auto& s : d.searches)
        if (s.cost_eur) total += *s.cost_eur;
    if (total > 0) {
        out.push_back("Total recorded search costs: \xE2\x82\xAC" + money::fixed_decimals(total, 2));
    }
    return out;
}

// Each visible search holds an equal share of 100, weighted by its status, and each open red
// finding then takes off 5 points, down to 0 at the lowest. Four searches reviewed, received,
// ordered and not required give 25 + 15 + 6.25 + 25 = 71.25; one open red finding makes that
// 66.25, shown as 66.3. Without visible searches the result is 0, which also keeps the division
// below from dividing by zero.
double sdd_readiness(const SddDetail& d) {
    const auto visible = collect_marked_searches(d.searches);
    if (visible.empty()) return 0;
    const double share = 100.0 / static_cast<double>(visible.size());
    double value = 0;
    for (const SearchItem* s : visible) value += status_weight(s->status) / 100 * share;
    int red = 0;
    for (const auto& f : d.findings)
        if (open_red(f)) ++red;
    if (red > 0) value = std::max(0.0, value - 5.0 * red);
    return round_one_decimal(value);
}

// A matter already in full mode never gets the suggestion. Red findings count whatever their
// status, so one that is no longer open still leads to it.
bool sdd_suggest_full_mode(const SddDetail& d) {
    if (d.meta.mode == SddMode::full) return false;
    if (d.property.is_commercial || d.property.is_agricultural || d.property.is_leasehold ||
        d.parties.vendor_is_company)
        return true;
    for (const auto& f : d.findings)
        if (f.risk == RiskLevel::red) return true;
    return false;
}

SddEvaluation evaluate_sdd(const SddDetail& d, const SddSettings& settings, std::chrono::sys_days today) {
    SddEvaluation e;
    e.progress = sdd_progress(d);
    e.action_required = sdd_reminders(d, settings, today);
    e.risks = sdd_risks(d);
    e.warnings = sdd_warnings(d);
    e.readiness_pct = sdd_readiness(d);
    e.suggest_full_mode = sdd_suggest_full_mode(d);
    return e;
}

}  // namespace tb::sdd
