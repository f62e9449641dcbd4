#pragma once
// Whether a picture file decodes whole: every row of a PNG (through libpng,
// up to its IEND chunk, each chunk's checksum verified) or of a JPEG
// (through libjpeg, up to its end marker, without a warning of corrupt or
// missing data). A file that only starts like one (its signature followed by
// a page of HTML) does not. Both libraries are opened by the first check
// (see base/shared_library.hpp); one that cannot be opened is the check's
// error (Other "cannot load ..."), not a verdict on the file.
//
// Pictures of more than kMaxDecodedPixels are refused unread: a few
// megabytes of compressed nothing can stand for billions of pixels.
#include <cstdint>
#include <string_view>

#include "base/error.hpp"

namespace tb::docgen {

inline constexpr std::uint64_t kMaxDecodedPixels = 200'000'000;

Result<bool> png_decodes(std::string_view bytes);
Result<bool> jpeg_decodes(std::string_view bytes);

}  // namespace tb::docgen
