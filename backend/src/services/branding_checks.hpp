#pragma once
// What the firm's branding may hold, checked before a save reads or writes
// anything: every document and the page itself take its values as they are
// (a colour into their styles, the logo as the picture they load), so a
// value that is not what its field claims would reach them all.
#include <string_view>

#include "base/error.hpp"
#include "records/settings/branding.hpp"

namespace tb::branding {

// Validation, and nothing is stored:
//   "Primary colour must be a colour: # and three or six hex digits, such as
//     #1e3a5f" (and the same for the secondary colour);
//   "Letterhead footer must not contain control characters" (tabs and line
//     breaks are kept), "Letterhead footer must be at most 100,000 characters";
//   "Invalid path: it contains a control character" for the logo's or the
//     letter shell's path;
//   "Logo must be a PNG, JPEG, GIF, WebP or SVG image sent as a data: URL"
//     for a logo that is text of any other kind (an empty one is no logo).
// A data URL's own faults are refused where it is decoded (write_logo_file).
Result<void> check_branding(const settings::BrandingSettings& b);

// Whether `url` is a data URL of a picture the page can show: "data:", one
// of the types above (in any case, as types are) up to its first ";" or
// ",", and a ",".
bool is_image_data_url(std::string_view url);

}  // namespace tb::branding
