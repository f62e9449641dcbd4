#pragma once
// The tool's template library: the shared library over the "tdr_" tables,
// with its built-in templates and merge fields.
#include "modules/title_defects_resolver/records/templates.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::title {

const tool_templates::TemplateLibrary<TdrTool>& tdr_library();

}  // namespace tb::title
