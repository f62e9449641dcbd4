/*
 * Reads and writes ZIP archives through libzip, in memory or on disk. Reading goes through
 * ZipReader: its open functions meet in `opened`, which checks the declared sizes against the
 * limits, and an EntryReader then inflates an entry piece by piece, unpacking zstd itself. Writing
 * queues one source per entry and does the real work in zip_close, which pulls file contents
 * through disk_file_callback and, for an archive on disk, pushes the result through
 * archive_file_callback. Entry data, and the failure slot shared with the disk sources, must
 * therefore stay alive until zip_close or zip_discard returns.
 */
#include "services/docgen/zip_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <set>

#include "base/hold_points.hpp"
#include "base/shared_library.hpp"

namespace tb::docgen {

// libzip turns an mtime into the archive's clock time with the local zone. Reading the UTC fields
// as if they were local cancels that out, so the archive shows UTC wherever it is written: in a
// zone two hours ahead, 12:00 UTC becomes the instant 10:00 UTC, which libzip writes as 12:00.
std::time_t zip_time_of_utc(std::time_t utc) {
    std::tm fields{};
    gmtime_r(&utc, &fields);
    fields.tm_isdst = -1;  // the local zone decides whether summer time applies
    const std::time_t local = std::mktime(&fields);
    return local == static_cast<std::time_t>(-1) ? utc : local;
}

std::time_t zip_time_now() { return zip_time_of_utc(std::time(nullptr)); }

namespace {

// libzip and libzstd are opened by the first archive read or written (see
// base/shared_library.hpp).
#define TB_ZIP_FUNCTIONS(X)                                                                                       \
    X(zip_close) X(zip_discard) X(zip_error_fini) X(zip_error_init) X(zip_error_init_with_code) X(zip_error_set)   \
    X(zip_error_strerror) X(zip_error_to_data) X(zip_fclose) X(zip_file_add) X(zip_file_get_error)                 \
    X(zip_file_get_external_attributes) X(zip_file_set_external_attributes) X(zip_file_set_mtime) X(zip_fopen_index) \
    X(zip_fread) X(zip_get_name) X(zip_get_num_entries) X(zip_open) X(zip_open_from_source)                        \
    X(zip_set_file_compression) X(zip_source_buffer) X(zip_source_buffer_create) X(zip_source_close)               \
    X(zip_source_error) X(zip_source_free) X(zip_source_function) X(zip_source_function_create) X(zip_source_keep)  \
    X(zip_source_make_command_bitmap) X(zip_source_open) X(zip_source_read) X(zip_stat_index) X(zip_stat_init)     \
    X(zip_strerror)
#define TB_ZSTD_FUNCTIONS(X)                                                                                       \
    X(ZSTD_decompress) X(ZSTD_isError) X(ZSTD_getErrorName) X(ZSTD_createDStream) X(ZSTD_freeDStream)             \
    X(ZSTD_initDStream) X(ZSTD_decompressStream)
TB_ZIP_FUNCTIONS(TB_LIBRARY_POINTER)
TB_ZSTD_FUNCTIONS(TB_LIBRARY_POINTER)
TB_LIBRARY_OPENER(open_libzip, "libzip.so.4", TB_ZIP_FUNCTIONS)
TB_LIBRARY_OPENER(open_libzstd, "libzstd.so.1", TB_ZSTD_FUNCTIONS)

// libzip 1.7 knows no zstd method; such entries are read raw and inflated here.
constexpr zip_int32_t kZstdMethod = 93;

std::string mib_text(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

std::string zip_error_text(zip_error_t* err) {
    const char* s = zip_error_strerror(err);
    return s ? s : "unknown ZIP error";
}

// The Archive error of `err`, which is finished with.
AppError taken_archive_error(zip_error_t& err) {
    // The text may live inside `err`, so it is copied before the error is cleaned up.
    auto msg = zip_error_text(&err);
    zip_error_fini(&err);
    return AppError::archive(msg);
}

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Adds one entry with the writer's compression, time and permission bits.
// On failure the source is freed and false answered (zip_strerror has why).
bool add_entry(zip_t* za, const std::string& name, zip_source_t* s, const ZipWriteOptions& opts, std::time_t mtime) {
    // Once this succeeds the archive owns the source, and the caller's zip_discard frees it; only
    // a failed add leaves it to be freed here. The later returns of false must not free it again.
    zip_int64_t idx = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
        zip_source_free(s);
        return false;
    }
    auto i = static_cast<zip_uint64_t>(idx);
    if (zip_set_file_compression(za, i, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(opts.deflate_level)) != 0 ||
        zip_file_set_mtime(za, i, mtime, 0) != 0)
        return false;
    // The mode sits in the upper 16 bits: 0100644, a regular file with rw-r--r--, is 0x81A4 and is
    // stored as 0x81A40000. `opened` shifts the same bits down to find links.
    return !opts.unix_mode_0644 ||
           zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(0100644) << 16) == 0;
}

AppError archive_error_from_code(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    auto msg = zip_error_text(&err);
    zip_error_fini(&err);
    return AppError::archive(msg);
}

// A libzip source that reads one file from disk when the archive is closed.
// The first open or read failure of any such source is kept (with the file's
// path) so the caller can report it rather than libzip's general text.
struct DiskFileSource {
    std::filesystem::path path;
    std::time_t mtime = 0;
    // Points at a slot in write_zip_file shared by the disk sources of one archive; it has to
    // outlive them.
    std::optional<AppError>* first_failure = nullptr;
    int fd = -1;
    zip_error_t error{};

