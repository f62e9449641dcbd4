#pragma once
// The closed value sets of the title defects resolver: the defect
// register's, with the checklist's mode under the tool's own name. JSON
// arguments are read strictly (an unknown text is refused); stored texts are
// read leniently: anything but an exact text gives the set's fallback.
#include "services/defect_register/enum_names.hpp"
#include "json/stored_enum.hpp"

namespace tb::title {

TB_DEFECT_REGISTER_ENUM_NAMES
using TdrMode = defect_register::Mode;

using defect_register::is_open;
using json::stored_enum;

}  // namespace tb::title
