#pragma once
// The eleven built-in matter-type templates. Finalising looks templates up
// here, not in the stored rows, so a changed table cannot change what a
// template attaches.
#include <optional>
#include <string_view>
#include <vector>

#include "modules/matter_intake/records/results.hpp"

namespace tb::intake {

const std::vector<IntakeTemplate>& intake_template_catalogue();
std::optional<IntakeTemplate> find_intake_template(std::string_view template_id);
// The six templates that involve a property (and so need its address).
bool is_conveyancing_template(std::string_view template_id);

}  // namespace tb::intake
