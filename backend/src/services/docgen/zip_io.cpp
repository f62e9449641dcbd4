#include "services/docgen/zip_io.hpp"

#include <zip.h>
#include <zstd.h>

#include <memory>
#include <set>

namespace tb::docgen {

namespace {

// libzip 1.7 knows no zstd method; such entries are read raw and inflated here.
constexpr zip_int32_t kZstdMethod = 93;
// A document package is small; refuse archives that would inflate beyond this
// rather than exhaust memory on a hostile upload.
constexpr zip_uint64_t kMaxEntryBytes = 512ull << 20;
constexpr zip_uint64_t kMaxTotalBytes = 1024ull << 20;

std::string zip_error_text(zip_error_t* err) {
    const char* s = zip_error_strerror(err);
    return s ? s : "unknown ZIP error";
}

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

Result<std::string> read_all(zip_file_t* f, zip_uint64_t expected) {
    std::string out;
    out.resize(expected);
    zip_uint64_t got = 0;
    while (got < expected) {
        zip_int64_t n = zip_fread(f, out.data() + got, expected - got);
        if (n < 0) return AppError::archive(zip_error_text(zip_file_get_error(f)));
        if (n == 0) break;
        got += static_cast<zip_uint64_t>(n);
    }
    if (got != expected) return AppError::archive("Premature end of file");
    return out;
}

}  // namespace

Result<std::vector<ZipEntry>> read_zip(std::string_view bytes) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    if (!src) {
        auto msg = zip_error_text(&err);
        zip_error_fini(&err);
        return AppError::archive(msg);
    }
    zip_t* raw = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!raw) {
        zip_source_free(src);
        auto msg = zip_error_text(&err);
        zip_error_fini(&err);
        return AppError::archive(msg);
    }
    zip_error_fini(&err);
    std::unique_ptr<zip_t, ArchiveCloser> za(raw);

    std::vector<ZipEntry> out;
    zip_int64_t count = zip_get_num_entries(za.get(), 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        auto idx = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), idx, 0, &st) != 0) return AppError::archive(zip_strerror(za.get()));
        ZipEntry e;
        e.name = st.name ? st.name : "";
        if (st.size > kMaxEntryBytes || (total += st.size) > kMaxTotalBytes)
            return AppError::archive("entry '" + e.name + "' is too large to read");
        if (st.comp_method == kZstdMethod) {
            std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(za.get(), idx, ZIP_FL_COMPRESSED));
            if (!f) return AppError::archive(zip_strerror(za.get()));
            TB_TRY(auto packed, read_all(f.get(), st.comp_size));
            e.data.resize(st.size);
            size_t n = ZSTD_decompress(e.data.data(), e.data.size(), packed.data(), packed.size());
            if (ZSTD_isError(n)) return AppError::archive(std::string("zstd: ") + ZSTD_getErrorName(n));
            if (n != st.size) return AppError::archive("zstd: entry '" + e.name + "' has the wrong size");
        } else {
            std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(za.get(), idx, 0));
            if (!f) return AppError::archive(zip_strerror(za.get()));
            TB_TRY(e.data, read_all(f.get(), st.size));
        }
        out.push_back(std::move(e));
    }
    return out;
}

Result<std::string> write_zip(const std::vector<ZipEntry>& entries, const ZipWriteOptions& opts) {
    // Checked up front so the message is the same whatever the writer would say.
    std::set<std::string_view> names;
    for (const auto& e : entries)
        if (!names.insert(e.name).second) return AppError::archive("invalid Zip archive: Duplicate filename");

    std::time_t mtime = opts.mtime ? opts.mtime : std::time(nullptr);
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buf = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!buf) {
        auto msg = zip_error_text(&err);
        zip_error_fini(&err);
        return AppError::archive(msg);
    }
    zip_t* za = zip_open_from_source(buf, ZIP_TRUNCATE, &err);
    if (!za) {
        zip_source_free(buf);
        auto msg = zip_error_text(&err);
        zip_error_fini(&err);
        return AppError::archive(msg);
    }
    zip_error_fini(&err);
    zip_source_keep(buf);  // survive zip_close so the finished bytes can be read back

    auto fail = [&](std::string msg) -> Result<std::string> {
        zip_discard(za);
        zip_source_free(buf);
        return AppError::archive(std::move(msg));
    };

    for (const auto& e : entries) {
        zip_source_t* s = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        if (!s) return fail(zip_strerror(za));
        zip_int64_t idx = zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(s);
            return fail(zip_strerror(za));
        }
        auto i = static_cast<zip_uint64_t>(idx);
        if (zip_set_file_compression(za, i, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(opts.deflate_level)) != 0 ||
            zip_file_set_mtime(za, i, mtime, 0) != 0)
            return fail(zip_strerror(za));
        if (opts.unix_mode_0644 &&
            zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(0100644) << 16) != 0)
            return fail(zip_strerror(za));
    }
    if (zip_close(za) != 0) return fail(zip_strerror(za));

    std::string out;
    if (zip_source_open(buf) != 0) {
        std::string msg = zip_error_strerror(zip_source_error(buf));
        zip_source_free(buf);
        return AppError::archive(msg);
    }
    char chunk[65536];
    for (;;) {
        zip_int64_t n = zip_source_read(buf, chunk, sizeof chunk);
        if (n < 0) {
            std::string msg = zip_error_strerror(zip_source_error(buf));
            zip_source_close(buf);
            zip_source_free(buf);
            return AppError::archive(msg);
        }
        if (n == 0) break;
        out.append(chunk, static_cast<size_t>(n));
    }
    zip_source_close(buf);
    zip_source_free(buf);
    return out;
}

}  // namespace tb::docgen