    // Records the failure twice: in `error`, which libzip fetches with ZIP_SOURCE_ERROR, and in
    // the shared slot, where only the first one stays. The -1 tells libzip to look.
    zip_int64_t fail(int zip_code, int err) {
        zip_error_set(&error, zip_code, err);
        if (first_failure && !*first_failure) *first_failure = io_error_from_errno(err, path.string());
        return -1;
    }
    void close_file() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Answers libzip's commands for one file. The file is opened on OPEN, not when the entry is
// queued, so a long list of entries does not hold a descriptor for each.
zip_int64_t disk_file_callback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* src = static_cast<DiskFileSource*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            hold_points::reach(kZipEntryFromDiskHold);
            src->fd = ::open(src->path.c_str(), O_RDONLY | O_CLOEXEC);
            if (src->fd < 0) return src->fail(ZIP_ER_OPEN, errno);
            return 0;
        case ZIP_SOURCE_READ: {
            ssize_t n;
            do n = ::read(src->fd, data, len);
            while (n < 0 && errno == EINTR);
            if (n < 0) return src->fail(ZIP_ER_READ, errno);
            return n;
        }
        case ZIP_SOURCE_CLOSE: src->close_file(); return 0;
        case ZIP_SOURCE_STAT: {
            // Asked by path, since libzip may want the figures before the file is open. A failed
            // stat is no error here: the size stays unstated, and OPEN is left to report the
            // trouble.
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->mtime = src->mtime;
            st->valid |= ZIP_STAT_MTIME;
            // The size lets libzip leave out the Zip64 fields of small entries;
            // the bytes actually read are what the archive records.
            struct stat sb;
            // A reported size of 0 is not passed on: some files, such as those under /proc, report
            // 0 and still give bytes.
            if (::stat(src->path.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_size > 0) {
                st->size = static_cast<zip_uint64_t>(sb.st_size);
                st->valid |= ZIP_STAT_SIZE;
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&src->error, data, len);
        case ZIP_SOURCE_FREE:
            src->close_file();
            zip_error_fini(&src->error);
            delete src;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: zip_error_set(&src->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// The archive being written, straight into the file at `path`. libzip's own
// file source would build it beside that file under a temporary name of its
// own ("<name>.XXXXXX"), which no sweep after a crash can tell from a file
// of the user's; the callers already write into a working file of the
// program's naming (a staged export, a backup's part), which is all the
// protection a half-written archive needs. The archive is always new: libzip
// reads nothing of the file, it only writes it from the start.
struct ArchiveFileTarget {
    std::filesystem::path path;
    int fd = -1;
    zip_error_t error{};

    zip_int64_t fail(int zip_code, int err) {
        zip_error_set(&error, zip_code, err);
        return -1;
    }
    void close_file() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Answers libzip's commands for the archive's own file. The STAT answer has to be exactly
// ZIP_ER_READ with ENOENT, the pair libzip takes to mean that no archive exists yet; another error
// would make the open fail.
zip_int64_t archive_file_callback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* t = static_cast<ArchiveFileTarget*>(userdata);
    switch (cmd) {
        // Nothing there to read: libzip starts a new, empty archive.
        case ZIP_SOURCE_STAT: return t->fail(ZIP_ER_READ, ENOENT);
        case ZIP_SOURCE_BEGIN_WRITE:
            // The first touch of the file at `path`: O_TRUNC empties it here, during zip_close, so
            // an entry that cannot be queued leaves an existing file as it was.
            t->close_file();
            // A link under the name is never written through.
            t->fd = ::open(t->path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (t->fd < 0) return t->fail(ZIP_ER_OPEN, errno);
            return 0;
        case ZIP_SOURCE_WRITE: {
            const char* bytes = static_cast<const char*>(data);
            zip_uint64_t done = 0;
            // write may take less than it is given: of 65,536 bytes it may take 40,000, and the
            // next turn offers the other 25,536. An answer of 0 is turned into EIO, or the loop
            // might never end.
            while (done < len) {
                const ssize_t n = ::write(t->fd, bytes + done, len - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return t->fail(ZIP_ER_WRITE, n < 0 ? errno : EIO);
                done += static_cast<zip_uint64_t>(n);
            }
            return static_cast<zip_int64_t>(len);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            // The macro checks that `len` fits the argument struct and sets `error` itself when it
            // does not. libzip seeks back to complete an entry's header once its size and CRC are
            // known.
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &t->error);
            if (!args) return -1;
            if (::lseek(t->fd, static_cast<off_t>(args->offset), args->whence) < 0) return t->fail(ZIP_ER_SEEK, errno);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE: {
            const off_t at = ::lseek(t->fd, 0, SEEK_CUR);
            if (at < 0) return t->fail(ZIP_ER_TELL, errno);
            return static_cast<zip_int64_t>(at);
        }
        case ZIP_SOURCE_COMMIT_WRITE: {
            // Cleared before the close, so that a failed close is not followed by a second one on
            // a number that may belong to another file by then. The close's own result counts, as
            // some file systems report a write failure only here.
            const int fd = t->fd;
            t->fd = -1;
            if (::close(fd) != 0) return t->fail(ZIP_ER_WRITE, errno);
            return 0;
        }
        // A failed close leaves no part of an archive, as libzip's own file
        // source leaves none of its temporary file.
        case ZIP_SOURCE_ROLLBACK_WRITE:
            t->close_file();
            ::unlink(t->path.c_str());
            return 0;
        // An archive of no entries is no archive: libzip removes the file, as
        // its own file source does.
        case ZIP_SOURCE_REMOVE:
            t->close_file();
            if (::unlink(t->path.c_str()) != 0 && errno != ENOENT) return t->fail(ZIP_ER_REMOVE, errno);
            return 0;
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&t->error, data, len);
        case ZIP_SOURCE_FREE:
            t->close_file();
            zip_error_fini(&t->error);
            delete t;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The reading commands are named because libzip asks every archive
            // source for them; they are never called on a new archive.
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
                ZIP_SOURCE_REMOVE, -1);
        default: return t->fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

// A new archive that libzip writes straight into the file at `path`.
Result<zip_t*> open_archive_file_for_writing(const std::filesystem::path& path) {
    zip_error_t err;
    zip_error_init(&err);
    auto* target = new ArchiveFileTarget{path};
    zip_error_init(&target->error);
    // Once made, the source owns `target`, and freeing the source deletes it through
    // ZIP_SOURCE_FREE. Only when no source was made is `target` deleted by hand.
    zip_source_t* src = zip_source_function_create(archive_file_callback, target, &err);
    if (!src) {
        zip_error_fini(&target->error);
        delete target;
        return taken_archive_error(err);
    }
    // ZIP_CREATE lets the open go on from the STAT answer that nothing exists; without it that
    // answer would be an error. The archive takes over `src` on success.
    zip_t* za = zip_open_from_source(src, ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        zip_source_free(src);
        return taken_archive_error(err);
    }
    zip_error_fini(&err);
    return za;
}

}  // namespace

// Lives on the heap behind ZipReader, so moving the reader does not move the `bytes` libzip points
// into. The order of the members counts: `za` is destroyed before the `bytes` it reads.
struct ZipReader::Archive {
    std::string bytes;  // kept for an archive opened from bytes
    std::unique_ptr<zip_t, ArchiveCloser> za;
    std::vector<zip_stat_t> stats;
};

ZipReader::ZipReader(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {}
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

Result<ZipReader> ZipReader::open_file(const std::filesystem::path& archive, const ZipLimits& limits) {
    TB_TRY_VOID(open_libzip());
    int zerr = 0;
    // ZIP_CHECKCONS has libzip compare the directory at the end of the archive with the entries'
    // own headers and refuse an archive where they disagree.
    zip_t* raw = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!raw) return archive_error_from_code(zerr);
    auto a = std::make_unique<Archive>();
    a->za.reset(raw);
    return opened(std::move(a), limits);
}

Result<ZipReader> ZipReader::open_bytes(std::string bytes, const ZipLimits& limits) {
    auto a = std::make_unique<Archive>();
    // Moved into place before the view is taken: a short string keeps its characters inside the
    // object, so a view taken earlier could point at the old one.
    a->bytes = std::move(bytes);
    const std::string_view view = a->bytes;  // where the bytes stay, inside `a`
    return over_bytes(std::move(a), view, limits);
}

// Nothing is copied, so the caller's bytes have to outlive the reader and its entry readers.
Result<ZipReader> ZipReader::open_view(std::string_view bytes, const ZipLimits& limits) {
    return over_bytes(std::make_unique<Archive>(), bytes, limits);
}

Result<ZipReader> ZipReader::over_bytes(std::unique_ptr<Archive> a, std::string_view bytes, const ZipLimits& limits) {
    TB_TRY_VOID(open_libzip());
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    if (!src) {
        return taken_archive_error(err);
    }
    zip_t* raw = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!raw) {
        zip_source_free(src);
        return taken_archive_error(err);
    }
    zip_error_fini(&err);
    a->za.reset(raw);
    return opened(std::move(a), limits);
}

Result<ZipReader> ZipReader::opened(std::unique_ptr<Archive> a, const ZipLimits& limits) {
    zip_t* za = a->za.get();
    // Every entry's declared size first: an archive that claims more than
    // the limits allow is refused before anything is inflated.
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) return AppError::archive(zip_strerror(za));
    if (static_cast<std::uint64_t>(count) > limits.entries)
        return AppError::archive("the archive holds " + std::to_string(count) + " entries, more than the " +
                                 std::to_string(limits.entries) + " it may hold");
    a->stats.resize(static_cast<std::size_t>(count));
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto idx = static_cast<zip_uint64_t>(i);
        zip_stat_t& st = a->stats[static_cast<std::size_t>(i)];
        zip_stat_init(&st);
        if (zip_stat_index(za, idx, 0, &st) != 0) return AppError::archive(zip_strerror(za));
        Entry e;
        e.name = st.name ? st.name : "";
        e.size = st.size;
        if (st.size > limits.entry_bytes)
            return AppError::archive("entry '" + e.name + "' is larger than the " + mib_text(limits.entry_bytes) +
                                     " an entry may hold");
        // Tested after each addition: with limits of 100 MiB an entry and 150 MiB in all, two
        // entries of 80 MiB both pass the first test, and the second brings the total to 160 MiB
        // and is refused.
        total += st.size;
        if (total > limits.total_bytes)
            return AppError::archive("the archive's entries are larger than the " + mib_text(limits.total_bytes) +
                                     " it may hold in all");
        // The upper 16 bits are read as a Unix mode only when the entry says it was made on Unix.
        // A link stored with mode 0120777 has 0xA1FF0000; shifted and masked, that leaves 0xA000,
        // which is S_IFLNK.
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, idx, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX)
            e.is_symlink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
        entries.push_back(std::move(e));
    }
    ZipReader r(std::move(a));
    r.entries_ = std::move(entries);
    return r;
}

// `in` points into `packed`; both sit on the heap with this State, so moving an EntryReader leaves
// the pointer valid.
struct ZipReader::EntryReader::State {
    std::string name;
    zip_uint64_t size = 0;  // declared, inflated
    std::unique_ptr<zip_file_t, FileCloser> f;
    bool done = false;
    zip_uint64_t got = 0;  // inflated bytes handed out
    // A zstd entry, which libzip 1.7 does not know: its packed bytes read
    // raw and inflated here, never past the size the entry declares.
    std::unique_ptr<ZSTD_DStream, std::size_t (*)(ZSTD_DStream*)> ds{nullptr, nullptr};
    zip_uint64_t comp_size = 0, comp_read = 0;
    std::string packed;
    ZSTD_inBuffer in{nullptr, 0, 0};
    std::size_t last = 1;  // ZSTD_decompressStream's last answer: 0 at a frame's end
};

ZipReader::EntryReader::EntryReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZipReader::EntryReader::EntryReader(EntryReader&&) noexcept = default;
ZipReader::EntryReader& ZipReader::EntryReader::operator=(EntryReader&&) noexcept = default;
ZipReader::EntryReader::~EntryReader() = default;

Result<ZipReader::EntryReader> ZipReader::open_entry(std::size_t i) const {
    const zip_stat_t& st = archive_->stats.at(i);
    zip_t* za = archive_->za.get();
    auto s = std::make_unique<EntryReader::State>();
    s->name = entries_.at(i).name;
    s->size = st.size;
    const bool zstd = st.comp_method == kZstdMethod;
    if (zstd) TB_TRY_VOID(open_libzstd());
    s->f.reset(zip_fopen_index(za, static_cast<zip_uint64_t>(i), zstd ? ZIP_FL_COMPRESSED : 0));
    if (!s->f) return AppError::archive(zip_strerror(za));
    if (zstd) {
        // The deleter is set together with the stream, because ZSTD_freeDStream can be called only
        // after open_libzstd. A set `ds` is also what sends `read` down its zstd path.
        s->ds = {ZSTD_createDStream(), ZSTD_freeDStream};
        if (!s->ds) return AppError::archive("zstd: out of memory");
        if (std::size_t rc = ZSTD_initDStream(s->ds.get()); ZSTD_isError(rc))
            return AppError::archive(std::string("zstd: ") + ZSTD_getErrorName(rc));
        s->comp_size = st.comp_size;
        s->packed.resize(1 << 20);
    }
    return EntryReader(std::move(s));
}

// Answers how many bytes were put into `out`, often fewer than `n`; for n above 0, an answer of 0
// means the end. The final checks run only in the call that reaches the end, so a caller who stops
// at the declared size has not had them.
Result<std::size_t> ZipReader::EntryReader::read(char* out, std::size_t n) {
    State& s = *state_;
    if (s.done || n == 0) return std::size_t{0};
    auto wrong_size = [&] { return AppError::archive("zstd: entry '" + s.name + "' has the wrong size"); };
    if (s.ds) {
        for (;;) {
            // The input is used up: fetch the next packed piece, or finish when none is left. With
            // 1.5 MiB packed, the first fetch asks for 1 MiB and, if that came whole, the second
            // for 0.5 MiB.
            if (s.in.pos == s.in.size) {
                if (s.comp_read == s.comp_size) {
                    // The end counts only at a frame's end and with exactly the declared bytes
                    // handed out. `last` starts at 1, so an entry with no packed bytes at all is
                    // refused too.
                    if (s.last != 0 || s.got != s.size) return wrong_size();
                    s.done = true;
                    return std::size_t{0};
                }
                const zip_int64_t k = zip_fread(s.f.get(), s.packed.data(),
                                                std::min<zip_uint64_t>(s.packed.size(), s.comp_size - s.comp_read));
                if (k < 0) return AppError::archive(zip_error_text(zip_file_get_error(s.f.get())));
                if (k == 0) return AppError::archive("Premature end of file");
                s.comp_read += static_cast<zip_uint64_t>(k);
                s.in = ZSTD_inBuffer{s.packed.data(), static_cast<std::size_t>(k), 0};
            }
            ZSTD_outBuffer o{out, n, 0};
            s.last = ZSTD_decompressStream(s.ds.get(), &o, &s.in);
            if (ZSTD_isError(s.last)) return AppError::archive(std::string("zstd: ") + ZSTD_getErrorName(s.last));
            s.got += o.pos;
            // Tested before the bytes are handed out, so a stream that unpacks to more than it
            // declares stops at the first excess piece.
            if (s.got > s.size) return wrong_size();
            // The decoder can take input without giving output, as for a frame header; answering 0
            // then would look like the end, so the loop goes on.
            if (o.pos) return o.pos;
        }
    }
    if (s.got == s.size) {
        // The end: one byte more is asked for, which finds an entry that
        // holds more than it declares and has libzip compare the CRC.
        char more;
        const zip_int64_t k = zip_fread(s.f.get(), &more, 1);
        if (k < 0) return AppError::archive(zip_error_text(zip_file_get_error(s.f.get())));
        if (k > 0) return AppError::archive("entry '" + s.name + "' holds more than the size it declares");
        s.done = true;
        return std::size_t{0};
    }
    // Never asks for more than the declared rest, which keeps `got` from passing `size` and leaves
    // any excess to the check above.
    const zip_int64_t k = zip_fread(s.f.get(), out, std::min<zip_uint64_t>(n, s.size - s.got));
    if (k < 0) return AppError::archive(zip_error_text(zip_file_get_error(s.f.get())));
    if (k == 0) return AppError::archive("Premature end of file");
    s.got += static_cast<zip_uint64_t>(k);
    return static_cast<std::size_t>(k);
}

// The views share one buffer, which the next piece overwrites, so `sink` must copy what it keeps.
// The final checks come after the last piece: what `sink` has received counts only once this
// returns without an error.
Result<void> ZipReader::stream(std::size_t i, const std::function<Result<void>(std::string_view)>& sink) const {
    TB_TRY(EntryReader entry, open_entry(i));
    std::string buf(std::size_t{1} << 20, '\0');
    for (;;) {
        TB_TRY(std::size_t n, entry.read(buf.data(), buf.size()));
        if (n == 0) return {};
        TB_TRY_VOID(sink(std::string_view(buf.data(), n)));
    }
}

Result<std::string> ZipReader::read(std::size_t i) const {
    constexpr std::size_t kSlice = 1 << 20;
    TB_TRY(EntryReader entry, open_entry(i));
    const std::uint64_t declared = entries_.at(i).size;
    std::string out;
    // Memory grows with what actually arrives, not with what the entry claims.
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(declared, 16 * kSlice)));
    std::size_t got = 0;
    for (;;) {
        // At most 1 MiB, at most the declared rest, but at least 1 byte, as `read` needs room to
        // reach its end checks. For 10 declared bytes that come in one piece the loop asks for 10,
        // then for 1, gets 0 and stops. The inner min keeps the subtraction from wrapping below
        // zero.
        const std::size_t want =
            std::max<std::size_t>(1, static_cast<std::size_t>(std::min<std::uint64_t>(kSlice, declared - std::min<std::uint64_t>(declared, got))));
        out.resize(got + want);
        TB_TRY(std::size_t n, entry.read(out.data() + got, want));
        got += n;
        if (n == 0) break;
    }
    out.resize(got);
    return out;
}

