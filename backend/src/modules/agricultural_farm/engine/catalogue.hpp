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
// The points of the mode as new items (random ids, no matter yet, pending,
// each its catalogue position as sort order, all stamped with one reading of
// the clock), in catalogue order.
std::vector<InvestigationItem> default_investigation_items(AftMode mode);
// The matter's checklist as its document shows it: one item per point of
// the mode, in catalogue order, at the point's position; the first stored
// item of a point's key supplies it, a point not stored is a new pending
// item. Stored items of other points are left out (never deleted).
std::vector<InvestigationItem> merge_investigation_items(AftMode mode, const std::string& matter_id,
                                                         const std::vector<InvestigationItem>& stored);

using defect_register::DefectDefinition;
const DefectDefinition* defect_definition_for_key(std::string_view defect_key);
// A new open defect of the catalogue (not yet stored), or none for an
// unknown key.
std::optional<FarmTrans> defect_from_catalogue(const std::string& matter_id, std::string_view defect_key,
                                               DefectSource source, const std::optional<std::string>& finding_id);

// The searches' keys joined to the farm's defects and checklist items,
// searched from the top: the import and detection both read it.
extern const std::vector<defect_register::DetectionRule>& AFT_SEARCH_DEFECT_MAP;

// The seven built-in templates (the first its own investigation report).
const std::vector<defect_register::BuiltinTemplateRow>& builtin_templates();
// The built-in template definition of exactly that key (no folding of case
// or spaces), or none.
std::optional<defect_register::BuiltinTemplateRow> builtin_template_definition(std::string_view template_key);
// The body of a built-in template, by its key.
std::optional<std::string_view> template_body(std::string_view template_key);

// A fresh record of a built-in definition (new id, version 1, system,
// active, the sort order given, stamped now), not yet stored.
AftTemplate builtin_template_record(const defect_register::BuiltinTemplateRow& definition, std::int32_t sort_order);
// The record a built-in template of that key is restored from, its place
// among the seven as its sort order; none for any other key.
std::optional<AftTemplate> builtin_template_of_key(std::string_view template_key);

// The fifteen standard resolutions of its library (the general title
// indemnity keyed "ins_farm_trans").
const std::vector<defect_register::LibraryRow>& library_catalogue();
// The body of a built-in library entry, by its key.
std::optional<std::string_view> library_body(std::string_view library_key);

}  // namespace tb::farm
