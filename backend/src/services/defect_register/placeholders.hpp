#pragma once
// The merge field a defect register's template placeholder names: the
// placeholder is lower-cased with its spaces as "_", then looked up among
// the register's fields and their short names ("firm", "today", ...).
#include <optional>
#include <string>

namespace tb::defect_register {

std::optional<std::string> placeholder_field(const std::string& placeholder);

}  // namespace tb::defect_register
