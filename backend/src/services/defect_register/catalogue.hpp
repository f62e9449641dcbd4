#pragma once
// What a defect register's catalogue is built on: a row per point of the
// investigation checklist, the forty points of a title investigation every
// register works (a tool may put points of its own before them), the sixteen
// defects such an investigation finds (a tool may put defects of its own
// before them), the search keys that raise its defects, its seven built-in
// templates (the investigation report in the tool's words) and the fifteen
// standard resolutions of its library.
#include <string>
#include <string_view>
#include <vector>

#include "services/defect_register/detection.hpp"
#include "services/defect_register/enums.hpp"

namespace tb::defect_register {

struct InvestigationItemDefinition {
    std::string_view item_key;
    std::string_view section;
    std::string_view title;
    bool quick;  // in the quick checklist too (every row is in the full one)
    DefectRiskLevel risk_level;
};

// A defect a register knows, and the checklist point it belongs to.
struct DefectDefinition {
    std::string_view defect_key;
    std::string_view title;
    std::string_view description;
    std::string_view investigation_item_key;
    DefectRiskLevel risk_level;
    // The requisitions checklist item it is raised as; empty for a register
    // that raises none.
    std::string_view rot_item_key;
};

// The forty rows of a title investigation, in their order: root of title,
// registration, easements, covenants, boundaries, planning, the family home,
// leasehold, environmental, completion.
const std::vector<InvestigationItemDefinition>& common_investigation_rows();

// The sixteen defects of a title investigation, in their order, each with
// its checklist point and the requisitions checklist item it is raised as.
const std::vector<DefectDefinition>& common_defect_rows();

// A built-in template of a register; its place in the list is its sort
// order.
struct BuiltinTemplateRow {
    std::string_view template_key;
    std::string_view title;
    std::string_view body;
    TemplateCategory category;
};

// The seven built-in templates in their order: the tool's own investigation
// report, then the six every register keeps.
std::vector<BuiltinTemplateRow> builtin_template_rows(const BuiltinTemplateRow& investigation_report);

// A standard resolution of a register's library and the defects it cures.
struct LibraryRow {
    std::string_view library_key;
    std::string_view category;
    std::string_view title;
    std::string_view description;
    ResolutionType resolution_type;
    std::vector<std::string_view> defect_keys;
    std::string_view body;
};

// The fifteen standard resolutions in their order, the eleventh (the general
// title indemnity) under the tool's own key.
std::vector<LibraryRow> library_rows(std::string_view general_indemnity_key);

// The thirteen search keys that raise a defect of a title investigation, with
// the checklist point each sets.
const std::vector<DetectionRule>& common_detection_rules();

}  // namespace tb::defect_register
