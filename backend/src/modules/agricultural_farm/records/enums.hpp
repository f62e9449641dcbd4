#pragma once
// The closed value sets of the farm tool: the defect register's, with the
// checklist's mode under the tool's own name. Stored texts are read
// leniently (json/stored_enum.hpp).
#include "services/defect_register/enum_names.hpp"

namespace tb::farm {

TB_DEFECT_REGISTER_ENUM_NAMES
using AftMode = defect_register::Mode;

}  // namespace tb::farm
