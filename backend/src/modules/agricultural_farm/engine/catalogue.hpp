#pragma once
// The farm tool's built-in tables: the forty-nine points of its
// investigation checklist, the twenty defects it knows, the thirteen search
// keys that raise defects, its seven built-in templates and its resolution
// library.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/agricultural_farm/records/records.hpp"
#include "modules/agricultural_farm/records/templates.hpp"
#include "services/defect_register/catalogue.hpp"
#include "services/defect_register/detection.hpp"

namespace tb::farm {

inline constexpr const char* kToolId = "agricultural-farm";
// 2026.2 names today's schemes: BISS entitlements, the eco-scheme and
// conditionality, ACRES and the Nitrates Regulations (S.I. 113/2022); the
// stored keys are unchanged, so saved matters keep their meaning.
inline constexpr const char* kCatalogVersion = "2026.2";

using defect_register::InvestigationItemDefinition;
// The forty-nine rows (41 in the quick checklist); a row's position is its
// items' sort order.
const std::vector<InvestigationItemDefinition>& investigation_catalogue();

using defect_register::DefectDefinition;
const DefectDefinition* defect_definition_for_key(std::string_view defect_key);
// A new open defect of the catalogue (not yet stored), or none for an
// unknown key.
std::optional<FarmTrans> new_defect_from_definition(const std::string& matter_id, std::string_view defect_key,
                                                    DefectSource source,
                                                    const std::optional<std::string>& finding_id);

const std::vector<defect_register::DetectionRule>& search_defect_map();

// The seven built-in templates (the first its own investigation report).
const std::vector<defect_register::BuiltinTemplateRow>& builtin_templates();
// The body of a built-in template, by its key.
std::optional<std::string_view> template_body(std::string_view template_key);

// A fresh record of the built-in template of exactly that key (new id, sort
// order its place among the seven), or none.
std::optional<AftTemplate> builtin_template_record(std::string_view template_key);

// The fifteen standard resolutions of its library (the general title
// indemnity keyed "ins_farm_trans").
const std::vector<defect_register::LibraryRow>& library_catalogue();
// The body of a built-in library entry, by its key.
std::optional<std::string_view> library_body(std::string_view library_key);

}  // namespace tb::farm
