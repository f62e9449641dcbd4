#pragma once
// The tables of a defect register: `<prefix>_settings`,
// `<prefix>_investigation_items`, `<prefix>_defects`, `<prefix>_defect_events`,
// `<prefix>_resolutions`, `<prefix>_common_library`, `<prefix>_scenarios`. The
// prefix is the owning tool's own constant, never input.
#include <string>
#include <string_view>

namespace tb::defect_register {

struct Tables {
    std::string prefix;
    std::string table(std::string_view name) const { return prefix + "_" + std::string(name); }
};

}  // namespace tb::defect_register
