/*
 * Walks the chunks of a PNG or the segments of a JPEG from front to back and stops at the first
 * fault. `check_whole_picture` picks the reader, and each reader returns either a fault in words
 * or none, filling in the size as soon as the header is read. For a PNG the header also fixes how
 * many bytes the image data must inflate to, and `PngInflate` counts towards that number across
 * all IDAT chunks. JPEG data is not decoded: only its markers, lengths and headers are checked.
 */
#include "base/picture_bytes.hpp"

#include <cstddef>
#include <initializer_list>

#include <zlib.h>

namespace tb::pictures {

namespace {

// These four are shared by both readers, so the same kind of fault reads the same for either
// format.
constexpr const char* kEndsEarly = "the file ends before its image is complete";
constexpr const char* kDamaged = "its data is damaged";
constexpr const char* kBadHeader = "its header is missing or damaged";
constexpr const char* kNoImage = "it holds no image data";

unsigned byte_at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }
unsigned be16(std::string_view s, std::size_t i) { return (byte_at(s, i) << 8) | byte_at(s, i + 1); }
unsigned long be32(std::string_view s, std::size_t i) {
    return (static_cast<unsigned long>(be16(s, i)) << 16) | be16(s, i + 2);
}

// The bytes a PNG's image data inflates to: each row of each pass (seven
// passes when interlaced) is one filter byte and its pixels.
unsigned __int128 png_raw_size(unsigned long width, unsigned long height, unsigned bits_per_pixel, bool interlaced) {
    // 128 bits because width and height may each be close to 2^31 and a pixel up to 64 bits, whose
    // product does not fit in 64.
    auto rows = [&](unsigned long w, unsigned long h) -> unsigned __int128 {
        if (w == 0 || h == 0) return 0;
        // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes, and 3
        // with the filter byte.
        const unsigned __int128 row = (static_cast<unsigned __int128>(w) * bits_per_pixel + 7) / 8;
        return static_cast<unsigned __int128>(h) * (1 + row);
    };
    if (!interlaced) return rows(width, height);
    struct Pass {
        unsigned long x0, y0, dx, dy;
    };
    static constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    unsigned __int128 total = 0;
    for (const auto& p : kPasses) {
        // Counts the columns x0, x0 + dx and so on that lie inside the width, rounding up: a width
        // of 5 gives the second pass (5 - 4 + 7) / 8 = 1 column, a width of 4 gives it none. The
        // comparison comes first because the unsigned subtraction would wrap. A pass without
        // columns or rows adds nothing, not even filter bytes.
        const unsigned long w = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
        const unsigned long h = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
        total += rows(w, h);
    }
    return total;
}

// Bits per pixel for a colour type and bit depth PNG allows; 0 for any other.
unsigned png_bits_per_pixel(unsigned colour_type, unsigned depth) {
    auto one_of = [&](std::initializer_list<unsigned> depths) {
        for (unsigned d : depths)
            if (d == depth) return true;
        return false;
    };
    // `depth` is the size of one channel, so it is multiplied by the channels: colour and alpha at
    // depth 8 makes 32 bits. A palette pixel is a single index.
    switch (colour_type) {
        case 0: return one_of({1, 2, 4, 8, 16}) ? depth : 0;      // grey
        case 2: return one_of({8, 16}) ? 3 * depth : 0;           // colour
        case 3: return one_of({1, 2, 4, 8}) ? depth : 0;          // palette
        case 4: return one_of({8, 16}) ? 2 * depth : 0;           // grey and alpha
        case 6: return one_of({8, 16}) ? 4 * depth : 0;           // colour and alpha
        default: return 0;
    }
}

// The image data inflated as it arrives, counting what it holds against what
// the header names; nothing of the picture is kept.
class PngInflate {
public:
    // `z_` is zeroed by its initialiser, which makes zlib use its own allocator. `ok_` remembers
    // whether there is a stream to end.
    PngInflate() { ok_ = inflateInit(&z_) == Z_OK; }
    ~PngInflate() {
        if (ok_) inflateEnd(&z_);
    }
    PngInflate(const PngInflate&) = delete;
    PngInflate& operator=(const PngInflate&) = delete;

