#pragma once
// The register's closed value sets under their own names in a tool's
// namespace, so that the tool's code reads `DefectStatus::open` as its own:
//     namespace tb::xyz {
//     TB_DEFECT_REGISTER_ENUM_NAMES
//     }
// The checklist's mode the tool names itself (`using XyzMode = ...::Mode;`).
#include "services/defect_register/enums.hpp"

#define TB_DEFECT_REGISTER_ENUM_NAMES                                                                      \
    using ::tb::defect_register::DefectRiskLevel, ::tb::defect_register::DefectSource,                     \
        ::tb::defect_register::DefectStatus, ::tb::defect_register::InvestigationItemStatus,               \
        ::tb::defect_register::InvestigationStatus, ::tb::defect_register::ResolutionType,                 \
        ::tb::defect_register::TemplateCategory;
