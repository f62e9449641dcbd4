#pragma once
// The farm tool's records: the defect register's (settings, checklist items,
// defects with their events, resolutions and library entries, scenarios,
// the matter detail and the answers of its commands) under the tool's own
// names, and its own (own_records.hpp). Times are UTC instants written as
// RFC 3339.
#include "modules/agricultural_farm/records/enums.hpp"
#include "modules/agricultural_farm/records/own_records.hpp"
#include "modules/agricultural_farm/records/templates.hpp"
#include "records/templates/template_version.hpp"
#include "services/defect_register/record_names.hpp"

namespace tb::farm {

// The entitlements stand in the detail (the tool's traits); all eleven keys
// are required when the workspace sends it.
TB_DEFECT_REGISTER_RECORD_NAMES(AftTool, Aft, FarmTrans);
using AftDefectEvent = DefectEvent;
using AftLibraryEntry = CommonLibraryEntry;
using AftDetectionResult = DetectionResult;
using AftResolutionPack = ResolutionPack;
using AftScenarioResult = ScenarioResult;
using AftPushResult = defect_register::PushResult;
using AftTemplateVersion = templates::TemplateVersion;

}  // namespace tb::farm
