#pragma once
// Small ZIP reader and writer over libzip, shared by the DOCX filler, the
// DOCX builders and the export packages (in memory: a package is only ever
// written to disk by its caller, whole), and by the backup archives, which
// are streamed from and to disk because they hold every document of the firm.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::docgen {

struct ZipEntry {
    std::string name;
    std::string data;  // decompressed content
    // Set on reading when the archive marks the entry as a symbolic link
    // (Unix mode bits): its content is then a link target, not a file.
    bool is_symlink = false;
};

// What an archive read whole into memory may hold. Every entry's declared
// size is checked against these before any entry is read, and no entry is
// inflated past what it declares, so a small archive cannot claim or unpack
// more than this.
struct ZipLimits {
    std::uint64_t entry_bytes;  // one entry, inflated
    std::uint64_t total_bytes;  // every entry together, inflated
    std::uint64_t entries;      // how many entries
};
// A Word package or any other document package: 64 MiB a part, 256 MiB in all.
inline constexpr ZipLimits kDocumentZipLimits{64ull << 20, 256ull << 20, 20'000};
// A matter handed over with its documents: 256 MiB a document, 1 GiB in all.
inline constexpr ZipLimits kHandoffZipLimits{256ull << 20, 1024ull << 20, 100'000};

// An archive read entry by entry, for an import that must not hold a whole
// package in memory: opened from a file on disk (libzip reads what an entry
// needs as it is read) or from bytes the reader keeps. Every entry's
// declared size is checked against the limits when it is opened, before any
// entry is read, and no entry is read past what it declares.
class ZipReader {
public:
    struct Entry {
        std::string name;
        std::uint64_t size = 0;  // as declared, inflated
        // The archive marks the entry as a symbolic link (Unix mode bits):
        // its content is then a link target, not a file.
        bool is_symlink = false;
    };

    static Result<ZipReader> open_file(const std::filesystem::path& archive, const ZipLimits& limits);
    static Result<ZipReader> open_bytes(std::string bytes, const ZipLimits& limits);
    // Over bytes the caller keeps alive as long as the reader.
    static Result<ZipReader> open_view(std::string_view bytes, const ZipLimits& limits);

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    const std::vector<Entry>& entries() const { return entries_; }

    // One entry read from its start, as a caller asks for it.
    class EntryReader {
    public:
        EntryReader(EntryReader&&) noexcept;
        EntryReader& operator=(EntryReader&&) noexcept;
        ~EntryReader();
        // Up to `n` bytes into `out`; 0 once the entry is read to its end,
        // where libzip has checked the content against its CRC. An entry
        // that holds more than it declares is refused rather than cut short.
        Result<std::size_t> read(char* out, std::size_t n);

    private:
        friend class ZipReader;
        struct State;
        explicit EntryReader(std::unique_ptr<State> state);
        std::unique_ptr<State> state_;
    };
    Result<EntryReader> open_entry(std::size_t i) const;

    // Entry `i` whole.
    Result<std::string> read(std::size_t i) const;
    // Entry `i` in slices of at most 1 MiB, handed to `sink` in order; at its
    // end libzip checks the content against its CRC. A failing sink ends
    // the read with its error.
    Result<void> stream(std::size_t i, const std::function<Result<void>(std::string_view)>& sink) const;

private:
    struct Archive;
    explicit ZipReader(std::unique_ptr<Archive> archive);
    static Result<ZipReader> over_bytes(std::unique_ptr<Archive> archive, std::string_view bytes,
                                        const ZipLimits& limits);
    static Result<ZipReader> opened(std::unique_ptr<Archive> archive, const ZipLimits& limits);
    std::unique_ptr<Archive> archive_;
    std::vector<Entry> entries_;
};

// Reads every entry of an archive, in index order. Deflate, stored and zstd
// entries are understood. Fails with an Archive error carrying the reader's
// message when the bytes are no ZIP archive or an entry cannot be read, and
// with one naming the entry when it declares more than `limits` allow or
// inflates past its declared size.
Result<std::vector<ZipEntry>> read_zip(std::string_view bytes, const ZipLimits& limits = kDocumentZipLimits);

// The ZIP writer stores an entry's time as the local clock reads it; this is
// the moment whose local reading is the UTC clock's reading at `utc`, so an
// archive shows the UTC time it was made whatever zone made it. Give it as
// `ZipWriteOptions::mtime`.
std::time_t zip_time_of_utc(std::time_t utc);
// zip_time_of_utc of the present moment: what an archive with no time of its
// own stamps on its entries.
std::time_t zip_time_now();

struct ZipWriteOptions {
    int deflate_level = 6;        // 0 = the writer's default level
    bool unix_mode_0644 = true;   // store regular-file permission bits
    std::time_t mtime = 0;        // 0 = zip_time_now()
};

// Builds an archive from the entries, in the given order. A name given twice
// fails with "invalid Zip archive: Duplicate filename".
Result<std::string> write_zip(const std::vector<ZipEntry>& entries, const ZipWriteOptions& opts = {});

// One entry of an archive written to disk: the content of a file, read only
// while the archive is being closed (so memory holds one read buffer, not the
// documents), or bytes held in memory.
struct ZipDiskEntry {
    std::string name;
    std::filesystem::path file;  // used when `from_file`
    std::string data;            // used otherwise
    bool from_file = true;
};

// Writes the archive at `archive`, replacing what is there, straight into
// that file and under no other name: `archive` is the working file of the
// caller's naming (a staged export, a backup's part), which takes the
// archive's own name only once complete; a write that fails leaves nothing
// there. A file that cannot be opened or read fails with the Io error naming
// it; a repeated name or a libzip failure is an Archive error.
Result<void> write_zip_file(const std::filesystem::path& archive, const std::vector<ZipDiskEntry>& entries,
                            const ZipWriteOptions& opts = {});

// Where an archive being written reads an entry from disk (base/hold_points):
// its working file is then on disk, part-written.
inline constexpr const char* kZipEntryFromDiskHold = "docgen.zip_entry_from_disk";

// Reads every entry of the archive on disk to its end, so that each entry's
// CRC is checked against its content, and copies the entry named
// `extract_name` (when not empty) to the file `extract_to`. Answers the entry
// names in order. A damaged archive or entry is an Archive error.
Result<std::vector<std::string>> check_zip_file(const std::filesystem::path& archive,
                                                std::string_view extract_name = {},
                                                const std::filesystem::path& extract_to = {});

}  // namespace tb::docgen
