#pragma once
// The closed value sets of the farm tool: the defect register's, with the
// checklist's mode under the tool's own name. Stored texts are read
// leniently (services/defect_register/stored_enum.hpp).
#include "services/defect_register/enums.hpp"

namespace tb::farm {

using defect_register::DefectRiskLevel;
using defect_register::DefectSource;
using defect_register::DefectStatus;
using defect_register::InvestigationItemStatus;
using defect_register::InvestigationStatus;
using defect_register::ResolutionType;
using defect_register::TemplateCategory;
using AftMode = defect_register::Mode;

}  // namespace tb::farm
