/*
 * Tells a picture's format from its first bytes and reads its pixel size and transparency mark
 * without decoding any pixels. decode_raster_image offers the bytes to the PNG, JPEG and GIF
 * readers in turn until one accepts them, then keeps the whole file beside the result. A reader
 * writes to the shared image only once it is sure to accept, so a refusal leaves nothing behind
 * for the next.
 */
#include "services/docgen/raster_image.hpp"

#include <fstream>
#include <iterator>

namespace tb::docgen {

namespace {

// The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the higher
// bits; callers check the bounds.
unsigned be16(std::string_view s, std::size_t i) {
    return (static_cast<unsigned char>(s[i]) << 8) | static_cast<unsigned char>(s[i + 1]);
}
unsigned long be32(std::string_view s, std::size_t i) {
    return (static_cast<unsigned long>(be16(s, i)) << 16) | be16(s, i + 2);
}
unsigned le16(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) | (static_cast<unsigned char>(s[i + 1]) << 8);
}

bool read_png(std::string_view s, RasterImage& img) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the signature (8) and the whole IHDR chunk (25), so the fixed offsets below
    // stay inside the data.
    if (s.size() < 33 || s.substr(0, 8) != kSignature || s.substr(12, 4) != "IHDR") return false;
    img.format = RasterImage::Format::png;
    // A size of 2^31 or more turns negative here and is refused by decode_raster_image.
    img.width = static_cast<int>(be32(s, 16));
    img.height = static_cast<int>(be32(s, 20));
    const auto colour_type = static_cast<unsigned char>(s[25]);
    img.has_alpha = colour_type == 4 || colour_type == 6;
    // A transparent colour is given by a tRNS chunk before the image data.
    for (std::size_t at = 8; !img.has_alpha && at + 8 <= s.size();) {
        const unsigned long len = be32(s, at);
        const std::string_view type = s.substr(at + 4, 4);
        if (type == "tRNS") img.has_alpha = true;
        if (type == "IDAT" || type == "IEND" || len > s.size()) break;
        // A chunk has 12 bytes besides its data (length, type, checksum): IHDR with 13 data bytes
        // leads from 8 to 33.
        at += 12 + len;
    }
    return true;
}

bool read_jpeg(std::string_view s, RasterImage& img) {
    if (s.size() < 4 || static_cast<unsigned char>(s[0]) != 0xFF || static_cast<unsigned char>(s[1]) != 0xD8)
        return false;
    std::size_t at = 2;
    while (at + 4 <= s.size()) {
        if (static_cast<unsigned char>(s[at]) != 0xFF) return false;
        const auto marker = static_cast<unsigned char>(s[at + 1]);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const unsigned len = be16(s, at + 2);
        // Start of frame: every SOFn but the DHT, JPG and DAC markers.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (at + 9 > s.size()) return false;
            img.format = RasterImage::Format::jpeg;
            img.height = static_cast<int>(be16(s, at + 5));
            img.width = static_cast<int>(be16(s, at + 7));
            img.has_alpha = false;
            return true;
        }
        // Scan data follows 0xDA, so the frame header has to come before it; a length below 2
        // cannot even cover itself.
        if (marker == 0xDA || len < 2) return false;
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // leads to 20.
        at += 2 + len;
    }
    return false;
}

bool read_gif(std::string_view s, RasterImage& img) {
    if (s.size() < 10 || (s.substr(0, 6) != "GIF87a" && s.substr(0, 6) != "GIF89a")) return false;
    img.format = RasterImage::Format::gif;
    img.width = static_cast<int>(le16(s, 6));
    img.height = static_cast<int>(le16(s, 8));
    img.has_alpha = s.find(std::string_view("\x21\xF9\x04", 3)) != std::string_view::npos;  // a graphic control block
    return true;
}

}  // namespace

std::string_view RasterImage::extension() const {
    switch (format) {
        case Format::png: return "png";
        case Format::jpeg: return "jpeg";
        case Format::gif: return "gif";
    }
    return "png";
}

std::string_view RasterImage::mime_type() const {
    switch (format) {
        case Format::png: return "image/png";
        case Format::jpeg: return "image/jpeg";
        case Format::gif: return "image/gif";
    }
    return "image/png";
}

std::optional<RasterImage> decode_raster_image(std::string bytes) {
    RasterImage img;
    if (!read_png(bytes, img) && !read_jpeg(bytes, img) && !read_gif(bytes, img)) return std::nullopt;
    if (img.width <= 0 || img.height <= 0) return std::nullopt;
    // Moved last, because the readers look at the bytes through views.
    img.bytes = std::move(bytes);
    return img;
}

std::optional<RasterImage> read_raster_image(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return decode_raster_image(std::move(bytes));
}

}  // namespace tb::docgen