Result<std::vector<ZipEntry>> read_zip(std::string_view bytes, const ZipLimits& limits) {
    TB_TRY(ZipReader reader, ZipReader::open_view(bytes, limits));
    std::vector<ZipEntry> out;
    out.reserve(reader.entries().size());
    for (std::size_t i = 0; i < reader.entries().size(); ++i) {
        const auto& e = reader.entries()[i];
        TB_TRY(std::string data, reader.read(i));
        out.push_back(ZipEntry{e.name, std::move(data), e.is_symlink});
    }
    return out;
}

Result<std::string> write_zip(const std::vector<ZipEntry>& entries, const ZipWriteOptions& opts) {
    TB_TRY_VOID(open_libzip());
    // Checked up front so the message is the same whatever the writer would say.
    std::set<std::string_view> names;
    for (const auto& e : entries)
        if (!names.insert(e.name).second) return AppError::archive("invalid Zip archive: Duplicate filename");

    // An `mtime` of 0 stands for now; the time is taken once, so the entries of an archive agree.
    const std::time_t mtime = opts.mtime ? opts.mtime : zip_time_now();
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buf = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!buf) {
        return taken_archive_error(err);
    }
    zip_t* za = zip_open_from_source(buf, ZIP_TRUNCATE, &err);
    if (!za) {
        zip_source_free(buf);
        return taken_archive_error(err);
    }
    zip_error_fini(&err);
    zip_source_keep(buf);  // survive zip_close so the finished bytes can be read back

    // After the keep there are two references to `buf`, the archive's and this function's, so each
    // way out frees it once here. `msg` is a copy: the caller's text comes from `za`, which the
    // discard destroys.
    auto fail = [&](std::string msg) -> Result<std::string> {
        zip_discard(za);
        zip_source_free(buf);
        return AppError::archive(std::move(msg));
    };

    for (const auto& e : entries) {
        zip_source_t* s = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        if (!s || !add_entry(za, e.name, s, opts, mtime)) return fail(zip_strerror(za));
    }
    // A successful close frees `za`; a failed one leaves it, and `fail` discards it.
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

