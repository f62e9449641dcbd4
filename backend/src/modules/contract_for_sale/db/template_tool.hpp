#pragma once
// What the contract tool offers of its template by key
// (services/published/template_tools.hpp): its own sample contract template
// kept as the firm's, under the key "contract_template".
#include "services/published/template_tools.hpp"

namespace tb::cfs {

inline constexpr std::string_view kContractTemplateKey = "contract_template";

published::TemplateTool contract_template_tool();

}  // namespace tb::cfs
