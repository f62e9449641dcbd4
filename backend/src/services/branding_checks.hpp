#pragma once
// What the firm's branding may hold, checked before a save reads or writes
// anything: every document and the page itself take its values as they are
// (a colour into their styles, the logo as the picture they load), so a
// value that is not what its field claims would reach them all.
#include <cstddef>
#include <string_view>

#include "base/error.hpp"
#include "records/settings/branding.hpp"

namespace tb::branding {

// A logo is a PNG or a JPEG: the two pictures every document the firm makes
// can carry (the PDF letterheads draw no other kind) and that hold nothing
// but pixels. An SVG can carry script, and a GIF or WebP would be missing
// from the firm's PDFs, so none of them is taken.
//
// Its size: at most 2 MB of picture, which the page loads with every start
// and each document carries, and at most 4,096 pixels on each side, which a
// letterhead prints at a few centimetres.
inline constexpr std::size_t kMaxLogoBytes = 2 * 1024 * 1024;
inline constexpr unsigned kMaxLogoSide = 4096;
// A footer is a line or two under each letter: at most 500 characters.
inline constexpr std::size_t kMaxFooterChars = 500;

// Validation, and nothing is stored:
//   "Primary colour must be a colour: # and three or six hex digits, such as
//     #1e3a5f" (and the same for the secondary colour);
//   "Letterhead footer must not contain control characters" (tabs and line
//     breaks are kept), "... must not contain characters that change the
//     direction of the text", "... must be at most 500 characters";
//   "Invalid path: it contains a control character" for the logo's or the
//     letter shell's path;
//   for a logo: "Logo must be a PNG or JPEG image sent as a data: URL" for
//     text of any other kind (an empty one is no logo), the same followed by
//     why for an SVG, a GIF or a WebP, and "Logo must be at most 2 MB ..."
//     for a data URL that holds more.
// A data URL's own faults, and its bytes, are checked where it is decoded
// (write_logo_file, through check_logo_bytes).
Result<void> check_branding(const settings::BrandingSettings& b);

// The decoded bytes of a logo whose data URL names `mime`: a whole PNG or
// JPEG of the type named (in any case, as types are), within the bounds
// above. "Logo must be a whole PNG image: <what is wrong>", "Logo must be at
// most 2 MB (this one is 10.0 MB)", "Logo must be at most 4,096 pixels on
// each side (this one is 5,000 × 20)".
Result<void> check_logo_bytes(std::string_view mime, std::string_view bytes);

// Whether `url` is a data URL of a picture a logo may be: "data:", PNG or
// JPEG (in any case, as types are) up to its first ";" or ",", and a ",".
bool is_image_data_url(std::string_view url);

// The bytes a base64 text of that many characters decodes to, at most.
std::size_t decoded_size(std::size_t base64_chars);
// The MIME type a data URL (a text that begins "data:") names: what follows
// "data:" up to its first ";" or ",".
std::string_view data_url_mime(std::string_view url);

}  // namespace tb::branding
