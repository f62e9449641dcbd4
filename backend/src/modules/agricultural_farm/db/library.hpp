#pragma once
// The tool's template library: the shared library over the "aft_" tables,
// with its built-in templates and the defect register's merge fields.
#include "modules/agricultural_farm/records/templates.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::farm {

const tool_templates::TemplateLibrary<AftTool>& aft_library();

}  // namespace tb::farm
