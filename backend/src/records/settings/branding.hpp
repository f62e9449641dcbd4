#pragma once
// The firm's branding for generated documents: logo, colours, letterhead
// footer (with firm placeholders) and the house-style letter shell.
#include <optional>
#include <string>

#include "json/json.hpp"

namespace tb::settings {

struct BrandingSettings {
    std::optional<std::string> logo_path;
    std::optional<std::string> logo_data_url;
    std::string primary_color = "#1e3a5f";
    std::string secondary_color = "#64748b";
    std::string letterhead_footer;
    std::optional<std::string> house_style_docx_path;
    bool operator==(const BrandingSettings&) const = default;
};
TB_JSON_RECORD(BrandingSettings)

}  // namespace tb::settings
