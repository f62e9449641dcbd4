#pragma once
// The bodies of the six built-in billing templates, by key, for the seeding
// of `trb_templates` (new rows, and built-in rows stored with no body).
#include <optional>
#include <string_view>

#include "db/seed_texts.hpp"

namespace tb::billing {

std::optional<db::BuiltinText> builtin_billing_text(std::string_view key);

}  // namespace tb::billing
