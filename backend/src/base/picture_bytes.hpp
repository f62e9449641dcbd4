#pragma once
// Whether bytes are one whole picture of the kind they claim (a PNG or a
// JPEG), read from their own structure without drawing a pixel: what keeps
// them from being one, in words for whoever sent them, and the picture's size.
#include <optional>
#include <string>
#include <string_view>

namespace tb::pictures {

enum class Kind { png, jpeg };

struct WholePicture {
    // "its bytes are not a PNG file", "the file ends before its image is
    // complete", "its data is damaged (a checksum does not match)", "its image
    // data is incomplete" and the like; none when the bytes are one picture.
    std::optional<std::string> fault;
    unsigned long width = 0;   // pixels, from the header, when there is no fault
    unsigned long height = 0;
};

// A PNG must have its signature, a sound IHDR first, every chunk whole with
// its checksum right, image data that inflates to exactly the rows its header
// names (every pass of an interlaced one) and its IEND; a JPEG its start
// marker, one whole start-of-frame header with a size, at least one scan and
// its end marker.
WholePicture check_whole_picture(std::string_view bytes, Kind kind);

}  // namespace tb::pictures
