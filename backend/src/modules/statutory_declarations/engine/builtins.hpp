#pragma once
// The nine declarations and affidavits the tool ships, and how a template
// record is built from one of them (the first-run seed and the restore to
// the built-in text both do).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/statutory_declarations/records/templates.hpp"

namespace tb::declarations {

struct BuiltinDeclaration {
    std::string template_key;
    std::string title;
    DeclarationCategory category;
    DeclarationKind kind;
    std::vector<std::string> matter_types;
    std::string body;
};

// In catalogue order; the position is the seeded sort order.
const std::vector<BuiltinDeclaration>& builtin_declaration_templates();
// Exact key match; nothing for "custom_blank" or any other key.
std::optional<BuiltinDeclaration> find_builtin_declaration(std::string_view template_key);
// A fresh system template of the definition: new id, no placeholders
// detected yet, times now.
SdaTemplate builtin_template_record(const BuiltinDeclaration& d, std::int32_t sort_order);

}  // namespace tb::declarations
