#pragma once
// What the time billing tool offers of its templates by key
// (services/published/template_tools.hpp): a text in place of a template's
// body, as a firm that rewrites its invoice heading would.
#include "services/published/template_tools.hpp"

namespace tb::billing {

published::TemplateTool billing_template_tool();

}  // namespace tb::billing
