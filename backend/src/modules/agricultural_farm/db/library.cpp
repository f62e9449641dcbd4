#include "modules/agricultural_farm/db/library.hpp"

#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "services/defect_register/placeholders.hpp"
#include "services/tool_templates/template_library_impl.hpp"

template class tb::tool_templates::TemplateLibrary<tb::farm::AftTool>;

namespace tb::farm {

const tool_templates::TemplateLibrary<AftTool>& aft_library() {
    static const tool_templates::TemplateLibrary<AftTool> library({
        .prefix = "aft",
        .folder = kToolId,
        .map_field = defect_register::placeholder_field,
        .builtin = builtin_template_record,
    });
    return library;
}

}  // namespace tb::farm