Result<void> write_zip_file(const std::filesystem::path& archive, const std::vector<ZipDiskEntry>& entries,
                            const ZipWriteOptions& opts) {
    TB_TRY_VOID(open_libzip());
    std::set<std::string_view> names;
    for (const auto& e : entries)
        if (!names.insert(e.name).second) return AppError::archive("invalid Zip archive: Duplicate filename");

    const std::time_t mtime = opts.mtime ? opts.mtime : zip_time_now();
    TB_TRY(zip_t* za, open_archive_file_for_writing(archive));
    std::optional<AppError> read_failure;
    // A file that could not be opened or read comes back as an I/O error with its path; libzip's
    // message serves for the rest.
    auto fail = [&](std::string msg) -> Result<void> {
        zip_discard(za);
        if (read_failure) return *read_failure;
        return AppError::archive(std::move(msg));
    };

    for (const auto& e : entries) {
        zip_source_t* s = nullptr;
        if (e.from_file) {
            // The source owns `state` once it is made and has it deleted on ZIP_SOURCE_FREE;
            // without a source it is deleted here.
            auto* state = new DiskFileSource{e.file, mtime, &read_failure};
            zip_error_init(&state->error);
            s = zip_source_function(za, disk_file_callback, state);
            if (!s) {
                zip_error_fini(&state->error);
                delete state;
            }
        } else {
            s = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        }
        if (!s || !add_entry(za, e.name, s, opts, mtime)) return fail(zip_strerror(za));
    }
    if (zip_close(za) != 0) return fail(zip_strerror(za));
    return {};
}

