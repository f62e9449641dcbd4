#pragma once
// The merge fields a declaration template may name, documented for template
// authors: key, label, group and where the value comes from (values empty).
#include <vector>

#include "modules/statutory_declarations/records/records.hpp"

namespace tb::declarations {

const std::vector<FieldEntry>& sda_placeholder_catalog();

}  // namespace tb::declarations
