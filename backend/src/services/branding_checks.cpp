#include "services/branding_checks.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "base/picture_bytes.hpp"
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

// The picture a logo's type names, when it is one a logo may be.
std::optional<pictures::Kind> logo_format(std::string_view mime) {
    if (same_letters(mime, "image/png")) return pictures::Kind::png;
    if (same_letters(mime, "image/jpeg")) return pictures::Kind::jpeg;
    return std::nullopt;
}

constexpr const char* kLogoKinds = "Logo must be a PNG or JPEG image sent as a data: URL";

// Why a picture of another kind is not taken.
std::string refusal_for(std::string_view mime) {
    if (same_letters(mime, "image/svg+xml")) return std::string(kLogoKinds) + "; an SVG can carry script, so it is not taken";
    if (same_letters(mime, "image/gif") || same_letters(mime, "image/webp"))
        return std::string(kLogoKinds) + "; a GIF or WebP logo would be missing from the firm's PDF documents";
    return kLogoKinds;
}

// "10.0 MB" (of 1,048,576 bytes each), as the limit of kMaxLogoBytes is given.
std::string megabytes(std::size_t bytes) {
    char out[32];
    std::snprintf(out, sizeof out, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return out;
}

AppError too_large(std::size_t bytes) {
    return AppError::validation("Logo must be at most 2 MB (this one is " + megabytes(bytes) + ")");
}

}  // namespace

std::size_t decoded_size(std::size_t base64_chars) { return base64_chars / 4 * 3 + base64_chars % 4; }

std::string_view data_url_mime(std::string_view url) {
    const std::string_view header = url.substr(5, url.find(',') - 5);
    return header.substr(0, header.find(';'));
}

bool is_image_data_url(std::string_view url) {
    if (!url.starts_with("data:") || url.find(',') == std::string_view::npos) return false;
    return logo_format(data_url_mime(url)).has_value();
}

Result<void> check_logo_bytes(std::string_view mime, std::string_view bytes) {
    const auto format = logo_format(mime);
    if (!format) return AppError::validation(refusal_for(mime));
    if (bytes.size() > kMaxLogoBytes) return too_large(bytes.size());
    const std::string kind = *format == pictures::Kind::png ? "PNG" : "JPEG";
    const pictures::WholePicture picture = pictures::check_whole_picture(bytes, *format);
    if (picture.fault) return AppError::validation("Logo must be a whole " + kind + " image: " + *picture.fault);
    if (picture.width > kMaxLogoSide || picture.height > kMaxLogoSide)
        return AppError::validation("Logo must be at most " + text::with_thousands(kMaxLogoSide) +
                                    " pixels on each side (this one is " + text::with_thousands(picture.width) +
                                    " \xC3\x97 " + text::with_thousands(picture.height) + ")");
    return {};
}

Result<void> check_branding(const settings::BrandingSettings& b) {
    TB_TRY_VOID(check_colour("Primary colour", b.primary_color));
    TB_TRY_VOID(check_colour("Secondary colour", b.secondary_color));
    TB_TRY_VOID(text::check_note_text("Letterhead footer", b.letterhead_footer, kMaxFooterChars));
    TB_TRY_VOID(text::check_no_bidi_controls("Letterhead footer", b.letterhead_footer));
    TB_TRY_VOID(check_path(b.logo_path));
    TB_TRY_VOID(check_path(b.house_style_docx_path));
    // A data URL with no "," is refused for its format where it is decoded;
    // anything else that names no picture a logo may be is refused here.
    const auto& logo = b.logo_data_url;
    if (!logo || logo->empty() || (logo->starts_with("data:") && logo->find(',') == std::string::npos)) return {};
    if (!logo->starts_with("data:")) return AppError::validation(kLogoKinds);
    if (!is_image_data_url(*logo)) return AppError::validation(refusal_for(data_url_mime(*logo)));
    // Refused on its length before it is decoded: a picture of many
    // megabytes is not turned into a file to be refused after.
    const std::size_t payload = logo->size() - logo->find(',') - 1;
    if (decoded_size(payload) > kMaxLogoBytes + 3) return too_large(decoded_size(payload));
    return {};
}

}  // namespace tb::branding
