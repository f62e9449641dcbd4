#pragma once
// The will drafter's nine built-in document texts: the content of the system
// templates its library is seeded with (shared, row for row, with the family
// law tool's library), and of the default a template is restored to.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/seed_texts.hpp"
#include "modules/will_drafter/records/enums.hpp"

namespace tb::wills {

struct BuiltinWillText {
    std::string template_key;  // also the category's name
    std::string title;
    WdTemplateCategory category;
    WdDocKind doc_kind;
    std::vector<std::string> matter_types;
    std::string body;  // `{{x}}` and `{x}` placeholders left in place
};

// In library order (the position is the seeded sort order); a new list on every call.
std::vector<BuiltinWillText> builtin_will_texts();
// The entry of exactly that key; none for "custom_blank" and any other key.
std::optional<BuiltinWillText> builtin_will_text_for_key(std::string_view key);

// The seeding's catalogue source: body, placeholders, category, kind and matter types.
std::optional<db::BuiltinText> will_catalogue_text(std::string_view key);

}  // namespace tb::wills
