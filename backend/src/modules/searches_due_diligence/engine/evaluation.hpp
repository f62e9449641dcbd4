#pragma once
// What a matter's searches amount to: counts by status, a readiness figure,
// the actions the solicitor should take, the risks, short warnings with the
// recorded costs, and whether the matter deserves the full search mode. Pure
// but for today's date, which is read from the clock unless the caller gives
// one.
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "modules/searches_due_diligence/records/detail.hpp"
#include "modules/searches_due_diligence/records/results.hpp"
#include "modules/searches_due_diligence/records/settings.hpp"

namespace tb::sdd {

// The visible searches, in checklist order.
std::vector<const SearchItem*> collect_marked_searches(const std::vector<SearchItem>& searches);
// The visible searches still ordered, received or with issues found.
std::vector<const SearchItem*> collect_incomplete_searches(const std::vector<SearchItem>& searches);
// The visible ordered searches without a provider recorded (`recorded_text`).
std::vector<const SearchItem*> collect_searches_missing_provider(const std::vector<SearchItem>& searches);

// Today's date in UTC: the day the documents are dated with
// (`docgen::document_day`).
std::chrono::sys_days sdd_today();

SddProgress sdd_progress(const SddDetail& d);
// Of the settings only the default reminder period is read.
std::vector<SddActionItem> sdd_reminders(const SddDetail& d, const SddSettings& settings,
                                         std::chrono::sys_days today = sdd_today());
std::vector<SddRiskItem> sdd_risks(const SddDetail& d);
std::vector<std::string> sdd_warnings(const SddDetail& d);
double sdd_readiness(const SddDetail& d);
bool sdd_suggest_full_mode(const SddDetail& d);

SddEvaluation evaluate_sdd(const SddDetail& d, const SddSettings& settings, std::chrono::sys_days today = sdd_today());

// A value rounded to one decimal, halves away from zero.
double round_one_decimal(double v);

}  // namespace tb::sdd
