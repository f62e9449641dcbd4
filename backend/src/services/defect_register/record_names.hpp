#pragma once
// The register's records under a tool's own names, in the tool's namespace:
//     namespace tb::xyz {
//     TB_DEFECT_REGISTER_RECORD_NAMES(XyzTool, Xyz, XyzDefect)
//     }
// brings in the plain records (DefectEvent, Resolution, InvestigationItem,
// CommonLibraryEntry, ...) and names the tool's: XyzSettings, the defect
// (its own word, the third argument), XyzMeta, XyzMatterDetail, XyzSummary,
// XyzVersion, XyzScenario, ResolutionPack and DetectionResult. One
// declaration each, so two tools' record headers do not restate the list.
#include "services/defect_register/records.hpp"

#define TB_DEFECT_REGISTER_RECORD_NAMES(Tool, Prefix, DefectName)                                          \
    using ::tb::json::UtcDateTime, ::tb::defect_register::CommonLibraryEntry,                              \
        ::tb::defect_register::DefectEvent, ::tb::defect_register::DocumentSuggestion,                     \
        ::tb::defect_register::ImportedFinding, ::tb::defect_register::InvestigationItem,                  \
        ::tb::defect_register::MatterContextImport, ::tb::defect_register::Resolution,                     \
        ::tb::defect_register::ScenarioResult, ::tb::defect_register::WipSummary;                          \
    using Prefix##Settings = ::tb::defect_register::Settings<Tool>;                                        \
    using DefectName = ::tb::defect_register::Defect<Tool>;                                                \
    using ResolutionPack = ::tb::defect_register::ResolutionPack<Tool>;                                    \
    using Prefix##Meta = ::tb::defect_register::Meta<Tool>;                                                \
    using Prefix##MatterDetail = ::tb::defect_register::MatterDetail<Tool>;                                \
    using Prefix##Summary = ::tb::defect_register::Summary<Tool>;                                          \
    using Prefix##Version = ::tb::defect_register::Version<Tool>;                                          \
    using Prefix##Scenario = ::tb::defect_register::Scenario<Tool>;                                        \
    using DetectionResult = ::tb::defect_register::DetectionResult<Tool>
