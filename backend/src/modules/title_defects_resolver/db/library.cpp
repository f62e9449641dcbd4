#include "modules/title_defects_resolver/db/library.hpp"

#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "services/tool_templates/template_library_impl.hpp"

template class tb::tool_templates::TemplateLibrary<tb::title::TdrTool>;

namespace tb::title {

const tool_templates::TemplateLibrary<TdrTool>& tdr_library() {
    static const tool_templates::TemplateLibrary<TdrTool> library({
        .prefix = "tdr",
        .folder = kToolId,
        .map_field = map_placeholder_to_field,
        .builtin = builtin_template_record,
    });
    return library;
}

}  // namespace tb::title
