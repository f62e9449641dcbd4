#pragma once
// The leasehold tool's fixed content: the twelve built-in templates (its
// built-in defaults), the placeholder names it maps to merge fields, and the
// merge-field catalogue its editors offer.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/leasehold_mud/records/records.hpp"

namespace tb::leasehold {

struct LmudBuiltinTemplate {
    std::string key;
    std::string title;
    LmudTemplateCategory category = LmudTemplateCategory::general_leasehold;
    LmudDocKind doc_kind = LmudDocKind::letter;
    std::vector<std::string> matter_types;
    std::string body;
};

// In catalogue order; the position is the seeded sort order.
const std::vector<LmudBuiltinTemplate>& lmud_builtin_templates();
const LmudBuiltinTemplate* find_lmud_builtin_template(std::string_view key);

// Built-in texts shipped before the current ones, by key: a seeded row that
// still holds one exactly was never edited and takes the current text.
std::vector<std::pair<std::string, std::string>> lmud_superseded_builtin_bodies();

// A fresh system template of the entry at `sort_order`.
LmudTemplate lmud_template_from_builtin(const LmudBuiltinTemplate& entry, std::int32_t sort_order);

// The merge field a placeholder name (or one of its usual synonyms) stands
// for: lower-cased, spaces as "_", looked up exactly.
std::optional<std::string> lmud_known_field_key(std::string_view name);

// The placeholders of a text as the shared tokeniser finds them, mapped with
// the names above.
std::vector<templates::DetectedPlaceholder> lmud_text_placeholders(std::string_view text);

// The 37 merge fields the editors offer, values empty.
std::vector<LmudFieldEntry> lmud_placeholder_catalog();

// The customisation state of a template as read: whether the firm has
// changed it from the built-in text, and how.
void apply_customisation_rule(LmudTemplate& t);

}  // namespace tb::leasehold
