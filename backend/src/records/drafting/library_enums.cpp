/*
 * Gives template categories and document kinds their JSON names, and reads a stored category text
 * back through the same name table.
 */
#include "records/drafting/library_enums.hpp"

#include "json/describe.hpp"

namespace tb::drafting {

TB_JSON_ENUM_IMPL(WdTemplateCategory, "simple_will", "mirror_will_a", "mirror_will_b", "codicil", "letter_of_advice",
                  "executor_pack", "discretionary_trust_schedule", "life_interest_trust_schedule", "asset_summary",
                  "custom_blank")
TB_JSON_ENUM_IMPL(WdDocKind, "will", "codicil", "letter", "schedule", "checklist")

WdTemplateCategory category_from_text(std::string_view text) {
    const auto& m = json::enum_meta<WdTemplateCategory>();
    // The match is exact, and its index is cast to the enum, so names must keep declaration order:
    // "codicil" is index 3, the fourth enumerator.
    for (std::size_t i = 0; i < m.count; ++i)
        if (m.names[i] == text) return static_cast<WdTemplateCategory>(i);
    return WdTemplateCategory::simple_will;
}

}  // namespace tb::drafting