// Reads the entries to their end and answers their names in archive order, writing the entry
// called `extract_name` to `extract_to` on the way. When no entry has that name, no file is made
// and no error given; the caller can tell from the names.
Result<std::vector<std::string>> check_zip_file(const std::filesystem::path& archive, std::string_view extract_name,
                                                const std::filesystem::path& extract_to) {
    TB_TRY_VOID(open_libzip());
    int zerr = 0;
    zip_t* raw = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!raw) return archive_error_from_code(zerr);
    std::unique_ptr<zip_t, ArchiveCloser> za(raw);

    std::vector<std::string> names;
    std::vector<char> buf(1 << 16);
    zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto idx = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(za.get(), idx, 0);
        if (!name) return AppError::archive(zip_strerror(za.get()));
        names.emplace_back(name);
        std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(za.get(), idx, 0));
        if (!f) return AppError::archive(zip_strerror(za.get()));

        // Stays null for the entries that are only checked; on an early return it closes the file.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(nullptr, &std::fclose);
        if (!extract_name.empty() && names.back() == extract_name) {
            out.reset(std::fopen(extract_to.c_str(), "wb"));
            if (!out) return io_error_from_errno(errno, extract_to.string());
        }
        // Reading to the end makes libzip compare the entry's CRC.
        for (;;) {
            zip_int64_t n = zip_fread(f.get(), buf.data(), buf.size());
            if (n < 0) return AppError::archive(names.back() + ": " + zip_error_text(zip_file_get_error(f.get())));
            if (n == 0) break;
            if (out && std::fwrite(buf.data(), 1, static_cast<std::size_t>(n), out.get()) != static_cast<std::size_t>(n))
                return io_error_from_errno(errno, extract_to.string());
        }
        // fclose writes out what is still buffered, so a full disk may show only here. `release`
        // comes first, or the deleter would close the file again.
        if (out && std::fclose(out.release()) != 0) return io_error_from_errno(errno, extract_to.string());
    }
    return names;
}

}  // namespace tb::docgen
