#pragma once
// The will drafter's own closed value sets: the categories and kinds of its
// templates and generated documents. (The drafted document's own enumerations
// are shared: records/drafting/draft_records.hpp.)
#include <string_view>

#include "json/json.hpp"

namespace tb::wills {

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

}  // namespace tb::wills
