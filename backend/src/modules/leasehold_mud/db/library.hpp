#pragma once
// The tool's template library: the shared library over the "lmud_" tables,
// with its built-in templates, its placeholder names and its customisation
// state.
#include "modules/leasehold_mud/records/templates.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::leasehold {

const tool_templates::TemplateLibrary<LmudTool>& lmud_library();

// The key of the hidden slot that custom blank documents are made with.
inline constexpr const char* kCustomBlankKey = "custom_blank";

}  // namespace tb::leasehold
