#include "modules/leasehold_mud/db/library.hpp"

#include "modules/leasehold_mud/engine/catalogue.hpp"
#include "modules/leasehold_mud/tool_id.hpp"
#include "services/tool_templates/template_library_impl.hpp"

template class tb::tool_templates::TemplateLibrary<tb::leasehold::LmudTool>;

namespace tb::leasehold {

namespace {

std::optional<LmudTemplate> builtin_record(std::string_view key) {
    const auto* entry = find_lmud_builtin_template(key);
    if (!entry) return std::nullopt;
    return lmud_template_from_builtin(*entry, 0);
}

}  // namespace

const tool_templates::TemplateLibrary<LmudTool>& lmud_library() {
    static const tool_templates::TemplateLibrary<LmudTool> library({
        .prefix = "lmud",
        .folder = kToolId,
        .map_field = [](const std::string& k) { return lmud_known_field_key(k); },
        .builtin = builtin_record,
        .no_builtin_message = "No built-in default for template key ",
        .on_read = apply_customisation_rule,
        // The hidden once-off slot and the firm's stand-alone Word uploads are
        // read by id only, never listed.
        .list_condition = "template_key <> 'custom_blank' AND NOT (template_key LIKE 'uploaded_%' AND "
                          "(parent_template_id IS NULL OR parent_template_id = ''))",
    });
    return library;
}

}  // namespace tb::leasehold