    // False when the data does not inflate or holds more than `expected`.
    bool feed(std::string_view data, unsigned __int128 expected) {
        if (!ok_) return false;
        if (ended_) return true;  // what follows the stream's end is left unread, as viewers leave it
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z_.avail_in = static_cast<uInt>(data.size());
        unsigned char out[16384];
        while (!ended_) {
            z_.next_out = out;
            z_.avail_out = sizeof out;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            got_ += sizeof out - z_.avail_out;
            // Tested after each buffer, so a small input that inflates to far more than the header
            // names is given up at most one buffer past `expected`.
            if (got_ > expected) return false;
            // Z_OK with the input used up and room left in `out` means the next chunk is needed.
            // When `out` was filled to the brim zlib may hold more, so the loop goes round again;
            // if it holds nothing, that call answers Z_BUF_ERROR, which here means "no progress
            // possible" and not damage.
            if (rc == Z_STREAM_END) ended_ = true;
            else if (rc == Z_BUF_ERROR || (rc == Z_OK && z_.avail_in == 0 && z_.avail_out != 0)) break;
            else if (rc != Z_OK) return false;
        }
        return true;
    }
    // Both halves matter: the stream may end short of the rows, or the rows may be there while the
    // stream, with its closing checksum, is cut off.
    bool whole(unsigned __int128 expected) const { return ended_ && got_ == expected; }

private:
    z_stream z_{};
    bool ok_ = false;
    bool ended_ = false;
    unsigned __int128 got_ = 0;
};

std::optional<std::string> png_fault(std::string_view s, WholePicture& size) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (s.size() < kSignature.size() || s.substr(0, kSignature.size()) != kSignature)
        return std::string("its bytes are not a PNG file");
    PngInflate data;
    unsigned __int128 expected = 0;
    bool palette_needed = false, palette = false, in_data = false, data_done = false;
    for (std::size_t at = kSignature.size(); ; ) {
        // A chunk is 4 bytes of length, 4 of type, the body and 4 of checksum, so 12 is the least
        // it can take. `at` never passes the end, as each body was checked to fit, and the
        // subtraction cannot wrap.
        if (s.size() - at < 12) return std::string(kEndsEarly);
        const unsigned long len = be32(s, at);
        if (len > 0x7FFFFFFFul || len > s.size() - at - 12) return std::string(kEndsEarly);
        const std::string_view type = s.substr(at + 4, 4);
        const std::string_view body = s.substr(at + 8, len);
        for (char ch : type)
            if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) return std::string(kDamaged);
        // The checksum covers the type and the body but not the length.
        uLong crc = crc32(0L, Z_NULL, 0);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(type.data()), 4);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        if (crc != be32(s, at + 8 + len)) return std::string("its data is damaged (a checksum does not match)");
        const bool first = at == kSignature.size();
        // Catches both a first chunk that is not IHDR and a second IHDR later on.
        if (first != (type == "IHDR")) return std::string(kBadHeader);
        if (type == "IHDR") {
            if (len != 13) return std::string(kBadHeader);
            const unsigned long width = be32(body, 0), height = be32(body, 4);
            const unsigned depth = byte_at(body, 8), colour = byte_at(body, 9);
            const unsigned bpp = png_bits_per_pixel(colour, depth);
            if (width == 0 || height == 0 || width > 0x7FFFFFFFul || height > 0x7FFFFFFFul || bpp == 0 ||
                byte_at(body, 10) != 0 || byte_at(body, 11) != 0 || byte_at(body, 12) > 1)
                return std::string(kBadHeader);
            expected = png_raw_size(width, height, bpp, byte_at(body, 12) == 1);
            size.width = width;
            size.height = height;
            palette_needed = colour == 3;
        } else if (type == "PLTE") {
            if (in_data || len == 0 || len % 3 != 0 || len > 768) return std::string(kDamaged);
            palette = true;
        } else if (type == "IDAT") {
            if (data_done) return std::string(kDamaged);  // the image data runs in one sequence
            // The palette has to come before the pixels that index into it.
            if (palette_needed && !palette) return std::string(kBadHeader);
            in_data = true;
            if (!data.feed(body, expected)) return std::string("its image data is damaged");
        } else if (type == "IEND") {
            if (!in_data) return std::string(kNoImage);
            if (!data.whole(expected)) return std::string("its image data is incomplete");
            return std::nullopt;
        } else {
            // A part every reader must understand (its name's first letter a
            // capital) that is none of the four above cannot be shown.
            if (type[0] >= 'A' && type[0] <= 'Z') return std::string(kDamaged);
            // Any other chunk after image data closes the sequence, so a later IDAT is refused.
            if (in_data) data_done = true;
        }
        at += 12 + len;
    }
}

