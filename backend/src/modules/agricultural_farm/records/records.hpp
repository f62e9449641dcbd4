#pragma once
// The farm tool's records: the defect register's (settings, checklist items,
// defects with their events, resolutions and library entries, scenarios,
// the matter detail and the answers of its commands) under the tool's own
// names, and its own (own_records.hpp). Times are UTC instants written as
// RFC 3339.
#include "modules/agricultural_farm/records/enums.hpp"
#include "modules/agricultural_farm/records/own_records.hpp"
#include "modules/agricultural_farm/records/templates.hpp"
#include "services/defect_register/records.hpp"

namespace tb::farm {

using json::UtcDateTime;

using defect_register::CommonLibraryEntry;
using defect_register::DefectEvent;
using defect_register::DocumentSuggestion;
using defect_register::ImportedFinding;
using defect_register::InvestigationItem;
using defect_register::MatterContextImport;
using defect_register::Resolution;
using defect_register::ScenarioResult;
using defect_register::WipSummary;

using AftSettings = defect_register::Settings<AftTool>;
// A defect of the farm's register.
using FarmTrans = defect_register::Defect<AftTool>;
using ResolutionPack = defect_register::ResolutionPack<AftTool>;
using AftMeta = defect_register::Meta<AftTool>;
// All eleven keys are required when the workspace sends it; of them the
// save uses the matter, the meta, the entitlements and the checklist.
using AftMatterDetail = defect_register::MatterDetail<AftTool>;
using AftSummary = defect_register::Summary<AftTool>;
using AftVersion = defect_register::Version<AftTool>;
using AftScenario = defect_register::Scenario<AftTool>;
using DetectionResult = defect_register::DetectionResult<AftTool>;

}  // namespace tb::farm
