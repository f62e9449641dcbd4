#include "services/branding_checks.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "base/text_checks.hpp"

namespace tb::branding {

namespace {

bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

Result<void> check_colour(std::string_view label, std::string_view value) {
    if (!text::is_hex_colour(value))
        return AppError::validation(std::string(label) +
                                    " must be a colour: # and three or six hex digits, such as #1e3a5f");
    return {};
}

Result<void> check_path(const std::optional<std::string>& path) {
    return path ? text::check_path_text(*path) : Result<void>{};
}

}  // namespace

bool is_image_data_url(std::string_view url) {
    const auto comma = url.find(',');
    if (!url.starts_with("data:") || comma == std::string_view::npos) return false;
    const std::string_view header = url.substr(5, comma - 5);
    const std::string_view mime = header.substr(0, header.find(';'));
    for (std::string_view image : {"image/png", "image/jpeg", "image/gif", "image/webp", "image/svg+xml"})
        if (same_letters(mime, image)) return true;
    return false;
}

Result<void> check_branding(const settings::BrandingSettings& b) {
    TB_TRY_VOID(check_colour("Primary colour", b.primary_color));
    TB_TRY_VOID(check_colour("Secondary colour", b.secondary_color));
    TB_TRY_VOID(text::check_note_text("Letterhead footer", b.letterhead_footer));
    TB_TRY_VOID(check_path(b.logo_path));
    TB_TRY_VOID(check_path(b.house_style_docx_path));
    // A data URL with no "," is refused for its format where it is decoded;
    // anything else that names no picture is refused here.
    const auto& logo = b.logo_data_url;
    if (!logo || logo->empty() || (logo->starts_with("data:") && logo->find(',') == std::string::npos)) return {};
    if (!is_image_data_url(*logo))
        return AppError::validation("Logo must be a PNG, JPEG, GIF, WebP or SVG image sent as a data: URL");
    return {};
}

}  // namespace tb::branding
