#pragma once
// The land registry's Word forms without placeholders (LR Form 2 and LR Form
// 3): the printed texts ("needles") that take matter data, and the dry run
// that reports which of them would be filled.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/official_forms/records/official_form.hpp"

namespace tb::official_forms {

struct LiveInjectionRule {
    std::string needle;             // the printed text the rule replaces
    std::vector<std::string> keys;  // merge fields used, in order
    std::string separator;          // joins several keys' values
    std::string prefix;
    std::string suffix;
    std::optional<std::string> fixed_text;  // the replacement whenever any key has a value
};

// The rules of a short code ("LR_FORM_2", "LR_FORM_3", compared exactly);
// null for any other form.
const std::vector<LiveInjectionRule>* live_rules_for(std::string_view short_code);

// A key's value; absent, empty and exactly "TBC" count as none.
std::optional<std::string> lookup_live_value(const MergeFields& merge, const std::string& key);
// The replacement of a rule, or none when none of its keys has a value.
std::optional<std::string> live_rule_value(const LiveInjectionRule& rule, const MergeFields& merge);
// "client_name «I, A.B., of»": keys joined with "+", the needle's first 40 characters.
std::string live_rule_label(const LiveInjectionRule& rule);

// The dry run. `form_text` is the form's plain text when it could be read;
// `template_loaded` tells whether the form's bytes were at hand at all.
FormFillReport plan_live_injection_text(std::string_view short_code, const std::optional<std::string>& form_text,
                                   bool template_loaded, const MergeFields& merge);

}  // namespace tb::official_forms
