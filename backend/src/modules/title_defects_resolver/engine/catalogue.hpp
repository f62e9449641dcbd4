#pragma once
// The tool's built-in tables: the forty points of the investigation
// checklist, the sixteen defects it knows with their requisitions keys, the
// thirteen search keys that raise defects, the seven built-in templates and
// the fifteen standard resolutions of its library.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/title_defects_resolver/records/records.hpp"
#include "services/defect_register/catalogue.hpp"
#include "services/defect_register/detection.hpp"

namespace tb::title {

using defect_register::InvestigationItemDefinition;
// The forty rows (33 in the quick checklist); a row's position is its items'
// sort order. Bound at start-up and read only once the program runs.
extern const std::vector<InvestigationItemDefinition>& DEFAULT_INVESTIGATION_ITEMS;
bool in_mode(const InvestigationItemDefinition& d, TdrMode mode);

// The checklist a matter shows: each catalogue row of the mode, taken from
// the first stored item of its key (matter and sort order set) or fresh.
std::vector<InvestigationItem> build_tdr_checklist_view(TdrMode mode, const std::string& matter_id,
                                                    const std::vector<InvestigationItem>& stored);

using defect_register::DefectDefinition;
const std::vector<DefectDefinition>& defect_catalogue();
const DefectDefinition* defect_definition_for_key(std::string_view defect_key);
std::optional<std::string> rot_item_key_for_defect_key(std::string_view defect_key);

// A new open defect of the catalogue, or none for an unknown key.
std::optional<TitleDefect> build_defect_from_catalogue(const std::string& matter_id, std::string_view defect_key,
                                                       DefectSource source,
                                                       const std::optional<std::string>& finding_id);

using DetectionRule = defect_register::DetectionRule;
const std::vector<DetectionRule>& detection_rules();

using BuiltinTemplateDefinition = defect_register::BuiltinTemplateRow;
const std::vector<BuiltinTemplateDefinition>& builtin_templates();
// A fresh built-in template record: new id, version 1, system, active, now.
std::optional<TdrTemplate> builtin_template_record(std::string_view template_key);

using LibraryDefinition = defect_register::LibraryRow;
const std::vector<LibraryDefinition>& library_catalogue();

// The tool's merge field for a normalised placeholder name.
std::optional<std::string> map_placeholder_to_field(const std::string& normalised_key);

}  // namespace tb::title
