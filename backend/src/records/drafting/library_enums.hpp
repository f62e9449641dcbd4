#pragma once
// The closed value sets of a drafting tool's library of will texts: the
// categories and kinds of its templates and generated documents. Every tool
// that seeds the will texts shares them, under the names its readers'
// messages give them.
#include <string_view>

#include "json/json.hpp"

namespace tb::drafting {

enum class WdTemplateCategory {
    simple_will,
    mirror_will_a,
    mirror_will_b,
    codicil,
    letter_of_advice,
    executor_pack,
    discretionary_trust_schedule,
    life_interest_trust_schedule,
    asset_summary,
    custom_blank
};
TB_JSON_ENUM(WdTemplateCategory)
enum class WdDocKind { will, codicil, letter, schedule, checklist };
TB_JSON_ENUM(WdDocKind)

// A stored category text: any text outside the names is a simple will.
WdTemplateCategory category_from_text(std::string_view text);

}  // namespace tb::drafting
