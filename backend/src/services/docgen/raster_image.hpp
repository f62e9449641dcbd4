#pragma once
// A picture file as the document writers take it (a firm's logo): its bytes,
// its format and its size in pixels, read from the file's own header.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tb::docgen {

struct RasterImage {
    enum class Format { png, jpeg, gif };
    Format format = Format::png;
    std::string bytes;
    int width = 0;   // pixels
    int height = 0;  // pixels
    bool has_alpha = false;  // a transparency channel or a transparent colour
    std::string_view extension() const;  // "png", "jpeg", "gif"
    std::string_view mime_type() const;  // "image/png", ...
};

// The picture in `bytes`, or nothing when they are no PNG, JPEG or GIF with a
// readable size.
std::optional<RasterImage> decode_raster_image(std::string bytes);
// The same for a file; nothing when the file is missing or unreadable too.
std::optional<RasterImage> read_raster_image(const std::filesystem::path& file);

}  // namespace tb::docgen
