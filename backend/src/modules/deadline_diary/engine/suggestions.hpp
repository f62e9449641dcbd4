#pragma once
// Deadlines proposed from a matter's key dates: the built-in catalogues (the
// seed's rows and the engine's fallback), the trigger's base date and the
// proposed due date.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "modules/deadline_diary/records/library.hpp"
#include "records/matter/matter.hpp"

namespace tb::diary {

struct BuiltinIssue {
    const char* issue_key;
    const char* category;
    const char* title;
    const char* description;
    const char* suggested_action;
    RiskLevel risk_level;
};
const std::vector<BuiltinIssue>& builtin_issue_catalog();
const std::vector<SuggestionTemplate>& builtin_template_catalog();

// "completion", "contract_signed", "instruction_date", and "execution_date"
// (the deed's execution date the stamp duty tool publishes, else
// completion); anything else none. A set key date is taken as its text, even
// an empty one.
std::optional<std::string> trigger_base_date(const matter::KeyDates& dates, std::string_view trigger,
                                             const std::optional<std::string>& execution_date = std::nullopt);
// base + offset days as "%Y-%m-%d"; none without an offset, a readable base
// or a date in range.
std::optional<std::string> suggested_due_date_from_offset(std::string_view base, std::optional<std::int32_t> offset);

// "suggest:<template key>".
std::string suggestion_key(std::string_view template_key);

// The suggestions the templates make for the key dates, leaving out those
// whose key is in `taken`; the built-in catalogue when the templates make none.
// A template triggered by the execution date is the stamp duty return, due
// `default_offset_days` (44) after the deed's execution; a "stamp duty due"
// key date is that deadline already and is proposed as it stands.
std::vector<DeadlineSuggestion> suggest_from_templates(const std::vector<SuggestionTemplate>& templates,
                                                       const matter::KeyDates& dates,
                                                       const std::set<std::string>& taken,
                                                       const std::optional<std::string>& execution_date = std::nullopt);

}  // namespace tb::diary
