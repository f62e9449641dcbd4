#pragma once
// The tool's template library: the shared library over the "lmud_" tables,
// with its built-in templates, its placeholder names and its customisation
// state.
#include <filesystem>
#include <string>
#include <vector>

#include "modules/leasehold_mud/records/templates.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::leasehold {

const tool_templates::TemplateLibrary<LmudTool>& lmud_library();

// The placeholders of a live template: those of its Word file while the file
// reads, else those of its text. Stores nothing.
Result<std::vector<templates::DetectedPlaceholder>> detect_lmud_template_placeholders(
    db::Connection& c, const std::filesystem::path& data_dir, const std::string& template_id);
// The template's placeholder map replaced by `map` as sent (nothing checked);
// its version stays. Answers the template as stored.
Result<LmudTemplate> save_lmud_placeholder_map(db::Connection& c, const std::string& template_id,
                                               templates::PlaceholderMap map);

// The key of the hidden slot that custom blank documents are made with.
inline constexpr const char* kCustomBlankKey = "custom_blank";

}  // namespace tb::leasehold
