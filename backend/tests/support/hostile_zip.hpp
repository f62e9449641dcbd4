#pragma once
// Archives that lie or explode, for the tests of what an upload may unpack:
// an entry that declares far more than it holds, one that inflates to far
// more than its archive's size, one that holds more than it declares, and a
// Word package with one huge part. Built with libzip from a source that
// makes its bytes as they are asked for (nothing large is held in memory),
// then the sizes the headers declare are rewritten where a lie is wanted.
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tbtest {

struct HostileEntry {
    std::string name;
    std::uint64_t size = 0;  // bytes of `fill` the entry really holds
    char fill = ' ';
    std::string data;        // used instead when not empty
};

namespace detail {

struct FillSource {
    std::uint64_t size;
    char fill;
    std::uint64_t pos = 0;
};

inline zip_int64_t fill_callback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<FillSource*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN: s->pos = 0; return 0;
        case ZIP_SOURCE_READ: {
            const zip_uint64_t n = std::min<zip_uint64_t>(len, s->size - s->pos);
            std::memset(data, s->fill, n);
            s->pos += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = s->size;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return 0;
        case ZIP_SOURCE_FREE: delete s; return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: return -1;
    }
}

inline void put32(std::string& z, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) z[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline std::uint16_t get16(const std::string& z, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(z[at]) | static_cast<unsigned char>(z[at + 1]) << 8);
}

}  // namespace detail

// The archive of the entries, deflated at the fastest level.
inline std::string hostile_zip(const std::vector<HostileEntry>& entries) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buf = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t* za = zip_open_from_source(buf, ZIP_TRUNCATE, &err);
    zip_source_keep(buf);
    for (const auto& e : entries) {
        zip_source_t* s = e.data.empty()
                              ? zip_source_function(za, detail::fill_callback, new detail::FillSource{e.size, e.fill})
                              : zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        zip_int64_t idx = zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 1);
    }
    zip_close(za);
    std::string out;
    zip_source_open(buf);
    char chunk[65536];
    for (zip_int64_t n; (n = zip_source_read(buf, chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<std::size_t>(n));
    zip_source_close(buf);
    zip_source_free(buf);
    zip_error_fini(&err);
    return out;
}

// Rewrites the inflated size that the archive declares for `name`, in its
// local header and in the central directory.
inline void declare_size(std::string& zip, const std::string& name, std::uint32_t size) {
    for (std::size_t i = 0; i + 46 <= zip.size(); ++i) {
        if (zip.compare(i, 4, "PK\x03\x04") == 0 && i + 30 + name.size() <= zip.size() &&
            detail::get16(zip, i + 26) == name.size() && zip.compare(i + 30, name.size(), name) == 0)
            detail::put32(zip, i + 22, size);
        if (zip.compare(i, 4, "PK\x01\x02") == 0 && i + 46 + name.size() <= zip.size() &&
            detail::get16(zip, i + 28) == name.size() && zip.compare(i + 46, name.size(), name) == 0)
            detail::put32(zip, i + 24, size);
    }
}

// A tiny archive whose one entry says it inflates to `declared` bytes.
inline std::string zip_declaring(std::uint32_t declared) {
    std::string z = hostile_zip({{"documents/deed.pdf", 0, ' ', "%PDF-1.4"}});
    declare_size(z, "documents/deed.pdf", declared);
    return z;
}

// A Word package whose main part inflates to `part_bytes` bytes.
inline std::string docx_with_part_of(std::uint64_t part_bytes) {
    return hostile_zip({{"[Content_Types].xml", 0, ' ',
                         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                         "content-types\"/>"},
                        {"word/document.xml", part_bytes, ' ', ""}});
}

}  // namespace tbtest