// The range 0xC0 to 0xCF also holds three markers that start no frame: Huffman tables (0xC4), a
// reserved one (0xC8) and arithmetic coding conditions (0xCC).
bool is_frame_marker(unsigned m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

std::optional<std::string> jpeg_fault(std::string_view s, WholePicture& size) {
    if (s.size() < 4 || byte_at(s, 0) != 0xFF || byte_at(s, 1) != 0xD8) return std::string("its bytes are not a JPEG file");
    bool frame = false, scan = false;
    for (std::size_t at = 2;;) {
        if (at >= s.size()) return std::string(kEndsEarly);
        if (byte_at(s, at) != 0xFF) return std::string(kDamaged);
        while (at < s.size() && byte_at(s, at) == 0xFF) ++at;  // fill bytes before a marker
        if (at >= s.size()) return std::string(kEndsEarly);
        const unsigned marker = byte_at(s, at++);
        // The end marker is the only way to succeed, and only after a scan; bytes behind it are
        // not looked at.
        if (marker == 0xD9) return scan ? std::nullopt : std::optional<std::string>(kNoImage);
        if (marker == 0x01) continue;  // a marker with no segment
        // Stuffed zeros and restarts belong inside a scan's data, which the loop below consumes,
        // and a second start marker belongs nowhere.
        if (marker == 0x00 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) return std::string(kDamaged);
        if (s.size() - at < 2) return std::string(kEndsEarly);
        // The length counts its own two bytes, so a value under 2 is impossible and the segment
        // proper is `len - 2` long.
        const unsigned len = be16(s, at);
        if (len < 2) return std::string(kDamaged);
        if (len > s.size() - at) return std::string(kEndsEarly);
        const std::string_view segment = s.substr(at + 2, len - 2);
        at += len;
        if (is_frame_marker(marker)) {
            if (frame || segment.size() < 6) return std::string(kBadHeader);
            const unsigned components = byte_at(segment, 5);
            // After a byte of precision come height, width and the component count, then 3 bytes
            // for each component: three components need 6 + 9 = 15 bytes, a length field of 17.
            if (be16(segment, 1) == 0 || be16(segment, 3) == 0 || components == 0 ||
                segment.size() != 6 + 3 * std::size_t{components})
                return std::string(kBadHeader);
            frame = true;
            size.height = be16(segment, 1);
            size.width = be16(segment, 3);
        } else if (marker == 0xDA) {
            if (!frame) return std::string(kBadHeader);
            const unsigned components = segment.empty() ? 0 : byte_at(segment, 0);
            if (components == 0 || components > 4 || segment.size() != 4 + 2 * std::size_t{components})
                return std::string(kDamaged);
            // The scan's coded data runs to the next marker that is neither
            // a stuffed zero nor a restart.
            for (;; ++at) {
                if (at + 1 >= s.size()) return std::string(kEndsEarly);
                if (byte_at(s, at) != 0xFF) continue;
                const unsigned next = byte_at(s, at + 1);
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                    ++at;
                    continue;
                }
                // `at` stays on the 0xFF, where the outer loop expects its next marker; further
                // scans and tables are read the same way.
                break;
            }
            scan = true;
        }
    }
}

}  // namespace

WholePicture check_whole_picture(std::string_view bytes, Kind kind) {
    WholePicture out;
    out.fault = kind == Kind::png ? png_fault(bytes, out) : jpeg_fault(bytes, out);
    // A reader may have filled in the size before it met a fault further on, so it is cleared
    // here.
    if (out.fault) out.width = out.height = 0;
    return out;
}

}  // namespace tb::pictures
